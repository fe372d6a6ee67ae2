// The exchange over real sockets against scripted servers on 127.0.0.1:
// blocks, broken answers and the retry policy, HTTP, refused connections,
// the abort button, the busy marker and the keep-alive.
#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTest>
#include <QTimer>

#include "link/wait_view.h"
#include "support/instant_server.h"
#include "support/link_test.h"

namespace korva {
namespace {

using test::AnswerTo;
using test::FakeServer;
using test::Reply;
using test::Request;

const std::string kNoAnswer = "Сервер КОРВА64 не отвечает. Следует повторить обращение к серверу?";
const std::string kAborted = "Обращение к серверу КОРВА64 прервано. Повторить?";
std::string ReceiveError(const std::string& code) {
  return "Произошла ошибка при получении данных от сервера (" + code +
         "). Следует повторить обращение к серверу?";
}

class ExchangeTest : public test::LinkTest {
 protected:
  ResultList result;
};

TEST_F(ExchangeTest, AnswerInManyBlocksStaysWhole) {
  std::vector<std::string> data = {"0"};
  for (int i = 0; i < 6000; ++i)
    data.push_back(std::to_string(i) + "#term number " + std::to_string(i));
  FakeServer server([&](const Request& r) {
    Reply reply = AnswerTo(r, data);
    reply.chunk = 7001;
    return reply;
  });
  Use(server);
  ASSERT_EQ(link.DatabaseInfo("IBIS", result), 1);
  ASSERT_GT(server.Requests().size(), 0u);
  EXPECT_EQ(result.Texts(), data);
  EXPECT_EQ(link.BusyMarker(), 1);
  EXPECT_TRUE(prompts.Log().empty());
}

TEST_F(ExchangeTest, HeaderOnlyAnswerAndUncheckedLength) {
  FakeServer server([](const Request& r) {
    std::string answer;
    for (const std::string& line : AnswerHeader(r.Code(), r.ClientId(), r.Sequence()))
      answer += line + "\r\n";  // length line left empty
    return Reply{answer};
  });
  Use(server);
  EXPECT_EQ(link.NoOperation(result), 1);
  EXPECT_TRUE(result.empty());
}

TEST_F(ExchangeTest, StaleSequenceNumberIsReportedAtOnce) {
  FakeServer server([](const Request& r) {
    int previous = std::stoi(r.Sequence()) - 1;
    return Reply{
        BuildAnswer(AnswerHeader(r.Code(), r.ClientId(), std::to_string(previous)), {"0"})};
  });
  Use(server);
  link.SetHost("127.0.0.1");
  EXPECT_EQ(link.DatabaseInfo("IBIS", result), 2);
  EXPECT_EQ(server.Commands().size(), 1u);
  EXPECT_EQ(prompts.Questions(), std::vector<std::string>{ReceiveError("-2222")});
  EXPECT_EQ(end.Calls(), 1);
  EXPECT_EQ(link.Host(), "");  // given up
  EXPECT_EQ(result.Texts(), std::vector<std::string>{"-2222"});
}

TEST_F(ExchangeTest, WrongLengthIsRetriedSilentlyThenAsked) {
  int broken = 100;
  FakeServer server([&](const Request& r) {
    Reply reply = AnswerTo(r, {"0", "data"});
    if (broken-- > 0) reply.bytes.insert(reply.bytes.size() - 2, "!");
    return reply;
  });
  Use(server);
  prompts.SetNextAnswer(true);   // one more attempt after the first report...
  prompts.SetNextAnswer(false);  // ...and give up after the second
  EXPECT_EQ(link.DatabaseInfo("IBIS", result), 2);

  // Four silent retries, the fifth failure asked about; twice.
  std::vector<Request> sent = server.Commands();
  ASSERT_EQ(sent.size(), 10u);
  EXPECT_EQ(prompts.Questions(),
            (std::vector<std::string>{ReceiveError("-1112"), ReceiveError("-1112")}));
  EXPECT_EQ(end.Calls(), 1);

  // Every attempt carries the next sequence number; retries are marked.
  for (size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(sent[i].Sequence(), std::to_string(i + 1));
    EXPECT_EQ(sent[i].Line(9), i == 0 ? "" : "1");
    EXPECT_EQ(sent[i].Code(), "O");
    EXPECT_EQ(sent[i].Params(), std::vector<std::string>{"IBIS"});
  }
  EXPECT_EQ(sent[0].content.find('\r'), std::string::npos);
  EXPECT_NE(sent[1].content.find("\r\n1\r\nIBIS\r\n"), std::string::npos);
}

TEST_F(ExchangeTest, RetryCanSucceed) {
  int broken = 1;
  FakeServer server([&](const Request& r) {
    Reply reply = AnswerTo(r, {"0", "data"});
    if (broken-- > 0) reply.bytes.erase(reply.bytes.size() - 3, 1);
    return reply;
  });
  Use(server);
  EXPECT_EQ(link.DatabaseInfo("IBIS", result), 1);
  EXPECT_EQ(result.Texts(), (std::vector<std::string>{"0", "data"}));
  EXPECT_EQ(server.Commands().size(), 2u);
  EXPECT_TRUE(prompts.Log().empty());
  EXPECT_FALSE(link.BadAnswerFlag());
}

TEST_F(ExchangeTest, BinaryPart) {
  std::string binary("\x89PNG\r\n\x1a\n\0\0payload", 18);
  FakeServer server([&](const Request& r) {
    return Reply{BuildAnswer(AnswerHeader(r.Code(), r.ClientId(), r.Sequence()), {"0"}, binary)};
  });
  Use(server);
  EXPECT_EQ(link.DatabaseInfo("IBIS", result), 1);
  EXPECT_EQ(link.BinaryPart(), binary);
  EXPECT_EQ(result.Texts(), std::vector<std::string>{"0"});
}

TEST_F(ExchangeTest, HttpGateway) {
  // Status line exact or full; the gateway may keep the connection open,
  // the end marker ends the answer.
  for (std::string status : {"", "200 OK"}) {
    for (bool close : {true, false}) {
      FakeServer server([&](const Request& r) {
        return Reply{HttpAnswer(AnswerTo(r, {"0", "via gateway"}).bytes, status), 0, close};
      });
      Use(server);
      link.SetWebServer(true);
      link.SetGatewayPath("/cgi/korva");
      EXPECT_EQ(link.DatabaseInfo("IBIS", result), 1) << status << close;
      EXPECT_EQ(result.Texts(), (std::vector<std::string>{"0", "via gateway"}));
      ASSERT_EQ(server.Requests().size(), 1u);
      EXPECT_TRUE(server.Requests()[0].raw.starts_with("POST /cgi/korva HTTP/1.1\r\n"));
      EXPECT_EQ(server.Requests()[0].Params(), std::vector<std::string>{"IBIS"});
    }
  }
}

TEST_F(ExchangeTest, Port80WithoutGatewayFlagSendsHttpReadsTcp) {
  FakeServer server([](const Request& r) { return AnswerTo(r, {"0", "plain"}); }, 80);
  if (!server.Listening()) GTEST_SKIP() << "port 80 is not available here";
  link.SetHost("127.0.0.1");
  link.SetPort("80");
  EXPECT_EQ(link.DatabaseInfo("IBIS", result), 1);
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_TRUE(server.Requests()[0].http);
  EXPECT_NE(server.Requests()[0].raw.find("Host: 127.0.0.1:80\r\n"), std::string::npos);
  EXPECT_EQ(result.Texts(), (std::vector<std::string>{"0", "plain"}));
}

// A request larger than the socket's buffers is sent partly in the first
// moments and the rest after the exchange has moved to the event loop; the
// server must get it whole, once.
TEST_F(ExchangeTest, ALargeRequestArrivesWholeWhenTheAnswerTakesLonger) {
  FakeServer server([](const Request& r) { return AnswerTo(r, {"0", "taken"}); });
  Use(server);
  std::string big(24 << 20, 'a');
  for (size_t i = 0; i < big.size(); i += 4096) big[i] = static_cast<char>('b' + i / 4096 % 20);
  ASSERT_EQ(link.RawCommand("G", {"IBIS", big}, result), 1);
  EXPECT_EQ(result.Texts(), (std::vector<std::string>{"0", "taken"}));
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].Params(), (std::vector<std::string>{"IBIS", big}));
}

