/*
 * Tests HoldingsStatement and the U and V selectors that apply it with the month names of the
 * record's language. HoldingsStatement turns a holdings text into a normalized list, either
 * merging numbers and ranges or keeping the items as given.
 */
#include "functions/holdings.h"

#include "uf_test_support.h"

namespace korva::test {
namespace {

// Month names in order, used to expand abbreviations such as "янв.".
const std::vector<std::string> kRussianMonths = {"январь",   "февраль", "март",   "апрель",
                                                 "май",      "июнь",    "июль",   "август",
                                                 "сентябрь", "октябрь", "ноябрь", "декабрь"};

TEST(HoldingsStatement, Cumulating) {
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"1990-1995, 1997; 2001-2003", "1990-1995, 1997, 2001-2003"},
      {"1990, 1991, 1992, 1994", "1990-1992, 1994"},
      {"1995-1998; 1990-1996", "1990-1998"},
      {"N1-N12", "N1-12"},
      {"N1-12, N14, N13", "N1-14"},
      {"T.1-3, N2, T.5", "T.1-3, T.5, N2"},
      {"1a-3a, 4a", "1-4a"},
      {"янв.-март, апр., июнь", "январь-апрель, июнь"},
      {"Спец. вып., 1-3", "Спец. вып., 1-3"},
      {"5, 3, 4, 3", "3-5"},
      {" ; ,7", "7"},
      {"1-999999", "1-999999"},  // too long a range to write out: kept as given
  };
  // Cumulating sorts and merges items that share a prefix: 1990, 1991, 1992 becomes 1990-1992, and
  // the overlapping 1990-1996 and 1995-1998 become 1990-1998. Groups with other prefixes stay
  // apart in first-seen order, and a range writes its prefix once. Duplicates and empty items go,
  // and non-numeric text is kept.
  for (const auto& tc : cases)
    EXPECT_EQ(HoldingsStatement(tc.text, kRussianMonths, true), tc.expected) << tc.text;
}

TEST(HoldingsStatement, AsGiven) {
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"1990, 1991 ,  1992; 1994", "1990, 1991, 1992, 1994"},
      {"N1 - N12; N14", "N1-N12, N14"},
      {"янв.-март", "январь-март"},
      {"2001-2003", "2001-2003"},
  };
  // As given, only separators and spaces are normalized and month abbreviations expanded; an empty
  // month list leaves the abbreviations alone.
  for (const auto& tc : cases)
    EXPECT_EQ(HoldingsStatement(tc.text, kRussianMonths, false), tc.expected) << tc.text;
  EXPECT_EQ(HoldingsStatement("янв.-март", {}, false), "янв.-март");
}

class HoldingsSelectors : public UfTest {
 protected:
  HoldingsSelectors() {
    // jzmnth.mnu maps a language code to the menu that holds its month names.
    host.files["jzmnth.mnu"] = "rus\r\nmnthrus.mnu\r\neng\r\nmntheng.mnu\r\n";
    host.files["mnthrus.mnu"] = "январь\r\nфевраль\r\nмарт\r\nапрель\r\n";
    host.files["mntheng.mnu"] = "January\r\nFebruary\r\nMarch\r\nApril\r\n";
  }
};

TEST_F(HoldingsSelectors, MonthNamesOfTheRecordLanguage) {
  // Without field 101 there are no month names, and U gives nothing.
  EXPECT_EQ(Uf("Ujan-feb, mar"), "");  // no language: nothing
  record = MakeRecord({"101#ENG"});
  // The language code matches regardless of case. U merges the months into one range, while V
  // keeps them as listed.
  EXPECT_EQ(Uf("Ujan-feb, mar"), "January-March");
  EXPECT_EQ(Uf("Vjan-feb, mar"), "January-February, March");
  record = MakeRecord({"101#rus"});
  EXPECT_EQ(Uf("Uфев., янв."), "январь-февраль");
  record = MakeRecord({});
  // Plain numbers need no language.
  EXPECT_EQ(Uf("V1990 - 1992; 1994"), "1990-1992, 1994");
}

}  // namespace
}  // namespace korva::test
