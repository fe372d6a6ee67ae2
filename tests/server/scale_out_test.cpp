// korva-server on PostgreSQL as a program: what it says about a store it
// cannot use, several servers on one catalogue, and moving a catalogue from
// the embedded store (migrate, import).
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>

#include "server_harness.h"
#include "support/files.h"
#include "support/pg_cluster.h"

namespace korva::server::test {
namespace {

using Lines = std::vector<std::string>;

struct Finished {
  int exitCode = -1;
  QString out;
  QString err;
};

Finished RunServerProgram(const QStringList& arguments) {
  QProcess program;
  program.start(KORVA_SERVER_EXE, arguments);
  Finished result;
  if (!program.waitForFinished(120000)) {
    program.kill();
    program.waitForFinished();
    result.err = "did not finish";
    return result;
  }
  result.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
  result.out = QString::fromUtf8(program.readAllStandardOutput());
  result.err = QString::fromUtf8(program.readAllStandardError());
  return result;
}

TEST(StoreAtStart, AStoreThatCannotBeUsedEndsTheStartNamingHostAndReason) {
  KORVA_NEED_POSTGRES(cluster);
  DataCopy data;
  // A port nobody listens on: the cluster's port plus one is free, since
  // the cluster took a free one and nothing else here listens next to it.
  const QString closedPort = QString::number(cluster->Port() + 1);
  struct Case {
    QString uri;
    QString host;    // the message names this
    QString reason;  // and this
  };
  const Case cases[] = {
      {"postgresql://korva:hunter2@127.0.0.1:" + closedPort + "/korva",
       "host 127.0.0.1, port " + closedPort, "refused"},
      {"postgresql://korva@no-such-host.invalid/korva", "host no-such-host.invalid",
       "could not translate host name"},
      {QString::fromStdString(cluster->Uri("no_such_database")),
       "host 127.0.0.1, port " + QString::number(cluster->Port()), "does not exist"},
      {"postgresql://127.0.0.1:notaport/x", "host 127.0.0.1, port notaport", "invalid integer"},
      {"mysql://127.0.0.1/korva", "postgresql://", ""},
  };
  for (const Case& c : cases) {
    Finished run = RunServerProgram(
        {"--data", QString::fromStdString(data.Path()), "--port", "0", "--store", c.uri});
    EXPECT_EQ(run.exitCode, 2) << c.uri.toStdString();
    EXPECT_TRUE(run.err.contains(c.host)) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(c.reason, Qt::CaseInsensitive)) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains("hunter2")) << "the password must not be printed";
  }
}

TEST(ScaleOut, TwoServersServeOneClientWithoutANewLogIn) {
  KORVA_NEED_POSTGRES(cluster);
  DataCopy data;
  const QStringList store{"--store", QString::fromStdString(cluster->NewDatabase())};
  ServerProcess first(data.Path(), store);
  ServerProcess second(data.Path(), store);
  ASSERT_NE(first.Port(), 0) << first.Output().toStdString();
  ASSERT_NE(second.Port(), 0) << second.Output().toStdString();

  // One workstation (one client id) whose requests a load balancer hands to
  // either server in turn.
  RawClient viaFirst(first.Port(), "7001");
  RawClient viaSecond(second.Port(), "7001");
  ASSERT_EQ(viaFirst.Register().at(0), "0");
  for (int i = 0; i < 4; ++i) {
    RawClient& writer = i % 2 == 0 ? viaFirst : viaSecond;
    RawClient& reader = i % 2 == 0 ? viaSecond : viaFirst;
    std::string word = "turn" + std::to_string(i);
    Lines stored = writer.Send("D", {"TEST", "0", "1", NewRecordLine({{610, word}})});
    ASSERT_EQ(stored.at(0), "0");
    EXPECT_EQ(stored.at(1), std::to_string(i + 1) + "#0");
    // Found through the other server at once.
    EXPECT_EQ(reader.Send("K", {"TEST", "K=" + word, "0", "0", ""}), (Lines{"0", "1"}));
    EXPECT_EQ(reader.Send("O", {"TEST"}), (Lines{std::to_string(i + 1), std::to_string(i + 1)}));
  }
  // The version check holds across servers: an update based on version 1
  // after the other server stored version 2 is refused.
  ASSERT_EQ(viaFirst.Send("D", {"TEST", "0", "1", NewRecordLine({{610, "again"}}, 1, 1)}).at(0),
            "0");
  EXPECT_EQ(viaSecond.Send("D", {"TEST", "0", "1", NewRecordLine({{610, "late"}}, 1, 1)}).at(0),
            "-608");
  // Leaving through one server is leaving both.
  EXPECT_EQ(viaSecond.Send("B", {"LIBRARIAN"}), Lines{"0"});
  EXPECT_EQ(viaFirst.Send("N", {}), Lines{"-3337"});
  EXPECT_EQ(viaSecond.Send("N", {}), Lines{"-3337"});
}

