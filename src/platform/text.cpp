/*
 * Converts text between a single-byte code page, UTF-8 and UTF-16, and holds the small parsing and
 * line helpers. A CodePage asks ICU once for the code point of each of its 256 bytes and answers
 * conversions from that array. Its case tables also call u_toupper or u_tolower and look the
 * result up with the linear FromUnicode. DecodeUtf8 steps through UTF-8 for IsValidUtf8, FromUtf8,
 * the UTF-16 conversion and in-place upper-casing, and AppendUtf8 writes it. NextLine, built on
 * FindLineBreak, drives both line splitters and the key-value reader.
 */
#include "platform/text.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/unistr.h>

#include <charconv>
#include <cstring>
#include <unordered_map>

namespace korva {

namespace {

// Asks ICU for the code point of each byte on its own. `ok` is false, and every entry U+FFFD, when
// the converter cannot be opened or one of its characters may take more than one byte.
std::array<char32_t, 256> DecodeAllBytes(const std::string& name, bool& ok) {
  std::array<char32_t, 256> table{};
  UErrorCode status = U_ZERO_ERROR;
  UConverter* conv = ucnv_open(name.c_str(), &status);
  ok = U_SUCCESS(status) && conv != nullptr && ucnv_getMaxCharSize(conv) == 1;
  for (int b = 0; b < 256; ++b) table[b] = 0xFFFD;
  if (!ok) {
    if (conv) ucnv_close(conv);
    return table;
  }
  for (int b = 0; b < 256; ++b) {
    char in = static_cast<char>(b);
    UChar out[4];
    status = U_ZERO_ERROR;
    // Resetting clears any state the previous byte left, so each byte converts alone. A byte the
    // converter rejects keeps U+FFFD.
    ucnv_reset(conv);
    int32_t n = ucnv_toUChars(conv, out, 4, &in, 1, &status);
    if (U_SUCCESS(status) && n >= 1) {
      char32_t cp = out[0];
      // A byte mapping beyond U+FFFF comes back as a surrogate pair, joined here into one code
      // point.
      if (U16_IS_LEAD(out[0]) && n >= 2) cp = U16_GET_SUPPLEMENTARY(out[0], out[1]);
      table[b] = cp;
    }
  }
  ucnv_close(conv);
  return table;
}

}  // namespace

CodePage::CodePage(std::string_view name) : name_(name) {
  bool ok = false;
  toUnicode_ = DecodeAllBytes(name_, ok);
  // An unknown name falls back to cp1251 under that name. Should that fail as well, the table
  // stays all U+FFFD apart from entry 0.
  if (!ok) {
    name_ = "cp1251";
    toUnicode_ = DecodeAllBytes(name_, ok);
  }
  // Byte 0 stands for U+0000 whatever the converter said, so ToUtf8 passes it through and
  // FromUnicode(0) gives 0.
  toUnicode_[0] = 0;
}

const CodePage& CodePage::Windows1251() {
  // Built on the first call; a function-local static is initialised once, even with several
  // threads.
  static const CodePage page("cp1251");
  return page;
}

// A byte below 0x80 that maps to itself is answered at once. Otherwise a match among 0x80-0xFF
// wins over one among 0x00-0x7F. The search is linear, up to 256 steps.
int CodePage::FromUnicode(char32_t cp) const {
  if (cp < 0x80 && toUnicode_[cp] == cp) return static_cast<int>(cp);
  for (int b = 0x80; b < 256; ++b)
    if (toUnicode_[b] == cp) return b;
  for (int b = 0; b < 0x80; ++b)
    if (toUnicode_[b] == cp) return b;
  return -1;
}

std::string CodePage::ToUtf8(std::string_view bytes) const {
  std::string out;
  // Reserves about one extra byte per two input bytes; longer output simply grows the string.
  out.reserve(bytes.size() + bytes.size() / 2);
  for (unsigned char c : bytes) {
    if (c < 0x80 && toUnicode_[c] == c)
      out.push_back(static_cast<char>(c));
    else
      AppendUtf8(out, toUnicode_[c]);
  }
  return out;
}

std::string CodePage::FromUtf8(std::string_view utf8) const {
  // A reverse map built on first use keeps this linear.
  std::unordered_map<char32_t, unsigned char> reverse;
  // Filled from byte 255 down, so the lowest byte wins when several give one code point. If the
  // page has undefined bytes, they all give U+FFFD. A U+FFFD in the input, and any invalid UTF-8,
  // which DecodeUtf8 turns into U+FFFD, then becomes the lowest such byte rather than '?'.
  for (int b = 255; b >= 0; --b) reverse[toUnicode_[b]] = static_cast<unsigned char>(b);
  std::string out;
  out.reserve(utf8.size());
  size_t pos = 0;
  while (pos < utf8.size()) {
    char32_t cp = DecodeUtf8(utf8, pos);
    auto it = reverse.find(cp);
    out.push_back(it != reverse.end() ? static_cast<char>(it->second) : '?');
  }
  return out;
}

std::array<unsigned char, 256> CodePage::UpperTable() const {
  std::array<unsigned char, 256> table{};
  for (int b = 0; b < 256; ++b) {
    table[b] = static_cast<unsigned char>(b);
    if (b == 0) continue;
    // Only a byte whose code point changes under ICU's simple upper-casing is remapped, and only
    // when the page holds the result at a byte other than 0.
    char32_t upper = static_cast<char32_t>(u_toupper(static_cast<UChar32>(toUnicode_[b])));
    if (upper == toUnicode_[b]) continue;
    int mapped = FromUnicode(upper);
    if (mapped > 0) table[b] = static_cast<unsigned char>(mapped);
  }
  return table;
}

std::array<unsigned char, 256> CodePage::LowerTable() const {
  std::array<unsigned char, 256> table{};
  for (int b = 0; b < 256; ++b) {
    table[b] = static_cast<unsigned char>(b);
    if (b == 0) continue;
    // Same rules as UpperTable, with u_tolower.
    char32_t lower = static_cast<char32_t>(u_tolower(static_cast<UChar32>(toUnicode_[b])));
    if (lower == toUnicode_[b]) continue;
    int mapped = FromUnicode(lower);
    if (mapped > 0) table[b] = static_cast<unsigned char>(mapped);
  }
  return table;
}

bool IsValidUtf8(std::string_view text) {
  size_t pos = 0;
  while (pos < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[pos]);
    if (c < 0x80) {
      ++pos;
      continue;
    }
    size_t start = pos;
    char32_t cp = DecodeUtf8(text, pos);
    // DecodeUtf8 reports an invalid sequence as U+FFFD after taking one byte. A U+FFFD that took
    // three bytes spelling that character is genuine text and passes.
    if (cp == 0xFFFD && !(pos - start == 3 && text.substr(start, 3) == "\xEF\xBF\xBD"))
      return false;
  }
  return true;
}

