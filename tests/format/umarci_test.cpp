/*
 * Tests RunUmarci, which reads the first character of its argument as a mode and returns its
 * answer in the call's result. Mode 1 picks a subfield occurrence, 3 a part of a field split at a
 * separator, 4 a subfield of a field embedded after ^1, 5 a cleaned copy of the field text, and 0
 * rewrites delimiters in the record itself. Modes are checked by direct calls, on record edits,
 * and through a repeat group in a format.
 */
#include "format/umarci.h"

#include <gtest/gtest.h>

#include "format_test_support.h"

namespace korva {
namespace {

// A fresh engine is used for each call, and the answer is read from result, not from output.
std::string Umarci(TDbRecord& record, std::string_view argument, int iteration = 0) {
  FormatEngine engine;
  std::string output, result;
  FunctionCall call{engine, record, "", "UMARCI", argument, 0, iteration, output, result};
  RunUmarci(call);
  return result;
}

TEST(Umarci, Modes) {
  TDbRecord r = test::MakeRecord({"700#^aFirst^bX^aSecond", "700#^aOther^aThird",
                                  "10#ABxab", "11#One - Two - Three",
                                  "461#^1200  ^aSeries^vVol^1700  ^aAuthor",
                                  "210#^aMoscow^c(Nauka)^d1999", "215#^a300 p. :^cill. ;^d24 cm"});
  struct Case {
    const char* argument;
    const char* expected;
    int iteration = 0;
  } cases[] = {
      {"1700#a 2", "Second"},
      {"1700#A 1", "First"},
      {"1700#a 3", ""},
      {"1700#a 2", "Third", 2},
      {"1700", ""},
      {"210#ab", "2"},
      {"210#", "0"},
      {"2999#x", "0"},
      {"311#2# - ", "Two"},
      {"311#1# - ", "One"},
      {"311#3# - ", "Three"},
      {"311#0# - ", "One - Two - Three"},
      {"311#1#none", ""},
      {"311#9#", ""},
      {"4461/200^a", "Series"},
      {"4461/200^v", "Vol"},
      {"4461/700", "  ^aAuthor"},
      {"4461/999", ""},
      {"4461", ""},
      {"5210", "^aMoscow^cNauka^d1999"},
      // Only punctuation at or after each delimiter is looked at.
      {"5215", "^a300 p. :^cill. ^d24 cm"},
      {"9", ""},
      {"", ""},
  };
  // In "1700#a 2", 700 is the tag, a the code (case ignored) and 2 its occurrence within the
  // field, so "^aFirst^bX^aSecond" gives "Second"; iteration 2 reads the second 700 field instead.
  // Mode 3 "311#2# - " splits field 11 at " - " and takes part 2. Part 0 is the whole text, and a
  // missing separator yields nothing even for part 1.
  for (const Case& c : cases) EXPECT_EQ(Umarci(r, c.argument, c.iteration), c.expected) << c.argument;
}

TEST(Umarci, ModeZeroConvertsDelimitersInPlace) {
  TDbRecord r = test::MakeRecord({"100#x", "200#\x1F" "aTitle\x1F" "eSub", "300#y"});
  std::string guid = r.entries[3].text;
  // Mode 0 returns nothing but rewrites the 0x1F delimiters of field 200 as '^' in the record,
  // keeping field order, tags and the identity.
  EXPECT_EQ(Umarci(r, "0"), "");
  ASSERT_EQ(RecordFieldCount(r), 3);
  EXPECT_EQ(r.entries[5].text, "^aTitle^eSub");
  EXPECT_EQ(RecordFieldTag(r, 1), 100);
  EXPECT_EQ(RecordFieldTag(r, 3), 300);
  EXPECT_EQ(r.entries[3].text, guid);
}

TEST(Umarci, ReachedThroughTheEvaluatorInARepeatGroup) {
  FormatEngine engine;
  TDbRecord r = test::MakeRecord({"700#^aA1^aA2", "700#^aB1^aB2"});
  std::string out;
  // The repeat group visits each 700 field in turn and umarci follows the iteration, so each pass
  // yields the second ^a of the current field.
  ASSERT_EQ(engine.FormatRecord(r, "", {}, "(if p(v700) then &umarci('1700#a 2') ';' fi)", out), 0);
  EXPECT_EQ(out, "A2;B2;");
}

}  // namespace
}  // namespace korva
