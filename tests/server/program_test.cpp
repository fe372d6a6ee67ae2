// The korva-server program itself: its options, its start-up line and a
// request answered by the running process.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>

#include "server_harness.h"

namespace korva::server::test {
namespace {

TEST(ServerProgram, ServesTheDataDirectoryItIsGiven) {
  DataCopy data;
  QProcess server;
  server.setProcessChannelMode(QProcess::MergedChannels);
  server.start(KORVA_SERVER_EXE,
               {"--data", QString::fromStdString(data.Path()), "--port", "0", "--threads", "2"});
  ASSERT_TRUE(server.waitForStarted(10000));
  QString banner;
  while (!banner.contains('\n') && server.waitForReadyRead(10000))
    banner += QString::fromUtf8(server.readAll());
  QRegularExpressionMatch match =
      QRegularExpression("listening on 127\\.0\\.0\\.1:(\\d+)").match(banner);
  ASSERT_TRUE(match.hasMatch()) << banner.toStdString();
  int port = match.captured(1).toInt();

  RawClient client(port, "31");
  EXPECT_EQ(client.Register().at(0), "0");
  EXPECT_EQ(client.Send("O", {"TEST"}), (std::vector<std::string>{"0", "0"}));
  server.waitForReadyRead(2000);
  QString log = QString::fromUtf8(server.readAll());
  EXPECT_TRUE(log.contains("client 31 cmd O result 0")) << log.toStdString();
  EXPECT_FALSE(log.contains("secret"));  // never the password
  server.terminate();
  server.waitForFinished(5000);
}

TEST(ServerProgram, RefusesToStartWithoutADataDirectory) {
  QProcess server;
  server.start(KORVA_SERVER_EXE, {"--port", "0"});
  ASSERT_TRUE(server.waitForFinished(10000));
  EXPECT_EQ(server.exitCode(), 2);
  EXPECT_TRUE(server.readAllStandardError().contains("usage"));
}

TEST(ServerProgram, RefusesNumbersThatAreNoneOrOutOfRange) {
  DataCopy data;
  const QString dataPath = QString::fromStdString(data.Path());
  const QStringList cases[] = {
      {"--port", "7O00"},
      {"--port", "70000"},
      {"--port", "-1"},
      {"--http-port", "80x"},
      {"--threads", "0"},
      {"--threads", "many"},
      {"--idle-timeout", "99999999"},
      {"--max-request-mb", ""},
      {"--port", " 6666"},
  };
  for (const QStringList& option : cases) {
    QProcess server;
    server.start(KORVA_SERVER_EXE, QStringList{"--data", dataPath} + option);
    ASSERT_TRUE(server.waitForFinished(10000)) << option.join(' ').toStdString();
    EXPECT_EQ(server.exitCode(), 2) << option.join(' ').toStdString();
    QString error = QString::fromUtf8(server.readAllStandardError());
    EXPECT_TRUE(error.contains(option[0] + " wants a whole number")) << error.toStdString();
  }
  // A number option without its value is a usage error.
  QProcess server;
  server.start(KORVA_SERVER_EXE, {"--data", dataPath, "--port"});
  ASSERT_TRUE(server.waitForFinished(10000));
  EXPECT_EQ(server.exitCode(), 2);
  EXPECT_TRUE(server.readAllStandardError().contains("usage"));
}

}  // namespace
}  // namespace korva::server::test