TEST(ScaleOut, MigrateCopiesEveryDatabaseAndSaysThatBothSidesAgree) {
  KORVA_NEED_POSTGRES(cluster);
  DataCopy data;
  {
    ServerThread embedded(data.Path());
    RawClient client(embedded.Port());
    ASSERT_EQ(client.Register().at(0), "0");
    WriteFixtureRecords(client);
    // A deleted record and a rewritten one travel with their status and version.
    ASSERT_EQ(client.Send("D", {"TEST", "0", "1", NewRecordLine({{610, "gone"}})}).at(0), "0");
    Lines deleted = client.Send("D", {"TEST", "0", "1", NewRecordLine({{610, "gone"}}, 5, 1)});
    ASSERT_EQ(deleted.at(0), "0");
  }
  const QString uri = QString::fromStdString(cluster->NewDatabase());
  for (int run = 0; run < 2; ++run) {  // a second run replaces the first copy
    Finished migrated = RunServerProgram(
        {"migrate", "--data", QString::fromStdString(data.Path()), "--store", uri});
    EXPECT_EQ(migrated.exitCode, 0) << migrated.err.toStdString() << migrated.out.toStdString();
    EXPECT_TRUE(migrated.out.contains(QRegularExpression(
        "TEST: 5 records copied; embedded 5 records, checksum ([0-9a-f]{16}); PostgreSQL 5 "
        "records, checksum \\1; equal")))
        << migrated.out.toStdString();
  }

  // The server on PostgreSQL answers as the embedded one did.
  ServerProcess server(data.Path(), {"--store", uri});
  ASSERT_NE(server.Port(), 0) << server.Output().toStdString();
  RawClient client(server.Port());
  ASSERT_EQ(client.Register().at(0), "0");
  EXPECT_EQ(client.Send("O", {"TEST"}), (Lines{"5", "5"}));
  EXPECT_EQ(client.Send("K", {"TEST", "A=TOLSTOY", "0", "0", ""}), (Lines{"0", "2"}));
  EXPECT_EQ(client.Send("K", {"TEST", "K=LOVE", "0", "0", ""}), (Lines{"0", "2"}));
  EXPECT_EQ(client.Send("K", {"TEST", "K=GONE", "0", "0", ""}), (Lines{"0", "1"}));
  // MFNs go on after the highest copied one.
  EXPECT_EQ(client.Send("D", {"TEST", "0", "1", NewRecordLine({{610, "next"}})}).at(1), "6#0");

  Finished unreachable = RunServerProgram({"migrate", "--data", QString::fromStdString(data.Path()),
                                           "--store", "postgresql://127.0.0.1:1/x"});
  EXPECT_EQ(unreachable.exitCode, 2);
  EXPECT_TRUE(unreachable.err.contains("host 127.0.0.1, port 1")) << unreachable.err.toStdString();
}

TEST(ScaleOut, ImportWritesIntoThePostgresStore) {
  KORVA_NEED_POSTGRES(cluster);
  DataCopy data;
  const std::string file = data.Path() + "/records.txt";
  korva::test::WriteFile(file,
                         "200#^aFirst\n610#alpha beta\n*****\n200#^aSecond\n610#beta\n*****\n");
  const QString uri = QString::fromStdString(cluster->NewDatabase());
  Finished imported =
      RunServerProgram({"import", "--data", QString::fromStdString(data.Path()), "--store", uri,
                        "--db", "TEST", QString::fromStdString(file)});
  EXPECT_EQ(imported.exitCode, 0) << imported.err.toStdString();
  EXPECT_TRUE(imported.err.contains("2 records read, 2 stored, 0 rejected"))
      << imported.err.toStdString();

  ServerProcess server(data.Path(), {"--store", uri});
  ASSERT_NE(server.Port(), 0) << server.Output().toStdString();
  RawClient client(server.Port());
  ASSERT_EQ(client.Register().at(0), "0");
  EXPECT_EQ(client.Send("K", {"TEST", "K=BETA", "0", "0", ""}), (Lines{"0", "2"}));
  // Nothing went into the embedded store.
  EXPECT_FALSE(std::filesystem::exists(data.Path() + "/store/TEST.sqlite"));
}

}  // namespace
}  // namespace korva::server::test
