/*
 * Implements the argument helpers the selectors share: decimal parsing, UTF-8 character handling,
 * code-page upper-casing and letter tests, percent encoding and decoding, Roman numerals, resource
 * reads through the engine's host, and locale-aware comparison. Every code-page helper goes
 * through UfCall::Page, which asks UfState for a single cached CodePage that matches the engine's
 * code-page name; the page is rebuilt only when that name changes. Characters that the page cannot
 * map pass through unchanged. Resource reads give std::nullopt when the engine has no host.
 */
#include "functions/uf_helpers.h"

#include <unicode/coll.h>
#include <unicode/unistr.h>

#include <charconv>
#include <memory>

#include "functions/uf_state.h"

namespace korva {

UfState::UfState() = default;
UfState::~UfState() = default;

// Only one page is kept, so a call with another name replaces it, and references returned earlier
// stop being usable.
const CodePage& UfState::PageFor(const std::string& name) {
  if (!page_ || page_->Name() != name) page_ = std::make_unique<CodePage>(name);
  return *page_;
}

// An engine with an empty code-page name gets cp1251.
const CodePage& UfCall::Page() {
  const std::string& name = call.engine.CodePageName();
  return state.PageFor(name.empty() ? std::string("cp1251") : name);
}

namespace uf {

namespace {
constexpr char kHex[] = "0123456789ABCDEF";

// Only upper-case hex digits match, so "%2f" gives -1 for 'f' and is not treated as an escape.
int HexValue(char ch) {
  for (int i = 0; i < 16; ++i)
    if (kHex[i] == ch) return i;
  return -1;
}

// Only ASCII letters and digits are kept; '-', '.' and '_' are escaped as well.
bool KeptByPercent(unsigned char b) {
  return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9');
}

// For example, '/' (0x2F) becomes "%2F" by taking the high and low nibbles as indexes into kHex.
void AppendPercentByte(std::string& out, unsigned char b) {
  if (KeptByPercent(b)) {
    out += static_cast<char>(b);
  } else if (b == ' ') {
    out += "%20";
  } else {
    out += '%';
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
}

struct RomanSymbol {
  const char* text;
  int value;
};
// Listed largest first, with the subtractive pairs included, so that ToRoman's greedy loop and
// FromRoman's forward scan both work.
constexpr RomanSymbol kRoman[] = {{"M", 1000}, {"CM", 900}, {"D", 500}, {"CD", 400}, {"C", 100},
                                  {"XC", 90},  {"L", 50},   {"XL", 40}, {"X", 10},   {"IX", 9},
                                  {"V", 5},    {"IV", 4},   {"I", 1}};
}  // namespace

int32_t StrToIntDef(std::string_view text, int32_t def) {
  // Surrounding blanks are trimmed first; an empty or malformed text gives def.
  return ParseDecimal(Trim(text)).value_or(def);
}

int64_t StrToInt64Def(std::string_view text, int64_t def) {
  return ParseDecimal64(Trim(text)).value_or(def);
}

std::string IntToStr(int64_t value) {
  return std::to_string(value);
}

std::vector<char32_t> Chars(std::string_view utf8) {
  std::vector<char32_t> out;
  // The byte count is an upper bound on the number of characters.
  out.reserve(utf8.size());
  for (size_t pos = 0; pos < utf8.size();) out.push_back(DecodeUtf8(utf8, pos));
  return out;
}

std::string FromChars(const std::vector<char32_t>& chars) {
  std::string out;
  for (char32_t ch : chars) AppendUtf8(out, ch);
  return out;
}

size_t CharCount(std::string_view utf8) {
  size_t n = 0;
  for (size_t pos = 0; pos < utf8.size(); ++n) DecodeUtf8(utf8, pos);
  return n;
}

size_t Utf16Length(std::string_view utf8) {
  return Utf8ToUtf16(utf8).size();
}

// Each character is mapped to its code-page byte b, then to table[b], then back to Unicode. Byte 0
// and characters the page cannot hold (negative b) are copied unchanged.
std::string TranslateUpper(UfCall& c, std::string_view text) {
  const CodePage& page = c.Page();
  const auto& table = c.Engine().UpperTable();
  std::string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    char32_t ch = DecodeUtf8(text, pos);
    int b = page.FromUnicode(ch);
    AppendUtf8(out, b > 0 ? page.ToUnicode(table[b]) : ch);
  }
  return out;
}

bool IsLetter(UfCall& c, char32_t ch) {
  // A character counts as a letter only when it maps to a nonzero code-page byte that LetterTable
  // marks.
  int b = c.Page().FromUnicode(ch);
  return b > 0 && c.Engine().LetterTable()[b];
}

// Empty parts are kept: "a,,b" gives {"a","","b"} and "" gives {""}. The parts are views into
// text, so text must outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

std::string Join(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += separator;
    out += parts[i];
  }
  return out;
}

std::string PercentEncodeText(UfCall& c, std::string_view text) {
  const CodePage& page = c.Page();
  std::string out;
  for (size_t pos = 0; pos < text.size();) {
    size_t start = pos;
    char32_t ch = DecodeUtf8(text, pos);
    // Unlike TranslateUpper, this uses b >= 0, so byte 0 is encoded as "%00". A character with no
    // byte keeps its raw UTF-8 bytes.
    int b = page.FromUnicode(ch);
    if (b >= 0)
      AppendPercentByte(out, static_cast<unsigned char>(b));
    else
      out.append(text.substr(start, pos - start));
  }
  return out;
}

std::string PercentEncodeBytes(std::string_view bytes) {
  std::string out;
  // Three output bytes per input byte is the worst case.
  out.reserve(bytes.size() * 3);
  for (char ch : bytes) AppendPercentByte(out, static_cast<unsigned char>(ch));
  return out;
}

namespace {
// Shared by both decoders: emit(byte) for an escape, the rest copied.
template <typename Emit>
std::string PercentDecode(std::string_view text, Emit emit) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char ch = text[i];
    // A '%' is decoded only when two upper-case hex digits follow it; otherwise it is copied as it
    // stands.
    if (ch == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
        HexValue(text[i + 2]) >= 0) {
      // For example, "%C0" gives 12*16+0 = 192.
      emit(out, static_cast<unsigned char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
      i += 2;
    } else if (ch == '&') {
      out += "\r\n";
    } else if (ch != '+') {
      out += ch;
    }
  }
  return out;
}
}  // namespace