// Expects pos < text.size(). The lead byte sets how many continuation bytes follow, its payload
// bits and the smallest code point that length may encode. Every failure returns U+FFFD and moves
// pos by one byte only, so the caller resumes at the next byte.
char32_t DecodeUtf8(std::string_view text, size_t& pos) {
  unsigned char c = static_cast<unsigned char>(text[pos]);
  if (c < 0x80) {
    ++pos;
    return c;
  }
  int extra;
  char32_t cp;
  char32_t min;
  if ((c & 0xE0) == 0xC0) {
    extra = 1, cp = c & 0x1F, min = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    extra = 2, cp = c & 0x0F, min = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    extra = 3, cp = c & 0x07, min = 0x10000;
  } else {
    // A continuation byte (10xxxxxx) or a byte from 0xF8 up cannot start a sequence.
    ++pos;
    return 0xFFFD;
  }
  // The sequence needs bytes pos..pos+extra, so its last byte must lie before text.size().
  if (pos + extra >= text.size()) {
    ++pos;
    return 0xFFFD;
  }
  for (int i = 1; i <= extra; ++i) {
    unsigned char cc = static_cast<unsigned char>(text[pos + i]);
    if ((cc & 0xC0) != 0x80) {
      ++pos;
      return 0xFFFD;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  // Rejects overlong forms, values above U+10FFFF and surrogates. For example, C0 80 builds cp 0,
  // below min 0x80.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++pos;
    return 0xFFFD;
  }
  pos += extra + 1;
  return cp;
}

// Expects cp no higher than U+10FFFF. Example: U+0416 gives 0xC0|0x10 = D0, then 0x80|0x16 = 96.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    char32_t cp = DecodeUtf8(text, pos);
    // Beyond the BMP it writes a pair. U+1F600 less 0x10000 is 0xF600, giving D800+0x3D = D83D and
    // DC00+0x200 = DE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    // A high surrogate followed by a low one joins into one code point. Any other surrogate, lone
    // or out of order, becomes U+FFFD.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    AppendUtf8(out, cp);
  }
  return out;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    // Only a-z are folded; bytes 0x80 and up are compared as they are.
    if (x >= 'a' && x <= 'z') x -= 32;
    if (y >= 'a' && y <= 'z') y -= 32;
    if (x != y) return false;
  }
  return true;
}

