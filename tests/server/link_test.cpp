// The workstation's own link against korva-server: every command as the
// workstation sends it and reads its answer.
#include <gtest/gtest.h>

#include "link/menu_file.h"
#include "link/program_end.h"
#include "link/prompts.h"
#include "link/server_link.h"
#include "server_harness.h"

namespace korva::server::test {
namespace {

using Lines = std::vector<std::string>;

// Values returns each line's number, which holds MFNs, counts and postings in the answers below.
Lines Texts(const ResultList& list) {
  return list.Texts();
}
std::vector<int32_t> Values(const ResultList& list) {
  std::vector<int32_t> out;
  for (const ResultLine& line : list) out.push_back(line.value);
  return out;
}

class LinkTest : public ::testing::Test {
 protected:
  // Each test starts logged in as LIBRARIAN. ConnectAndRegister returns 1 whenever the exchange
  // itself worked, whatever code the server answered.
  void SetUp() override {
    ASSERT_NE(server_.Port(), 0);
    link_.SetPrompts(&prompts_);
    link_.SetProgramEnd(&end_);
    ASSERT_EQ(link_.ConnectAndRegister("127.0.0.1", std::to_string(server_.Port()), "P",
                                       "LIBRARIAN", "secret", result_),
              1);
    ASSERT_EQ(Texts(result_), Lines{"0"});  // the second line is dropped by the link
  }
  // Stores the fixture records through the link.
  void StoreFixture() {
    // The fixture records go through a separate raw client registered as "77", not through link_.
    RawClient raw(server_.Port(), "77");
    ASSERT_EQ(raw.Register().at(0), "0");
    WriteFixtureRecords(raw);
  }

