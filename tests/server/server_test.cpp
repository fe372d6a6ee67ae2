// korva-server driven over real sockets on 127.0.0.1.
#include <gtest/gtest.h>

#include <QTcpSocket>
#include <thread>

#include "link/request_params.h"
#include "link/return_codes.h"
#include "link/wire.h"
#include "server/search.h"
#include "server_harness.h"

namespace korva::server::test {
namespace {

using Lines = std::vector<std::string>;

class ServerTest : public StoreServerTest {};

INSTANTIATE_TEST_SUITE_P(Stores, ServerTest,
                         ::testing::Values(StoreKind::kEmbedded, StoreKind::kPostgres),
                         StoreKindName);

TEST_P(ServerTest, RegistrationCodes) {
  struct Case {
    const char* user;
    const char* password;
    const char* workstation;
    const char* code;
  };
  const Case cases[] = {
      {"librarian", "secret", "P", "0"},  // user names ignore case
      {"LIBRARIAN", "Secret", "P", "-3333"},
      {"NOBODY", "secret", "P", "-3333"},
      {"READER", "pw", "P", "-3338"},
      {"READER", "pw", "R", "0"},
      {"ADMIN", "a|b", "Z", "0"},  // "|" inside a password, every workstation
  };
  int id = 100;
  for (const Case& c : cases) {
    RawClient client(server_->Port(), std::to_string(id++), c.user, c.password, c.workstation);
    Lines answer = client.Register();
    ASSERT_FALSE(answer.empty());
    EXPECT_EQ(answer[0], c.code) << c.user << " " << c.workstation;
    // A successful answer has the second line the workstation drops.
    EXPECT_EQ(answer.size(), std::string(c.code) == "0" ? 2u : 1u);
  }
}

TEST_P(ServerTest, OnlyRegisteredClientsAreServed) {
  RawClient stranger(server_->Port(), "999");
  EXPECT_EQ(stranger.Send("N", {}), Lines{"-3337"});
  EXPECT_EQ(stranger.Send("O", {"TEST"}), Lines{"-3337"});
  // Another user cannot ride on a registered client id.
  RawClient impostor(server_->Port(), "4242", "READER", "pw", "R");
  EXPECT_EQ(impostor.Send("N", {}), Lines{"-3337"});

  EXPECT_EQ(client_->Send("N", {}), Lines{"0"});
  EXPECT_EQ(client_->Send("B", {"LIBRARIAN"}), Lines{"0"});
  EXPECT_EQ(client_->Send("N", {}), Lines{"-3337"});
}

TEST_P(ServerTest, FullRegistrationTableAnswers3336) {
  // A server that admits two clients, on the same store; the fixture's
  // client leaves first, so that the table is empty.
  ASSERT_EQ(client_->Send("B", {"LIBRARIAN"}).at(0), "0");
  ServerThread server(data_.Path(), {}, 2, SameStore());
  RawClient first(server.Port(), "1"), second(server.Port(), "2"), third(server.Port(), "3");
  EXPECT_EQ(first.Register().at(0), "0");
  EXPECT_EQ(second.Register().at(0), "0");
  EXPECT_EQ(third.Register().at(0), "-3336");
  EXPECT_EQ(first.Register().at(0), "0");  // a repeated registration is no new client
  EXPECT_EQ(second.Send("B", {"LIBRARIAN"}).at(0), "0");
  EXPECT_EQ(third.Register().at(0), "0");
}

TEST_P(ServerTest, AnswerHeaderEchoesTheRequestAndCountsItsLength) {
  client_->Send("N", {});
  Lines lines = SplitLines(client_->lastRaw);
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[0], "N");
  EXPECT_EQ(lines[1], "4242");
  EXPECT_EQ(lines[2], "2");  // registration was 1
  std::string counted = client_->lastRaw;
  size_t lengthStart = counted.find("\r\n", counted.find("\r\n", counted.find("\r\n") + 2) + 2) + 2;
  size_t lengthEnd = counted.find("\r\n", lengthStart);
  counted.erase(lengthStart, lengthEnd - lengthStart);
  EXPECT_EQ(lines[3], std::to_string(counted.size()));
  EXPECT_EQ(lines[10], "0");
}

TEST_P(ServerTest, TextFilesByNameWithoutRegardToCase) {
  // One file: its text with the line breaks encoded, on one line.
  EXPECT_EQ(client_->Send("L", {"10.test.menu.mnu"}), Lines{"a\x1f\x1e"
                                                            "First entry\x1f\x1e"
                                                            "b\x1f\x1e"
                                                            "Second entry\x1f\x1e*****\x1f\x1e"});
  // A group: one line per FileSpec in the order asked, missing files empty.
  Lines group = client_->Send(
      "L", {"0..SYSFILE.TXT", "10.TEST.nothing.pft", "1..dep.txt", "10.TEST.Brief.PFT"});
  ASSERT_EQ(group.size(), 4u);
  EXPECT_EQ(DecodeLineBreaks(group[0]), "System menu\r\nline two\r\n");
  EXPECT_EQ(group[1], "");
  EXPECT_EQ(DecodeLineBreaks(group[2]), "deposited\n");
  EXPECT_EQ(group[3], "v200^a,' / 'v700^a");
}

TEST_P(ServerTest, FileNamesThatLeaveTheirDirectoryAreMissing) {
  data_.Write("secret.txt", "top secret");
  data_.Write("db/OTHER/x.txt", "other");
  for (const char* spec : {"0..../secret.txt", "0..\\..\\secret.txt", "0../../secret.txt",
                           "10.TEST.../../secret.txt", "10.../secret.txt", "10.TEST/../OTHER.x.txt",
                           "10.....x.txt", "7..secret.txt", "x..secret.txt", "0..", "10.TEST."}) {
    EXPECT_EQ(client_->Send("L", {spec}), Lines{""}) << spec;
  }
  EXPECT_EQ(client_->Send("L", {"10.other.X.TXT"}), Lines{"other"});
}

TEST_P(ServerTest, WritesReadBackAndCountRecords) {
  EXPECT_EQ(client_->Send("O", {"TEST"}), (Lines{"0", "0"}));
  EXPECT_EQ(client_->Send("O", {"NOSUCH"}), Lines{"-140"});

  TDbRecord record;
  RecordInit(record);
  RecordAddField(record, 200, "^aFirst");
  RecordAddField(record, 910, "^a0^b1#x");
  Lines answer = client_->Send("D", {"TEST", "0", "1", RecordAsOneLine(record)});
  ASSERT_EQ(answer.size(), 3u);
  EXPECT_EQ(answer[0], "0");
  EXPECT_EQ(answer[1], "1#0");
  const std::string identity = record.entries[3].text;
  EXPECT_EQ(DecodeLineBreaks(answer[2]),
            "0#1\r\n2147483647#" + identity + "\r\n200#^aFirst\r\n910#^a0^b1#x\r\n");

  // The workstation's own reading of the answer gives it the stored record.
  ResultList result = ResultList::FromLines(answer);
  ApplyWriteRecordAnswer(record, result);
  EXPECT_EQ(RecordMfn(&record), 1);
  EXPECT_EQ(record.entries[2].text, "1");
  EXPECT_EQ(record.entries[3].text, identity);  // the same record instance
  EXPECT_EQ(RecordFieldText(record, 1), "^aFirst");
  EXPECT_EQ(client_->Send("O", {"test"}), (Lines{"1", "1"}));

  // Writing it again with the version it now holds succeeds.
  RecordAddField(record, 300, "note");
  answer = client_->Send("D", {"TEST", "0", "1", RecordAsOneLine(record)});
  ASSERT_EQ(answer.at(0), "0");
  EXPECT_EQ(answer[1], "1#0");
  EXPECT_EQ(SplitLines(DecodeLineBreaks(answer[2])).at(0), "0#2");
}

TEST_P(ServerTest, StaleVersionIsRefusedWithTheStoredRecord) {
  ASSERT_EQ(client_->Send("D", {"TEST", "0", "1", NewRecordLine({{200, "^aOne"}})}).at(0), "0");
  ASSERT_EQ(client_->Send("D", {"TEST", "0", "1", NewRecordLine({{200, "^aTwo"}}, 1, 1)}).at(0),
            "0");
  // Someone still holding version 1 writes: refused, and shown what is stored.
  TDbRecord stale;
  RecordInit(stale);
  stale.entries[1].value = 1;
  stale.entries[2].text = "1";
  RecordAddField(stale, 200, "^aMine");
  Lines answer = client_->Send("D", {"TEST", "0", "1", RecordAsOneLine(stale)});
  ASSERT_EQ(answer.size(), 3u);
  EXPECT_EQ(answer[0], "-608");
  EXPECT_EQ(answer[1], "-608#0");
  // The stored version and fields, for the workstation to rebuild its record.
  EXPECT_EQ(DecodeLineBreaks(answer[2]), "0#2\r\n200#^aTwo\r\n");

  EXPECT_EQ(client_->Send("D", {"TEST", "0", "1", NewRecordLine({{200, "x"}}, 77, 1)}),
            Lines{"-600"});
  EXPECT_EQ(client_->Send("D", {"TEST", "0", "1"}), Lines{"-2"});
}

TEST_P(ServerTest, ConcurrentClientsWritingLoseNoRecord) {
  constexpr int kClients = 6;
  constexpr int kEach = 15;
  std::vector<std::thread> threads;
  for (int c = 0; c < kClients; ++c) {
    threads.emplace_back([this, c] {
      RawClient client(server_->Port(), std::to_string(500 + c));
      ASSERT_EQ(client.Register().at(0), "0");
      for (int i = 0; i < kEach; ++i) {
        Lines answer =
            client.Send("D", {"TEST", "0", "1", NewRecordLine({{610, "c" + std::to_string(c)}})});
        ASSERT_EQ(answer.at(0), "0");
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(client_->Send("O", {"TEST"}),
            (Lines{std::to_string(kClients * kEach), std::to_string(kClients * kEach)}));
  // Each record was indexed by the thread that stored it.
  EXPECT_EQ(client_->Send("K", {"TEST", "K=C3", "0", "0", ""}),
            (Lines{"0", std::to_string(kEach)}));
}

TEST_P(ServerTest, UnknownCommandsAndIncompletePrintRequestsAreRefused) {
  // No output form or print format called T; no statistics definition.
  EXPECT_EQ(client_->Send("7", {"TEST", "@T", "", "", "", "0", "0", "", "0 0 0"}), Lines{"-6"});
  EXPECT_EQ(client_->Send("2", {"TEST", "", "", "0", "0", "", "0 0 0"}), Lines{"-2"});
  EXPECT_EQ(client_->Send("Q", {}), Lines{"-1"});
}

}  // namespace
}  // namespace korva::server::test

namespace korva::server::test {
namespace {

TEST(ServerRobustness, BrokenRequestsCloseTheConnectionAndTheServerGoesOn) {
  DataCopy data;
  ListenerOptions options;
  options.idleTimeoutMs = 300;
  options.maxRequestBytes = 4096;
  ServerThread server(data.Path(), options);
  RawClient client(server.Port());
  ASSERT_EQ(client.Register().at(0), "0");

  const std::string oversizedBody(5000, 'x');
  const std::string cases[] = {
      "garbage\n",                  // no length line
      "99999999999999999999999\n",  // absurd length
      "5000\n" + oversizedBody,     // over the limit: refused before reading it
      "5\nN\nP\n",                  // announced 5, content too short for a header
      "20\nN\nP\nN\n",              // closed before the announced length
      std::string("12\n\0\0\0\0\0\0\0\0\0\0\0\0", 15),
  };
  for (const std::string& bytes : cases) {
    EXPECT_EQ(ExchangeBytes(server.Port(), bytes, 5000), "") << bytes.substr(0, 30);
  }
  // A client that connects and says nothing is dropped after the idle time.
  QTcpSocket silent;
  silent.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(server.Port()));
  ASSERT_TRUE(silent.waitForConnected(5000));
  EXPECT_TRUE(silent.waitForDisconnected(5000));
  EXPECT_EQ(client.Send("N", {}), std::vector<std::string>{"0"});
}

TEST(ServerRobustness, AnAbortRequestRunsNothing) {
  DataCopy data;
  ServerThread server(data.Path());
  RawClient client(server.Port());
  ASSERT_EQ(client.Register().at(0), "0");
  // The abort names the aborted command in front; header command "4".
  std::string stop = StopRequest({"P", "D", "4242", "2", "secret", "LIBRARIAN"}, false);
  EXPECT_EQ(ExchangeBytes(server.Port(), stop, 5000), "");
  EXPECT_EQ(client.Send("O", {"TEST"}), (std::vector<std::string>{"0", "0"}));
}

}  // namespace
}  // namespace korva::server::test
