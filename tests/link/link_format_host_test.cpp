// The format language over the link: "@name" formats come from the server's
// database directory, and formats the client cannot finish go to the server
// with the record.
#include "link/link_format_host.h"

#include <gtest/gtest.h>

#include "format/engine.h"
#include "support/link_test.h"

namespace korva {
namespace {

using test::AnswerTo;
using test::FakeServer;
using test::Reply;
using test::Request;

// The fake server answers each request with code "L", which the first test expects for the named
// format, with one line of format text whose line breaks are encoded, and answers every other
// request with a status line "0" and one result line.
class LinkFormatHostTest : public test::FakeServerLinkTest {
 protected:
  LinkFormatHostTest()
      : FakeServerLinkTest([](const Request& r) {
          if (r.Code() == "L") return AnswerTo(r, {EncodeLineBreaks("'from the server: ',v200")});
          return AnswerTo(r, {"0", "formatted remotely"});
        }) {}
  void SetUp() override {
    RecordInit(record);
    record.entries[1].value = 3;
    // Field 200 holds "Title", which is what v200 in the served and sent formats refers to.
    RecordAddField(record, 200, "Title");
  }

  // The host must be declared before the engine because the engine is built on &host and members
  // are initialised in declaration order.
  LinkFormatHost host{link};
  FormatEngine engine{&host};
  TDbRecord record;
};

TEST_F(LinkFormatHostTest, NamedFormatFetchedFromDatabaseDirectory) {
  std::vector<std::string> lines;
  EXPECT_EQ(engine.FormatToLines(record, "IBIS", "@brief", lines), 0);
  ASSERT_FALSE(server.Requests().empty());
  EXPECT_EQ(server.Requests()[0].Code(), "L");
  // The fetch parameter carries the database and the format name without its "@".
  EXPECT_TRUE(server.Requests()[0].Params()[0].starts_with("10.IBIS.brief"));
  EXPECT_EQ(lines, std::vector<std::string>{"from the server: Title"});
}

TEST_F(LinkFormatHostTest, VirtualRecordFormattedOnServer) {
  std::vector<std::string> answer;
  // The result is 1 and the answer comes back whole, status line included.
  EXPECT_EQ(host.FormatVirtualRecord("IBIS", "!v200", record, answer), 1);
  EXPECT_EQ(answer, (std::vector<std::string>{"0", "formatted remotely"}));
  const Request& sent = server.Requests().back();
  EXPECT_EQ(sent.Code(), "G");
  EXPECT_EQ(sent.Params(),
            (std::vector<std::string>{"IBIS", "!v200", "-2", RecordAsOneLine(record)}));
}

TEST_F(LinkFormatHostTest, UnfinishedFormatFallsBackToServer) {
  std::vector<std::string> lines;
  // ref(3,v200) is a format the engine does not finish locally, so it goes out as a "G" request
  // whose format line starts with "!", and only the result line reaches the caller, not the status
  // "0".
  EXPECT_EQ(engine.FormatToLines(record, "IBIS", "ref(3,v200)", lines), 0);
  ASSERT_FALSE(server.Requests().empty());
  const Request& sent = server.Requests().back();
  EXPECT_EQ(sent.Code(), "G");
  EXPECT_EQ(sent.Line(11).substr(0, 1), "!");
  EXPECT_EQ(sent.Line(12), "-2");
  EXPECT_EQ(lines, std::vector<std::string>{"formatted remotely"});
}

TEST_F(LinkFormatHostTest, MissingFileIsNoText) {
  // An answer whose only line is empty yields std::nullopt rather than an empty text.
  server.SetScript([](const Request& r) { return AnswerTo(r, {""}); });
  EXPECT_EQ(host.GetTextResource("IBIS", "none.pft"), std::nullopt);
}

}  // namespace
}  // namespace korva
