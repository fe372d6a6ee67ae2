// Parameter tails, records as one line, "#" lines, the record-write answer
// and the retried body.
#include "link/request_params.h"

#include <gtest/gtest.h>

#include "link/line_breaks.h"

namespace korva {
namespace {

// Encoding maps CR LF to \x1f\x1e, a lone CR to \x1f and a lone LF to \x1e, so the length stays 11
// and the in-place forms need no resizing; decoding maps them back, which turns the text's own
// \x1f\x1e into CR LF.
TEST(LineBreaks, RoundTripKeepsEveryOtherByte) {
  std::string text("a\r\nb\rc\nd\x1f\x1e", 11);
  std::string encoded = EncodeLineBreaks(text);
  EXPECT_EQ(encoded, std::string("a\x1f\x1e"
                                 "b\x1f"
                                 "c\x1e"
                                 "d\x1f\x1e",
                                 11));
  EXPECT_EQ(DecodeLineBreaks(encoded), std::string("a\r\nb\rc\nd\r\n", 11));
  std::string buffer = text;
  EncodeLineBreaksInPlace(buffer.data(), buffer.size());
  EXPECT_EQ(buffer, encoded);
  DecodeLineBreaksInPlace(buffer.data(), buffer.size());
  EXPECT_EQ(buffer, DecodeLineBreaks(encoded));
}

TEST(SelectionTails, FormatAndPrintForms) {
  using V = std::vector<std::string>;
  // The lines are joined with LF; a first line "3" becomes "2", a first line "0" stays, and a
  // single line gets two empty lines after it.
  EXPECT_EQ(SelectionTailFormat(V{"0", "5", "9"}), "0\n5\n9");
  EXPECT_EQ(SelectionTailFormat(V{"3", "5", "7", "9"}), "2\n5\n7\n9");
  EXPECT_EQ(SelectionTailFormat(V{"0"}), "0\n\n");
  // An empty list yields "0 0 0" only when the second argument is non-empty; otherwise the lines
  // are joined unchanged.
  EXPECT_EQ(SelectionTailPrint(V{}, "A=B"), "0 0 0");
  EXPECT_EQ(SelectionTailPrint(V{}, ""), "");
  EXPECT_EQ(SelectionTailPrint(V{"0", "1", "20"}, "A=B"), "0\n1\n20");
  EXPECT_EQ(SelectionTailPrint(V{"3", "5", "7", "9"}, ""), "3\n5\n7\n9");
}

TEST(RecordLine, EntriesFromOneOnEncoded) {
  TDbRecord record;
  // Entry 0 is left out; each later entry is written as value#text plus an encoded CR LF, the
  // identity tag prints as 2147483647, and "a\r\nb" has its break encoded too.
  record.entries = {{"0", 0}, {"", 12}, {"1", 0}, {"{GUID}", kRecordIdentityTag}, {"a\r\nb", 200}};
  EXPECT_EQ(RecordAsOneLine(record),
            "12#\x1f\x1e"
            "0#1\x1f\x1e"
            "2147483647#{GUID}\x1f\x1e"
            "200#a\x1f\x1e"
            "b\x1f\x1e");
}

// Digits before the first '#' give the value, and the rest is the text; a non-numeric prefix gives
// 0, and a line without '#' is all value if numeric, else value 0, with empty text either way.
TEST(HashLines, SplitAndPostings) {
  struct Case {
    std::string line, text;
    int32_t value;
  } cases[] = {
      {"15#War and peace", "War and peace", 15},
      {"3#a#b", "a#b", 3},
      {"x#text", "text", 0},
      {"42", "", 42},
      {"word", "", 0},
      {"#", "", 0},
  };
  for (const Case& c : cases) {
    ResultLine line = SplitAtHash(c.line);
    EXPECT_EQ(line.text, c.text) << c.line;
    EXPECT_EQ(line.value, c.value) << c.line;
  }
  ResultList postings = ResultList::FromLines({"0", "12#3#4", "7", "#1"});
  // "12#3#4" keeps only "12", the part before its first '#'.
  CutPostingLines(postings);
  EXPECT_EQ(postings.Texts(), (std::vector<std::string>{"0", "12", "0", ""}));
}

// Three header entries (status, message, version "4") come before the identity entry and field
// 200.
TDbRecord SentRecord() {
  TDbRecord record;
  record.entries = {{"0", 0}, {"", 0}, {"4", 0}, {"{G}", kRecordIdentityTag}, {"Title", 200}};
  return record;
}

// "17#stored" fills entries[1] with value 17 and text "stored", and with no record sent back the
// version "4" becomes "5" while the fields stay.
TEST(WriteRecordAnswer, StatusOnly) {
  TDbRecord record = SentRecord();
  ResultList result = ResultList::FromLines({"0", "17#stored"});
  ApplyWriteRecordAnswer(record, result);
  EXPECT_EQ(record.entries[0].text, "0");
  EXPECT_EQ(record.entries[1].text, "stored");
  EXPECT_EQ(record.entries[1].value, 17);
  EXPECT_EQ(record.entries[2].text, "5");
  EXPECT_EQ(record.entries.size(), 5u);
}

// The encoded third line is the stored record: its "0#9" sets the version to "9", its fields
// replace the sent ones, and the answer keeps all three lines.
TEST(WriteRecordAnswer, RecordSentBack) {
  TDbRecord record = SentRecord();
  std::string back = EncodeLineBreaks("0#9\r\n2147483647#{G}\r\n200#New title\r\n");
  ResultList result = ResultList::FromLines({"0", "17#ok", back});
  ApplyWriteRecordAnswer(record, result);
  ASSERT_EQ(record.entries.size(), 5u);
  EXPECT_EQ(record.entries[1].value, 17);
  EXPECT_EQ(record.entries[2].text, "9");
  EXPECT_EQ(record.entries[3].value, kRecordIdentityTag);
  EXPECT_EQ(record.entries[4].text, "New title");
  EXPECT_EQ(result.size(), 3u);
}

// On a conflict code the record's status takes the code, and the answer shrinks to just that code.
TEST(WriteRecordAnswer, VersionConflictKeepsHeader) {
  TDbRecord record = SentRecord();
  std::string back = EncodeLineBreaks("0#9\r\n200#Their title\r\n");
  ResultList result = ResultList::FromLines({"0", "-608#conflict", back});
  ApplyWriteRecordAnswer(record, result);
  ASSERT_EQ(record.entries.size(), 5u);
  EXPECT_EQ(record.entries[0].text, "-608");
  EXPECT_EQ(record.entries[1].text, "conflict");
  EXPECT_EQ(record.entries[2].text, "9");  // the stored version, not a field
  EXPECT_EQ(record.entries[3].text, "{G}");
  EXPECT_EQ(record.entries[4].text, "Their title");
  EXPECT_EQ(result.Texts(), std::vector<std::string>{"-608"});
}

// A bare number is taken as the code; text that is no number gives "-2222".
TEST(WriteRecordAnswer, CodeWithoutHash) {
  TDbRecord record = SentRecord();
  ResultList result = ResultList::FromLines({"0", "-605"});
  ApplyWriteRecordAnswer(record, result);
  EXPECT_EQ(record.entries[0].text, "-605");
  EXPECT_EQ(result.Texts(), std::vector<std::string>{"-605"});
  result = ResultList::FromLines({"0", "garbage"});
  ApplyWriteRecordAnswer(record, result);
  EXPECT_EQ(result.Texts(), std::vector<std::string>{"-2222"});
}

// An empty record is padded to at least three entries before the version is written, here ending
// as "2".
TEST(WriteRecordAnswer, ShortRecordIsPaddedNotOverrun) {
  TDbRecord record;
  ResultList result = ResultList::FromLines({"0", "3#ok"});
  ApplyWriteRecordAnswer(record, result);
  ASSERT_GE(record.entries.size(), 3u);
  EXPECT_EQ(record.entries[2].text, "2");
}

TEST(Retry, NewSequenceRepeatFlagAndCrLf) {
  // The sequence line becomes "8", the empty ninth line becomes "1", and every line, the last
  // included, ends with CR LF.
  std::string body = "P\nK\n123456\n7\npw\nuser\n\n\n\nIBIS\nA=B";
  EXPECT_EQ(RetryBody(body, "8"),
            "P\r\nK\r\n123456\r\n8\r\npw\r\nuser\r\n\r\n\r\n1\r\nIBIS\r\nA=B\r\n");
}

}  // namespace
}  // namespace korva
