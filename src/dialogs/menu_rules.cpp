/*
 * Widget-free rules behind the pickers. ParseMenuSpec and the path functions decide where a menu
 * file is read from. MenuRows turns its lines into rows, and FindKeyRow and FindCodeRow search
 * those rows. MarkedValues keeps two parallel vectors, keys and answer values, in marking order,
 * and CombineValues folds the values into one line. The remaining functions read a formatted term
 * answer, split a dictionary mode parameter, and nest prefix codes into a tree.
 */
#include "dialogs/menu_rules.h"

#include <algorithm>
#include <unordered_map>

#include "link/wire.h"
#include "platform/text.h"

namespace korva {

MenuSpec ParseMenuSpec(std::string_view spec) {
  MenuSpec result;
  // Example: "udc.mnu\\2" gives file "udc.mnu" and the place text "\2". The second backslash is
  // then at 0, so sortColumn is 2 and the place is empty, which makes system false. "lang.mnu\SYS"
  // gives place "SYS" and system true.
  size_t slash = spec.find('\\');
  if (slash == std::string_view::npos) {
    result.file = std::string(spec);
    return result;
  }
  result.file = std::string(spec.substr(0, slash));
  std::string place = Utf8ToUpper(spec.substr(slash + 1));
  size_t second = place.find('\\');
  if (second != std::string::npos) {
    result.sortColumn = ParseDecimalOr(std::string_view(place).substr(second + 1), 0);
    place.resize(second);
  }
  // "SYS" is searched anywhere in the upper-cased place, not only at its start.
  result.system = place.find("SYS") != std::string::npos;
  result.place = std::move(place);
  return result;
}

int MultiMenuPath(const MenuSpec& spec) {
  return spec.system ? kSystemPath : kDatabasePath;
}

int EntryMenuPath(const MenuSpec& spec) {
  if (!spec.system) return kDatabasePath;
  std::string_view digits;
  // Example: the place "SYS" has only three characters, so digits stay empty, the default 5
  // applies, and kDepositPath is chosen. A place "SYSX12" reads "12" and gets kSystemPath.
  if (spec.place.size() > 4) digits = std::string_view(spec.place).substr(4, 2);
  int number = ParseDecimalOr(digits, 5);
  return number == 5 ? kDepositPath : kSystemPath;
}

namespace {

bool ValidSortColumn(int sortColumn) {
  return sortColumn == 1 || sortColumn == 2;
}

}  // namespace

const std::string& SortText(const MenuRow& row, int sortColumn) {
  return sortColumn == 2 ? row.text : row.code;
}

std::vector<MenuRow> MenuRows(const std::vector<std::string>& lines, int sortColumn) {
  std::vector<MenuRow> rows;
  std::vector<MenuEntry> pairs = MenuPairs(lines);
  rows.reserve(pairs.size());
  for (MenuEntry& pair : pairs)
    rows.push_back({std::move(pair.code), std::move(pair.text), static_cast<int>(rows.size())});
  if (!ValidSortColumn(sortColumn)) return rows;
  std::vector<std::string> keys;
  keys.reserve(rows.size());
  // Upper-case keys are computed once per row rather than on every comparison. The index
  // permutation is then stable-sorted, so rows with equal keys keep file order.
  for (const MenuRow& row : rows) keys.push_back(Utf8ToUpper(SortText(row, sortColumn)));
  std::vector<size_t> order(rows.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return keys[a] < keys[b]; });
  std::vector<MenuRow> sorted;
  sorted.reserve(rows.size());
  for (size_t i : order) sorted.push_back(std::move(rows[i]));
  return sorted;
}

namespace {

// The first n characters of a UTF-8 text.
std::string_view Utf8Prefix(std::string_view text, size_t characters) {
  size_t pos = 0;
  // Each DecodeUtf8 call moves pos past one character. The loop also stops at the end of the text,
  // so a short text yields the whole text.
  for (size_t n = 0; n < characters && pos < text.size(); ++n) DecodeUtf8(text, pos);
  return text.substr(0, pos);
}

size_t Utf8Length(std::string_view text) {
  size_t pos = 0, n = 0;
  while (pos < text.size()) {
    DecodeUtf8(text, pos);
    ++n;
  }
  return n;
}

}  // namespace

int FindKeyRow(const std::vector<MenuRow>& rows, int sortColumn, std::string_view typed) {
  // The length of the typed text is counted in characters, so each row's sort text is cut to as
  // many characters, not bytes, before the comparison.
  std::string key = Utf8ToUpper(typed);
  size_t length = Utf8Length(typed);
  for (size_t r = 0; r < rows.size(); ++r) {
    std::string cut = Utf8ToUpper(Utf8Prefix(SortText(rows[r], sortColumn), length));
    // The comparison is bytewise on the upper-cased text, and the first row not below the key
    // wins, which assumes the rows are sorted by that text. Example: typing "ab" over rows "AA"
    // and "ABC" compares "AA" and then "AB" against "AB", and returns row 1.
    if (cut >= key) return static_cast<int>(r);
  }
  return -1;
}

