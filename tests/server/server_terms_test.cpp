// Dictionary, search and formatting through korva-server over sockets.
#include <gtest/gtest.h>

#include "link/request_params.h"
#include "link/wire.h"
#include "server_harness.h"

namespace korva::server::test {
namespace {

using Lines = std::vector<std::string>;

class CatalogueTest : public StoreServerTest {
 protected:
  void SetUp() override {
    StoreServerTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    WriteFixtureRecords(*client_);
  }
  Lines Search(const std::string& expression, const std::string& count = "0",
               const std::string& first = "0", const std::string& format = "") {
    return client_->Send("K", {"TEST", expression, count, first, format});
  }
};

INSTANTIATE_TEST_SUITE_P(Stores, CatalogueTest,
                         ::testing::Values(StoreKind::kEmbedded, StoreKind::kPostgres),
                         StoreKindName);

TEST_P(CatalogueTest, SearchExpressionsFindTheRecords) {
  struct Case {
    const char* expression;
    const char* hits;
  };
  const Case cases[] = {
      {"A=TOLSTOY", "2"},
      {"a=tolstoy", "2"},  // terms are upper-cased as the dictionary is
      {"K=LOVE", "2"},
      {"K=LOVE*K=HISTORY", "1"},
      {"K=LOVE^K=HISTORY", "1"},
      {"K=LOVE+K=WAR", "3"},
      {"(K=LOVE+K=WAR)^A=TOLSTOY", "1"},
      {"A=TOL$", "2"},
      {"\"T=WAR AND PEACE\"", "1"},
      {"T=war and peace", "1"},
      {"A=пушкин", "1"},  // Cyrillic upper-cased too
      {"K=РОМАН", "1"},
      {"\"A=EDITOR X\"", "1"},  // a second occurrence is indexed
      {"T=NOTHING", "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(Search(c.expression), (Lines{"0", c.hits})) << c.expression;
  EXPECT_EQ(Search("(K=LOVE"), Lines{"-300"});
  EXPECT_EQ(Search("K=LOVE*"), Lines{"-300"});
}

TEST_P(CatalogueTest, SearchListsHitsFromFirstWithTheFormat) {
  // Hits in MFN order; a format gives one line per hit, MFN "#" output.
  EXPECT_EQ(Search("K=LOVE+K=WAR", "0", "1", "mfn"),
            (Lines{"0", "3", "1#0000000001", "2#0000000002", "3#0000000003"}));
  EXPECT_EQ(Search("K=LOVE+K=WAR", "1", "2", "v200^a"), (Lines{"0", "3", "2#Anna Karenina"}));
  EXPECT_EQ(Search("K=LOVE+K=WAR", "0", "3", "v200^a"), (Lines{"0", "3", "3#The Idiot"}));
  EXPECT_EQ(Search("K=LOVE+K=WAR", "0", "9", "v200^a"), (Lines{"0", "3"}));
  // Without a format the MFNs alone; a multi-line output travels encoded.
  EXPECT_EQ(Search("K=LOVE", "0", "1"), (Lines{"0", "2", "2", "3"}));
  EXPECT_EQ(Search("K=WAR", "0", "1", "v200^a/v700^a"),
            (Lines{"0", "1", "1#War and Peace\x1f\x1eTolstoy"}));
  // An empty line inside stays; a break at the end starts no further line.
  EXPECT_EQ(Search("K=WAR", "0", "1", "v200^a/#v700^a/"),
            (Lines{"0", "1", "1#War and Peace\x1f\x1e\x1f\x1eTolstoy"}));
  // What the workstation reads: hits split at "#".
  ResultList hits = ResultList::FromLines(Search("A=TOLSTOY", "0", "1", "mfn"));
  SplitLinesAtHash(hits, 2);
  ASSERT_EQ(hits.size(), 4u);
  EXPECT_EQ(hits[3].value, 2);
  EXPECT_EQ(hits[3].text, "0000000002");
}

TEST_P(CatalogueTest, DictionaryWalksForwardAndBackward) {
  EXPECT_EQ(client_->Send("H", {"TEST", "A=", "3"}),
            (Lines{"0", "1#A=DOSTOEVSKY", "1#A=EDITOR X", "2#A=TOLSTOY"}));
  EXPECT_EQ(client_->Send("H", {"TEST", "a=e", "2", "*"}),
            (Lines{"0", "1#A=EDITOR X", "2#A=TOLSTOY"}));
  // Past the last term of the dictionary fewer lines come back.
  Lines tail = client_->Send("H", {"TEST", "T=", "10"});
  EXPECT_EQ(tail, (Lines{"0", "1#T=ANNA KARENINA", "1#T=THE IDIOT", "1#T=WAR AND PEACE",
                         "1#T=ДУБРОВСКИЙ"}));
  EXPECT_EQ(client_->Send("H", {"TEST", "\xd0\xaf", "5"}), Lines{"0"});
  // Backward: from the start term down, nearest first, and off the start.
  EXPECT_EQ(client_->Send("P", {"TEST", "A=F", "5"}),
            (Lines{"0", "1#A=EDITOR X", "1#A=DOSTOEVSKY"}));
  EXPECT_EQ(client_->Send("P", {"TEST", "K=" + std::string(255, '\xff'), "2", "*"}),
            (Lines{"0", "1#K=РОМАН", "1#K=WAR"}));
  EXPECT_EQ(client_->Send("H", {"TEST", "A=", "x"}), Lines{"-2"});
  EXPECT_EQ(client_->Send("H", {"NOSUCH", "A=", "1"}), Lines{"-140"});
}

TEST_P(CatalogueTest, TermWithResultFormatCarriesTheFirstRecordsOutput) {
  Lines answer = client_->Send("H", {"TEST", "A=TOLSTOY", "1", "v200^a"});
  ASSERT_EQ(answer.size(), 2u);
  EXPECT_EQ(SplitLines(DecodeLineBreaks(answer[1])), (Lines{"2#A=TOLSTOY", "1", "War and Peace"}));
}

TEST_P(CatalogueTest, PostingsOfATerm) {
  EXPECT_EQ(client_->Send("I", {"TEST", "1", "0", "", "K=HISTORY"}),
            (Lines{"0", "1#610#1#2", "3#610#1#2"}));
  EXPECT_EQ(client_->Send("I", {"TEST", "2", "1", "", "k=history"}), (Lines{"0", "3#610#1#2"}));
  EXPECT_EQ(client_->Send("I", {"TEST", "1", "0", "", "A=EDITOR X"}), (Lines{"0", "4#700#2#1"}));
  EXPECT_EQ(client_->Send("I", {"TEST", "1", "0", "", "K=NONE"}), Lines{"0"});
  // The workstation's count-0 reading keeps the MFNs.
  ResultList postings =
      ResultList::FromLines(client_->Send("I", {"TEST", "1", "0", "", "K=HISTORY"}));
  CutPostingLines(postings);
  EXPECT_EQ(postings.Texts(), (Lines{"0", "1", "3"}));
}

TEST_P(CatalogueTest, DictionaryFollowsRewrites) {
  Lines stored = client_->Send("D", {"TEST", "0", "1", NewRecordLine({{610, "renamed"}}, 2, 1)});
  ASSERT_EQ(stored.at(0), "0");
  EXPECT_EQ(Search("K=LOVE"), (Lines{"0", "1"}));
  EXPECT_EQ(Search("K=RENAMED"), (Lines{"0", "1"}));
  EXPECT_EQ(Search("A=TOLSTOY"), (Lines{"0", "1"}));
}

TEST_P(CatalogueTest, FormatsSelectedRecords) {
  // A range: "0", first, last; "0 0" is every record.
  EXPECT_EQ(client_->Send("G", {"TEST", "v200^a", "0", "2", "3"}),
            (Lines{"0", "2", "2#Anna Karenina", "3#The Idiot"}));
  EXPECT_EQ(client_->Send("G", {"TEST", "mfn(3)", "0", "0", "0"}),
            (Lines{"0", "4", "1#001", "2#002", "3#003", "4#004"}));
  // A list: the count line is not read, every further line is an MFN.
  EXPECT_EQ(client_->Send("G", {"TEST", "@brief", "2", "4", "1", "99"}),
            (Lines{"0", "2", "4#Дубровский / ПушкинEditor X", "1#War and Peace / Tolstoy"}));
  // The list as the workstation builds it from a search with "mfn".
  EXPECT_EQ(client_->Send("G", {"TEST", "v610", "2", "0000000003"}),
            (Lines{"0", "1", "3#love history"}));
  EXPECT_EQ(client_->Send("G", {"NOSUCH", "v200", "0", "0", "0"}), Lines{"-140"});
}

TEST_P(CatalogueTest, FormatsAVirtualRecord) {
  TDbRecord record;
  RecordInit(record);
  RecordAddField(record, 920, "12345");
  RecordAddField(record, 200, "^aOne^eTwo");
  Lines answer =
      client_->Send("G", {"TEST", "v920/v200^a,' : 'v200^e", "-2", RecordAsOneLine(record)});
  EXPECT_EQ(answer, (Lines{"0", "12345", "One : Two"}));
  // A format error answers its code alone.
  answer = client_->Send("G", {"TEST", "v920(", "-2", RecordAsOneLine(record)});
  ASSERT_EQ(answer.size(), 1u);
  EXPECT_NE(answer[0], "0");
}

}  // namespace
}  // namespace korva::server::test

namespace korva::server::test {
namespace {

TEST_P(CatalogueTest, FunctionLibraryRunsOnTheServerWithoutLeakingBetweenRequests) {
  TDbRecord record;
  RecordInit(record);
  const std::string line = RecordAsOneLine(record);
  auto format = [&](const std::string& text) {
    return client_->Send("G", {"TEST", text, "-2", line});
  };
  EXPECT_EQ(format("&uf('G0#abc123')"), (Lines{"0", "abc"}));
  EXPECT_EQ(format("&uf('+7W1#kept'),&uf('+7R1')"), (Lines{"0", "kept"}));
  // The next request, perhaps from another client, starts afresh.
  EXPECT_EQ(format("'['&uf('+7R1')']'"), (Lines{"0", "[]"}));
  // Selectors with no server-side meaning here end the format with 999.
  EXPECT_EQ(format("&uf('Dxyz')"), Lines{"999"});
}

}  // namespace
}  // namespace korva::server::test