  DataCopy data_;
  ServerThread server_{data_.Path()};
  ServerLink link_;
  ScriptedPrompts prompts_;
  RecordingProgramEnd end_;
  ResultList result_;
};

// Refused registrations still return 1, with the server's code as the only text. After link_
// unregisters, even NoOperation answers -3337.
TEST_F(LinkTest, RegistrationCodesReachTheWorkstation) {
  ServerLink other;
  other.SetPrompts(&prompts_);
  other.SetProgramEnd(&end_);
  ResultList result;
  std::string port = std::to_string(server_.Port());
  ASSERT_EQ(other.ConnectAndRegister("127.0.0.1", port, "P", "LIBRARIAN", "wrong", result), 1);
  EXPECT_EQ(Texts(result), Lines{"-3333"});
  ASSERT_EQ(other.ConnectAndRegister("127.0.0.1", port, "P", "READER", "pw", result), 1);
  EXPECT_EQ(Texts(result), Lines{"-3338"});
  EXPECT_TRUE(prompts_.Log().empty());  // error codes are answers, not broken exchanges

  EXPECT_EQ(link_.NoOperation(result_), 1);
  EXPECT_EQ(Texts(result_), Lines{"0"});
  EXPECT_EQ(link_.UnregisterClient("LIBRARIAN", result_), 1);
  EXPECT_EQ(link_.NoOperation(result_), 1);
  EXPECT_EQ(Texts(result_), Lines{"-3337"});
}

TEST_F(LinkTest, TextFilesSingleAndInGroups) {
  Lines lines;
  // The database name "test" in lower case still finds the file. A missing file returns 1 with no
  // lines.
  ASSERT_EQ(link_.GetTextResource(10, "test", "MENU.mnu", lines), 1);
  EXPECT_EQ(lines, (Lines{"a", "First entry", "b", "Second entry", "*****"}));
  std::vector<MenuEntry> menu = ReadMenuFile(lines);
  ASSERT_EQ(menu.size(), 2u);
  EXPECT_EQ(menu[1].text, "Second entry");

  ASSERT_EQ(link_.GetTextResource(10, "TEST", "missing.pft", lines), 1);
  EXPECT_TRUE(lines.empty());

  // Specs have the form type.database.name. The answer upper-cases them and drops the missing one,
  // and texts stays parallel to the remaining specs, with line breaks encoded.
  std::vector<std::string> specs = {"0..sysfile.txt", "10.TEST.none.mnu", "10.TEST.brief.pft"};
  std::vector<std::string> texts;
  ASSERT_EQ(link_.GetTextResources(specs, texts), 1);
  EXPECT_EQ(specs, (Lines{"0..SYSFILE.TXT", "10.TEST.BRIEF.PFT"}));  // the missing one dropped
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(DecodeLineBreaks(texts[0]), "System menu\r\nline two\r\n");
  EXPECT_TRUE(prompts_.Log().empty());
}

TEST_F(LinkTest, RecordsWrittenAndRewrittenThroughTheLink) {
  TDbRecord record;
  RecordInit(record);
  RecordAddField(record, 200, "^aLinked title");
  RecordAddField(record, 610, "linked");
  // After the first write, the record carries MFN 1 and "1" in entries[2]; each rewrite raises
  // that number, as the "2" below shows.
  ASSERT_EQ(link_.WriteRecord("TEST", 0, 1, record, result_), 1);
  EXPECT_EQ(RecordMfn(&record), 1);
  EXPECT_EQ(record.entries[2].text, "1");
  // The rebuilt record keeps its identity entry, so its fields stay in place.
  ASSERT_EQ(record.entries.size(), 6u);
  EXPECT_EQ(record.entries[3].value, kRecordIdentityTag);
  EXPECT_EQ(RecordFieldText(record, 1), "^aLinked title");
  EXPECT_EQ(RecordFieldText(record, 2), "linked");

  RecordSetField(record, 2, "changed");
  ASSERT_EQ(link_.WriteRecord("TEST", 0, 1, record, result_), 1);
  EXPECT_EQ(Texts(result_).at(0), "0");
  EXPECT_EQ(record.entries[2].text, "2");

  ASSERT_EQ(link_.DatabaseInfo("TEST", result_), 1);
  EXPECT_EQ(Texts(result_), (Lines{"1", "1"}));
  // The rewrite reindexes the record: the new term CHANGED finds it, and the old term LINKED finds
  // nothing.
  ASSERT_EQ(link_.SearchRecords("TEST", "K=CHANGED", 0, 0, "", result_), 1);
  EXPECT_EQ(Texts(result_), (Lines{"0", "1"}));
  ASSERT_EQ(link_.SearchRecords("TEST", "K=LINKED", 0, 0, "", result_), 1);
  EXPECT_EQ(Texts(result_), (Lines{"0", "0"}));

  // A copy still at version 1 is refused.
  TDbRecord stale = record;
  // Setting the number back to "1" makes the write conflict; the link returns 1, and the code -608
  // lands both in the result and in entries[0].
  stale.entries[2].text = "1";
  ASSERT_EQ(link_.WriteRecord("TEST", 0, 1, stale, result_), 1);
  EXPECT_EQ(Texts(result_), Lines{"-608"});
  EXPECT_EQ(stale.entries[0].text, "-608");
}

TEST_F(LinkTest, SearchTermsPostingsAndFormatsAsTheWorkstationReadsThem) {
  StoreFixture();
  // The pre-check of a print run: count 0, no format.
  ASSERT_EQ(link_.SearchRecords("TEST", "K=LOVE+K=WAR", 0, 0, "", result_), 1);
  EXPECT_EQ(Texts(result_), (Lines{"0", "3"}));
  // With a result format, one entry per hit with its MFN attached.
  ASSERT_EQ(link_.SearchRecords("TEST", "K=LOVE+K=WAR", 0, 1, "v200^a", result_), 1);
  EXPECT_EQ(Texts(result_), (Lines{"0", "3", "War and Peace", "Anna Karenina", "The Idiot"}));
  EXPECT_EQ(Values(result_), (std::vector<int32_t>{0, 0, 1, 2, 3}));

  // The first element "0" picks the listed MFNs 2 and 3. The second line is empty and carries 2,
  // the number of records formatted, and each text line carries its MFN.
  ASSERT_EQ(link_.FormatRecords("TEST", "v200^a", {"0", "2", "3"}, result_), 1);
  EXPECT_EQ(Texts(result_), (Lines{"0", "", "Anna Karenina", "The Idiot"}));
  EXPECT_EQ(Values(result_), (std::vector<int32_t>{0, 2, 2, 3}));
  // Marked records: the link sends "2" and the MFNs.
  ASSERT_EQ(link_.FormatRecords("TEST", "v610", {"2", "3", "1"}, result_), 1);
  EXPECT_EQ(Texts(result_), (Lines{"0", "", "love history", "war history"}));

  // Three terms from "K=" onward, each with its posting count as its value.
  ASSERT_EQ(link_.ReadTerms("TEST", "K=", 3, "*", result_), 1);
  EXPECT_EQ(Texts(result_), (Lines{"0", "K=HISTORY", "K=LOVE", "K=WAR"}));
  EXPECT_EQ(Values(result_), (std::vector<int32_t>{0, 2, 2, 1}));
  // Reading backward from K=LOVE continues past the "K=" terms into the "A=" ones.
  ASSERT_EQ(link_.ReadTermsBack("TEST", "K=LOVE", 5, std::nullopt, result_), 1);
  EXPECT_EQ(Texts(result_),
            (Lines{"0", "K=LOVE", "K=HISTORY", "A=ПУШКИН", "A=TOLSTOY", "A=EDITOR X"}));

  // K=LOVE posts MFNs 2 and 3.
  ASSERT_EQ(link_.ReadPostings("TEST", "K=LOVE", 1, 0, result_), 1);
  EXPECT_EQ(Texts(result_), (Lines{"0", "2", "3"}));

  TDbRecord virtualRecord;
  RecordInit(virtualRecord);
  RecordAddField(virtualRecord, 920, "key");
  // The record is formatted without being stored, and each '/' in the format starts a new answer
  // line.
  ASSERT_EQ(link_.FormatVirtualRecord("TEST", "'<'v920'>'/'second'", virtualRecord, result_), 1);
  EXPECT_EQ(Texts(result_), (Lines{"0", "<key>", "second"}));
  EXPECT_TRUE(prompts_.Log().empty());
}

}  // namespace
}  // namespace korva::server::test
