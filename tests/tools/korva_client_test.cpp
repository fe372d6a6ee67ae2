// korva-client as a user runs it, against a scripted server.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "link/wire.h"
#include "support/fake_server.h"

namespace korva {
namespace {

using test::AnswerTo;
using test::FakeServer;
using test::Request;

// exitCode stays -1 and the outputs empty when the client did not finish within 30 s.
struct ClientRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

ClientRun RunClient(const QStringList& args, const char* program = KORVA_CLIENT_PATH) {
  QProcess process;
  process.start(program, args);
  // The server lives in this thread: keep its events flowing.
  bool finished = QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 30000);
  ClientRun run;
  if (!finished) return run;
  run.exitCode = process.exitCode();
  run.out = process.readAllStandardOutput().toStdString();
  run.err = process.readAllStandardError().toStdString();
  return run;
}

// The shared connection options; each test appends the command and its arguments.
QStringList Base(const FakeServer& server) {
  return {"--host", "127.0.0.1", "--port",     QString::fromStdString(server.PortText()),
          "--user", "ivanov",    "--password", "pw"};
}

TEST(ClientTool, SearchRegistersRunsAndUnregisters) {
  FakeServer server([](const Request& r) {
    // The search answer's lines are printed to standard output exactly as the data lines sent
    // here.
    if (r.Code() == "K") return AnswerTo(r, {"0", "2", "4#Четыре", "8#eight"});
    return AnswerTo(r, {"0"});
  });
  ClientRun run = RunClient(Base(server) << "search"
                                         << "IBIS"
                                         << "A=B"
                                         << "brief");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "0\n2\n4#Четыре\n8#eight\n");
  // Three requests: registration (A), the search, and unregistration (B).
  ASSERT_EQ(server.Requests().size(), 3u);
  EXPECT_EQ(server.Requests()[0].Code(), "A");
  // The search's parameters: database, expression, then "0" and "1" added by the client, then the
  // format.
  EXPECT_EQ(server.Requests()[1].Params(),
            (std::vector<std::string>{"IBIS", "A=B", "0", "1", "brief"}));
  EXPECT_EQ(server.Requests()[2].Code(), "B");
}

TEST(ClientTool, RawCommandAndFailure) {
  FakeServer server([](const Request& r) {
    // The raw command Z gets a negative return code, so the client must exit 1 yet still print the
    // answer.
    if (r.Code() == "Z") return AnswerTo(r, {"-1", "unknown"});
    return AnswerTo(r, {"0"});
  });
  ClientRun run = RunClient(Base(server) << "raw"
                                         << "Z"
                                         << "one"
                                         << "two");
  // A valid answer that carries a negative return code is a failure.
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "-1\nunknown\n");
  EXPECT_EQ(run.err, "korva-client: the server answered return code -1\n");
  // Requests()[1] is the raw command after registration; its parameters are the extra arguments in
  // order.
  EXPECT_EQ(server.Requests()[1].Params(), (std::vector<std::string>{"one", "two"}));
}

// Line 0 is the return code for every command but the file reads, whose
// answer is the file's text.
TEST(ClientTool, ExitStatusFollowsTheReturnCode) {
  FakeServer server([](const Request& r) {
    // Only O returns a negative code; K's 12 is positive and counts as success.
    if (r.Code() == "O") return AnswerTo(r, {"-140"});
    if (r.Code() == "H") return AnswerTo(r, {"0", "3#ABC"});
    if (r.Code() == "K") return AnswerTo(r, {"12", "0"});  // a format error code
    // A file read's first line beginning with "-5" must not be taken as a return code, both for
    // the file command and for raw L.
    if (r.Code() == "L") return AnswerTo(r, {"-5 is a line of the file"});
    return AnswerTo(r, {"0"});
  });
  struct Case {
    QStringList command;
    int exitCode;
    std::string err;
  } cases[] = {
      {{"info", "NOSUCH"}, 1, "korva-client: the server answered return code -140\n"},
      {{"terms", "IBIS", "A", "5"}, 0, ""},
      {{"search", "IBIS", "A=B", "brief"}, 0, ""},
      {{"file", "2.IBIS.x.mnu"}, 0, ""},
      {{"raw", "L", "2.IBIS.x.mnu"}, 0, ""},
  };
  // Each case runs a new client against the same server, whose script serves every command.
  for (const Case& c : cases) {
    ClientRun run = RunClient(Base(server) << c.command);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.command.join(' ').toStdString() << run.err;
    EXPECT_EQ(run.err, c.err) << c.command.join(' ').toStdString();
  }
}

TEST(ClientTool, UnreachableServerGivesUp) {
  quint16 port;
  {
    // The probe only picks a port; once it is destroyed nothing listens there, so every connection
    // attempt fails.
    FakeServer probe(nullptr);
    port = probe.Port();
  }
  ClientRun run = RunClient({"--host", "127.0.0.1", "--port", QString::number(port), "--user", "u",
                             "--password", "p", "--retry", "1", "info", "IBIS"});
  EXPECT_EQ(run.exitCode, 1);
  // Asked twice: the first answered Yes by --retry 1, the second No.
  EXPECT_NE(run.err.find("-> yes"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("-> no"), std::string::npos) << run.err;
}

TEST(ClientTool, FormatToolTakesFormatsFromServer) {
  FakeServer server([](const Request& r) {
    // The L answer carries the format as one line with its line breaks encoded.
    if (r.Code() == "L") return AnswerTo(r, {EncodeLineBreaks("'Title: ',v200")});
    return AnswerTo(r, {"0"});
  });
  QTemporaryDir dir;
  QString recordFile = dir.filePath("record.txt");
  QFile file(recordFile);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The record file holds one field in number#text form, which the format's v200 prints.
  file.write("200#War and peace\n");
  file.close();
  // KORVA_FMT_PATH runs the format tool, whose --server option takes host and port together.
  ClientRun run = RunClient({"--record", recordFile, "--db", "IBIS", "--server",
                             "127.0.0.1:" + QString::fromStdString(server.PortText()), "--user",
                             "u", "--password", "p", "@brief"},
                            KORVA_FMT_PATH);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "Title: War and peace\n");
  // The format tool registers, reads the format file with L, and unregisters.
  ASSERT_EQ(server.Requests().size(), 3u);
  EXPECT_EQ(server.Requests()[0].Code(), "A");
  EXPECT_EQ(server.Requests()[1].Code(), "L");
  EXPECT_EQ(server.Requests()[2].Code(), "B");
}

}  // namespace
}  // namespace korva
