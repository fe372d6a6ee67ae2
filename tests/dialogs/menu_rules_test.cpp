// The pickers' plain rules: menu parameters and paths, menu rows and keys,
// marking, combination, formatted term answers, code trees, scroll
// positions.
#include <gtest/gtest.h>

#include "dialogs/menu_rules.h"
#include "dialogs/term_browser.h"

namespace korva {
namespace {

using Lines = std::vector<std::string>;

// A spec is file, place and sort column, separated by backslashes. "lang.mnu\sys\2" matches the
// place without regard to case and gives sort column 2, multi path 0 and entry path 1. "SYS03"
// gives path 0 for both. A missing or empty place, or "DB", keeps path 10 for both.
TEST(MenuSpecTest, FileNamePlaceAndSortColumnGiveThePath) {
  struct Case {
    std::string spec;
    std::string file;
    int sortColumn;
    int multiPath;
    int entryPath;
  } cases[] = {
      {"lang.mnu", "lang.mnu", 0, 10, 10},      {"lang.mnu\\sys\\2", "lang.mnu", 2, 0, 1},
      {"lang.mnu\\SYS", "lang.mnu", 0, 0, 1},   {"lang.mnu\\SYS03", "lang.mnu", 0, 0, 0},
      {"lang.mnu\\SYS 5", "lang.mnu", 0, 0, 1}, {"lang.mnu\\DB\\1", "lang.mnu", 1, 10, 10},
      {"lang.mnu\\\\x", "lang.mnu", 0, 10, 10}, {"", "", 0, 10, 10},
  };
  for (const Case& c : cases) {
    MenuSpec spec = ParseMenuSpec(c.spec);
    EXPECT_EQ(spec.file, c.file) << c.spec;
    EXPECT_EQ(spec.sortColumn, c.sortColumn) << c.spec;
    EXPECT_EQ(MultiMenuPath(spec), c.multiPath) << c.spec;
    EXPECT_EQ(EntryMenuPath(spec), c.entryPath) << c.spec;
  }
}

TEST(MenuRowsTest, PairsUpToTheEndMarker) {
  Lines seven = {"a", "A", "b", "B", "c", "C", "d"};
  // A trailing line without a partner ("d") makes no row, so seven lines give three rows.
  EXPECT_EQ(MenuRows(seven, 0).size(), 3u);
  Lines marked = {"a", "A", "b", "B", "*****", "x", "c", "C"};
  CutAtMenuEnd(marked);
  EXPECT_EQ(marked, (Lines{"a", "A", "b", "B"}));
  // A line holding only \x1a ends the menu, just as "*****" does.
  Lines eof = {"a", "A", "\x1a", "b", "B"};
  CutAtMenuEnd(eof);
  EXPECT_EQ(eof, (Lines{"a", "A"}));
}

TEST(MenuRowsTest, SortColumnOrdersByCodeOrTextWithoutCase) {
  Lines lines = {"3", "вишня", "1", "Яблоко", "2", "апельсин", "0", "Банан"};
  auto codes = [](const std::vector<MenuRow>& rows) {
    Lines out;
    for (const MenuRow& row : rows) out.push_back(row.code);
    return out;
  };
  // Column 0 keeps file order, and column 1 sorts by code. Column 2 sorts by text without case:
  // апельсин, Банан, вишня, Яблоко gives codes 2, 0, 3, 1.
  EXPECT_EQ(codes(MenuRows(lines, 0)), (Lines{"3", "1", "2", "0"}));
  EXPECT_EQ(codes(MenuRows(lines, 1)), (Lines{"0", "1", "2", "3"}));
  EXPECT_EQ(codes(MenuRows(lines, 2)), (Lines{"2", "0", "3", "1"}));
  // A column that is neither keeps the file's order rather than reading
  // lines of the next entry.
  EXPECT_EQ(codes(MenuRows(lines, 7)), (Lines{"3", "1", "2", "0"}));
  // Each row keeps its pair's index in the file: "2" is the third pair, so entry 2.
  EXPECT_EQ(MenuRows(lines, 2)[0].entry, 2);
}

TEST(MenuRowsTest, TypedKeyFindsTheFirstRowNotBelowIt) {
  std::vector<MenuRow> rows = MenuRows({"a", "Английский", "b", "Немецкий", "c", "Русский"}, 2);
  struct Case {
    std::string typed;
    int row;
  } cases[] = {{"", 0}, {"а", 0}, {"не", 1}, {"Нз", 2}, {"РУС", 2}, {"русскийй", -1}, {"я", -1}};
  for (const Case& c : cases) EXPECT_EQ(FindKeyRow(rows, 2, c.typed), c.row) << c.typed;
  EXPECT_EQ(FindCodeRow(rows, "b"), 1);
  EXPECT_EQ(FindCodeRow(rows, "z"), -1);
}

TEST(MarkedValuesTest, MarkingOrderIsKeptAndATwiceToggledKeyLeavesNoTrace) {
  MarkedValues marked;
  // Toggle returns true when it adds a key and false when it removes one. On removal the value
  // passed is ignored.
  EXPECT_TRUE(marked.Toggle("b", "B"));
  EXPECT_TRUE(marked.Toggle("a", "A"));
  EXPECT_TRUE(marked.Toggle("c", "C"));
  EXPECT_FALSE(marked.Toggle("a", "ignored"));
  EXPECT_EQ(marked.Keys(), (Lines{"b", "c"}));
  EXPECT_EQ(marked.Values(), (Lines{"B", "C"}));
  // A key marked again goes to the end with its new value, not back to its old place.
  EXPECT_TRUE(marked.Toggle("a", "A2"));
  EXPECT_EQ(marked.Values(), (Lines{"B", "C", "A2"}));
  marked.Remove("c");
  marked.Remove("missing");
  EXPECT_EQ(marked.Keys(), (Lines{"b", "a"}));
}

TEST(CombineValuesTest, EveryRule) {
  struct Case {
    Lines values;
    std::string rule;
    std::string result;
  } cases[] = {
      {{"a", "b"}, "D(|)", "(a)(b)"},
      {{"a", "b"}, "D<", "<a<b"},
      {{"a", "b"}, "D|;", "a;b;"},
      {{"a", "b", "c"}, "L^xy", "^xa^yb"},
      {{"a"}, "L^xy", "^xa"},
      {{"a", "b"}, "L^x", "^xa^xb"},  // too short for subfield codes: a prefix
      {{"a", "b"}, "L#", "#a#b"},
      {{"a", "b"}, "L", "ab"},
      {{"a", "b", "c"}, "R, ", "a, b, c"},
      {{"a", "b"}, "R", "ab"},
      {{"a", "b"}, "Q-", "ab"},
      {{"a", "b"}, "", ""},
      {{}, "D(|)", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CombineValues(c.values, c.rule), c.result) << c.rule;
}

TEST(FormattedTermValueTest, LineNPlusOneOrLineTwo) {
  struct Case {
    Lines block;
    bool found;
    std::string value;
  } cases[] = {
      {{"TERM", "17", "Output"}, true, "Output"},
      {{"TERM", "17", "one", "two"}, true, "two"},
      {{"1", "17", "one", "two"}, true, "one"},
      {{"5", "17", "one"}, true, "one"},
      {{"-4", "17", "one"}, true, "one"},
      {{"-1", "17", "one"}, true, "one"},
      {{"TERM", "17"}, false, ""},
      {{}, false, ""},
  };
  for (const Case& c : cases) {
    // The value starts as "stale" to prove that a failed lookup clears it.
    std::string value = "stale";
    EXPECT_EQ(FormattedTermValue(c.block, value), c.found) << c.block.size();
    EXPECT_EQ(value, c.value);
  }
}

TEST(TermParameterTest, DatabasePrefixAndFormat) {
  struct Case {
    std::string parameter, database, prefix, format;
  } cases[] = {
      {"A=", "", "A=", ""},
      {",A=", "", "A=", ""},
      {"catalog,A=", "CATALOG", "A=", ""},
      {"catalog,K=,v200^a,\", \"v210^d", "CATALOG", "K=", "v200^a,\", \"v210^d"},
  };
  for (const Case& c : cases) {
    TermParameter p = ParseTermParameter(c.parameter);
    EXPECT_EQ(p.database, c.database) << c.parameter;
    EXPECT_EQ(p.prefix, c.prefix) << c.parameter;
    EXPECT_EQ(p.format, c.format) << c.parameter;
  }
}

TEST(CodeTreeTest, CodesNestUnderTheirLongestPrefix) {
  // Rows stay in file order (column 0), and each code nests under the longest earlier or later
  // code that is its prefix. "004" goes under "00", not "0", and "821.161.1" under "821", which
  // comes after it. Codes with no prefix among the rows (indices 0, 4, 5) are roots.
  std::vector<MenuRow> rows =
      MenuRows({"0", "General", "004", "Computing", "00", "Science", "821.161.1", "Russian", "821",
                "Literatures", "1", "Philosophy", "004.4", "Software"},
               0);
  std::vector<CodeNode> nodes = BuildCodeTree(rows);
  auto parentCode = [&](size_t i) {
    return nodes[i].parent < 0 ? std::string("-")
                               : nodes[static_cast<size_t>(nodes[i].parent)].code;
  };
  Lines parents;
  for (size_t i = 0; i < nodes.size(); ++i) parents.push_back(parentCode(i));
  EXPECT_EQ(parents, (Lines{"-", "00", "0", "821", "-", "-", "004"}));
  EXPECT_EQ(CodeTreeRoots(nodes), (std::vector<int>{0, 4, 5}));
  EXPECT_EQ(nodes[0].children, (std::vector<int>{2}));
}

TEST(ScrollPositionTest, FirstByteAndBase225) {
  // Empty text and first bytes below a space give 0, and a byte b from 0x20 up gives b - 31: space
  // gives 1, 0xff gives 224. Only the first byte counts, so "ABC" and "AZZ" share a position.
  EXPECT_EQ(ScrollPositionOf(""), 0);
  EXPECT_EQ(ScrollPositionOf("\x10X"), 0);
  EXPECT_EQ(ScrollPositionOf(" "), 1);
  EXPECT_EQ(ScrollPositionOf("ABC"), ScrollPositionOf("AZZ"));
  EXPECT_EQ(ScrollPositionOf("\xff"), 224);
  // StartTermForPosition inverts this for a single byte. Position 0 gives "\x1f", and 225, one
  // past 0xff, gives two bytes.
  EXPECT_EQ(StartTermForPosition(ScrollPositionOf("M")), "M");
  EXPECT_EQ(StartTermForPosition(224), "\xff");
  EXPECT_EQ(StartTermForPosition(225), std::string("\x20\x1f"));
  EXPECT_EQ(StartTermForPosition(0), "\x1f");
}

}  // namespace
}  // namespace korva
