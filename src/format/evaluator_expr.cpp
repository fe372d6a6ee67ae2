// Expressions and the language's own functions. Every level saves the output
// position, column and width on entry and restores them on exit, so that
// nothing written while evaluating stays in the output; text values point at
// the bytes written, which stay in the buffer until overwritten.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "format/evaluator.h"
#include "platform/text.h"

namespace korva {

namespace {

struct SavedOutput {
  size_t pos;
  int64_t column;
  int64_t width;
};

// Converts a number text with "." as decimal point; the whole text must
// convert, otherwise the value is 0.
double ConvertNumber(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  // Whole numbers of up to fifteen digits, the usual case (counts, years,
  // prices in kopecks), are exact in a double: read without the general
  // conversion, to the same value.
  if (!text.empty() && text.size() <= 15) {
    uint64_t whole = 0;
    size_t i = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
      whole = whole * 10 + static_cast<uint64_t>(text[i++] - '0');
    if (i == text.size()) {
      const double exact = static_cast<double>(whole);
      return negative ? -exact : exact;
    }
  }
  double value = 0;
  auto [end, ec] =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return 0;
  return negative ? -value : value;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

#define KORVA_SAVE_OUTPUT() \
  const SavedOutput saved { \
    pos_, column_, width_   \
  }
#define KORVA_RESTORE_OUTPUT() (pos_ = saved.pos, column_ = saved.column, width_ = saved.width)

// disjunction -> ["NOT"] conjunction { "OR" conjunction }
ValueType Evaluator::Expression() {
  if (!Enter()) return ValueType::None;
  KORVA_SAVE_OUTPUT();
  width_ = kLineWidth;
  bool negate = false;
  if (sc_.IsName("NOT")) {
    negate = true;
    sc_.Next();
  }
  ValueType type = Conjunction();
  if (negate && sc_.error == 0) {
    double v = 0;
    if (type != ValueType::Boolean)
      sc_.Fail(kErrWrongType);
    else if (Pop(v))
      Push(v == 1.0 ? 0.0 : 1.0);
  }
  while (sc_.IsName("OR") && sc_.error == 0) {
    sc_.Next();
    ValueType right = Conjunction();
    if (type != ValueType::Boolean || right != ValueType::Boolean) {
      sc_.Fail(kErrWrongType);
      break;
    }
    double a = 0, b = 0;
    if (Pop(b) && Pop(a)) Push((a == 1.0 || b == 1.0) ? 1.0 : 0.0);
  }
  KORVA_RESTORE_OUTPUT();
  Leave();
  return type;
}

// conjunction -> relation { "AND" relation }
ValueType Evaluator::Conjunction() {
  KORVA_SAVE_OUTPUT();
  ValueType type = Relation();
  while (sc_.IsName("AND") && sc_.error == 0) {
    sc_.Next();
    ValueType right = Relation();
    if (right != type) {
      sc_.Fail(kErrWrongType);
      break;
    }
    if (type == ValueType::Text) {
      size_t s, l;
      PopText(s, l);
      continue;
    }
    double a = 0, b = 0;
    if (Pop(b) && Pop(a)) Push((a == 1.0 && b == 1.0) ? 1.0 : 0.0);
    type = ValueType::Boolean;
  }
  KORVA_RESTORE_OUTPUT();
  return type;
}

// relation -> sum [ ("=" | "<>" | "<" | ">" | "<=" | ">=" | ":") sum ]
ValueType Evaluator::Relation() {
  KORVA_SAVE_OUTPUT();
  ValueType type = Sum();
  if (!sc_.Is(Tok::Relop) || sc_.error != 0) {
    KORVA_RESTORE_OUTPUT();
    return type;
  }
  char op[3] = {sc_.tokText[0], sc_.tokLen > 1 ? sc_.tokText[1] : '\0', '\0'};
  sc_.Next();
  if (type == ValueType::Text && stack_.size() >= 2) {
    // The right operand is written after the left one, not over it.
    pos_ = static_cast<size_t>(stack_[stack_.size() - 2] + stack_.back());
  }
  ValueType right = Sum();
  if (sc_.error != 0) {
    KORVA_RESTORE_OUTPUT();
    return ValueType::None;
  }
  if (right != type || type == ValueType::Boolean || type == ValueType::None) {
    sc_.Fail(kErrWrongType);
    KORVA_RESTORE_OUTPUT();
    return ValueType::None;
  }
  int order = 0;
  bool contains = false;
  if (type == ValueType::Number) {
    double a = 0, b = 0;
    Pop(b);
    Pop(a);
    order = a < b ? -1 : (a > b ? 1 : 0);
  } else {
    size_t rs, rl, ls, ll;
    PopText(rs, rl);
    PopText(ls, ll);
    std::string_view left = TextAt(ls, ll), rightText = TextAt(rs, rl);
    if (op[0] == ':') {
      if (rightText.size() <= left.size())
        contains = Utf8ToUpper(left).find(Utf8ToUpper(rightText)) != std::string::npos;
    } else {
      // Byte order as unsigned values; a prefix is the smaller.
      int c = left.compare(rightText);
      order = c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
  }
  bool result = false;
  std::string_view o(op);
  if (o == ":")
    result = contains;
  else if (o == "=")
    result = order == 0;
  else if (o == "<>")
    result = order != 0;
  else if (o == "<")
    result = order < 0;
  else if (o == ">")
    result = order > 0;
  else if (o == "<=")
    result = order <= 0;
  else if (o == ">=")
    result = order >= 0;
  Push(result ? 1.0 : 0.0);
  KORVA_RESTORE_OUTPUT();
  return ValueType::Boolean;
}

// sum -> ["+" | "-"] term { ("+" | "-") term }
ValueType Evaluator::Sum() {
  KORVA_SAVE_OUTPUT();
  char sign = 0;
  if (sc_.IsPunct('+') || sc_.IsPunct('-')) {
    sign = sc_.tokText[0];
    sc_.Next();
  }
  ValueType type = Term();
  if (sign != 0 && sc_.error == 0) {
    double v = 0;
    if (type != ValueType::Number)
      sc_.Fail(kErrWrongType);
    else if (sign == '-' && Pop(v))
      Push(-v);
  }
  while ((sc_.IsPunct('+') || sc_.IsPunct('-')) && sc_.error == 0) {
    char op = sc_.tokText[0];
    sc_.Next();
    ValueType right = Term();
    if (right != type) {
      sc_.Fail(kErrWrongType);
      break;
    }
    if (type == ValueType::Number) {
      double a = 0, b = 0;
      if (Pop(b) && Pop(a)) Push(op == '+' ? a + b : a - b);
    } else if (type == ValueType::Text) {
      size_t s, l;
      PopText(s, l);  // text arithmetic has no meaning: the left text stays
    } else {
      double b;
      Pop(b);
    }
  }
  KORVA_RESTORE_OUTPUT();
  return type;
}

// term -> factor { ("*" | "/") factor }
ValueType Evaluator::Term() {
  KORVA_SAVE_OUTPUT();
  ValueType type = Factor();
  auto isDivide = [&] { return sc_.Is(Tok::Spacing) && sc_.tokText[0] == '/'; };
  while ((sc_.IsPunct('*') || isDivide()) && sc_.error == 0) {
    bool divide = isDivide();
    sc_.Next();
    ValueType right = Factor();
    if (right != type) {
      sc_.Fail(kErrWrongType);
      break;
    }
    if (type == ValueType::Number) {
      double a = 0, b = 0;
      if (!Pop(b) || !Pop(a)) break;
      if (divide && b == 0) {
        sc_.Fail(kErrDivisionByZero);
        break;
      }
      Push(divide ? a / b : a * b);
    } else if (type == ValueType::Text) {
      size_t s, l;
      PopText(s, l);
    } else {
      double b;
      Pop(b);
    }
  }
  KORVA_RESTORE_OUTPUT();
  return type;
}

// factor -> number | literal | field-item | "MFN" | function | "(" expression ")"
ValueType Evaluator::Factor() {
  switch (sc_.kind) {
    case Tok::Number:
      Push(sc_.number);
      sc_.Next();
      return ValueType::Number;
    case Tok::UncondLit: {
      size_t start = pos_;
      WriteBytes(sc_.Literal());
      PushText(start, pos_ - start);
      sc_.Next();
      return ValueType::Text;
    }
    case Tok::Field:
    case Tok::Global: {
      size_t start = pos_;
      FieldItem();
      PushText(start, pos_ - start);
      return ValueType::Text;
    }
    case Tok::Mfn:
      Push(RecordMfn(record_));
      sc_.Next();
      return ValueType::Number;
    case Tok::Function:
      return FunctionCall(false);
    default:
      break;
  }
  if (sc_.IsPunct('(')) {
    if (!Enter()) return ValueType::None;
    sc_.Next();
    ValueType type = Expression();
    if (sc_.error == 0 && !sc_.IsPunct(')')) sc_.Fail(kErrParenMissing);
    if (sc_.error == 0) sc_.Next();
    Leave();
    return type;
  }
  sc_.Fail(kErrBadOperand);
  return ValueType::None;
}

// ---- functions ------------------------------------------------------------

// call -> name "(" arguments ")"
ValueType Evaluator::FunctionCall(bool asStatement) {
  const Fn fn = sc_.function;
  char name[10] = {};
  size_t nameLength = sc_.tokLen > 0 ? sc_.tokLen - 1u : 0u;
  std::copy_n(sc_.tokText + 1, nameLength, name);
  ValueType type;
  switch (fn) {
    case Fn::Rsum:
    case Fn::Rmin:
    case Fn::Rmax:
    case Fn::Ravr:
    case Fn::Val:
    case Fn::L:
      type = ValueType::Number;
      break;
    case Fn::A:
    case Fn::P:
      type = ValueType::Boolean;
      break;
    default:
      type = ValueType::Text;
  }
  if (asStatement && type != ValueType::Text) {
    sc_.Fail(kErrNotTextFunction);
    return ValueType::None;
  }
  sc_.Next();
  // A name without "(" is consumed and gives no value; whoever needs one
  // finds the stack empty.
  if (!sc_.IsPunct('(')) return type;
  if (!Enter()) return ValueType::None;
  sc_.Next();
  const size_t stackDepth = stack_.size();
  switch (fn) {
    case Fn::Rsum:
    case Fn::Rmin:
    case Fn::Rmax:
    case Fn::Ravr:
    case Fn::Val:
    case Fn::L:
      type = NumberFunction(fn);
      break;
    case Fn::F:
      type = FormatNumber();
      break;
    case Fn::A:
    case Fn::P:
      type = PresenceTest(fn);
      break;
    case Fn::Ref:
      type = Reference();
      break;
    default: {
      type = TextFunction(fn, asStatement, std::string_view(name, nameLength));
      break;
    }
  }
  // A statement keeps the text it wrote, not the value.
  if (asStatement && stack_.size() > stackDepth) stack_.resize(stackDepth);
  Leave();
  return type;
}

// Evaluates a format argument up to its ")" and copies its text out; the
// output written for it is taken back.
bool Evaluator::FormatArgument(std::string& text) {
  KORVA_SAVE_OUTPUT();
  width_ = kLineWidth;
  const size_t start = pos_;
  StatementList(false);
  if (sc_.error != 0 || stopped_) {
    KORVA_RESTORE_OUTPUT();
    return false;
  }
  if (!sc_.IsPunct(')')) {
    sc_.Fail(kErrParenMissing);
    KORVA_RESTORE_OUTPUT();
    return false;
  }
  text.assign(out_, start, pos_ - start);
  KORVA_RESTORE_OUTPUT();
  sc_.Next();
  return true;
}

ValueType Evaluator::NumberFunction(Fn fn) {
  std::string& text = engine_.ArgumentBuffer(depth_);
  if (!FormatArgument(text)) return ValueType::None;
  if (fn == Fn::L) {
    // A dictionary look-up: only a host that holds the dictionary answers.
    std::optional<int> found;
    if (!text.empty()) {
      if (FormatHost* host = engine_.Host()) found = host->LookupTerm(dbName_, text);
      if (!found) {
        sc_.Fail(kErrServerNeeded);
        return ValueType::None;
      }
    }
    Push(found.value_or(0));
    return ValueType::Number;
  }
  double sum = 0, min = 0, max = 0;
  int count = 0;
  size_t i = 0;
  for (;;) {
    // The first number starts at a sign or digit; later ones also at a point.
    while (i < text.size() &&
           !(text[i] == '+' || text[i] == '-' || IsDigit(text[i]) || (count > 0 && text[i] == '.')))
      ++i;
    if (i >= text.size()) break;
    size_t start = i;
    if (text[i] == '+' || text[i] == '-') ++i;
    while (i < text.size() && (IsDigit(text[i]) || text[i] == '.')) ++i;
    if (i < text.size() && upper_[static_cast<unsigned char>(text[i])] == 'E') {
      ++i;
      if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
      while (i < text.size() && IsDigit(text[i])) ++i;
    }
    double value =
        ConvertNumber(std::string_view(text).substr(start, std::min<size_t>(i - start, 255)));
    if (count == 0) min = max = value;
    sum += value;
    min = std::min(min, value);
    max = std::max(max, value);
    ++count;
    if (fn == Fn::Val) break;
    if (i == start) ++i;
  }
  double result = 0;
  switch (fn) {
    case Fn::Rsum:
      result = sum;
      break;
    case Fn::Rmin:
      result = min;
      break;
    case Fn::Rmax:
      result = max;
      break;
    case Fn::Ravr:
      result = count ? sum / count : 0;
      break;
    default:
      result = sum;
      break;  // VAL: the first number alone
  }
  Push(result);
  return ValueType::Number;
}

// F(x [, w [, d]]): a number as text, written at the output position.
ValueType Evaluator::FormatNumber() {
  double args[3] = {0, 0, 0};
  int count = 0;
  for (;;) {
    ValueType type = Expression();
    if (sc_.error != 0) return ValueType::None;
    if (type != ValueType::Number) {
      sc_.Fail(kErrFNotNumeric);
      return ValueType::None;
    }
    Pop(args[count++]);
    if (!sc_.IsPunct(',')) break;
    if (count == 3) {
      sc_.Fail(kErrParenMissing);
      return ValueType::None;
    }
    sc_.Next();
  }
  if (!sc_.IsPunct(')')) {
    sc_.Fail(kErrParenMissing);
    return ValueType::None;
  }
  sc_.Next();
  // Widths beyond a page are a hostile format's, not a user's.
  constexpr double kMaxFieldWidth = 32000;
  int width = count >= 2 ? static_cast<int>(std::clamp(args[1], 0.0, kMaxFieldWidth)) : 0;
  int decimals = count >= 3 ? static_cast<int>(std::clamp(args[2], 0.0, 60.0)) : 0;
  double x = args[0];
  std::string& text = engine_.Buffers().text;
  char buffer[128];
  if (count == 3 && decimals == 0) {
    if (std::fabs(x - 1) >= 2147483647.0) {
      text.assign(static_cast<size_t>(width), '*');
    } else {
      // A whole number that fits 32 bits: written as an integer, as
      // "%.0f" would write it, sign of a negative zero included.
      const double rounded = std::nearbyint(x);
      if (rounded == 0 && std::signbit(rounded)) {
        text = "-0";
      } else {
        const auto written =
            std::to_chars(buffer, buffer + sizeof buffer, static_cast<int64_t>(rounded));
        text.assign(buffer, written.ptr);
      }
    }
  } else if (count == 3) {
    // Fixed notation is printf's "%.*f" to the digit; a number too long for
    // the buffer is cut as printf into it always cut it.
    const auto written =
        std::isfinite(x)
            ? std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, decimals)
            : std::to_chars_result{buffer, std::errc::value_too_large};
    if (written.ec == std::errc()) {
      text.assign(buffer, written.ptr);
    } else {
      std::snprintf(buffer, sizeof buffer, "%.*f", decimals, x);
      text = buffer;
    }
  } else {
    std::snprintf(buffer, sizeof buffer, "%.14E", x);
    text = buffer;
  }
  if (text.size() < static_cast<size_t>(width)) text.insert(0, width - text.size(), ' ');
  size_t start = pos_;
  WriteLiteral(text);
  PushText(start, pos_ - start);
  return ValueType::Text;
}

// A(selector [^code]) / P(selector [^code])
ValueType Evaluator::PresenceTest(Fn fn) {
  if (!sc_.Is(Tok::Field) && !sc_.Is(Tok::Global)) {
    sc_.Fail(kErrNotSelector);
    return ValueType::None;
  }
  const auto [kind, letter, tag, hasCode, code] = ReadSelector();
  const TDbRecord& record = kind == Tok::Global ? engine_.GlobalRecord() : *record_;
  if (!sc_.IsPunct(')')) {
    sc_.Fail(kErrParenMissing);
    return ValueType::None;
  }
  sc_.Next();
  bool present = Present(record, tag, hasCode, code);
  if (fn == Fn::A) present = !present;
  Push(present ? 1.0 : 0.0);
  return ValueType::Boolean;
}

bool Evaluator::Present(const TDbRecord& record, int tag, bool hasCode, char code) {
  const std::span<const uint32_t> occurrences = Occurrences(record, tag);
  auto text = [&](size_t i) -> std::string_view { return record.entries[occurrences[i]].text; };
  if (inGroup_) {
    // The occurrence of the iteration.
    const size_t i = static_cast<size_t>(iteration_ - 1);
    if (iteration_ < 1 || i >= occurrences.size()) return false;
    repeat_ = true;
    return !text(i).empty() && (!hasCode || code == '*' || HasSubfield(text(i), code));
  }
  if (!hasCode) {
    // Any occurrence with a text.
    for (size_t i = 0; i < occurrences.size(); ++i)
      if (!text(i).empty()) return true;
    return false;
  }
  // The first occurrence, with the subfield.
  return !occurrences.empty() && !text(0).empty() && (code == '*' || HasSubfield(text(0), code));
}

bool Evaluator::HasSubfield(std::string_view text, char code) const {
  for (size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == '^' &&
        upper_[static_cast<unsigned char>(text[i + 1])] == static_cast<unsigned char>(code))
      return true;
  return false;
}

// REF(mfn, format): the format over another record. Only a host that holds
// the database (the server) can read it; elsewhere the whole format goes to
// the server. REF(0, ...) skips its format and gives nothing.
ValueType Evaluator::Reference() {
  ValueType type = Expression();
  if (sc_.error != 0) return ValueType::None;
  if (type != ValueType::Number || !sc_.IsPunct(',')) {
    sc_.Fail(kErrBadRef);
    return ValueType::None;
  }
  double mfn = 0;
  Pop(mfn);
  sc_.Next();
  if (mfn > 0) {
    FormatHost* host = engine_.Host();
    TDbRecord other;
    if (!host || mfn > 2147483647.0 || !host->ReadRecord(dbName_, static_cast<int>(mfn), other)) {
      sc_.Fail(kErrServerNeeded);
      return ValueType::None;
    }
    TDbRecord* current = record_;
    record_ = &other;
    ForgetOccurrences();
    std::string& text = engine_.ArgumentBuffer(depth_);
    bool ok = FormatArgument(text);
    record_ = current;
    ForgetOccurrences();
    if (!ok) return ValueType::None;
    size_t start = pos_;
    WriteFunctionResult(text, 0);
    PushText(start, pos_ - start);
    return ValueType::Text;
  }
  int nested = 0;
  while (!sc_.Is(Tok::End)) {
    if (sc_.IsPunct('(')) ++nested;
    if (sc_.IsPunct(')') && nested-- == 0) break;
    sc_.Next();
  }
  if (!sc_.IsPunct(')')) {
    sc_.Fail(kErrBadOperand);
    return ValueType::None;
  }
  sc_.Next();
  PushText(pos_, 0);
  return ValueType::Text;
}

// S(format) and &name(format), optionally followed by an indentation.
ValueType Evaluator::TextFunction(Fn fn, bool asStatement, std::string_view name) {
  std::string& argument = engine_.ArgumentBuffer(depth_);
  if (!FormatArgument(argument)) return ValueType::None;
  std::string* result = &argument;
  if (fn == Fn::Amp) {
    result = &engine_.ResultBuffer(depth_);
    result->clear();
    // The function sees exactly the output written so far.
    end_ = pos_;
    CutToEnd();
    korva::FunctionCall call{engine_,
                             *record_,
                             dbName_,
                             name,
                             argument,
                             static_cast<int>(std::min<int64_t>(width_, 2147483647)),
                             inGroup_ ? iteration_ : 0,
                             out_,
                             *result};
    int code =
        engine_.Library() ? engine_.Library()->Call(call) : engine_.CallBuiltinFunction(call);
    // The function may have changed the records, or evaluated formats of
    // its own over the same index.
    ForgetOccurrences();
    pos_ = end_ = out_.size();
    room_ = std::min(out_.size(), kMaxOutput);
    if (modeStart_ > pos_) modeStart_ = pos_;
    if (code == kErrServerNeeded) {
      sc_.Fail(kErrServerNeeded);
      return ValueType::None;
    }
  }
  int indent = 0;
  if (sc_.IsPunct('(') && !ReadIndentation(indent)) return ValueType::None;
  if (inGroup_ && !result->empty()) repeat_ = true;
  size_t start = pos_;
  WriteFunctionResult(*result, indent);
  if (!asStatement) PushText(start, pos_ - start);
  return ValueType::Text;
}

void Evaluator::WriteFunctionResult(std::string_view result, int indent) {
  if (column_ == 1 && indent > 0) {
    WriteBlanks(indent);
    column_ += indent;
  }
  WritePart(result, false);
}

}  // namespace korva