std::string AsciiUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

std::string Utf8ToUpper(std::string_view text) {
  // Any byte 0x80 or higher sends the whole text through ICU, whose full mapping may change the
  // length (ß becomes SS). Pure ASCII takes the byte loop.
  for (unsigned char c : text)
    if (c >= 0x80) {
      icu::UnicodeString u = icu::UnicodeString::fromUTF8(
          icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
      u.toUpper(icu::Locale::getRoot());
      std::string out;
      u.toUTF8String(out);
      return out;
    }
  return AsciiUpper(text);
}

std::string Utf8ToLower(std::string_view text) {
  for (unsigned char c : text)
    if (c >= 0x80) {
      icu::UnicodeString u = icu::UnicodeString::fromUTF8(
          icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
      u.toLower(icu::Locale::getRoot());
      std::string out;
      u.toUTF8String(out);
      return out;
    }
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

void Utf8ToUpperInPlace(char* data, size_t length) {
  std::string_view text(data, length);
  size_t pos = 0;
  std::string encoded;
  while (pos < length) {
    unsigned char c = static_cast<unsigned char>(data[pos]);
    if (c < 0x80) {
      if (c >= 'a' && c <= 'z') data[pos] = static_cast<char>(c - 32);
      ++pos;
      continue;
    }
    size_t start = pos;
    char32_t cp = DecodeUtf8(text, pos);
    char32_t upper = static_cast<char32_t>(u_toupper(static_cast<UChar32>(cp)));
    // Invalid bytes (U+FFFD, one byte taken) and characters without an upper case are left alone.
    // Otherwise the result overwrites the bytes only at equal length; for example, U+0131 (two
    // bytes) upper-cases to 'I' (one byte) and stays.
    if (upper == cp || cp == 0xFFFD) continue;
    encoded.clear();
    AppendUtf8(encoded, upper);
    if (encoded.size() == pos - start) std::copy(encoded.begin(), encoded.end(), data + start);
  }
}

std::string DecodeForDisplay(std::string_view text, const CodePage& page) {
  if (IsValidUtf8(text)) return std::string(text);
  return page.ToUtf8(text);
}

std::string_view Trim(std::string_view text, std::string_view chars) {
  size_t first = text.find_first_not_of(chars);
  // With every byte trimmed, the result is an empty view at the end of `text`, so it still points
  // into the text.
  if (first == std::string_view::npos) return text.substr(text.size());
  size_t last = text.find_last_not_of(chars);
  return text.substr(first, last - first + 1);
}

namespace {

template <class Int>
std::optional<Int> ParseWhole(std::string_view text) {
  // std::from_chars takes a leading '-' but not '+', so a '+' is stripped first. An empty or
  // sign-only text, an out-of-range value and trailing bytes all give std::nullopt. For example,
  // "+12" gives 12, while "12 " gives none.
  if (!text.empty() && text[0] == '+') {
    text.remove_prefix(1);
    // "+-5" is no number.
    if (!text.empty() && text[0] == '-') return std::nullopt;
  }
  if (text.empty()) return std::nullopt;
  Int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<int32_t> ParseDecimal(std::string_view text) {
  return ParseWhole<int32_t>(text);
}

std::optional<int64_t> ParseDecimal64(std::string_view text) {
  return ParseWhole<int64_t>(text);
}

std::optional<int32_t> LeadingDecimal(std::string_view text, size_t* length) {
  if (length) *length = 0;
  size_t sign = !text.empty() && text[0] == '+' ? 1 : 0;
  // Same sign rules as ParseWhole. Empty text, a lone sign, no digits or an overflow return
  // std::nullopt with length still 0.
  if (sign == 1 && text.size() > 1 && text[1] == '-') return std::nullopt;
  int32_t value = 0;
  const char* begin = text.data() + sign;
  auto [end, ec] = std::from_chars(begin, text.data() + text.size(), value);
  if (ec != std::errc()) return std::nullopt;
  // Measured from the start of `text`, so a leading '+' is counted: "+12ab" gives 12 and length 3.
  if (length) *length = static_cast<size_t>(end - text.data());
  return value;
}

bool NextLine(std::string_view text, size_t& pos, std::string_view& line) {
  if (pos >= text.size()) return false;
  size_t end = FindLineBreak(text, pos);
  line = text.substr(pos, end - pos);
  // With no break after the last line, pos ends one past text.size(), and the next call returns
  // false.
  pos = end + 1;
  // A CR directly followed by LF is a single break. "a\r\nb" gives "a" with pos 3, then "b".
  // "\n\n" gives two empty lines, while "a\n" gives just one.
  if (end < text.size() && text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
  return true;
}

// The views point into `text`, which must outlive them; SplitLines copies each line instead.
std::vector<std::string_view> SplitLineViews(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t pos = 0;
  for (std::string_view line; NextLine(text, pos, line);) lines.push_back(line);
  return lines;
}

void ForEachKeyValueLine(
    std::string_view text,
    const std::function<void(const std::string& key, std::string_view value)>& take) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  size_t pos = 0;
  for (std::string_view raw; NextLine(text, pos, raw);) {
    std::string_view line = Trim(raw, kBlanksAndBreaks);
    if (line.empty() || line[0] == ';') continue;
    // Splits at the first '=', so the value may hold more of them. "  title = a=b " gives key
    // TITLE and value "a=b", and "=x" gives an empty key.
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    take(AsciiUpper(Trim(line.substr(0, eq), kBlanksAndBreaks)),
         Trim(line.substr(eq + 1), kBlanksAndBreaks));
  }
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t pos = 0;
  for (std::string_view line; NextLine(text, pos, line);) lines.emplace_back(line);
  return lines;
}

std::string JoinCrLf(const std::vector<std::string>& lines) {
  std::string text;
  // No lines give an empty string, and one line gives that line with no break.
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += "\r\n";
    text += lines[i];
  }
  return text;
}

std::string ReadUpperCaseTable(std::string_view text) {
  std::string table;
  size_t pos = 0;
  // Stops once 255 bytes are kept. A skipped word takes no place, so later numbers move up: "65 x
  // 66" yields bytes 65 and 66 at positions 0 and 1.
  while (pos < text.size() && table.size() < 255) {
    size_t start = text.find_first_not_of(kBlanksAndBreaks, pos);
    if (start == std::string_view::npos) break;
    size_t end = text.find_first_of(kBlanksAndBreaks, start);
    if (end == std::string_view::npos) end = text.size();
    std::optional<int32_t> n = ParseDecimal(text.substr(start, end - start));
    if (n && *n >= 1 && *n <= 255) table.push_back(static_cast<char>(*n));
    pos = end;
  }
  return table;
}

}  // namespace korva
