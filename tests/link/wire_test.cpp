// The protocol's byte layout: packets, the abort request, and the checks a
// received answer goes through. Answers are built by hand here so that a
// fault shared by the builder and the checker cannot hide.
#include "link/wire.h"

#include <gtest/gtest.h>

#include "link/request_params.h"

namespace korva {
namespace {

using Lines = std::vector<std::string>;

RequestHeader Header(std::string code, std::string seq = "7") {
  return {"P", std::move(code), "123456", std::move(seq), "secret", "ivanov"};
}

TEST(RequestFraming, TcpPacketOfKeepAlive) {
  std::string body = FormatRequestHeader(Header("N"));
  EXPECT_EQ(body, "P\nN\n123456\n7\nsecret\nivanov\n\n\n\n");
  std::string content = "N\nP\nN\n123456\n7\nsecret\nivanov\n\n\n\n";
  EXPECT_EQ(TcpPacket("N", body), std::to_string(content.size()) + "\n" + content);
}

TEST(RequestFraming, HttpPacketCountsContentBytes) {
  std::string packet =
      HttpPacket("O", "P\nO\n1\n2\npw\nu\n\n\n\nIBIS", "/cgi-bin/wwwkorva.exe", "db.example", "80");
  std::string content = "O\nP\nO\n1\n2\npw\nu\n\n\n\nIBIS\r\nKORVA_END_REQUEST";
  EXPECT_EQ(packet,
            "POST /cgi-bin/wwwkorva.exe HTTP/1.1\r\n"
            "User-Agent: Telmo/Korva64\r\n"
            "Host: db.example:80\r\n"
            "Accept: *.*\r\n"
            "Content-length: " +
                std::to_string(content.size()) + "\r\n\r\n" + content);
}

TEST(RequestFraming, HttpFormByFlagOrPort80) {
  EXPECT_TRUE(UsesHttpForm(true, "6666"));
  EXPECT_TRUE(UsesHttpForm(false, "80"));
  EXPECT_FALSE(UsesHttpForm(false, "8080"));
  EXPECT_FALSE(UsesHttpForm(false, " 80"));
}

TEST(RequestFraming, PortFallsBackTo6666) {
  EXPECT_EQ(PortNumber("6667"), 6667);
  EXPECT_EQ(PortNumber(""), 6666);
  EXPECT_EQ(PortNumber("66x"), 6666);
  EXPECT_EQ(PortNumber("+-1"), 6666);
}

TEST(RequestFraming, StopRequestCarriesAbortedCommandAndClickFlag) {
  std::string first = StopRequest(Header("K"), false);
  std::string content = "K\nP\n4\n123456\n7\nsecret\nivanov\n\n\n\n\n0";
  EXPECT_EQ(first, std::to_string(content.size()) + "\n" + content);
  std::string second = StopRequest(Header("K"), true);
  EXPECT_EQ(second.substr(second.size() - 2), "\n1");
}

// An answer as a server would write it, with a length line computed by hand.
std::string Answer(const std::vector<std::string>& lines, bool withLength = true) {
  std::vector<std::string> copy = lines;
  std::string text;
  copy[3].clear();
  for (const std::string& line : copy) text += line + "\r\n";
  if (withLength) copy[3] = std::to_string(text.size());
  std::string out;
  for (const std::string& line : copy) out += line + "\r\n";
  return out;
}

std::vector<std::string> HeaderLines(std::string seq = "7") {
  return {"K", "123456", std::move(seq), "", "", "", "", "", "", ""};
}

TEST(AnswerCheck, ExactlyTenLinesGiveNoDataLines) {
  CheckedAnswer answer = CheckAnswer(Answer(HeaderLines()), false, "123456", "7");
  EXPECT_EQ(answer.linkState, 1);
  EXPECT_FALSE(answer.error);
  EXPECT_TRUE(answer.lines.Texts().empty());
}

TEST(AnswerCheck, DataLinesFollowTheHeader) {
  std::vector<std::string> lines = HeaderLines();
  lines.insert(lines.end(), {"0", "3", "15#first"});
  CheckedAnswer answer = CheckAnswer(Answer(lines), false, "123456", "7");
  ASSERT_EQ(answer.linkState, 1);
  EXPECT_EQ(answer.lines.Texts(), (std::vector<std::string>{"0", "3", "15#first"}));
}

TEST(AnswerCheck, RejectedHeaders) {
  struct Case {
    const char* name;
    std::string received;
  };
  std::vector<std::string> nine = HeaderLines();
  nine.pop_back();
  std::vector<std::string> otherClient = HeaderLines();
  otherClient[1] = "654321";
  std::string nineText;
  for (const std::string& line : nine) nineText += line + "\r\n";
  const Case cases[] = {
      {"stale sequence number", Answer(HeaderLines("6"))},
      {"other client", Answer(otherClient)},
      {"nine lines", nineText},
      {"nothing", ""},
  };
  for (const Case& c : cases) {
    CheckedAnswer answer = CheckAnswer(c.received, false, "123456", "7");
    EXPECT_EQ(answer.linkState, 2) << c.name;
    EXPECT_EQ(answer.lines.Texts(), Lines{"-2222"}) << c.name;
    EXPECT_TRUE(answer.error && answer.badAnswer && answer.headerMismatch) << c.name;
  }
}

TEST(AnswerCheck, LengthLine) {
  std::vector<std::string> lines = HeaderLines();
  lines.push_back("0");
  lines.push_back("payload");
  std::string good = Answer(lines);

  std::string zero = Answer(lines, false);
  zero.replace(zero.find("7\r\n\r\n") + 3, 0, "0");  // line 3 := "0"
  CheckedAnswer rejected = CheckAnswer(zero, false, "123456", "7");
  EXPECT_EQ(rejected.linkState, 2);
  EXPECT_EQ(rejected.lines.Texts(), Lines{"-1112"});
  EXPECT_TRUE(rejected.badAnswer);
  EXPECT_FALSE(rejected.headerMismatch);

  CheckedAnswer unchecked = CheckAnswer(Answer(lines, false), false, "123456", "7");
  EXPECT_EQ(unchecked.linkState, 1);

  CheckedAnswer checked = CheckAnswer(good, false, "123456", "7");
  EXPECT_EQ(checked.linkState, 1);
  EXPECT_EQ(checked.lines.Texts(), (std::vector<std::string>{"0", "payload"}));

  // One byte lost on the way.
  std::string truncated = good.substr(0, good.size() - 3) + "\r\n";
  EXPECT_EQ(CheckAnswer(truncated, false, "123456", "7").lines.Texts(), Lines{"-1112"});
}

TEST(AnswerCheck, BinaryPartIsSeparatedAndCounted) {
  std::string binary("\x00\x01\r\nKORVA", 9);
  std::vector<std::string> data = {"0", "image"};
  std::string wire = BuildAnswer(HeaderLines(), data, binary);
  CheckedAnswer answer = CheckAnswer(wire, false, "123456", "7");
  ASSERT_EQ(answer.linkState, 1) << answer.lines.Texts()[0];
  EXPECT_EQ(answer.binary, binary);
  EXPECT_EQ(answer.lines.Texts(), data);

  // The same answer without the marker does not pass the length check.
  std::string noMarker = wire;
  noMarker.erase(noMarker.find("KORVA_BINARY_DATA"), 17);
  EXPECT_EQ(CheckAnswer(noMarker, false, "123456", "7").lines.Texts(), Lines{"-1112"});
}

TEST(AnswerCheck, HttpWrapping) {
  std::vector<std::string> data = {"0", "x"};
  std::string tcp = BuildAnswer(HeaderLines(), data);
  // The bare "HTTP/1.0" line and a full status line both end up removed: one
  // by name, the other with the lines before the start marker.
  for (std::string status : {"", "200 OK"}) {
    std::string http = HttpAnswer(tcp, status);
    CheckedAnswer answer = CheckAnswer(http, true, "123456", "7");
    ASSERT_EQ(answer.linkState, 1) << status;
    EXPECT_EQ(answer.lines.Texts(), data) << status;
  }
  // Unchecked length: the wrapping goes all the same.
  std::string raw = "HTTP/1.0\r\nkorva_start_request\r\n" + Answer(HeaderLines(), false) +
                    "0\r\nKORVA_END_REQUEST trailing";
  CheckedAnswer answer = CheckAnswer(raw, true, "123456", "7");
  ASSERT_EQ(answer.linkState, 1);
  EXPECT_EQ(answer.lines.Texts(), std::vector<std::string>{"0"});
}

TEST(AnswerCheck, GatewayDataLinesLikeTheWrappingStay) {
  // The wrapping is stripped once, before the header: data lines that look
  // like it are data.
  Lines data = {"0", "korva_start_request", "HTTP/1.0", "x"};
  CheckedAnswer answer =
      CheckAnswer(HttpAnswer(BuildAnswer(HeaderLines(), data)), true, "123456", "7");
  ASSERT_EQ(answer.linkState, 1);
  EXPECT_EQ(answer.lines.Texts(), data);
}

TEST(AnswerCheck, GatewayStatusLineWithoutStartMarker) {
  // Without a start marker only a bare "HTTP/1.0" line 0 is wrapping; a
  // full status line stays and the header does not match.
  std::string tcp = BuildAnswer(HeaderLines(), {"0"});
  EXPECT_EQ(CheckAnswer("HTTP/1.0\r\n" + tcp, true, "123456", "7").lines.Texts(), Lines{"0"});
  EXPECT_EQ(CheckAnswer("HTTP/1.0 200 OK\r\n" + tcp, true, "123456", "7").lines.Texts(),
            Lines{"-2222"});
  // With one, everything up to it goes.
  EXPECT_EQ(CheckAnswer("HTTP/1.0\r\na\r\nKORVA_START_REQUEST\r\n" + tcp, true, "123456", "7")
                .lines.Texts(),
            Lines{"0"});
}

TEST(AnswerCheck, HttpBinaryShorterThanEndMarker) {
  std::string received = "x\r\nKORVA_BINARY_DATAabc";
  CheckedAnswer answer = CheckAnswer(received, true, "1", "1");
  EXPECT_TRUE(answer.binary.empty());
  EXPECT_EQ(answer.linkState, 2);
}

TEST(AnswerCheck, TcpAnswerKeepsHttpLookalikes) {
  // Without the gateway flag (port "80" alone) nothing is stripped.
  std::string http = HttpAnswer(BuildAnswer(HeaderLines(), {"0"}));
  EXPECT_EQ(CheckAnswer(http, false, "123456", "7").linkState, 2);
}

TEST(AnswerCheck, LargeAnswerInManyLines) {
  std::vector<std::string> data;
  for (int i = 0; i < 20000; ++i) data.push_back(std::to_string(i) + "#line " + std::to_string(i));
  std::string wire = BuildAnswer(HeaderLines(), data);
  ASSERT_GT(wire.size(), 64000u);
  CheckedAnswer answer = CheckAnswer(wire, false, "123456", "7");
  ASSERT_EQ(answer.linkState, 1);
  EXPECT_EQ(answer.lines.Texts(), data);

  // The same with a binary part, directly and through the gateway: the
  // markers lie far beyond the first blocks searched.
  std::string binary = "\x89PNG\r\n" + std::string(70000, '\x7f');
  std::string withBinary = BuildAnswer(HeaderLines(), data, binary);
  for (bool web : {false, true}) {
    CheckedAnswer checked =
        CheckAnswer(web ? HttpAnswer(withBinary) : withBinary, web, "123456", "7");
    ASSERT_EQ(checked.linkState, 1) << web;
    EXPECT_EQ(checked.lines.Texts(), data) << web;
    EXPECT_EQ(checked.binary, binary) << web;
  }
}

TEST(AnswerCheck, RoomForTheAnnouncedLengthIsMadeOnceTheHeaderHasCome) {
  std::vector<std::string> data(2000, std::string(100, 'x'));
  const std::string wire = BuildAnswer(HeaderLines(), data);
  const std::string binaryWire = BuildAnswer(HeaderLines(), {"0"}, std::string(50000, 'b'));
  struct Case {
    std::string whole;
    bool webServer;
  };
  // Through the gateway the answer comes after the start marker's line.
  const Case cases[] = {{wire, false},
                        {binaryWire, false},
                        {HttpAnswer(wire), true},
                        {HttpAnswer(binaryWire, ""), true}};
  // The room made is the whole answer, binary part and wrapping included;
  // before the length line has ended nothing is reserved.
  for (const Case& c : cases) {
    const std::string& whole = c.whole;
    size_t lengthLineEnd = c.webServer ? whole.find(kStartMarker) : 0;  // the length line's LF
    for (int line = 0; line < (c.webServer ? 5 : 4); ++line)
      lengthLineEnd = whole.find('\n', lengthLineEnd + (line > 0 || c.webServer));
    for (size_t cut : {size_t{5}, lengthLineEnd, lengthLineEnd + 1, size_t{4096}}) {
      std::string received = whole.substr(0, cut);
      ReserveAnnouncedAnswer(received, c.webServer);
      if (cut <= lengthLineEnd)
        EXPECT_LT(received.capacity(), whole.size()) << cut << " " << c.webServer;
      else
        EXPECT_GE(received.capacity(), whole.size()) << cut << " " << c.webServer;
      EXPECT_EQ(received, whole.substr(0, cut));
    }
  }
  // A length line that is no number, or a length past the limit, is not
  // believed; nor is a gateway's answer without its start marker.
  for (std::string length :
       std::vector<std::string>{"12x4", "-5", "", std::to_string(kLargestReservedAnswer + 1)}) {
    std::string received = "G\r\n123456\r\n7\r\n" + length + "\r\n\r\n";
    const size_t before = received.capacity();
    ReserveAnnouncedAnswer(received);
    EXPECT_EQ(received.capacity(), before) << length;
  }
  std::string unmarked = "HTTP/1.0\r\n" + wire.substr(0, 200);
  const size_t before = unmarked.capacity();
  ReserveAnnouncedAnswer(unmarked, true);
  EXPECT_EQ(unmarked.capacity(), before);
}

}  // namespace
// The answer list keeps one buffer: lines are offsets into it, so copies
// stay valid on their own and narrowing a line moves no bytes.
TEST(AnswerList, LinesOfOneBuffer) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
      {"a\n\nb\n", {"a", "", "b"}},
      {"only", {"only"}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ResultList::FromText(c.text).Texts(), c.lines) << c.text;
}

TEST(AnswerList, NarrowingAndReplacingLines) {
  ResultList list = ResultList::FromText("0\r\n12#first\r\n7#second\r\n");
  ResultList copy = list;
  SplitLinesAtHash(list, 1);
  EXPECT_EQ(list.Texts(), (std::vector<std::string>{"0", "first", "second"}));
  EXPECT_EQ(list[1].value, 12);
  EXPECT_EQ(list[2].value, 7);
  // A text from another line of the same buffer, then one from outside.
  list.SetText(0, list[2].text);
  list.SetText(2, "new");
  list.Erase(1);
  EXPECT_EQ(list.Texts(), (std::vector<std::string>{"second", "new"}));
  EXPECT_EQ(list[1].value, 7);
  // The copy taken before is untouched, and survives the original.
  list.Clear();
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(copy.Texts(), (std::vector<std::string>{"0", "12#first", "7#second"}));
  std::vector<int32_t> values;
  for (const ResultLine& line : copy) values.push_back(line.value);
  EXPECT_EQ(values, (std::vector<int32_t>{0, 0, 0}));
}

}  // namespace korva
