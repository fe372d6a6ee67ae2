/*
 * Turns a prepared format text into tokens one call at a time. Next either replays a token the
 * TokenCache holds for the current position or calls Scan, which skips blanks and dispatches on
 * the first character to the tag, name, literal and number readers. Each reader leaves its result
 * in the scanner's public fields and moves pos past the token. Caching works only when the scanner
 * was started on the string TokenCache::Use returned, because Next compares the text pointer with
 * the cache's copy. An error keeps only its first code and redirects the scanner to an empty text.
 */
#include "format/scanner.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "format/engine.h"

namespace korva {

namespace {
bool IsDigit(unsigned char c) {
  return c >= '0' && c <= '9';
}
// Tags, counts and widths saturate instead of overflowing.
constexpr int64_t kNumberCap = 2147483647;
}  // namespace

// The copy ends in a NUL the scanner stops on, and slot_ gets one entry per byte including that
// NUL. Every position pos can reach therefore has a slot, where -1 means no token is cached there.
std::string_view TokenCache::Use(std::string_view text) {
  if (!Holds(text)) {
    source_.assign(text);
    source_.push_back('\0');
    slot_.assign(source_.size(), -1);
    entries_.clear();
  }
  return std::string_view(source_.data(), text.size());
}

void Scanner::Start(std::string_view t, const std::array<unsigned char, 256>* upper,
                    TokenCache* tokenCache) {
  cache = tokenCache;
  text = t.data();
  pos = 0;
  upperTable = upper;
  error = 0;
  errorPos = 0;
  tokStart = 0;
  kind = Tok::End;
}

void Scanner::FailAt(int code, size_t at) {
  if (error == 0 && code != 0) {
    error = code;
    errorPos = at;
  }
  // Pointing at a NUL ends every loop of the evaluator at once.
  static const char kNul = 0;
  // Moving text off the cache's copy also stops Next from caching or replaying tokens after the
  // error.
  text = &kNul;
  pos = 0;
  kind = Tok::End;
  tokLen = 0;
}

// Saturates instead of overflowing. For the digits 2147483648, the value reaches 214748364, then
// 2147483648, which is clamped to 2147483647. Later digits leave it at the cap, since it is no
// longer below it.
int64_t Scanner::ReadDigits() {
  int64_t value = 0;
  while (IsDigit(Cur())) {
    if (value < kNumberCap) value = value * 10 + (Cur() - '0');
    if (value > kNumberCap) value = kNumberCap;
    ++pos;
  }
  return value;
}

int Scanner::ReadNumberSkipping() {
  while (Cur() != 0 && !IsDigit(Cur())) ++pos;
  return static_cast<int>(ReadDigits());
}

// intValue keeps the literal's start offset and litLen its length, which Literal() reads back from
// text. An unclosed literal runs to the NUL, and pos stops on it rather than past it.
void Scanner::ReadLiteral(Tok literalKind, char close, size_t start) {
  kind = literalKind;
  intValue = static_cast<int64_t>(start);
  size_t end = start;
  while (text[end] != 0 && text[end] != close) ++end;
  litLen = static_cast<int32_t>(end - start);
  pos = text[end] == 0 ? end : end + 1;
}

// number -> digits-and-points [ ("E"|"e") ["+"|"-"] digits ]
void Scanner::ReadNumber() {
  // from_chars stops where a number can no longer continue, so "1.2.3" gives 1.2. number stays 0
  // when nothing parses.
  kind = Tok::Number;
  while (IsDigit(Cur()) || Cur() == '.') Store(text[pos++]);
  if (Cur() == 'E' || Cur() == 'e') {
    Store(text[pos++]);
    if (Cur() == '+' || Cur() == '-') Store(text[pos++]);
    while (IsDigit(Cur())) Store(text[pos++]);
  }
  // Only the stored characters (the first ten) make the value.
  number = 0;
  std::from_chars(tokText, tokText + tokLen, number, std::chars_format::general);
}

void Scanner::ReadName() {
  // The first character may be '&'. The rest are digits or letters by the upper-case table, stored
  // upper-cased, so a name longer than ten characters is compared by its first ten.
  Store(text[pos++]);
  for (;;) {
    unsigned char u = Upper(Cur());
    if (!IsDigit(Cur()) && !(u >= 'A' && u <= 'Z')) break;
    Store(text[pos++]);
  }
  std::string_view name(tokText, tokLen);
  struct Keyword {
    std::string_view name;
    Tok kind;
  };
  static constexpr Keyword kKeywords[] = {
      {"IF", Tok::If},    {"THEN", Tok::Then},   {"ELSE", Tok::Else}, {"FI", Tok::Fi},
      {"MFN", Tok::Mfn},  {"BREAK", Tok::Break}, {"NP", Tok::Page},   {"NC", Tok::Page},
      {"MDL", Tok::Mode}, {"MDU", Tok::Mode},    {"MPL", Tok::Mode},  {"MPU", Tok::Mode},
      {"MHL", Tok::Mode}, {"MHU", Tok::Mode},
  };
  // Keywords and function names are at most five letters long.
  if (tokLen > 6) {
    kind = name[0] == '&' ? Tok::Function : Tok::Unknown;
    function = name[0] == '&' ? Fn::Amp : Fn::None;
    return;
  }
  for (const Keyword& k : kKeywords) {
    if (name != k.name) continue;
    kind = k.kind;
    intValue = 0;
    // MFN, NP and NC may carry a count in parentheses: "NP(3)" sets intValue to 3. Without the
    // closing parenthesis the scan fails.
    if ((kind == Tok::Mfn || kind == Tok::Page) && Cur() == '(') {
      intValue = ReadNumberSkipping();
      if (Cur() != ')') return FailAt(kErrParenMissing, pos);
      ++pos;
    }
    return;
  }
  struct Function {
    std::string_view name;
    Fn fn;
  };
  static constexpr Function kFunctions[] = {
      {"RSUM", Fn::Rsum}, {"RMIN", Fn::Rmin}, {"RMAX", Fn::Rmax}, {"RAVR", Fn::Ravr},
      {"VAL", Fn::Val},   {"F", Fn::F},       {"A", Fn::A},       {"P", Fn::P},
      {"L", Fn::L},       {"REF", Fn::Ref},   {"S", Fn::S},
  };
  if (name[0] == '&') {
    kind = Tok::Function;
    function = Fn::Amp;
    return;
  }
  for (const Function& f : kFunctions) {
    if (name == f.name) {
      kind = Tok::Function;
      function = f.fn;
      return;
    }
  }
  kind = Tok::Unknown;
}

void Scanner::Next() {
  // The slot is looked up by the position before blanks are skipped, the same position the entry
  // was stored under.
  const bool cached = cache != nullptr && text == cache->source_.data();
  if (cached) {
    int32_t index = cache->slot_[pos];
    if (index >= 0) {
      const TokenCache::Entry& e = cache->entries_[index];
      kind = e.kind;
      function = e.function;
      tokLen = e.tokLen;
      std::memcpy(tokText, e.tokText, sizeof tokText);
      litLen = e.litLen;
      intValue = e.intValue;
      number = e.number;
      tokStart = e.begin;
      pos = e.end;
      return;
    }
  }
  const size_t start = pos;
  Scan();
  // Only a token read without an error is kept; an error moves `text`.
  if (cached && text == cache->source_.data() && error == 0) {
    TokenCache::Entry e{kind, function, tokLen, {}, litLen, intValue, number, tokStart, pos};
    std::memcpy(e.tokText, tokText, sizeof tokText);
    cache->slot_[start] = static_cast<int32_t>(cache->entries_.size());
    cache->entries_.push_back(e);
  }
}

void Scanner::Scan() {
  while (Cur() == ' ') ++pos;
  tokStart = pos;
  tokLen = 0;
  function = Fn::None;
  intValue = 0;
  litLen = 0;
  unsigned char c = Cur();
  if (c == 0x1C) return Fail(kErrServerNeeded);
  unsigned char u = Upper(c);
  unsigned char next = static_cast<unsigned char>(c ? text[pos + 1] : 0);

  // A tag letter followed by a digit, such as "V200", stores only the letter and puts 200 in
  // intValue. Without a digit, the letter starts a name instead.
  if ((u == 'C' || u == 'D' || u == 'G' || u == 'N' || u == 'V' || u == 'X') && IsDigit(next)) {
    Store(c);
    ++pos;
    intValue = ReadDigits();
    switch (u) {
      case 'V':
        kind = Tok::Field;
        break;
      case 'G':
        kind = Tok::Global;
        break;
      case 'C':
      case 'X':
        kind = Tok::Spacing;
        break;
      default:
        kind = Tok::Dummy;
        break;
    }
    return;
  }

  if (u == '&' || (u >= 'A' && u <= 'Z')) return ReadName();

  switch (c) {
    case '"':
      return ReadLiteral(Tok::CondLit, '"', pos + 1);
    case '|':
      return ReadLiteral(Tok::RepLit, '|', pos + 1);
    case '\'':
      return ReadLiteral(Tok::UncondLit, '\'', pos + 1);
    case '`':
      return ReadLiteral(Tok::UncondLit, '`', pos + 1);
    case '!': {
      if (next == 0) {
        pos += 1;
        kind = Tok::EscLit;
        intValue = static_cast<int64_t>(pos);
        litLen = 0;
        return;
      }
      // The character after '!' is the delimiter, so "!/ab/" is the literal "ab". A '!' at the
      // very end gives an empty literal.
      return ReadLiteral(Tok::EscLit, static_cast<char>(next), pos + 2);
    }
    case '^':
      kind = Tok::Subfield;
      Store('^');
      ++pos;
      // A '^' at the end of the text is a subfield token with no code.
      if (Cur() != 0) Store(text[pos++]);
      return;
    case '#':
    case '%':
    case '/':
      kind = Tok::Spacing;
      Store(c);
      ++pos;
      return;
    case ' ':
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case '-':
    case '.':
    case ';':
    case '[':
    case ']':
      kind = Tok::Punct;
      Store(c);
      ++pos;
      return;
    case ':':
    case '=':
      kind = Tok::Relop;
      Store(c);
      ++pos;
      return;
    case '<':
      kind = Tok::Relop;
      Store(c);
      ++pos;
      // The longest relation wins, so "<>" and "<=" are single tokens.
      if (Cur() == '>' || Cur() == '=') Store(text[pos++]);
      return;
    case '>':
      kind = Tok::Relop;
      Store(c);
      ++pos;
      if (Cur() == '=') Store(text[pos++]);
      return;
    case 0:
      kind = Tok::End;
      return;
    default:
      // A digit that no letter claimed starts a number. Any other character is a syntax error at
      // the token's start.
      if (IsDigit(c)) return ReadNumber();
      return Fail(kErrSyntax);
  }
}

}  // namespace korva