// A host given by name is connected through Qt's lookup.
TEST_F(ExchangeTest, AHostByNameIsReached) {
  test::InstantServer server;
  link.SetHost("localhost");
  Use(server.Port());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(link.NoOperation(result), 1);
  EXPECT_TRUE(prompts.Log().empty());
}

TEST_F(ExchangeTest, RefusedConnection) {
  quint16 port;
  {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    port = probe.serverPort();
  }
  link.SetHost("127.0.0.1");
  link.SetPort(std::to_string(port));
  prompts.SetNextAnswer(true);
  EXPECT_EQ(link.NoOperation(result), 2);
  EXPECT_EQ(prompts.Questions(), (std::vector<std::string>{kNoAnswer, kNoAnswer}));
  EXPECT_EQ(end.Calls(), 1);
  EXPECT_TRUE(result.empty());
  EXPECT_TRUE(link.ErrorFlag());
  EXPECT_FALSE(link.BadAnswerFlag());
}

TEST_F(ExchangeTest, SilentServerEndedByTwoAbortClicks) {
  FakeServer server([](const Request& r) {
    if (r.HeaderCode() == "4") return Reply{};  // read the stop request and hang up
    return Reply{"", 0, false, true};
  });
  Use(server);
  int step = 0;
  QTimer driver;
  QObject::connect(&driver, &QTimer::timeout, [&] {
    if (step == 0 && server.Commands().size() == 1) {
      link.TerminatorButtonClick();
      step = 1;
    } else if (step == 1 && server.StopRequests().size() == 1 && !link.StopSocketOpen()) {
      EXPECT_EQ(link.LinkState(), 7);  // one click only asks the server
      link.TerminatorButtonClick();
      step = 2;
    }
  });
  driver.start(5);
  EXPECT_EQ(link.SearchRecords("IBIS", "A=B", 0, 0, "", result), 2);
  driver.stop();
  EXPECT_EQ(step, 2);
  EXPECT_EQ(prompts.Questions(), std::vector<std::string>{kAborted});
  EXPECT_EQ(end.Calls(), 0);  // an abort the user does not repeat is no reason to stop

  (void)QTest::qWaitFor([&] { return server.StopRequests().size() == 2; }, 2000);
  std::vector<Request> stops = server.StopRequests();
  ASSERT_EQ(stops.size(), 2u);
  EXPECT_EQ(stops[0].Code(), "K");
  EXPECT_EQ(stops[0].Sequence(), server.Commands()[0].Sequence());
  EXPECT_EQ(stops[0].lines.back(), "0");
  EXPECT_EQ(stops[1].lines.back(), "1");
}

