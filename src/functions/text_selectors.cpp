// Text selectors: words and keys, blanks, splitting, case, transliteration,
// bracket fragments, file-name parts.
#include <unicode/uchar.h>

#include <algorithm>

#include "functions/uf_helpers.h"

namespace korva {
namespace {
using namespace uf;

constexpr size_t kKeyLength = 64;

// Words are maximal runs of word characters, in text order.
template <typename IsWordChar>
std::vector<std::vector<char32_t>> Words(std::string_view text, IsWordChar isWordChar) {
  std::vector<std::vector<char32_t>> words;
  bool inWord = false;
  for (char32_t ch : Chars(text)) {
    if (!isWordChar(ch)) {
      inWord = false;
      continue;
    }
    if (!inWord) words.emplace_back();
    words.back().push_back(ch);
    inWord = true;
  }
  return words;
}

// "," text -> the first character of each word, at most 64 characters
int Initials(UfCall& c) {
  std::vector<char32_t> key;
  for (const auto& word : Words(c.Input(), [&c](char32_t ch) { return IsLetter(c, ch); }))
    if (key.size() < kKeyLength) key.push_back(word[0]);
  c.Result() = FromChars(key);
  return 0;
}

// "B" text -> the first characters of all words, then their second ones, ...
int SearchKey(UfCall& c) {
  auto isKeyChar = [](char32_t ch) {
    return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') ||
           ch >= 128;
  };
  auto words = Words(c.Input(), isKeyChar);
  std::vector<char32_t> key;
  for (size_t round = 0; key.size() < kKeyLength; ++round) {
    size_t before = key.size();
    for (const auto& word : words)
      if (round < word.size()) key.push_back(word[round]);
    if (key.size() == before) break;
  }
  if (key.size() > kKeyLength) key.resize(kKeyLength);
  c.Result() = FromChars(key);
  return 0;
}

// "." -> in the output so far, a ".." that is not part of "..." loses a period
int CollapsePeriods(UfCall& c) {
  std::string& out = c.call.output;
  std::string tidy;
  tidy.reserve(out.size());
  for (size_t i = 0; i < out.size();) {
    size_t run = 0;
    while (i + run < out.size() && out[i + run] == '.') ++run;
    if (run == 0) {
      tidy += out[i++];
      continue;
    }
    tidy.append(run == 2 ? 1 : run, '.');
    i += run;
  }
  out.swap(tidy);
  return 0;
}

// "9" text -> the text without double quotes
int DropQuotes(UfCall& c) {
  for (char ch : c.Input())
    if (ch != '"') c.Result() += ch;
  return 0;
}

// "E" digit text -> the text before the n-th blank; "F" -> after it
size_t NthBlank(std::string_view text, int n) {
  size_t at = std::string_view::npos;
  for (int k = 0; k < n; ++k) {
    at = text.find(' ', at == std::string_view::npos ? 0 : at + 1);
    if (at == std::string_view::npos) return at;
  }
  return at;
}

int BeforeBlank(UfCall& c) {
  std::string_view in = c.Input();
  if (in.empty()) return 0;
  int n = StrToIntDef(in.substr(0, 1), 0);
  std::string_view text = in.substr(1);
  size_t at = n > 0 ? NthBlank(text, n) : std::string_view::npos;
  c.Result() = text.substr(0, at);
  return 0;
}

int AfterBlank(UfCall& c) {
  std::string_view in = c.Input();
  if (in.empty()) return 0;
  int n = StrToIntDef(in.substr(0, 1), 0);
  std::string_view text = in.substr(1);
  if (n <= 0) {
    c.Result() = text;
    return 0;
  }
  size_t at = NthBlank(text, n);
  if (at != std::string_view::npos) c.Result() = text.substr(at + 1);
  return 0;
}

// "G" part separator text -> a part of the text split at the separator
int SplitText(UfCall& c) {
  std::vector<char32_t> in = Chars(c.Input());
  if (in.size() < 2) return 0;
  char32_t part = in[0], separator = in[1];
  std::vector<char32_t> text(in.begin() + 2, in.end());
  auto isSplit = [separator](char32_t ch) {
    if (separator == '#') return ch >= '0' && ch <= '9';
    if (separator == '$') return u_isalpha(static_cast<UChar32>(ch)) != 0;
    return ch == separator;
  };
  auto p = std::find_if(text.begin(), text.end(), isSplit);
  bool found = p != text.end();
  std::vector<char32_t> out;
  switch (part) {
    case '0':
    case 'A':
      if (found || part == '0') out.assign(text.begin(), p);
      break;
    case '1':
    case 'B':
      if (found || part == '1') out.assign(found ? p : text.begin(), text.end());
      break;
    case '2':
    case 'C':
      if (found)
        out.assign(p + 1, text.end());
      else if (part == '2')
        out = text;
      break;
    default:
      return 0;
  }
  c.Result() = FromChars(out);
  return 0;
}

// Characters 1-3, 5-7, 9-11, ...: every fourth one dropped.
std::vector<char32_t> Reduce(const std::vector<char32_t>& text, size_t& groups) {
  std::vector<char32_t> out;
  groups = 0;
  for (size_t i = 0; i < text.size(); i += 4, ++groups)
    for (size_t k = i; k < i + 3 && k < text.size(); ++k) out.push_back(text[k]);
  return out;
}

// "H" text -> "<" + reduced group content + ">" for each "<...>"
int ReduceGroups(UfCall& c) {
  std::string_view text = c.Input();
  for (size_t open; (open = text.find('<')) != std::string_view::npos;) {
    size_t close = text.find('>', open + 1);
    if (close == std::string_view::npos) break;
    size_t groups;
    c.Result() +=
        '<' + FromChars(Reduce(Chars(text.substr(open + 1, close - open - 1)), groups)) + '>';
    text.remove_prefix(close + 1);
  }
  return 0;
}

// "+H" text -> the reduced text with the number of groups in front
int ReduceWithCount(UfCall& c) {
  size_t groups;
  std::vector<char32_t> reduced = Reduce(Chars(c.Input()), groups);
  std::string out = FromChars(reduced);
  if (groups > 1) out = (reduced.size() >= 3 ? IntToStr(static_cast<int64_t>(groups)) : "0") + out;
  c.Result() = out;
  return 0;
}

// "Q" text -> lower case; "+97" text -> upper case
int Lower(UfCall& c) {
  c.Result() = Utf8ToLower(c.Input());
  return 0;
}

int Upper(UfCall& c) {
  c.Result() = Utf8ToUpper(c.Input());
  return 0;
}

// "T" ignored-character text -> Cyrillic letters written in Latin ones
int Transliterate(UfCall& c) {
  static constexpr const char* kLatin[32] = {
      "a", "b", "v", "g", "d", "e",  "zh", "z",  "i",  "i",    "k",  "l", "m", "n", "o",  "p",
      "r", "s", "t", "u", "f", "kh", "ts", "ch", "sh", "shch", "''", "y", "'", "e", "iu", "ia"};
  const CodePage& page = c.Page();
  std::string_view text = c.Input();
  if (text.empty()) return 0;
  size_t pos = 0;
  DecodeUtf8(text, pos);
  std::string& out = c.Result();
  while (pos < text.size()) {
    size_t start = pos;
    char32_t ch = DecodeUtf8(text, pos);
    int b = page.FromUnicode(ch);
    if (ch == '"') continue;
    if (b >= 192) {
      std::string latin = kLatin[(b - 192) % 32];
      if (b < 224) latin[0] = AsciiUpper(latin[0]);
      out += latin;
    } else {
      out.append(text.substr(start, pos - start));
    }
  }
  return 0;
}

// "X" text -> the text without its "<...>" fragments
int DropBracketed(UfCall& c) {
  std::string_view text = c.Input();
  for (size_t open; (open = text.find('<')) != std::string_view::npos;) {
    size_t close = text.find('>', open + 1);
    if (close == std::string_view::npos) break;
    c.Result() += text.substr(0, open);
    text.remove_prefix(close + 1);
  }
  c.Result() += text;
  return 0;
}

// "+S" digit text -> each "<inner>" replaced by the part the digit picks
int ResolveAlternatives(UfCall& c) {
  std::string_view in = c.Input();
  if (in.empty()) return 0;
  char digit = in[0];
  std::string text(in.substr(1));
  for (size_t open; (open = text.find('<')) != std::string::npos;) {
    size_t close = text.find('>', open + 1);
    if (close == std::string::npos) break;
    std::string inner = text.substr(open + 1, close - open - 1);
    size_t eq = inner.find('=');
    std::string replacement;
    if (digit == '0') {
      if (eq != std::string::npos) replacement = inner.substr(eq + 1);
    } else if (digit == '1') {
      if (eq != std::string::npos) {
        replacement = inner.substr(0, eq);
      } else {
        // The inner text between the code page's 0x88 and 0x89 characters.
        std::string from = c.Page().ToUtf8("\x88"), to = c.Page().ToUtf8("\x89");
        size_t a = inner.find(from);
        size_t b = a == std::string::npos ? a : inner.find(to, a + from.size());
        replacement =
            b == std::string::npos ? inner : inner.substr(a + from.size(), b - a - from.size());
      }
    } else {
      replacement = inner;
    }
    text.replace(open, close - open + 1, replacement);
  }
  c.Result() = text;
  return 0;
}

// "+\" digit text -> backslashes doubled (0) or pairs halved (1)
bool HasLoneBackslash(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') continue;
    if (i + 1 < text.size() && text[i + 1] == '\\')
      ++i;
    else
      return true;
  }
  return false;
}

std::string EscapeBackslashes(std::string_view text) {
  if (!HasLoneBackslash(text)) return std::string(text);
  std::string out;
  for (char ch : text) {
    out += ch;
    if (ch == '\\') out += ch;
  }
  return out;
}

int Backslashes(UfCall& c) {
  std::string_view in = c.Input();
  if (in.empty()) return 0;
  std::string_view text = in.substr(1);
  if (in[0] == '0') {
    c.Result() = EscapeBackslashes(text);
  } else if (in[0] == '1' && !HasLoneBackslash(text)) {
    for (size_t i = 0; i < text.size(); ++i) {
      c.Result() += text[i];
      if (text[i] == '\\') ++i;
    }
  } else {
    c.Result() = text;
  }
  return 0;
}

// "+I" d X d visible -> X and the visible rest wrapped in hidden RTF marks
int HiddenMarks(UfCall& c) {
  std::string_view text = c.Input();
  if (text.size() <= 2) return 0;
  size_t second = text.find(text[0], 1);
  if (second == std::string_view::npos) return 0;
  std::string marked(text.substr(0, second + 1));
  if (marked[1] == '0' || marked[1] == '3') marked = EscapeBackslashes(marked);
  c.Result() = "{\\v \x1A" + marked + "}" + std::string(text.substr(second + 1)) + "{\\v \x1B}";
  return 0;
}

// "+R" text -> the text before its last "."
int BeforeLastPeriod(UfCall& c) {
  size_t at = c.Input().rfind('.');
  if (at != std::string_view::npos) c.Result() = c.Input().substr(0, at);
  return 0;
}

// "++A" text -> the text from the first word mixing Latin and other letters
int FromMixedWord(UfCall& c) {
  std::string_view text = c.Input();
  size_t wordStart = 0;
  bool latin = false, other = false;
  for (size_t pos = 0; pos <= text.size();) {
    size_t start = pos;
    char32_t ch = pos < text.size() ? DecodeUtf8(text, pos) : (++pos, U' ');
    if (u_isalpha(static_cast<UChar32>(ch))) {
      if (!latin && !other) wordStart = start;
      (ch < 128 ? latin : other) = true;
      continue;
    }
    if (latin && other) {
      c.Result() = text.substr(wordStart);
      return 0;
    }
    latin = other = false;
  }
  return 0;
}

// File-name parts: "+91" name, "+92" directory, "+93" extension, "+94" drive.
// Both path separators are accepted.
size_t LastSeparator(std::string_view path) {
  return path.find_last_of("\\/:");
}

int FileName(UfCall& c) {
  size_t at = LastSeparator(c.Input());
  c.Result() = at == std::string_view::npos ? c.Input() : c.Input().substr(at + 1);
  return 0;
}

int Directory(UfCall& c) {
  size_t at = LastSeparator(c.Input());
  if (at != std::string_view::npos) c.Result() = c.Input().substr(0, at + 1);
  return 0;
}

int Extension(UfCall& c) {
  std::string_view path = c.Input();
  size_t dot = path.rfind('.');
  size_t sep = LastSeparator(path);
  if (dot != std::string_view::npos && (sep == std::string_view::npos || dot > sep))
    c.Result() = path.substr(dot);
  return 0;
}

int Drive(UfCall& c) {
  std::string_view path = c.Input();
  if (path.size() >= 2 && path[1] == ':') {
    c.Result() = path.substr(0, 2);
  } else if (path.starts_with("\\\\")) {
    size_t share = path.find('\\', 2);
    size_t end = share == std::string_view::npos ? share : path.find('\\', share + 1);
    c.Result() = path.substr(0, end);
  }
  return 0;
}

// "+95" text -> its length in UTF-16 code units
int Length(UfCall& c) {
  c.Result() = IntToStr(static_cast<int64_t>(Utf16Length(c.Input())));
  return 0;
}

// "+98" a b text -> every a replaced by b
int ReplaceChar(UfCall& c) {
  std::vector<char32_t> in = Chars(c.Input());
  if (in.size() < 2) return 0;
  std::vector<char32_t> text(in.begin() + 2, in.end());
  std::replace(text.begin(), text.end(), in[0], in[1]);
  c.Result() = FromChars(text);
  return 0;
}

// "!", "[", "+F" -> clean-up steps requested for the end of the evaluation
int RequestTidyPunctuation(UfCall& c) {
  return c.Engine().PostProcess().tidyPunctuation = true, 0;
}
int RequestRemoveBrackets(UfCall& c) {
  return c.Engine().PostProcess().removeBrackets = true, 0;
}
int RequestRemoveRtf(UfCall& c) {
  return c.Engine().PostProcess().removeRtf = true, 0;
}

// "+9G" text -> the words, one per line
int WordLines(UfCall& c) {
  std::vector<std::string> lines;
  for (const auto& word : Words(c.Input(), [&c](char32_t ch) { return IsLetter(c, ch); }))
    lines.push_back(FromChars(word));
  c.Result() = Join(lines, "\r\n");
  return 0;
}

// "+9S" d a d b -> the position of a within b, case-insensitive
int Position(UfCall& c) {
  std::vector<char32_t> in = Chars(c.Input());
  if (in.empty()) return 0;
  auto second = std::find(in.begin() + 1, in.end(), in[0]);
  if (second == in.end()) {
    c.Result() = "0";
    return 0;
  }
  std::u16string a = Utf8ToUtf16(Utf8ToUpper(FromChars({in.begin() + 1, second})));
  std::u16string b = Utf8ToUtf16(Utf8ToUpper(FromChars({second + 1, in.end()})));
  size_t at = a.empty() ? std::u16string::npos : b.find(a);
  c.Result() = at == std::u16string::npos ? "0" : IntToStr(static_cast<int64_t>(at + 1));
  return 0;
}
}  // namespace

void RegisterTextSelectors(SelectorTable& t) {
  t[","] = Initials;
  t["B"] = SearchKey;
  t["."] = CollapsePeriods;
  t["!"] = RequestTidyPunctuation;
  t["["] = RequestRemoveBrackets;
  t["+F"] = RequestRemoveRtf;
  t["9"] = DropQuotes;
  t["E"] = BeforeBlank;
  t["F"] = AfterBlank;
  t["G"] = SplitText;
  t["H"] = ReduceGroups;
  t["+H"] = ReduceWithCount;
  t["Q"] = Lower;
  t["+97"] = Upper;
  t["T"] = Transliterate;
  t["X"] = DropBracketed;
  t["+S"] = ResolveAlternatives;
  t["+\\"] = Backslashes;
  t["+I"] = HiddenMarks;
  t["+R"] = BeforeLastPeriod;
  t["++A"] = FromMixedWord;
  t["+91"] = FileName;
  t["+92"] = Directory;
  t["+93"] = Extension;
  t["+94"] = Drive;
  t["+95"] = Length;
  t["+98"] = ReplaceChar;
  t["+9G"] = WordLines;
  t["+9S"] = Position;
}

}  // namespace korva
