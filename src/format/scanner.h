// The format language's scanner: one token at a time, with one character of
// lookahead, over a prepared (UTF-8, NUL-free) format text. The evaluator
// drives it directly — there is no syntax tree — and rewinds it by copying
// its state, which is small and owns nothing.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korva {

enum class Tok : uint8_t {
  End,
  Field,      // V<tag>
  Global,     // G<tag>
  Dummy,      // D<tag> or N<tag>
  CondLit,    // "..."
  RepLit,     // |...|
  UncondLit,  // '...' or `...`
  EscLit,     // !d...d
  Subfield,   // ^c
  Spacing,    // # % / X<n> C<n>
  Mode,       // MPL MPU MHL MHU MDL MDU
  If,
  Then,
  Else,
  Fi,
  Mfn,
  Break,
  Page,      // NP(n) NC(n)
  Function,  // RSUM ... S, &name
  Unknown,   // any other name
  Number,
  Punct,  // ( ) * + , - . ; [ ]  (and a blank that reaches here)
  Relop,  // : = < > <= >= <>
};

enum class Fn : uint8_t { None, Rsum, Rmin, Rmax, Ravr, Val, F, A, P, L, Ref, S, Amp };

struct Scanner;

// Tokens already read from one format text, by their start position. A
// format run over many records is scanned once; the repeat groups' rescans
// and every later record take the tokens from here.
class TokenCache {
 public:
  // Makes `text` the cached text (it is copied, with a NUL after it), unless
  // it already is. Returns the copy to scan.
  std::string_view Use(std::string_view text);
  // The cached text (without its NUL).
  std::string_view Text() const {
    return std::string_view(source_).substr(0, source_.empty() ? 0 : source_.size() - 1);
  }
  // Whether `text` is the cached text.
  bool Holds(std::string_view text) const {
    return source_.size() == text.size() + 1 &&
           std::string_view(source_).substr(0, text.size()) == text;
  }

 private:
  friend struct Scanner;
  struct Entry {
    Tok kind;
    Fn function;
    uint8_t tokLen;
    char tokText[11];
    int32_t litLen;
    int64_t intValue;
    double number;
    size_t begin;
    size_t end;
  };
  std::string source_;
  std::vector<int32_t> slot_;
  std::vector<Entry> entries_;
};

struct Scanner {
  // The text must outlive the scanner and end with a NUL byte (the
  // std::string_view does not include it).
  void Start(std::string_view text, const std::array<unsigned char, 256>* upper,
             TokenCache* cache = nullptr);

  // Reads the next token into the fields below.
  void Next();
  // Stores an error (only the first one counts) and ends the scan. The
  // error's place is the start of the current token, or `at`.
  void Fail(int code) { FailAt(code, tokStart); }
  void FailAt(int code, size_t at);

  // Character-level helpers the evaluator needs for indentations.
  unsigned char Cur() const { return static_cast<unsigned char>(text[pos]); }
  void Advance() {
    if (text[pos] != 0) ++pos;
  }
  // Skips to the next digit and reads a decimal number (0 when none).
  int ReadNumberSkipping();
  void SkipBlanks() {
    while (text[pos] == ' ') ++pos;
  }

  bool Is(Tok k) const { return kind == k; }
  bool IsPunct(char c) const { return kind == Tok::Punct && tokLen == 1 && tokText[0] == c; }
  bool IsName(std::string_view name) const {
    return kind == Tok::Unknown && std::string_view(tokText, tokLen) == name;
  }
  std::string_view TokenText() const { return {tokText, tokLen}; }
  std::string_view Literal() const { return {text + intValue, static_cast<size_t>(litLen)}; }

  const char* text = "";
  size_t pos = 0;
  const std::array<unsigned char, 256>* upperTable = nullptr;
  TokenCache* cache = nullptr;

  Tok kind = Tok::End;
  Fn function = Fn::None;
  char tokText[11] = {};
  uint8_t tokLen = 0;
  int64_t intValue = 0;  // tag, count, literal start
  int32_t litLen = 0;
  double number = 0;
  size_t tokStart = 0;  // where the current token begins (after blanks)
  int error = 0;
  size_t errorPos = 0;  // where the stored error was found

 private:
  unsigned char Upper(unsigned char c) const { return (*upperTable)[c]; }
  void Store(unsigned char c) {
    if (tokLen < 10) tokText[tokLen++] = static_cast<char>(Upper(c));
  }
  void Scan();
  void ReadLiteral(Tok literalKind, char close, size_t start);
  void ReadNumber();
  void ReadName();
  int64_t ReadDigits();
};

}  // namespace korva