int FindCodeRow(const std::vector<MenuRow>& rows, std::string_view code) {
  for (size_t r = 0; r < rows.size(); ++r)
    if (rows[r].code == code) return static_cast<int>(r);
  return -1;
}

bool MarkedValues::Toggle(std::string_view key, std::string_view value) {
  // A key already present is removed, so keys never repeat.
  if (Contains(key)) {
    Remove(key);
    return false;
  }
  keys_.emplace_back(key);
  values_.emplace_back(value);
  return true;
}

bool MarkedValues::Contains(std::string_view key) const {
  return std::find(keys_.begin(), keys_.end(), key) != keys_.end();
}

void MarkedValues::Remove(std::string_view key) {
  auto it = std::find(keys_.begin(), keys_.end(), key);
  if (it == keys_.end()) return;
  // The value's index is taken from the iterator before the key is erased, because erasing
  // invalidates it and the two vectors must stay aligned.
  values_.erase(values_.begin() + (it - keys_.begin()));
  keys_.erase(it);
}

std::string CombineValues(const std::vector<std::string>& values, std::string_view rule) {
  // With an empty rule the result is empty; CombineMarked does not call this in that case.
  if (rule.empty()) return {};
  char letter = rule.front();
  std::string_view argument = rule.substr(1);
  std::string result;
  if (letter == 'D') {
    size_t bar = argument.find('|');
    std::string_view before = argument.substr(0, bar);
    // Without a bar, the whole argument goes before each value and nothing after it. Example:
    // "D<|>" over values a and b gives "<a><b>".
    std::string_view after =
        bar == std::string_view::npos ? std::string_view() : argument.substr(bar + 1);
    for (const std::string& value : values) {
      result += before;
      result += value;
      result += after;
    }
  } else if (letter == 'L' && argument.size() > 2 && argument.front() == '^') {
    std::string_view codes = argument.substr(1);
    // Example: "L^abc" over values x and y gives "^ax^by"; the unused code c adds nothing.
    for (size_t i = 0; i < values.size() && i < codes.size(); ++i) {
      result += '^';
      result += codes[i];
      result += values[i];
    }
  } else if (letter == 'L') {
    for (const std::string& value : values) {
      result += argument;
      result += value;
    }
  } else {
    // Example: "R; " over values a and b gives "a; b", while an unknown letter such as "X" gives
    // "ab".
    std::string_view separator = letter == 'R' ? argument : std::string_view();
    for (size_t i = 0; i < values.size(); ++i) {
      if (i > 0) result += separator;
      result += values[i];
    }
  }
  return result;
}

bool FormattedTermValue(const std::vector<std::string>& block, std::string& value) {
  value.clear();
  if (block.size() <= 2) return false;
  int64_t n = ParseDecimalOr(block[0], 2);
  if (n >= 0 && n + 2 <= static_cast<int64_t>(block.size())) {
    value = block[static_cast<size_t>(n + 1)];
  } else {
    value = block[2];
  }
  return true;
}

TermParameter ParseTermParameter(std::string_view parameter) {
  TermParameter result;
  size_t comma = parameter.find(',');
  if (comma == std::string_view::npos) {
    result.prefix = std::string(parameter);
    return result;
  }
  // Example: "db,K=,fmt,x" gives database "DB", prefix "K=" and format "fmt,x". The text ",K="
  // leaves the database empty.
  result.database = Utf8ToUpper(parameter.substr(0, comma));
  std::string_view rest = parameter.substr(comma + 1);
  size_t second = rest.find(',');
  result.prefix = std::string(rest.substr(0, second));
  if (second != std::string_view::npos) result.format = std::string(rest.substr(second + 1));
  return result;
}

std::vector<CodeNode> BuildCodeTree(const std::vector<MenuRow>& rows) {
  std::vector<CodeNode> nodes;
  nodes.reserve(rows.size());
  // The map holds views into the nodes' code strings. It is filled only after nodes stops growing,
  // so the views stay valid while it is used.
  std::unordered_map<std::string_view, int> byCode;
  for (const MenuRow& row : rows) nodes.push_back({row.code, row.text, -1, {}});
  // The first of equal codes stands for them all as a parent.
  for (size_t i = 0; i < nodes.size(); ++i)
    byCode.emplace(std::string_view(nodes[i].code), static_cast<int>(i));
  for (size_t i = 0; i < nodes.size(); ++i) {
    std::string_view code = nodes[i].code;
    // The prefix lengths run from the code's length minus one down to 1. The empty prefix is never
    // a parent, and a code is never its own parent. Example: "004" tries "00" and then "0".
    for (size_t length = code.size(); length-- > 0;) {
      auto it = byCode.find(code.substr(0, length));
      if (length > 0 && it != byCode.end()) {
        nodes[i].parent = it->second;
        break;
      }
    }
  }
  for (size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].parent >= 0) nodes[nodes[i].parent].children.push_back(static_cast<int>(i));
  return nodes;
}

std::vector<int> CodeTreeRoots(const std::vector<CodeNode>& nodes) {
  std::vector<int> roots;
  for (size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].parent < 0) roots.push_back(static_cast<int>(i));
  return roots;
}

}  // namespace korva
