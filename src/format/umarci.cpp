#include "format/umarci.h"

#include <algorithm>

#include "platform/text.h"

namespace korva {

namespace {

// The number at the start of a text (0 when it has none); at most 9 digits
// so that it cannot overflow.
int LeadingNumber(std::string_view text) {
  int value = 0;
  for (size_t i = 0; i < text.size() && i < 9 && text[i] >= '0' && text[i] <= '9'; ++i)
    value = value * 10 + (text[i] - '0');
  return value;
}

// Occurrence k of the tag, where k is the repeat-group iteration (1 outside
// a group); empty when it does not exist.
std::string_view FieldForMode(const FunctionCall& call, int tag) {
  int k = call.iteration > 0 ? call.iteration : 1;
  int n = RecordFindOccurrence(call.record, tag, k);
  if (n < 1) return {};
  return RecordField(call.record, n);
}

std::string UpperSameLength(std::string_view text) {
  std::string upper(text);
  Utf8ToUpperInPlace(upper.data(), upper.size());
  return upper;
}

char32_t UpperChar(char32_t c) {
  std::string s;
  AppendUtf8(s, c);
  s = Utf8ToUpper(s);
  size_t pos = 0;
  return s.empty() ? c : DecodeUtf8(s, pos);
}

// Mode 0: MARC delimiters (0x1F) become "^" in every field.
void ConvertDelimiters(FunctionCall& call) {
  for (int n = 1; n <= RecordFieldCount(call.record); ++n) {
    std::string& text = RecordFieldRef(call.record, n);
    std::replace(text.begin(), text.end(), '\x1F', '^');
  }
}

// Mode 1: tag "#" code separator count -> the count-th subfield with the code.
void NthSubfield(FunctionCall& call, std::string_view arg) {
  size_t hash = arg.find('#');
  if (hash == std::string_view::npos || hash + 1 >= arg.size()) return;
  std::string_view field = FieldForMode(call, LeadingNumber(arg));
  size_t pos = hash + 1;
  char32_t code = UpperChar(DecodeUtf8(arg, pos));
  if (pos < arg.size()) DecodeUtf8(arg, pos);  // the separator
  std::string_view countText = arg.substr(std::min(pos, arg.size()), 5);
  int count = LeadingNumber(countText);
  int seen = 0;
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '^' || i + 1 >= field.size()) continue;
    size_t after = i + 1;
    char32_t c = UpperChar(DecodeUtf8(field, after));
    if (c != code || ++seen != count) continue;
    size_t end = field.find('^', after);
    call.result.assign(field.substr(after, end == std::string_view::npos ? std::string_view::npos
                                                                         : end - after));
    return;
  }
}

// Mode 2: tag "#" text -> how often the text occurs in the field.
void CountText(FunctionCall& call, std::string_view arg) {
  size_t hash = arg.find('#');
  if (hash == std::string_view::npos) {
    call.result = "0";
    return;
  }
  std::string field = Utf8ToUpper(FieldForMode(call, LeadingNumber(arg)));
  std::string needle = Utf8ToUpper(arg.substr(hash + 1));
  int count = 0;
  if (!needle.empty())
    for (size_t p = 0; (p = field.find(needle, p)) != std::string::npos; p += needle.size())
      ++count;
  call.result = std::to_string(count);
}

// Mode 3: tag "#" k "#" delimiter -> the k-th piece of the field.
void Piece(FunctionCall& call, std::string_view arg) {
  size_t first = arg.find('#');
  if (first == std::string_view::npos) return;
  size_t second = arg.find('#', first + 1);
  if (second == std::string_view::npos) return;
  std::string_view field = FieldForMode(call, LeadingNumber(arg));
  int k = LeadingNumber(arg.substr(first + 1, second - first - 1));
  std::string delimiter = UpperSameLength(arg.substr(second + 1));
  std::string upper = UpperSameLength(field);
  if (k < 1) {
    call.result.assign(field);
    return;
  }
  if (k == 1) {
    size_t at = upper.find(delimiter);
    call.result.assign(at == std::string::npos ? std::string_view() : field.substr(0, at));
    return;
  }
  // An empty delimiter occurs everywhere: every piece after the first is empty.
  size_t begin = 0, end = upper.size();
  for (int i = 1; i < k && !delimiter.empty(); ++i) {
    size_t at = upper.find(delimiter, begin);
    if (at == std::string::npos) break;  // nothing more will be dropped
    begin = at + delimiter.size();
  }
  size_t at = upper.find(delimiter, begin);
  if (at != std::string::npos) end = at;
  call.result.assign(field.substr(begin, end - begin));
}

// Mode 4: tag "/" embedded-tag ["^" code] -> the embedded field or its subfield.
void EmbeddedField(FunctionCall& call, std::string_view arg) {
  size_t slash = arg.find('/');
  if (slash == std::string_view::npos) return;
  std::string_view field = FieldForMode(call, LeadingNumber(arg));
  std::string_view spec = arg.substr(slash + 1);
  size_t caret = spec.find('^');
  std::string_view embeddedTag = spec.substr(0, caret);
  std::string marker = "^1";
  marker.append(embeddedTag);
  size_t start = field.find(marker);
  if (start == std::string_view::npos) return;
  start += marker.size();
  size_t end = field.find("^1", start);
  std::string_view content =
      field.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
  if (caret == std::string_view::npos || caret + 1 >= spec.size()) {
    call.result.assign(content);
    return;
  }
  char code = spec[caret + 1];
  auto value = SubfieldValue(content, code);
  if (!value && code >= 'a' && code <= 'z') value = SubfieldValue(content, static_cast<char>(code - 32));
  if (value) call.result.assign(*value);
}

// Mode 5: ISBD punctuation taken out around subfields d, e, f and c.
void CleanPunctuation(FunctionCall& call, std::string_view arg) {
  std::string text(FieldForMode(call, LeadingNumber(arg.substr(0, 3))));
  for (char code : {'D', 'E', 'F', 'C'}) {
    size_t at = std::string::npos;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
      char c = text[i + 1];
      if (text[i] == '^' && (c == code || c == code + 32)) {
        at = i;
        break;
      }
    }
    if (at == std::string::npos) continue;
    if (at + 2 < text.size() && text[at + 2] == '(') text.erase(at + 2, 1);
    for (std::string_view pattern : {":^", ";^", " : ^", " ; ^", ")^", ")"}) {
      size_t p = text.find(pattern, at);
      if (p == std::string::npos) continue;
      if (pattern == ")") {
        if (p + 1 == text.size()) text.erase(p, 1);
      } else if (pattern.size() == 2) {
        text.erase(p, 1);
      } else {
        text.erase(p, 3);
      }
    }
  }
  call.result = std::move(text);
}

}  // namespace

void RunUmarci(FunctionCall& call) {
  call.result.clear();
  std::string_view arg = call.argument;
  if (arg.empty()) return;
  std::string_view rest = arg.substr(1);
  switch (arg[0]) {
    case '0': return ConvertDelimiters(call);
    case '1': return NthSubfield(call, rest);
    case '2': return CountText(call, rest);
    case '3': return Piece(call, rest);
    case '4': return EmbeddedField(call, rest);
    case '5': return CleanPunctuation(call, rest);
    default: return;
  }
}

}  // namespace korva
