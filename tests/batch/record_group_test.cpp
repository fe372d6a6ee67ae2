// Record groups: the selection list, the expression and the sequential
// values each radio item and configuration give, and the refused ranges.
#include "batch/record_group.h"

#include <gtest/gtest.h>

namespace korva {
namespace {

using Lines = std::vector<std::string>;

// accepted says whether BuildRecordGroup takes the choice; for a refused case the other columns
// are never checked.
struct GroupCase {
  const char* name;
  GroupChoice choice;
  bool accepted;
  Lines selection;
  std::string expression;
  SequentialSpec sequential;
};

// Builds a GroupChoice from positional arguments. The defaults give the range 1 to 10, no
// restricting search, no expression and nothing marked. The cases pass searchRestricts as 0 or 1,
// the "mode" in their names.
GroupChoice Choice(GroupKind item, std::string min = "1", std::string max = "10",
                   bool searchRestricts = false, std::string sexp = "", int marked = 0,
                   Lines mfns = {}) {
  GroupChoice c;
  c.item = item;
  c.editMin = std::move(min);
  c.editMax = std::move(max);
  c.searchRestricts = searchRestricts;
  c.sexp = std::move(sexp);
  c.marked = marked;
  c.markedMfns = std::move(mfns);
  return c;
}

// The selection list has three lines: first a count, which is 0 for all records and ranges, the
// marked count, or that count negated for "minus". Then come either the range ends as typed or the
// first two marked MFNs, with "0" for a missing one. A range is refused when it starts at 0, is
// empty, is reversed or is not numeric. A "?" expression splits on CRLF into format, two numbers
// (0 when absent or not numeric) and the expression. With marked records, an expression in mode 0
// and the question form both leave the selection list empty.
TEST(RecordGroupTest, EveryKindAndCheck) {
  const GroupCase cases[] = {
      {"all records", Choice(kAllRecords), true, {"0", "0", "0"}, "", {}},
      {"marked",
       Choice(kMarkedRecords, "1", "10", 0, "", 2, {"17", "40"}),
       true,
       {"2", "17", "40"},
       "",
       {}},
      {"marked minus",
       Choice(kMarkedRecordsMinus, "1", "10", 0, "", 2, {"17", "40"}),
       true,
       {"-2", "17", "40"},
       "",
       {}},
      {"marked key missing reads 0",
       Choice(kMarkedRecords, "1", "10", 0, "", 2, {"17"}),
       true,
       {"2", "17", "0"},
       "",
       {}},
      {"range", Choice(kNumberRange, "5", "5"), true, {"0", "5", "5"}, "", {}},
      {"range kept as typed", Choice(kNumberRange, "03", "12"), true, {"0", "03", "12"}, "", {}},
      {"range from 0", Choice(kNumberRange, "0", "5"), false, {}, "", {}},
      {"range empty", Choice(kNumberRange, "", "5"), false, {}, "", {}},
      {"range reversed", Choice(kNumberRange, "9", "5"), false, {}, "", {}},
      {"range of letters", Choice(kNumberRange, "a", "5"), false, {}, "", {}},
      {"mode 1 expression",
       Choice(kAllRecords, "1", "10", 1, "K=ART"),
       true,
       {"0", "0", "0"},
       "K=ART",
       {}},
      {"mode 0 ignores the expression",
       Choice(kAllRecords, "1", "10", 0, "K=ART"),
       true,
       {"0", "0", "0"},
       "",
       {}},
      {"mode 0 expression still empties the marked list",
       Choice(kMarkedRecords, "1", "10", 0, "K=ART", 2, {"17", "40"}),
       true,
       {},
       "",
       {}},
      {"question form",
       Choice(kMarkedRecords, "1", "10", 1, "?F\r\n10\r\n20\r\nE", 2, {"1", "2"}),
       true,
       {},
       "E",
       {"F", 10, 20}},
      {"question form, short and not numbers",
       Choice(kAllRecords, "1", "10", 1, "?F\r\nxx"),
       true,
       {"0", "0", "0"},
       "",
       {"F", 0, 0}},
  };
  for (const GroupCase& c : cases) {
    SCOPED_TRACE(c.name);
    RecordGroup group;
    ASSERT_EQ(BuildRecordGroup(c.choice, group), c.accepted);
    if (!c.accepted) continue;
    EXPECT_EQ(group.selectionList, c.selection);
    EXPECT_EQ(group.searchExpression, c.expression);
    EXPECT_EQ(group.sequential.format, c.sequential.format);
    EXPECT_EQ(group.sequential.firstNumber, c.sequential.firstNumber);
    EXPECT_EQ(group.sequential.secondNumber, c.sequential.secondNumber);
  }
}

// Marked items fall back to all records when the count is 0 and stay when it is 3; the range item
// stays whatever the count. Only the ASCII digits and code 8 pass as range keys.
TEST(RecordGroupTest, RadioAndKeyRules) {
  EXPECT_EQ(ModeItemAfterClick(kMarkedRecords, 0), kAllRecords);
  EXPECT_EQ(ModeItemAfterClick(kMarkedRecordsMinus, 0), kAllRecords);
  EXPECT_EQ(ModeItemAfterClick(kMarkedRecordsMinus, 3), kMarkedRecordsMinus);
  EXPECT_EQ(ModeItemAfterClick(kNumberRange, 0), kNumberRange);
  EXPECT_TRUE(RangeKeyAccepted(U'0'));
  EXPECT_TRUE(RangeKeyAccepted(U'9'));
  EXPECT_TRUE(RangeKeyAccepted(8));
  EXPECT_FALSE(RangeKeyAccepted(U'a'));
  EXPECT_FALSE(RangeKeyAccepted(U'-'));
  EXPECT_FALSE(RangeKeyAccepted(U'٣'));  // a digit, but not one of "0".."9"
}

}  // namespace
}  // namespace korva
