/*
 * Tests the record model. A record is a list of entries whose first four form a header: entry 1
 * carries a status text with the MFN as its value, entry 2 the version and entry 3 the identity
 * tag with a braced GUID. Fields follow from entry 4 and are numbered from 1. Records are built
 * with RecordInit and RecordAddField, then checked for lookup by tag and occurrence, subfield
 * reduction, insertion and removal, header accessors, and rebuilding from server entries. The
 * global-variable record is checked too: in it each variable number is a tag and each line of the
 * variable is one occurrence.
 */
#include "format/record.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace korva {
namespace {

// RecordInit lays down the four header entries first, so the fields added afterwards start at
// entry 4 and keep the order of the list.
TDbRecord MakeRecord(std::initializer_list<std::pair<int, const char*>> fields) {
  TDbRecord r;
  RecordInit(r);
  for (auto& [tag, text] : fields) RecordAddField(r, tag, text);
  return r;
}

TEST(Record, FreshRecordHasHeaderOnly) {
  TDbRecord r;
  RecordInit(r);
  // A fresh record is exactly the header; field number 1 does not exist yet, so its tag comes back
  // as -1.
  ASSERT_EQ(r.entries.size(), 4u);
  EXPECT_EQ(RecordFieldCount(r), 0);
  EXPECT_EQ(RecordMfn(&r), 0);
  EXPECT_EQ(RecordFieldTag(r, 1), -1);
  EXPECT_EQ(r.entries[3].value, kRecordIdentityTag);
  const std::string& guid = r.entries[3].text;
  // 38 characters: 32 hexadecimal digits, four hyphens and two braces, with no lower-case hex
  // letter allowed.
  ASSERT_EQ(guid.size(), 38u);
  EXPECT_EQ(guid.front(), '{');
  EXPECT_EQ(guid.back(), '}');
  EXPECT_EQ(guid.find_first_of("abcdef"), std::string::npos);
  // A null record pointer gives -1, which differs from the 0 of a record without a numeric MFN.
  EXPECT_EQ(RecordMfn(nullptr), -1);
}

// Every record carries a random identity in the registry's GUID form:
// braces, upper-case hexadecimal groups of 8-4-4-4-12, version 4, variant 1.
bool IsVersionFourGuid(const std::string& guid) {
  // H is any upper-case hex digit and V the variant digit; the version '4', the hyphens and the
  // braces fall to the default branch and must match literally.
  const std::string shape = "{HHHHHHHH-HHHH-4HHH-VHHH-HHHHHHHHHHHH}";
  if (guid.size() != shape.size()) return false;
  for (size_t i = 0; i < shape.size(); ++i) {
    const char c = guid[i];
    // Lower-case a-f do not count as hex, so a lower-case GUID fails.
    const bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
    switch (shape[i]) {
      case 'H':
        if (!hex) return false;
        break;
      case 'V':
        if (c != '8' && c != '9' && c != 'A' && c != 'B') return false;
        break;
      default:
        if (c != shape[i]) return false;
    }
  }
  return true;
}

TEST(Record, IdentitiesAreVersionFourGuidsAndDiffer) {
  std::set<std::string> seen;
  std::string allDigits;
  for (int i = 0; i < 2000; ++i) {
    const std::string guid = NewGuid();
    ASSERT_TRUE(IsVersionFourGuid(guid)) << guid;
    seen.insert(guid);
    allDigits += guid;
  }
  // All 2000 identities are distinct; a repeat would shrink the set.
  EXPECT_EQ(seen.size(), 2000u);
  // Each hexadecimal digit turns up somewhere, so none is lost in writing.
  for (char digit : std::string("0123456789ABCDEF"))
    EXPECT_NE(allDigits.find(digit), std::string::npos) << digit;
}

TEST(Record, OccurrencesCountInListOrder) {
  auto r = MakeRecord({{200, "A"}, {700, "B"}, {200, "C"}});
  // Occurrences are counted from 1 in field order: the second 200 is field 3, so occurrence 2 maps
  // to field number 3, while occurrence 0 or one past the last gives -1.
  EXPECT_EQ(RecordTagCount(r, 200), 2);
  EXPECT_EQ(RecordFindOccurrence(r, 200, 2), 3);
  EXPECT_EQ(RecordFindOccurrence(r, 200, 3), -1);
  EXPECT_EQ(RecordFindOccurrence(r, 200, 0), -1);
  EXPECT_EQ(RecordFieldTag(r, 2), 700);
  EXPECT_EQ(RecordFieldTag(r, 0), -1);
}

TEST(Record, FieldTextReduction) {
  struct Case {
    const char* text;
    const char* codes;
    const char* expected;
  } cases[] = {
      {"^aTitle^eSub^aSecond", "a", "Title"},
      {"^aTitle^eSub^aSecond", "ea", "SubTitle"},
      {"^aTitle^eSub^aSecond", "*", ""},
      {"Lead^aX", "*", "Lead"},
      {"Lead^aX", "", "Lead^aX"},
      {"^AUpper^blower", "ab", "Upperlower"},
      {"^a^bB", "ab", "B"},
      {"plain", "z", ""},
  };
  // Codes pick subfields in the order the codes are given, and only the first occurrence of each,
  // with case ignored: "ea" gives "SubTitle", never "Second". "*" takes the text before the first
  // delimiter, an empty code list takes the whole field, and an empty subfield adds nothing.
  for (const Case& c : cases) {
    auto r = MakeRecord({{1, c.text}});
    EXPECT_EQ(RecordFieldText(r, 1, c.codes), c.expected) << c.text << " / " << c.codes;
  }
  auto r = MakeRecord({{1, "x"}});
  // A field number past the end reduces to an empty string.
  EXPECT_EQ(RecordFieldText(r, 2, ""), "");
}

TEST(Record, InsertSetAndClear) {
  auto r = MakeRecord({{10, "a"}, {20, "b"}});
  // Inserting at position 1 puts the field first and inserting at count+1 appends, so after both
  // calls the tags are 5, 10, 20, 6.
  RecordInsertField(r, 5, 1, "first");
  EXPECT_EQ(RecordFieldTag(r, 1), 5);
  RecordInsertField(r, 6, RecordFieldCount(r) + 1, "last");
  EXPECT_EQ(RecordFieldTag(r, 4), 6);
  EXPECT_EQ(RecordSetField(r, RecordFieldCount(r) + 1, "x"), -1);
  EXPECT_EQ(RecordSetField(r, 0, std::nullopt), -1);
  // Field k sits at entries[3 + k], so field 2 (tag 10) is entries[5]. Setting it replaces the
  // text and keeps the tag, while a position outside 1..count returns -1.
  EXPECT_EQ(RecordSetField(r, 2, "changed"), 0);
  EXPECT_EQ(r.entries[5].text, "changed");
  EXPECT_EQ(r.entries[5].value, 10);
  // std::nullopt deletes the field, so four fields become three.
  EXPECT_EQ(RecordSetField(r, 1, std::nullopt), 0);
  EXPECT_EQ(RecordFieldCount(r), 3);
  std::string guid = r.entries[3].text;
  // Clearing removes fields only; the four header entries and the identity survive.
  RecordClearFields(r);
  ASSERT_EQ(r.entries.size(), 4u);
  EXPECT_EQ(r.entries[3].text, guid);
}

TEST(Record, MfnNeedsNumericStatus) {
  TDbRecord r;
  RecordInit(r);
  // The MFN is the value of entry 1, but only while that entry's text is numeric. A non-numeric
  // status such as "deleted" yields 0, and a record cut below four entries yields -1.
  r.entries[1] = {"0", 42};
  EXPECT_EQ(RecordMfn(&r), 42);
  r.entries[1] = {"deleted", 42};
  EXPECT_EQ(RecordMfn(&r), 0);
  r.entries.resize(3);
  EXPECT_EQ(RecordMfn(&r), -1);
}

TEST(Record, SubfieldValueAndEntryLines) {
  // Subfield codes are case-sensitive here, unlike in RecordFieldText; a present but empty
  // subfield gives "" rather than nullopt.
  EXPECT_EQ(SubfieldValue("^aA^bB", 'b').value(), "B");
  EXPECT_EQ(SubfieldValue("^aA^bB", 'B'), std::nullopt);
  EXPECT_EQ(SubfieldValue("^a", 'a').value(), "");
  // The line splits at the first '#' only: the tag is 200 and any later '#' stays in the text.
  RecordEntry e = RecordEntryFromLine("200#^aTitle#2");
  EXPECT_EQ(e.value, 200);
  EXPECT_EQ(e.text, "^aTitle#2");
}

TEST(Record, GlobalVariables) {
  TDbRecord g;
  // Element 0 of the list is skipped and element k becomes tag k, one occurrence per line:
  // "one\r\ntwo" gives two occurrences of tag 1, and the empty element gives none of tag 2.
  GlobalResetFromList(g, {"ignored", "one\r\ntwo", "", "three"});
  EXPECT_EQ(RecordTagCount(g, 1), 2);
  EXPECT_EQ(RecordTagCount(g, 2), 0);
  EXPECT_EQ(RecordTagCount(g, 3), 1);
  GlobalReplaceVariable(g, 1, "x\r\ny\r\nz");
  EXPECT_EQ(RecordTagCount(g, 1), 3);
  EXPECT_EQ(RecordFieldTag(g, 1), 3);  // the old occurrences went, the new ones were appended
  // Each line goes in at field number 1: p lands at entries[4] first, then q takes entries[4] and
  // pushes p to entries[5].
  GlobalInsertIntoVariable(g, 7, "p\r\nq", 1);
  // Inserted before the same field number: the lines end up reversed.
  EXPECT_EQ(g.entries[4].text, "q");
  EXPECT_EQ(g.entries[5].text, "p");
  // A negative position appends the lines in their own order.
  GlobalInsertIntoVariable(g, 8, "r\r\ns", -5);
  EXPECT_EQ(g.entries[g.entries.size() - 2].text, "r");
  EXPECT_EQ(g.entries.back().text, "s");
}

TEST(Record, SplitLinesLikeAStringList) {
  EXPECT_EQ(SplitLines("a\r\nb\r\n"), (std::vector<std::string>{"a", "b"}));
  // CR, LF and CR LF each end a line; a final terminator adds no empty line, and empty input gives
  // no lines.
  EXPECT_EQ(SplitLines("a\rb\nc"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(SplitLines("a\r\n\r\nb"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_TRUE(SplitLines("").empty());
}

// The header entries are reached by what they hold; a setter on a record
// that lacks them adds the header, a getter reads nothing.
TEST(Record, HeaderAndFieldAccessors) {
  TDbRecord empty;
  EXPECT_EQ(RecordStatus(empty), "");
  EXPECT_EQ(RecordNumber(empty), 0);
  EXPECT_EQ(RecordField(empty, 1), "");
  SetRecordStatus(empty, "-605", 12);
  ASSERT_EQ(empty.entries.size(), 4u);
  EXPECT_EQ(RecordStatus(empty), "-605");
  EXPECT_EQ(RecordNumber(empty), 12);
  EXPECT_EQ(RecordFieldCount(empty), 0);

  TDbRecord r = MakeRecord({{200, "Title"}, {700, "Author"}});
  SetRecordNumber(r, 7);
  SetRecordVersion(r, "3");
  SetRecordReturnCode(r, "-608");
  EXPECT_EQ(RecordMfn(&r), 7);
  EXPECT_EQ(RecordNumber(r), 7);
  EXPECT_EQ(RecordVersion(r), "3");
  EXPECT_EQ(RecordReturnCode(r), "-608");
  EXPECT_EQ(RecordField(r, 2), "Author");
  // Field numbers 0 and one past the last read as empty.
  EXPECT_EQ(RecordField(r, 0), "");
  EXPECT_EQ(RecordField(r, 3), "");
  SetRecordStatus(r, "-605", 7);
  EXPECT_EQ(RecordMfn(&r), 0);  // a marker is no status: no MFN
  // RecordFieldRef yields a writable reference to the field text.
  RecordFieldRef(r, 1) = "Other";
  EXPECT_EQ(RecordFieldText(r, 1), "Other");
}

// A record as the server sends it back: the version fills entry 2 whether
// it comes before or after the record has three entries.
TEST(Record, RebuiltFromSentEntries) {
  TDbRecord r = MakeRecord({{200, "old"}});
  // Starting from a status drops the earlier field "old", and the status "0" makes 41 the MFN.
  StartRecordFromStatus(r, "0", 41);
  RecordAppendSent(r, "5", 0);
  RecordAppendSent(r, "{G}", kRecordIdentityTag);
  // A later tag-0 entry replaces the version, so "6" wins over "5"; an entry with a field tag is
  // added as an ordinary field.
  RecordAppendSent(r, "6", 0);
  RecordAppendSent(r, "New", 200);
  EXPECT_EQ(RecordMfn(&r), 41);
  EXPECT_EQ(RecordVersion(r), "6");
  EXPECT_EQ(RecordFieldCount(r), 1);
  EXPECT_EQ(RecordField(r, 1), "New");
  EXPECT_EQ(RecordFieldTag(r, 1), 200);
}

}  // namespace
}  // namespace korva