std::string PercentDecodeText(UfCall& c, std::string_view text) {
  const CodePage& page = c.Page();
  return PercentDecode(text, [&page](std::string& out, unsigned char b) {
    // Bytes below 128 are taken as ASCII, and higher ones are looked up in the code page.
    AppendUtf8(out, b < 128 ? char32_t(b) : page.ToUnicode(b));
  });
}

std::string PercentDecodeBytes(std::string_view text) {
  return PercentDecode(text,
                       [](std::string& out, unsigned char b) { out += static_cast<char>(b); });
}

// A value of 0 or less gives the empty string. For example, 1994 gives M, CM, XC, IV.
std::string ToRoman(int64_t value) {
  std::string out;
  for (const RomanSymbol& s : kRoman)
    while (value >= s.value) {
      out += s.text;
      value -= s.value;
    }
  return out;
}

int64_t FromRoman(std::string_view text) {
  std::string upper = AsciiUpper(text);
  std::string_view rest = upper;
  int64_t value = 0;
  size_t symbol = 0;
  while (!rest.empty()) {
    size_t s = symbol;
    while (s < std::size(kRoman) && !rest.starts_with(kRoman[s].text)) ++s;
    if (s == std::size(kRoman)) return -1;
    value += kRoman[s].value;
    rest.remove_prefix(std::char_traits<char>::length(kRoman[s].text));
    symbol = s;
    // A numeral of millions of symbols is never canonical input; stop early.
    if (value > 4000000) return -1;
  }
  // Round trip: "IIII" sums to 4, but ToRoman(4) is "IV", so the result is -1.
  return ToRoman(value) == upper ? value : -1;
}

std::optional<std::string> ReadResource(UfCall& c, int path, std::string_view db,
                                        std::string_view name) {
  FormatHost* host = c.Host();
  if (!host || name.empty()) return std::nullopt;
  // An empty db falls back to the call's current database.
  if (db.empty()) db = c.call.dbName;
  // The host serves the directories of databases (path 10) only.
  if (path != 10) return std::nullopt;
  return host->GetTextResource(db, name);
}

std::optional<std::vector<std::string>> ReadResourceLines(UfCall& c, std::string_view name) {
  auto text = ReadResource(c, 10, c.call.dbName, name);
  if (!text) return std::nullopt;
  std::vector<std::string> lines = SplitLines(*text);
  for (std::string& line : lines)
    if (!IsValidUtf8(line)) line = c.Page().ToUtf8(line);
  return lines;
}

int LocaleCompare(std::string_view a, std::string_view b, bool ignoreCase) {
  // Each thread keeps one root-locale collator per mode, created on first use.
  static thread_local std::unique_ptr<icu::Collator> exact, folded;
  std::unique_ptr<icu::Collator>& coll = ignoreCase ? folded : exact;
  if (!coll) {
    UErrorCode status = U_ZERO_ERROR;
    coll.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
    // When the collator cannot be created, the result is a byte comparison, and creation is tried
    // again on the next call.
    if (U_FAILURE(status) || !coll) {
      coll.reset();
      return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
    }
    // SECONDARY ignores case but keeps accents; TERTIARY also tells case apart.
    coll->setStrength(ignoreCase ? icu::Collator::SECONDARY : icu::Collator::TERTIARY);
  }
  UErrorCode status = U_ZERO_ERROR;
  UCollationResult r =
      coll->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                        icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
  return r == UCOL_LESS ? -1 : (r == UCOL_EQUAL ? 0 : 1);
}

}  // namespace uf
}  // namespace korva
