// The one place where text changes encoding. Everything else in the program
// moves bytes; when a conversion between the workstation's single-byte code
// page and UTF-8 (or UTF-16) is needed, it is made here.
//
// Only ICU and the standard library: the format language, the function
// library and the server link all use this module.
#pragma once

#include <array>
#include <charconv>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/word_search.h"

namespace korva {

// A single-byte code page as a table of 256 Unicode code points, built once
// with ICU. Byte values the code page does not define map to U+FFFD.
class CodePage {
 public:
  // name: an ICU converter name such as "cp1251", "windows-1252", "ibm-866".
  // Unknown names fall back to Windows-1251, the workstation's default.
  explicit CodePage(std::string_view name = "cp1251");

  const std::string& Name() const { return name_; }
  char32_t ToUnicode(unsigned char byte) const { return toUnicode_[byte]; }
  // The byte that stands for the code point, or -1 when the page has none.
  int FromUnicode(char32_t cp) const;

  std::string ToUtf8(std::string_view bytes) const;
  // Characters the page cannot hold become '?'.
  std::string FromUtf8(std::string_view utf8) const;

  // The code page's own upper-case form of every byte (entry 0 stays 0),
  // as the ANSI upper-casing of the platform gives it: a byte whose upper
  // case is not on the page keeps its value.
  std::array<unsigned char, 256> UpperTable() const;
  std::array<unsigned char, 256> LowerTable() const;

  static const CodePage& Windows1251();

 private:
  std::string name_;
  std::array<char32_t, 256> toUnicode_{};
};

// UTF-8 helpers. Invalid sequences decode to U+FFFD one byte at a time, so
// no input is rejected and nothing is read out of bounds.
bool IsValidUtf8(std::string_view text);
char32_t DecodeUtf8(std::string_view text, size_t& pos);
void AppendUtf8(std::string& out, char32_t cp);
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

// ASCII letters compared and upper-cased without regard to case; other
// bytes as they are (names, markers, keys).
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);
std::string AsciiUpper(std::string_view text);
inline char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Full Unicode case mapping (root locale).
std::string Utf8ToUpper(std::string_view text);
std::string Utf8ToLower(std::string_view text);
// Upper-cases UTF-8 text where it stands, character by character; a
// character whose upper-case form has another UTF-8 length stays as it is,
// so the text keeps its length and stays valid.
void Utf8ToUpperInPlace(char* data, size_t length);

// A text of unknown encoding shown to the user: UTF-8 when it is valid
// UTF-8, otherwise the workstation code page.
std::string DecodeForDisplay(std::string_view text, const CodePage& page);

// Small text helpers the workstation, korva-server and the tools share.

// Blanks as configuration and data files take them, and the same with the
// line-break bytes (a line read without its splitting may keep its CR).
inline constexpr std::string_view kBlanks = " \t";
inline constexpr std::string_view kBlanksAndBreaks = " \t\r\n";
// `text` without the bytes of `chars` at either end.
std::string_view Trim(std::string_view text, std::string_view chars = kBlanks);

// A decimal integer: an optional sign ("+" or "-") and digits, within 32
// bits; anything else, blanks included, is std::nullopt.
std::optional<int32_t> ParseDecimal(std::string_view text);
inline int32_t ParseDecimalOr(std::string_view text, int32_t fallback) {
  return ParseDecimal(text).value_or(fallback);
}
// The same over 64 bits.
std::optional<int64_t> ParseDecimal64(std::string_view text);
// Appends `value` in decimal, as std::to_string writes it, without making
// a string of its own (for numbers written once a record).
inline void AppendDecimal(std::string& out, int64_t value) {
  char digits[24];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}
// The integer that `text` begins with (optional sign, then digits), and in
// `length` how many bytes it took; std::nullopt (length 0) when it begins
// with none or the number leaves the 32 bits.
std::optional<int32_t> LeadingDecimal(std::string_view text, size_t* length = nullptr);

// The position of the first CR or LF at or after `pos`; text.size() when
// there is none. Inline: the line readers of large answers call it once a
// line.
inline size_t FindLineBreak(std::string_view text, size_t pos) {
  // One scan for either break, so that a text with only CRs (or only LFs)
  // is read once, whatever its line count.
  using namespace word_search;
  const size_t at = FindFirst(
      text, pos, [](uint64_t word) { return BytesEqual(word, '\n') | BytesEqual(word, '\r'); },
      [](unsigned char c) { return c == '\n' || c == '\r'; });
  return at == std::string_view::npos ? text.size() : at;
}

// Line splitting as a string list takes a text: CR LF, CR or LF end a line,
// and a final line break adds no empty line. NextLine gives the line at
// `pos` and moves `pos` past its break; false at the end of the text.
bool NextLine(std::string_view text, size_t& pos, std::string_view& line);
std::vector<std::string_view> SplitLineViews(std::string_view text);
std::vector<std::string> SplitLines(std::string_view text);

// The lines joined with CR LF between them (no break after the last): the
// form a multi-line value takes on the wire and in the answer files.
std::string JoinCrLf(const std::vector<std::string>& lines);

// A file of "KEY=value" lines (output forms, document texts): calls `take`
// with the key in ASCII upper case and the value, both trimmed, for each such
// line. Empty lines, lines beginning with ";" and lines without "=" are
// passed over, and so is a UTF-8 byte-order mark an editor put in front.
void ForEachKeyValueLine(
    std::string_view text,
    const std::function<void(const std::string& key, std::string_view value)>& take);

// The upper-case table file: decimal numbers separated by blanks and line
// breaks, the i-th (from 0) the upper case of byte i + 1. Returns the bytes
// in order, at most 255; words that are no number and numbers outside
// 1..255 are passed over.
std::string ReadUpperCaseTable(std::string_view text);

}  // namespace korva
