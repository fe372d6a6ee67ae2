// The plain decisions of the pickers, without widgets: how a menu parameter
// names its file, how a menu file becomes rows, where typing a key lands,
// how marked values are kept and combined into one answer, how a formatted
// term answer yields its value, and how prefix-nested codes form a tree.
//
// Every text here is UTF-8 unless a function says otherwise.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "link/menu_file.h"
#include "link/return_codes.h"

namespace korva {

// A menu parameter: file name, optionally "\" and a place, optionally "\"
// and a sort column ("pftw.mnu", "lang.mnu\SYS", "udc.mnu\\2").
struct MenuSpec {
  std::string file;
  std::string place;    // upper case; empty without one
  int sortColumn = 0;   // 0 none, 1 the codes, 2 the texts
  bool system = false;  // the place names the system directories ("SYS")
};

MenuSpec ParseMenuSpec(std::string_view spec);

// The multi-value menu takes a system menu from path 0 and any other from
// the database's directory.
int MultiMenuPath(const MenuSpec& spec);
// The entry dialog reads the two characters after "SYS" at the place's
// fifth and sixth positions as a number (5 when they are none): 5 chooses
// path 1, any other number path 0; a place without "SYS" path 10.
int EntryMenuPath(const MenuSpec& spec);

struct MenuRow {
  std::string code;
  std::string text;
  int entry = 0;  // the entry's number in the file, from 0
};

// The rows of a menu (already cut): line count div 2 entries, in file order
// or, with sort column 1 or 2, ordered by code or text without regard to
// case (entries that compare equal keep their file order). Another sort
// column shows the file order.
std::vector<MenuRow> MenuRows(const std::vector<std::string>& lines, int sortColumn);

// The text a row is sorted and searched by.
const std::string& SortText(const MenuRow& row, int sortColumn);

// The first row whose sort text, cut to the typed length and compared in
// upper case, is not below the typed text; -1 when the typed text is
// greater than every row.
int FindKeyRow(const std::vector<MenuRow>& rows, int sortColumn, std::string_view typed);

// The first row whose code equals the value; -1 when none does.
int FindCodeRow(const std::vector<MenuRow>& rows, std::string_view code);

// The marked values of a picker, in the order they were marked.
class MarkedValues {
 public:
  // Marks or unmarks the key; `value` is what the answer gets for it (the
  // key itself in the menus, a formatted line for terms). True when the key
  // is marked afterwards.
  bool Toggle(std::string_view key, std::string_view value);
  bool Contains(std::string_view key) const;
  void Remove(std::string_view key);
  void Clear() { keys_.clear(), values_.clear(); }
  size_t Size() const { return keys_.size(); }
  bool Empty() const { return keys_.empty(); }
  const std::vector<std::string>& Keys() const { return keys_; }
  const std::vector<std::string>& Values() const { return values_; }

 private:
  std::vector<std::string> keys_;
  std::vector<std::string> values_;
};

// Marked values combined by a rule: "D" A "|" B wraps every value in A and
// B; "L^xyz" gives "^x" + value 1, "^y" + value 2, ... and drops values
// beyond the last subfield code; "L" + prefix puts the prefix before every
// value; "R" + separator, or any other letter, joins them (with the
// separator, or nothing). An empty rule is not a combination: the caller
// keeps the values as they are.
std::string CombineValues(const std::vector<std::string>& values, std::string_view rule);

// The value a formatted term answer yields. `block` is the text of the
// answer's first term line with its line breaks decoded (term, MFN, the
// format's output lines). Line 0 read as a number n (2 when it is none)
// chooses line n + 1, or line 2 when the block is shorter; a block of two
// lines or fewer yields nothing (std::string() and false).
bool FormattedTermValue(const std::vector<std::string>& block, std::string& value);

// The mode parameter of a dictionary picker: an optional database before
// the first comma (upper case; empty keeps the caller's), the term prefix,
// and after the second comma the result format (commas included). Without
// a comma the whole parameter is the prefix.
struct TermParameter {
  std::string database;
  std::string prefix;
  std::string format;
};
TermParameter ParseTermParameter(std::string_view parameter);

// A menu whose codes nest by prefix ("0", "00", "004"...): each entry's
// parent is the entry with the longest code that is a proper prefix of its
// own. Children keep the menu's order.
struct CodeNode {
  std::string code;
  std::string text;
  int parent = -1;
  std::vector<int> children;
};
std::vector<CodeNode> BuildCodeTree(const std::vector<MenuRow>& rows);
// Indexes of the nodes without a parent, in menu order.
std::vector<int> CodeTreeRoots(const std::vector<CodeNode>& nodes);

}  // namespace korva
