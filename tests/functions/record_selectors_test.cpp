/*
 * Exercises the &uf selectors that read and rewrite the fixture's record: field references,
 * fragments of a text, occurrence sorting, walking and counting fields, the record as text, copy
 * summaries and grouped copies. Each test either keeps the seven-field record built in the
 * constructor or assigns its own record, then calls Uf with an argument and, where a repeat group
 * matters, an iteration. Changes to the record are checked through Fields and RecordFieldTag.
 */
#include "uf_test_support.h"

namespace korva::test {
namespace {

class RecordSelectors : public UfTest {
 protected:
  RecordSelectors() {
    record =
        MakeRecord({"200#^AВойна и мир^EРоман^FЛ. Толстой", "700#^AТолстой^BЛ. Н.", "606#^AHistory",
                    "606#^Aart", "606#^AHistory", "606#^ABiology", "10#^A5-02-012345-6^D100"});
  }
};

TEST_F(RecordSelectors, FieldReferencesWithOffsetsLengthsAndOccurrences) {
  // Offsets count from zero and come before the length. "*8" skips "Война и " and leaves "мир",
  // and "*2.3" skips "Во" and keeps "йна". AI and AD pick the nth occurrence in ascending or
  // descending order, ignoring case. PV joins distinct values in first-seen order, so History
  // appears once and #4 finds nothing.
  const UfCase cases[] = {
      {"AV200^A#1", "Война и мир"},
      {"av200^a#1", "Война и мир"},
      {"AV200^A*8#1", "мир"},  // eight characters dropped
      {"AV200^A.5#1", "Война"},
      {"AV200^A*2.3#1", "йна"},
      {"AV200^A*50#1", ""},
      {"AV606^A#*", "Biology"},  // "*": the last occurrence
      {"AV606^A#3", "History"},
      {"AV606^A#9", ""},
      {"AV606^A", ""},  // outside a group: occurrence 0
      {"AV200#1", "^AВойна и мир^EРоман^FЛ. Толстой"},
      {"AV200^*#1", ""},  // no leading text
      {"AI606^A#1", "art"},
      {"AI606^A#2", "Biology"},
      {"AD606^A#1", "History"},
      {"AI606^A*2.3#2", "io"},  // cut to 3, then from the 2nd character
      {"AI606^A#0", ""},
      {"AX606^A#1", ""},
      {"PV606^A", "History, art, Biology"},
      {"PV606^A#2", "art"},
      {"PV606^A#4", ""},
      {"PV606^A.3", "His, art, Bio"},
  };
  EXPECT_UF_CASES(cases);
  EXPECT_EQ(Uf("AV606^A", 2), "art");  // in a group: occurrence = iteration
}

TEST_F(RecordSelectors, Fragments) {
  // L takes the text after the nth delimiter up to the next one, and R takes the text before the
  // nth delimiter back to the previous one. With too few delimiters, both give "". For "Л. Н.",
  // 12R gives " Н", the text between the two periods.
  const UfCase cases[] = {
      {"11L/?@a/b/c", "b"},
      {"12L/?@a/b/c", "c"},
      {"13L/?@a/b/c", ""},
      {"11R/?@a/b/c", "a"},
      {"12R/?@a/b/c", "b"},
      {"13R/?@a/b/c", ""},
      {"11D()?@x(one)y(two)", "one"},
      {"12D()?@x(one)y(two)", "two"},
      {"11D(?@x(one)", ""},  // odd delimiter length
      {"11X/?@a/b", ""},
      {"1L/@a/b", ""},  // no "?"
      {"11L ?V200^A#1", "и"},
      {"12R.?V700^B#1", " Н"},
  };
  EXPECT_UF_CASES(cases);
  EXPECT_EQ(Uf("1*L/?@a/b/c", 2), "c");
}

TEST_F(RecordSelectors, SortingOccurrences) {
  Uf("MI606^A");
  EXPECT_EQ(Fields(606),
            (std::vector<std::string>{"^Aart", "^ABiology", "^AHistory", "^AHistory"}));
  Uf("md606^a");
  EXPECT_EQ(Fields(606),
            (std::vector<std::string>{"^AHistory", "^AHistory", "^ABiology", "^Aart"}));
  // The other fields keep their places.
  EXPECT_EQ(RecordFieldTag(record, 1), 200);
  EXPECT_EQ(RecordFieldTag(record, 7), 10);
}

TEST_F(RecordSelectors, WalkingAndCountingFields) {
  // E gives the field position of an occurrence: the second 606 is field 4, and "#0" gives field
  // 3. In a group, "#*" uses the iteration, so 3 gives field 5. N counts occurrences, and "#hist"
  // matches both History values. DX returns the database name passed in the call.
  const UfCase cases[] = {
      {"+E606#2", "4"}, {"+E606#0", "3"},
      {"+E606#9", ""},  {"+E0#1", ""},
      {"+N606", "4"},   {"+N606#hist", "2"},
      {"+N999", "0"},   {"+9Z2", "^AТолстой^BЛ. Н."},
      {"+9Z99", ""},    {"+4T", ""},
      {"+4TX", "200"},  {"+4T1", "10"},
      {"+4N1", "7"},    {"+4FX", "^AВойна и мир^EРоман^FЛ. Толстой"},
      {"+DX", "IBIS"},
  };
  EXPECT_UF_CASES(cases);
  EXPECT_EQ(Uf("+4TX", 3), "606");
  EXPECT_EQ(Uf("+4T1", 3), "606");
  EXPECT_EQ(Uf("+4N1", 3), "3");
  EXPECT_EQ(Uf("+4TX", 8), "");
  EXPECT_EQ(Uf("+E606#*", 3), "5");
}

TEST_F(RecordSelectors, RecordAsTextAndDescription) {
  // The data size counts field texts only: "ab" 2 + "^Asecret" 8 + "c^Dd" 4 = 14. "++0" leaves out
  // field 953 and prints ^D as a blank.
  TDbRecord small = MakeRecord({"10#ab", "953#^Asecret", "10#c^Dd"});
  small.entries[1] = {"0", 42};
  record = small;
  EXPECT_EQ(Uf("+0"), "0\r\n42#0\r\n0#0\r\n10#ab\r\n953#^Asecret\r\n10#c^Dd");
  EXPECT_EQ(Uf("++0"), "ab\r\nc d");
  EXPECT_EQ(Uf("0"),
            "\\b #10/1:_\\b0 ab\\par \\b #953/1:_\\b0 [Internal Resource]\\par "
            "\\b #10/2:_\\b0 c^Dd\\par \\par fields: 3  data size: 14  record size: 82");
}

TEST_F(RecordSelectors, ReplacingField991) {
  // Every 991 occurrence is removed, and one new occurrence is added per CR LF part, placed after
  // field 10, which becomes field 1.
  record = MakeRecord({"991#old", "10#x", "991#older"});
  EXPECT_EQ(Uf("+Mone\r\ntwo"), "");
  EXPECT_EQ(Fields(991), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(RecordFieldTag(record, 1), 10);
}

TEST_F(RecordSelectors, CopySummaries) {
  // "O" counts ^1 for Store (10) and includes Reading. "Y" gives Store 10 − 4 = 6 and leaves out
  // the ^AC field. Neither counts the ^A2 field.
  record = MakeRecord({
      "910#^A0^B1^CX^DMain",
      "910#^AU^CX^110^24^DStore",
      "910#^A0^B2^CX^DMain",
      "910#^A2^B3^CX^DMain",  // written off
      "910#^AU^110^DStore",   // no C: skipped by both
      "910#^AC^CX^13^DReading",
  });
  EXPECT_EQ(Uf("Y"), "Main(2), Store(6)");
  EXPECT_EQ(Uf("O"), "Main(2), Store(10), Reading(3)");
  EXPECT_EQ(Uf("O", 1), "");
  EXPECT_EQ(Uf("Y", 2), "");
}

TEST_F(RecordSelectors, ExpandingGroupedCopies) {
  // "N0098/3" becomes three copies, N0098 to N0100, with ^H stepped alongside and ^A set to 0. The
  // copies take the group's place, so field 10 moves to position 4.
  record = MakeRecord({"910#^AR^BN0098/3^HH0009^DMain^CX", "10#x", "910#^A0^B5"});
  EXPECT_EQ(Uf("Z"), "");
  EXPECT_EQ(Fields(910),
            (std::vector<std::string>{"^A0^DMain^CX^BN0098^HH0009", "^A0^DMain^CX^BN0099^HH0010",
                                      "^A0^DMain^CX^BN0100^HH0011", "^A0^B5"}));
  EXPECT_EQ(RecordFieldTag(record, 4), 10);  // in place of the group
}

TEST_F(RecordSelectors, StatusTests) {
  const struct {
    const char* status;
    const char* digits;  // results for digits 0, 1, 2, 3
  } cases[] = {{"0", "1110"}, {"1", "0110"}, {"8", "1010"}, {"64", "1100"}, {"256", "1111"}};
  for (const auto& tc : cases) {
    record.entries[1].text = tc.status;
    std::string got;
    for (char d : std::string("0123")) got += Uf(std::string("+6") + d);
    EXPECT_EQ(got, tc.digits) << tc.status;
  }
}

TEST_F(RecordSelectors, ServerOnlyValues) {
  EXPECT_EQ(Uf("-200^A#1"), "");
  EXPECT_EQ(lastCode, 999);
  Uf("-999#1");
  EXPECT_EQ(lastCode, 0);
  Uf("_5");
  EXPECT_EQ(lastCode, 0);
}

}  // namespace
}  // namespace korva::test