TEST_F(ExchangeTest, AbortThenRepeatAsksOnlyOnce) {
  int calls = 0;
  FakeServer server([&](const Request& r) {
    if (r.HeaderCode() == "4") return Reply{};
    if (calls++ == 0) return Reply{"", 0, false, true};
    return AnswerTo(r, {"0"});
  });
  Use(server);
  QTimer driver;
  int clicks = 0;
  QObject::connect(&driver, &QTimer::timeout, [&] {
    if (clicks < 2 && server.Commands().size() == 1) {
      link.TerminatorButtonClick();
      ++clicks;
    }
  });
  driver.start(5);
  prompts.SetNextAnswer(true);
  EXPECT_EQ(link.NoOperation(result), 1);
  EXPECT_EQ(prompts.Questions(), std::vector<std::string>{kAborted});
  ASSERT_EQ(server.Commands().size(), 2u);
  EXPECT_EQ(server.Commands()[1].Line(9), "1");
}

TEST_F(ExchangeTest, SecondCommandWhileBusySendsNothing) {
  int keepAliveResult = 0;
  FakeServer server([&](const Request& r) { return AnswerTo(r, {"0"}); });
  server.onRequest = [&](const Request&) {
    ResultList other;
    keepAliveResult = link.NoOperation(other);
  };
  Use(server);
  EXPECT_EQ(link.DatabaseInfo("IBIS", result), 1);
  EXPECT_EQ(keepAliveResult, 7);
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(ExchangeTest, KeepAliveFollowsTheLastExchange) {
  FakeServer server([&](const Request& r) { return AnswerTo(r, {"0"}); });
  Use(server);
  link.SetKeepAliveInterval(50);
  EXPECT_EQ(link.DatabaseInfo("IBIS", result), 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.Requests().size() >= 2; }, 5000));
  EXPECT_EQ(server.Requests()[1].Code(), "N");
  EXPECT_EQ(server.Requests()[1].lines.size(), 10u);  // the header alone
}

