// Server text resources and the client configuration: menus, code levels,
// range tables, resource lines.
#include "functions/uf_helpers.h"

namespace korva {
namespace uf {

size_t MenuSeparator(std::string_view text) {
  for (char sep : {'|', '\\', '!'}) {
    size_t at = text.find(sep);
    if (at != std::string_view::npos) return at;
  }
  return std::string_view::npos;
}

std::vector<std::string> MenuTexts(UfCall& c, std::string_view menu, char separator,
                                   std::string_view code, bool all) {
  std::vector<std::string> found;
  auto lines = ReadResourceLines(c, menu);
  if (!lines) return found;
  bool folded = separator == '!';
  std::string wanted = folded ? Utf8ToUpper(code) : std::string(code);
  for (size_t i = 0; i + 1 < lines->size(); i += 2) {
    const std::string& line = (*lines)[i];
    if ((folded ? Utf8ToUpper(line) : line) != wanted) continue;
    found.push_back((*lines)[i + 1]);
    if (!all) break;
  }
  return found;
}

}  // namespace uf

namespace {
using namespace uf;

// "K" menu sep code -> the text of the first entry with the code;
// "+O" -> the texts of all of them, joined with CR
int MenuLookup(UfCall& c, bool all) {
  std::string_view in = c.Input();
  size_t sep = MenuSeparator(in);
  if (sep == std::string_view::npos) return 0;
  c.Result() = Join(MenuTexts(c, in.substr(0, sep), in[sep], in.substr(sep + 1), all), "\r");
  return 0;
}
int MenuFirst(UfCall& c) {
  return MenuLookup(c, false);
}
int MenuAll(UfCall& c) {
  return MenuLookup(c, true);
}

// "+K" menu sep key -> the code of the range the key falls in; the menu's
// texts are the ranges' lower bounds in ascending order
int RangeLookup(UfCall& c) {
  std::string_view in = c.Input();
  size_t sep = in.find_first_of("|\\");
  if (sep == std::string_view::npos) return 0;
  std::string_view key = in.substr(sep + 1);
  const CodePage& page = c.Page();
  // The range tables sort "Й" with "И" and an apostrophe after "Ъ"; a key
  // beginning with "Ы" is not in any of them.
  std::string adjusted;
  for (size_t pos = 0; pos < key.size();) {
    size_t start = pos;
    char32_t ch = DecodeUtf8(key, pos);
    int b = page.FromUnicode(ch);
    if (start == 0 && b == 219) return 0;
    if (start == 0 && b == 201) ch = page.ToUnicode(200);
    if (ch == '\'') ch = page.ToUnicode(218);
    AppendUtf8(adjusted, ch);
  }
  std::string upperKey = Utf8ToUpper(adjusted);
  auto lines = ReadResourceLines(c, in.substr(0, sep));
  if (!lines || lines->size() < 2) return 0;
  for (size_t i = 0; i + 1 < lines->size(); i += 2) {
    if (Utf8ToUpper((*lines)[i + 1]) > upperKey) {
      if (i > 0) c.Result() = (*lines)[i - 2];
      return 0;
    }
  }
  // Every range starts at or before the key: it lies in the last one.
  c.Result() = (*lines)[(lines->size() / 2 - 1) * 2];
  return 0;
}

// "+L" menu "|" code -> the code's levels found in the menu, as subfields
int CodeLevels(UfCall& c) {
  std::string_view in = c.Input();
  size_t bar = in.find('|');
  if (bar == std::string_view::npos) return 0;
  std::string_view code = in.substr(bar + 1);
  auto lines = ReadResourceLines(c, in.substr(0, bar));
  std::vector<std::string> upperLines;
  if (lines)
    for (const std::string& line : *lines) upperLines.push_back(Utf8ToUpper(line));
  std::vector<char32_t> chars = Chars(code);
  std::vector<std::string> prefixes;  // longest first
  for (size_t k = chars.size(); k >= 2; --k) {
    std::string prefix = FromChars({chars.begin(), chars.begin() + k});
    std::string upper = Utf8ToUpper(prefix);
    for (size_t i = 0; i + 1 < upperLines.size(); ++i)
      if (upperLines[i] == upper) {
        prefixes.push_back(prefix);
        break;
      }
  }
  if (prefixes.empty()) return c.Result() = "^A" + std::string(code) + "%", 0;
  static constexpr char kLetters[] = "ABCDFG";
  size_t written = prefixes.size() > 6 ? 5 : prefixes.size();
  for (size_t i = 0; i < written; ++i)
    c.Result() += std::string("^") + kLetters[i] + prefixes[prefixes.size() - 1 - i] + "%";
  if (prefixes.size() > 6) c.Result() += "^G" + prefixes.front() + "%";
  return 0;
}

// "+5" ("T" | "F") resource -> the code or text of entry iteration
int ResourceEntry(UfCall& c) {
  std::string_view in = c.Input();
  if (in.size() < 2) return 0;
  char part = AsciiUpper(in[0]);
  std::string_view name = in.substr(1);
  auto lines = ReadResourceLines(c, name);
  if (!lines) return 0;
  size_t perEntry = Utf8ToUpper(name).find(".MNU") != std::string::npos ? 2 : 1;
  size_t k = c.Iteration() > 0 ? c.Iteration() : 1;
  if (lines->size() < k * perEntry) return 0;
  if (part == 'T') c.Result() = (*lines)[(k - 1) * perEntry];
  if (part == 'F') c.Result() = (*lines)[k * perEntry - 1];
  return 0;
}

// "+9C" kind "," database "," name -> the resource, or its line iteration
int ResourceText(UfCall& c) {
  std::vector<std::string_view> parts = Split(c.Input(), ',');
  if (parts.size() < 3) return 0;
  std::string_view name = c.Input().substr(parts[0].size() + parts[1].size() + 2);
  auto text = ReadResource(c, StrToIntDef(parts[0], 10), parts[1], name);
  if (!text) return 0;
  std::string decoded = IsValidUtf8(*text) ? *text : c.Page().ToUtf8(*text);
  if (c.Iteration() == 0) return c.Result() = decoded, 0;
  std::vector<std::string> lines = SplitLines(decoded);
  if (static_cast<size_t>(c.Iteration()) <= lines.size()) c.Result() = lines[c.Iteration() - 1];
  return 0;
}

// "I" section "," key "," default -> a value of the client configuration
int ConfigLookup(UfCall& c) {
  std::string_view in = c.Input();
  size_t a = in.find(',');
  size_t b = a == std::string_view::npos ? a : in.find(',', a + 1);
  std::string_view section = in.substr(0, a);
  std::string_view key = a == std::string_view::npos ? "" : in.substr(a + 1, b - a - 1);
  std::string_view def = b == std::string_view::npos ? "" : in.substr(b + 1);
  std::optional<std::string> value = c.Host() ? c.Host()->ConfigValue(section, key) : std::nullopt;
  std::string v = value ? *value : std::string(def);
  c.Result() = IsValidUtf8(v) ? v : c.Page().ToUtf8(v);
  return 0;
}
}  // namespace

void RegisterResourceSelectors(SelectorTable& t) {
  t["K"] = MenuFirst;
  t["+O"] = MenuAll;
  t["+K"] = RangeLookup;
  t["+L"] = CodeLevels;
  t["+5"] = ResourceEntry;
  t["+9C"] = ResourceText;
  t["I"] = ConfigLookup;
}

}  // namespace korva
