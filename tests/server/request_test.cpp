#include <gtest/gtest.h>

#include "link/request_params.h"
#include "link/wire.h"
#include "server/answer.h"
#include "server/request.h"

namespace korva::server {
namespace {

std::string Content(std::string_view code, std::string_view params, std::string_view user = "U") {
  RequestHeader h{"P", std::string(code), "77", "5", "pw", std::string(user)};
  std::string packet = TcpPacket(code, FormatRequestHeader(h) + std::string(params));
  return packet.substr(packet.find('\n') + 1);
}

TEST(RequestContent, SplitsHeaderAndParameters) {
  std::optional<Request> r = ParseRequestContent(Content("K", "IBIS\nA=X$\n0\n1\nmfn"));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->command, "K");
  EXPECT_EQ(r->workstationCode, "P");
  EXPECT_EQ(r->headerCommand, "K");
  EXPECT_EQ(r->clientId, "77");
  EXPECT_EQ(r->sequenceNumber, "5");
  EXPECT_EQ(r->password, "pw");
  EXPECT_EQ(r->user, "U");
  EXPECT_FALSE(r->retry);
  EXPECT_EQ(r->params, (std::vector<std::string>{"IBIS", "A=X$", "0", "1", "mfn"}));
  EXPECT_EQ(r->Param(9), "");
}

TEST(RequestContent, ReadsARetriedBodyWithCrLf) {
  std::string body = RetryBody(FormatRequestHeader({"P", "O", "77", "5", "pw", "U"}) + "IBIS", "6");
  std::optional<Request> r = ParseRequestContent("O\n" + body);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->sequenceNumber, "6");
  EXPECT_TRUE(r->retry);
  EXPECT_EQ(r->params, std::vector<std::string>{"IBIS"});
}

TEST(RequestContent, KeepAliveHasNoParameters) {
  std::optional<Request> r = ParseRequestContent(Content("N", ""));
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->params.empty());
}

TEST(RequestContent, RejectsShortOrOddContent) {
  for (std::string_view bad : {"", "N", "N\nP\nN\n1\n1\npw\nU\n\n\n",
                               "NN\nP\nN\n1\n1\npw\nU\n\n\n\n", "\nP\nN\n1\n1\npw\nU\n\n\n\n"}) {
    EXPECT_FALSE(ParseRequestContent(bad)) << bad;
  }
}

TEST(ServerAnswer, LaidOutLinesMakeTheSameAnswerAsSingleLines) {
  // A list's records laid out in two blocks after the count, against the
  // same lines one by one: the same bytes, and the client reads them back.
  const std::vector<std::string> records = {"1#first", "2#", "3#third\x1f\x1ewith a break",
                                            "4#" + std::string(5000, 'x')};
  AnswerLines single{"0", "4"};
  for (const std::string& record : records) single.push_back(record);
  AnswerLines laidOut{"0", "4"};
  for (size_t from : {size_t{0}, size_t{3}}) {
    LaidOutLines block;
    for (size_t i = from; i < std::min(records.size(), from + 3); ++i) {
      block.Current() += records[i];
      block.EndLine();
    }
    laidOut.AppendLaidOut(std::move(block));
  }
  laidOut.AppendLaidOut(LaidOutLines{});  // an empty batch adds nothing
  EXPECT_EQ(laidOut.size(), 6u);
  const std::string answer = BuildServerAnswer("G", "77", "5", laidOut);
  EXPECT_EQ(answer, BuildServerAnswer("G", "77", "5", single));
  CheckedAnswer read = CheckAnswer(answer, false, "77", "5");
  ASSERT_EQ(read.linkState, kLinkValid);
  EXPECT_EQ(read.lines.Texts(), (std::vector<std::string>{"0", "4", records[0], records[1],
                                                          records[2], records[3]}));

  // A handler that ends in an error answers its code alone: what it had
  // laid out goes with the lines.
  laidOut.assign(1, "-140");
  EXPECT_EQ(laidOut.size(), 1u);
  EXPECT_EQ(BuildServerAnswer("G", "77", "5", laidOut),
            BuildServerAnswer("G", "77", "5", AnswerLines{"-140"}));
}

TEST(RequestReader, AssemblesAPacketFromFragments) {
  std::string packet = TcpPacket("N", FormatRequestHeader({"P", "N", "1", "1", "", "U"}));
  RequestReader reader;
  for (char c : packet) reader.Feed(std::string_view(&c, 1));
  ASSERT_EQ(reader.CurrentState(), RequestReader::State::kComplete);
  EXPECT_EQ(reader.Content(), packet.substr(packet.find('\n') + 1));
  // Bytes after the packet do not disturb it.
  EXPECT_EQ(reader.Feed("junk"), RequestReader::State::kComplete);
}

TEST(RequestReader, RefusesBadLengthLines) {
  struct Case {
    std::string bytes;
    RequestReader::State state;
  };
  const Case cases[] = {
      {"12x\n", RequestReader::State::kMalformed},
      {"\n", RequestReader::State::kMalformed},
      {"-5\n", RequestReader::State::kMalformed},
      {"1\r\r\n", RequestReader::State::kMalformed},
      {"1025\n", RequestReader::State::kTooLarge},
      {"99999999999999999999\n", RequestReader::State::kTooLarge},
      {"5\r\nabcde", RequestReader::State::kComplete},
      {"5\nabc", RequestReader::State::kNeedMore},
  };
  for (const Case& c : cases) {
    RequestReader reader(1024);
    EXPECT_EQ(reader.Feed(c.bytes), c.state) << c.bytes;
  }
}

TEST(RequestReader, ShortContentAtCloseIsMalformed) {
  RequestReader reader;
  reader.Feed("10\nabc");
  EXPECT_EQ(reader.Finish(), RequestReader::State::kMalformed);
}

}  // namespace
}  // namespace korva::server