// A view that records what the link asks of the wait window.
class RecordingView : public WaitView {
 public:
  void BeginExchange() override { log.push_back("begin"); }
  void EndExchange() override { log.push_back("end"); }
  void Shrink() override { revealed = false; }
  void Reveal(bool show) override {
    revealed = true;
    shownNonModal = show;
    log.push_back("reveal");
  }
  void SetProgress(int value) override { progress = value; }
  void RunModal() override {}
  void EndModal() override {}
  void CloseWindow() override { log.push_back("close"); }

  std::vector<std::string> log;
  bool revealed = false;
  bool shownNonModal = false;
  int progress = 0;
};

TEST_F(ExchangeTest, WaitWindowAppearsAfterThreeSecondsAndSteps) {
  RecordingView view;
  link.SetWaitView(&view);
  link.SetWaitTickInterval(3600 * 1000);
  int revealedAtTick = -1;
  std::vector<int> progress;
  FakeServer server([&](const Request& r) {
    // The server is slow: drive the wait window's timer meanwhile.
    for (int tick = 1; tick <= 33; ++tick) {
      link.TimerWaitTimer();
      if (view.revealed && revealedAtTick < 0) revealedAtTick = tick;
      if (tick > 30) progress.push_back(view.progress);
    }
    return AnswerTo(r, {"0"});
  });
  Use(server);
  EXPECT_EQ(link.NoOperation(result), 1);
  EXPECT_EQ(revealedAtTick, 31);
  EXPECT_TRUE(view.shownNonModal);
  EXPECT_EQ(progress, (std::vector<int>{3, 6, 9}));
  EXPECT_EQ(view.log, (std::vector<std::string>{"begin", "reveal", "close", "end"}));
  EXPECT_FALSE(view.revealed);  // shrunk again for the next exchange
}

// The short wait must carry a whole exchange — connecting included — when
// the answer is there at once; it once gave up at every connection still
// being made, and every exchange paid the event loop's turns. An event
// posted before each exchange shows whether the event loop ran during it.
// A loaded machine may push some exchanges past the short wait, so not all
// are asked to finish without it.
TEST_F(ExchangeTest, AnAnswerThatComesAtOnceNeedsNoTurnOfTheEventLoop) {
  test::InstantServer server;
  Use(server.Port());
  int withoutEventLoop = 0;
  for (int i = 0; i < 20; ++i) {
    bool eventLoopRan = false;
    QTimer::singleShot(0, [&] { eventLoopRan = true; });
    ASSERT_EQ(link.NoOperation(result), 1);
    if (!eventLoopRan) ++withoutEventLoop;
    QCoreApplication::processEvents();
    ASSERT_TRUE(eventLoopRan);
  }
  EXPECT_GT(withoutEventLoop, 0);
  EXPECT_TRUE(prompts.Log().empty());
}

}  // namespace
}  // namespace korva
