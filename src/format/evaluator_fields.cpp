// Field items: the prefix, the selector with its subfield, offset, length and
// indentation, the suffix, and the writing of each occurrence.
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "format/evaluator.h"
#include "platform/text.h"
#include "platform/word_search.h"

namespace korva {

namespace {

// The bytes the punctuation rules of modes H and D look at.
constexpr std::array<bool, 256> kSpecial = [] {
  std::array<bool, 256> table{};
  table['<'] = table['>'] = table['^'] = table['='] = true;
  return table;
}();

bool IsPrefixToken(Tok kind) {
  return kind == Tok::CondLit || kind == Tok::Spacing || kind == Tok::EscLit || kind == Tok::Mode;
}

// "*2.3" reaches us as one number: the offset before the point, the length
// after it.
void ReadOffset(std::string_view numberText, int64_t& offset, int64_t& length) {
  size_t point = numberText.find('.');
  auto toInt = [](std::string_view digits) {
    int64_t v = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') break;
      v = std::min<int64_t>(v * 10 + (c - '0'), 2147483647);
    }
    return v;
  };
  offset = toInt(numberText.substr(0, point));
  if (point != std::string_view::npos) length = toInt(numberText.substr(point + 1));
}

// Cuts a UTF-8 text by UTF-16 code units: drops `offset` units, keeps
// `length` (all when negative).
std::string_view CutUtf16(std::string_view text, int64_t offset, int64_t length) {
  size_t pos = 0;
  auto skipUnits = [&](int64_t units) {
    while (units > 0 && pos < text.size()) {
      char32_t cp = DecodeUtf8(text, pos);
      units -= cp >= 0x10000 ? 2 : 1;
    }
  };
  skipUnits(offset);
  size_t start = pos;
  if (length < 0) return text.substr(start);
  skipUnits(length);
  return text.substr(start, pos - start);
}

// Field texts are short, too short for memchr to pay for its call: they
// are searched eight bytes at a time in a 64-bit word.
using word_search::BytesEqual;
using word_search::FindFirst;
using word_search::kOnes;
using word_search::ZeroBytes;

size_t FindDelimiter(std::string_view text, size_t from) {
  return FindFirst(
      text, from, [](uint64_t word) { return BytesEqual(word, '^'); },
      [](unsigned char c) { return c == '^'; });
}

// The first delimiter or byte that the punctuation of modes H and D looks
// at ("<", "=", ">"), from `from` on.
size_t FindDelimiterOrSpecial(std::string_view text, size_t from) {
  static_assert('<' == 0x3C && '=' == 0x3D && '>' == 0x3E);
  return FindFirst(
      text, from,
      [](uint64_t word) {
        // "<", "=" and ">" are 0x3C to 0x3E: the bytes whose top six bits
        // are those of 0x3C, but for "?" (0x3F).
        return BytesEqual(word, '^') |
               (ZeroBytes((word ^ (kOnes * 0x3C)) & (kOnes * 0xFC)) & ~BytesEqual(word, '?'));
      },
      [](unsigned char c) { return kSpecial[c]; });
}

// The value of a subfield that starts at `start`: up to the next delimiter
// or the end. `plain` tells whether it holds none of the bytes the modes'
// punctuation looks at.
std::string_view SubfieldValueAt(std::string_view text, size_t start, bool& plain) {
  size_t end = FindDelimiterOrSpecial(text, start);
  plain = end == std::string_view::npos || text[end] == '^';
  if (!plain) end = FindDelimiter(text, end);
  return text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

}  // namespace

std::string_view Evaluator::SelectPart(std::string_view text, bool hasCode, char code,
                                       int64_t offset, int64_t length, bool& plain) const {
  std::string_view part = text;
  plain = false;
  if (hasCode) {
    if (code == '*') {
      size_t start = (text.size() >= 2 && text[0] == '^') ? 2 : 0;
      if (text.size() < start) start = text.size();
      part = SubfieldValueAt(text, start, plain);
    } else {
      part = {};
      plain = true;
      const unsigned char wanted = static_cast<unsigned char>(code);
      for (size_t i = FindDelimiter(text, 0); i != std::string_view::npos && i + 1 < text.size();
           i = FindDelimiter(text, i + 1)) {
        if (upper_[static_cast<unsigned char>(text[i + 1])] == wanted) {
          part = SubfieldValueAt(text, i + 2, plain);
          break;
        }
      }
    }
  }
  if (offset != 0 || length >= 0) part = CutUtf16(part, offset, length);
  return part;
}

void Evaluator::OutputAffix(const AffixItem& item) {
  switch (static_cast<Tok>(item.kind)) {
    case Tok::CondLit:
    case Tok::RepLit:
      return WriteLiteral(std::string_view(formatText_ + item.value, item.length));
    case Tok::Spacing:
      return Spacing(item.command, item.value);
    case Tok::EscLit:
      return EscapeLiteral(std::string_view(formatText_ + item.value, item.length));
    case Tok::Mode:
      return ModeCommand(item.command, item.caseLetter);
    default:
      return;
  }
}

Evaluator::Selector Evaluator::ReadSelector() {
  Selector selector{sc_.kind, sc_.tokText[0], static_cast<int>(sc_.intValue), false, 0};
  sc_.Next();
  if (sc_.Is(Tok::Subfield)) {
    selector.hasCode = sc_.tokLen > 1;
    selector.code = selector.hasCode ? sc_.tokText[1] : 0;
    sc_.Next();
  }
  return selector;
}

// indentation -> "(" i1 ["," i2] ")"   (numbers read by skipping to digits)
bool Evaluator::ReadIndentation(int& first) {
  int64_t i1 = sc_.ReadNumberSkipping();
  sc_.SkipBlanks();
  if (sc_.Cur() == ',') {
    sc_.Advance();
    sc_.ReadNumberSkipping();  // i2 only matters for lines broken at the width
    sc_.SkipBlanks();
  }
  if (sc_.Cur() != ')') {
    sc_.Fail(kErrParenMissing);
    return false;
  }
  sc_.Advance();
  first = i1 >= width_ ? 0 : static_cast<int>(i1);
  sc_.Next();
  return true;
}

// Writes a field part or a function result under the punctuation rules of
// modes H and D; mode P writes it as it is.
void Evaluator::WritePart(std::string_view part, bool highCodesLiteral) {
  if (mode_ == 'P') {
    WriteBytes(part);
    column_ += static_cast<int64_t>(part.size());
    return;
  }
  auto punctuation = [](unsigned char code) -> std::string_view {
    if (code == 'A' || code == '<') return "; ";
    if (code >= 'B' && code <= 'I') return ", ";
    return ". ";
  };
  auto emit = [&](std::string_view bytes) {
    WriteBytes(bytes);
    column_ += static_cast<int64_t>(bytes.size());
  };
  bool inTerm = false;
  for (size_t i = 0; i < part.size() && sc_.error == 0; ++i) {
    char c = part[i];
    if (c == '<') {
      inTerm = true;
    } else if (c == '=' && inTerm) {
      size_t close = part.find('>', i + 1);
      i = close == std::string_view::npos ? part.size() : close;
      inTerm = false;
    } else if (c == '>') {
      inTerm = false;
      if (i + 1 < part.size() && part[i + 1] == '<') {
        emit(punctuation('<'));
        inTerm = true;
        ++i;
      }
    } else if (c == '^' && i + 1 < part.size()) {
      unsigned char code = upper_[static_cast<unsigned char>(part[i + 1])];
      if (highCodesLiteral && code > 127) {
        emit(std::string_view(&part[i], 1));
        continue;
      }
      if (i > 0) emit(punctuation(code));
      ++i;
    } else {
      // A run of ordinary bytes goes out in one piece.
      size_t end = i + 1;
      while (end < part.size() && !kSpecial[static_cast<unsigned char>(part[end])]) ++end;
      emit(part.substr(i, end - i));
      i = end - 1;
    }
  }
}

// Mode D ends every occurrence with a period (unless it already ends with
// punctuation) and two blanks.
void Evaluator::CloseOccurrence() {
  char last = pos_ > 0 ? out_[pos_ - 1] : '\0';
  if (std::string_view(" !,.:;?").find(last) == std::string_view::npos || last == '\0') {
    WriteByte('.');
    ++column_;
  }
  if (column_ > 1) {
    WriteBytes("  ");
    column_ += 2;
  }
}

// field-item -> prefix [replit ["+"]] selector [subfield]
//               [ "*" offset ] [ "." length ] [ indentation ] [ suffix ]
// Parses into `plan`; false when the item ended in an error.
bool Evaluator::ParseFieldItem(FieldItemPlan& plan) {
  plan = FieldItemPlan{};
  while (IsPrefixToken(sc_.kind)) {
    if (plan.prefix.size() >= 1000) {
      sc_.Fail(kErrTooManyPrefixes);
      return false;
    }
    AffixItem item{static_cast<int>(sc_.kind), 0, 0, sc_.intValue, sc_.litLen};
    if (sc_.Is(Tok::Spacing)) item.command = sc_.tokText[0];
    if (sc_.Is(Tok::Mode)) item.command = sc_.tokText[1], item.caseLetter = sc_.tokText[2];
    plan.prefix.push_back(item);
    sc_.Next();
  }
  if (sc_.Is(Tok::RepLit)) {
    plan.hasRepeatable = true;
    plan.repeatable = {static_cast<int>(Tok::RepLit), 0, 0, sc_.intValue, sc_.litLen};
    sc_.Next();
    if (sc_.IsPunct('+')) {
      plan.repeatablePlus = true;
      sc_.Next();
    }
  }
  if (!sc_.Is(Tok::Field) && !sc_.Is(Tok::Global) && !sc_.Is(Tok::Dummy)) return sc_.error == 0;

  plan.hasSelector = true;
  plan.selector = ReadSelector();
  if (plan.selector.kind != Tok::Dummy) {
    if (sc_.IsPunct('*')) {
      sc_.Next();
      if (sc_.Is(Tok::Number)) {
        ReadOffset(sc_.TokenText(), plan.offset, plan.length);
        sc_.Next();
      }
    }
    if (sc_.IsPunct('.')) {
      sc_.Next();
      if (sc_.Is(Tok::Number)) {
        plan.length = static_cast<int64_t>(std::min(sc_.number, 2147483647.0));
        sc_.Next();
      }
    }
    if (sc_.IsPunct('(') && !ReadIndentation(plan.indent)) return false;
    // Suffix: at most a "+" repeatable literal or a repeatable literal, then
    // a conditional literal.
    if (sc_.IsPunct('+')) {
      sc_.Next();
      if (!sc_.Is(Tok::RepLit)) {
        sc_.Fail(kErrPlusWithoutLiteral);
        return false;
      }
      plan.sufRepeatable = plan.sufPlus = true;
      plan.sufRepText = sc_.Literal();
      sc_.Next();
    } else if (sc_.Is(Tok::RepLit)) {
      plan.sufRepeatable = true;
      plan.sufRepText = sc_.Literal();
      sc_.Next();
    }
    if (sc_.Is(Tok::CondLit)) {
      plan.sufConditional = true;
      plan.sufCondText = sc_.Literal();
      sc_.Next();
    }
  }
  return sc_.error == 0;
}

const FieldItemPlan* Evaluator::FieldItem() {
  // A format run over many records parses each field item once: the plan
  // and the scanner state after the item are kept by position.
  FieldPlanCache* cache = plan_ != nullptr && sc_.text == formatText_ ? &plan_->fields : nullptr;
  const size_t key = sc_.pos;
  const FieldItemPlan* plan = cache ? cache->Find(key) : nullptr;
  if (plan) {
    sc_ = plan->after;
  } else {
    FieldItemPlan& parsed = engine_.ScratchFieldPlan();
    if (!ParseFieldItem(parsed)) return nullptr;
    parsed.after = sc_;
    plan = cache ? &cache->Store(key, parsed) : &parsed;
  }
  if (plan->hasSelector) RunFieldItem(*plan);
  return plan;
}

std::span<const uint32_t> Evaluator::FindOccurrences(const TDbRecord& record, int tag) {
  if (walked_ == &record) {
    // A second tag of the record: every tag is indexed. After a function
    // the record is usually as it was, and the index still fits.
    if (!tags_.Fits(record)) tags_.Build(record);
    indexed_ = &record;
    return tags_.Find(tag);
  }
  walkedOccurrences_.clear();
  const std::vector<RecordEntry>& entries = record.entries;
  for (size_t i = kRecordHeaderEntries; i < entries.size(); ++i)
    if (entries[i].value == tag) walkedOccurrences_.push_back(static_cast<uint32_t>(i));
  walked_ = &record;
  walkedTag_ = tag;
  return walkedOccurrences_;
}

void Evaluator::RunFieldItem(const FieldItemPlan& plan) {
  const std::vector<AffixItem>& prefix = plan.prefix;
  const bool hasRepeatable = plan.hasRepeatable, repeatablePlus = plan.repeatablePlus;
  const AffixItem& repeatable = plan.repeatable;
  const auto [selector, dummyLetter, tag, hasCode, code] = plan.selector;
  const int64_t offset = plan.offset, length = plan.length;
  const int indent = plan.indent;
  const bool sufRepeatable = plan.sufRepeatable, sufPlus = plan.sufPlus,
             sufConditional = plan.sufConditional;
  const std::string_view sufRepText = plan.sufRepText, sufCondText = plan.sufCondText;

  const TDbRecord& record = selector == Tok::Global ? engine_.GlobalRecord() : *record_;
  const bool anySuffix = sufRepeatable || sufConditional;
  // Only suffixes need to know whether a later occurrence follows.
  auto outputPrefix = [&](int ordinal) {
    if (ordinal != 1) return;
    for (const AffixItem& item : prefix) {
      if (sc_.error != 0) return;
      OutputAffix(item);
    }
  };

  const std::span<const uint32_t> occurrences = Occurrences(record, tag);
  const int total = static_cast<int>(occurrences.size());
  const RecordEntry* const entries = record.entries.data();
  // Inside a repeat group only the occurrence of the iteration counts.
  size_t from = 0, to = occurrences.size();
  if (inGroup_) {
    from = iteration_ > 0 ? static_cast<size_t>(iteration_ - 1) : to;
    to = std::min(to, from + 1);
  }
  for (size_t i = from; i < to && sc_.error == 0; ++i) {
    const RecordEntry* const field = entries + occurrences[i];
    const int ordinal = static_cast<int>(i) + 1;
    if (inGroup_) repeat_ = true;
    const bool later = ordinal < total;
    bool plain = false;
    std::string_view part = SelectPart(field->text, hasCode, code, offset, length, plain);

    if (selector == Tok::Dummy) {
      bool show = dummyLetter == 'D' ? !part.empty() : part.empty();
      if (show) outputPrefix(ordinal);
      continue;
    }
    if (column_ > width_) Newline();
    if (part.empty()) continue;
    outputPrefix(ordinal);
    if (column_ == 1 && indent > 0) {
      WriteBlanks(indent);
      column_ += indent;
    }
    if (hasRepeatable && (!repeatablePlus || ordinal > 1)) OutputAffix(repeatable);

    bool suffixFollows = anySuffix;
    if (sufPlus && !sufConditional && !later) suffixFollows = false;
    if (sufConditional && !sufRepeatable && later) suffixFollows = false;

    if (plain) {
      // Nothing in it for the punctuation of modes H and D to change.
      WriteBytes(part);
      column_ += static_cast<int64_t>(part.size());
    } else {
      WritePart(part, true);
    }

    if (suffixFollows) {
      if (sufRepeatable && (!sufPlus || later)) WriteLiteral(sufRepText);
      if (sufConditional && !later) WriteLiteral(sufCondText);
    } else if (mode_ == 'D') {
      CloseOccurrence();
    }
  }
  // N shows its prefix also when the tag has no occurrence at all.
  if (selector == Tok::Dummy && dummyLetter == 'N' && occurrences.empty())
    outputPrefix(inGroup_ ? iteration_ : 1);
}

}  // namespace korva
