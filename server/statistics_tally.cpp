#include "server/statistics_tally.h"

#include <algorithm>
#include <cstring>

#include "platform/text.h"
#include "server/term_index.h"

namespace korva::server {

namespace {

// Past these the engine decides: a repeat group stops with an error at
// 5,000 occurrences, and an output has a size limit.
constexpr size_t kDirectOccurrences = 4096;
constexpr size_t kDirectBytes = 16u << 20;

// The first `count` characters of a UTF-8 text.
std::string_view CutCharacters(std::string_view text, int count) {
  if (count <= 0) return text;
  size_t pos = 0;
  for (int n = 0; n < count && pos < text.size(); ++n) DecodeUtf8(text, pos);
  return text.substr(0, pos);
}

bool IsAsciiLetterOrDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The text of the first subfield whose code is `wanted` once upper-cased,
// up to the next delimiter; empty when there is none.
std::string_view Subfield(std::string_view text, unsigned char wanted,
                          const std::array<unsigned char, 256>& upper) {
  for (size_t i = text.find('^'); i != std::string_view::npos && i + 1 < text.size();
       i = text.find('^', i + 1)) {
    if (upper[static_cast<unsigned char>(text[i + 1])] != wanted) continue;
    size_t end = text.find('^', i + 2);
    return text.substr(i + 2, end == std::string_view::npos ? std::string_view::npos : end - i - 2);
  }
  return {};
}

}  // namespace

void CountValues(std::string_view output, int cut, Tally& tally) {
  std::string converted;
  const char* at = output.data();
  const char* const end = at + output.size();
  while (at < end) {
    // The line, and whether it is all ASCII: most values are, and need
    // neither the UTF-8 check nor character-wise cutting.
    const char* stop = at;
    unsigned char high = 0;
    while (stop < end && *stop != '\r' && *stop != '\n')
      high |= static_cast<unsigned char>(*stop++);
    std::string_view raw(at, static_cast<size_t>(stop - at));
    at = stop + 1;
    std::string_view value = Trim(raw, kBlanksAndBreaks);
    if (high < 0x80) {
      if (cut > 0 && value.size() > static_cast<size_t>(cut)) value = value.substr(0, cut);
    } else {
      if (!IsValidUtf8(raw)) raw = converted = CodePage::Windows1251().ToUtf8(raw);
      value = CutCharacters(Trim(raw, kBlanksAndBreaks), cut);
    }
    value = Trim(value, kBlanksAndBreaks);
    if (value.empty()) continue;
    ++tally.counted;
    auto it = tally.index.find(value);
    if (it == tally.index.end()) {
      it = tally.index.emplace(std::string(value), tally.values.size()).first;
      tally.values.emplace_back(std::string(value), 0);
    }
    ++tally.values[it->second].second;
  }
}

std::string ElementFormat(const std::string& element) {
  size_t digits = 0;
  while (digits < element.size() && element[digits] >= '0' && element[digits] <= '9') ++digits;
  bool tag = digits > 0 && digits <= 5 &&
             (digits == element.size() || (element.size() == digits + 2 && element[digits] == '^'));
  if (!tag) return element;
  return "(v" + element + "/)";
}

ElementCounter::ElementCounter(FormatEngine& engine, std::string_view dbName,
                               const std::string& element, int cut, bool useEngine)
    : engine_(engine), dbName_(dbName), cut_(cut) {
  prepared_ = engine.PrepareFormat(dbName, FormatForEngine(ElementFormat(element)));
  if (useEngine || ElementFormat(element) == element) return;
  size_t digits = element.find('^');
  if (digits != std::string::npos && !IsAsciiLetterOrDigit(element[digits + 1])) return;
  tag_ = std::stoi(element.substr(0, digits));
  hasCode_ = digits != std::string::npos;
  if (hasCode_) code_ = static_cast<unsigned char>(element[digits + 1]);
}

int ElementCounter::CountByEngine(TDbRecord& record, Tally& tally) {
  // An empty format (a format file that is not there) writes nothing.
  if (prepared_.empty()) return 0;
  int code = engine_.FormatRecord(record, dbName_, {}, prepared_, output_);
  if (code != 0) return code;
  CountValues(output_, cut_, tally);
  return 0;
}

int ElementCounter::Count(TDbRecord& record, Tally& tally) {
  if (tag_ < 0) return CountByEngine(record, tally);
  const RecordEntry* const first =
      record.entries.data() + std::min<size_t>(4, record.entries.size());
  const RecordEntry* const last = record.entries.data() + record.entries.size();
  size_t occurrences = 0, bytes = 0;
  for (const RecordEntry* field = first; field != last; ++field) {
    if (field->value != tag_) continue;
    ++occurrences;
    bytes += field->text.size();
    // The engine's output ends at a NUL byte, and "[[" may be markup it
    // converts.
    const char* text = field->text.data();
    const size_t size = field->text.size();
    if (std::memchr(text, '\0', size) != nullptr) return CountByEngine(record, tally);
    for (const char* bracket = static_cast<const char*>(std::memchr(text, '[', size));
         bracket != nullptr && bracket + 1 < text + size;
         bracket = static_cast<const char*>(
             std::memchr(bracket + 1, '[', static_cast<size_t>(text + size - bracket - 1)))) {
      if (bracket[1] == '[') return CountByEngine(record, tally);
    }
  }
  if (occurrences == 0) return 0;
  if (occurrences >= kDirectOccurrences || bytes > kDirectBytes)
    return CountByEngine(record, tally);
  const std::array<unsigned char, 256>& upper = engine_.UpperTable();
  const unsigned char wanted = upper[code_];
  for (const RecordEntry* field = first; field != last; ++field) {
    if (field->value != tag_) continue;
    std::string_view part = hasCode_ ? Subfield(field->text, wanted, upper) : field->text;
    if (!part.empty()) CountValues(part, cut_, tally);
  }
  return 0;
}

}  // namespace korva::server
