// korvatab started as a new user starts it: asking for help, mistyping an
// option or a range, pointing the batch mode at a server that is not
// there, and forgetting --batch on a machine without a display.
#include <gtest/gtest.h>

#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QTemporaryDir>
#include <string>

#include "support/files.h"

namespace {

struct Finished {
  int status = -1;  // -1: crashed or did not end
  QString out;
  QString err;
};

class KorvatabStart : public ::testing::Test {
 protected:
  Finished Run(const QStringList& args,
               const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess korvatab;
    korvatab.setWorkingDirectory(dir.path());
    korvatab.setProcessEnvironment(env);
    korvatab.start(KORVATAB_PATH, args);
    Finished finished;
    if (!korvatab.waitForFinished(60000)) {
      korvatab.kill();
      korvatab.waitForFinished();
      return finished;
    }
    finished.out = QString::fromUtf8(korvatab.readAllStandardOutput());
    finished.err = QString::fromUtf8(korvatab.readAllStandardError());
    if (korvatab.exitStatus() == QProcess::NormalExit) finished.status = korvatab.exitCode();
    return finished;
  }
  // A configuration naming `host` and `port`, with a password that a
  // log-in would erase from the file.
  void WriteConfig(const std::string& host, quint16 port) {
    korva::test::WriteFile(dir.path().toStdString() + "/run.ini",
                           "[Main]\nServerIP=" + host + "\nServerPort=" + std::to_string(port) +
                               "\n[MAIN]\nDbname=DEMO\nUserName=LIBRARIAN\nUserPassword=secret\n"
                               "workdir=" +
                               dir.path().toStdString() + "/work\n");
  }
  std::string Config() const {
    return korva::test::ReadFileBytes(dir.path().toStdString() + "/run.ini");
  }

  QTemporaryDir dir;
};

// A loopback port that was free a moment ago and that nobody listens on.
quint16 UnusedPort() {
  QTcpServer probe;
  if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
  quint16 port = probe.serverPort();
  probe.close();
  return port;
}

TEST_F(KorvatabStart, HelpPrintsTheUsageOnStdoutAndSucceeds) {
  for (const QString& option : QStringList{"--help", "-h"}) {
    SCOPED_TRACE(option.toStdString());
    Finished run = Run({option});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.out.startsWith("usage: korvatab")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("--batch --output FILE")) << run.out.toStdString();
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
  }
}

TEST_F(KorvatabStart, AWrongOptionIsNamedBeforeTheUsage) {
  struct Case {
    QStringList args;
    QString first;  // the first line on stderr
  } cases[] = {
      {{"--batch", "--ouptut", "x.rtf"}, "korvatab: --ouptut: there is no such option"},
      {{"--batch", "--list", "brief", "--output"},
       "korvatab: --output needs a value: --output FILE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    Finished run = Run(c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err.section('\n', 0, 0), c.first) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("\nusage: korvatab")) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
  }
}

// A Russian desktop reads the refusal and the usage in Russian.
TEST_F(KorvatabStart, ARussianDesktopReadsTheRefusalInRussian) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("LANG", "ru_RU.UTF-8");
  env.insert("LC_ALL", "ru_RU.UTF-8");
  env.remove("LANGUAGE");
  Finished run = Run({"--batch", "--ouptut", "x.rtf"}, env);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err.section('\n', 0, 0), "korvatab: --ouptut: такого ключа нет")
      << run.err.toStdString();
  EXPECT_TRUE(run.err.contains("вызов: korvatab")) << run.err.toStdString();
}

// A range the run could only refuse after logging in is refused at once:
// the server is not asked (it would not answer here), and the password is
// still in the configuration.
TEST_F(KorvatabStart, AWrongRangeIsRefusedBeforeTheLogIn) {
  quint16 port = UnusedPort();
  ASSERT_NE(port, 0);
  WriteConfig("127.0.0.1", port);
  for (const QString& range : QStringList{"9-3", "0-5"}) {
    SCOPED_TRACE(range.toStdString());
    Finished run =
        Run({"--batch", "--output", "x.rtf", "--list", "brief", "--range", range, "run.ini"});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.err.startsWith("korvatab: --range " + range + ": ")) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains("no answer")) << run.err.toStdString();
    EXPECT_NE(Config().find("UserPassword=secret"), std::string::npos) << Config();
  }
}

// Nobody is there to answer the link's question whether to try again: the
// run ends with status 1 and names the server it tried.
TEST_F(KorvatabStart, AServerThatDoesNotAnswerIsNamedWithItsPort) {
  quint16 port = UnusedPort();
  ASSERT_NE(port, 0);
  struct Case {
    std::string host;
    QString says;
  } cases[] = {
      {"127.0.0.1", QString("korvatab: no answer from the server 127.0.0.1:%1; the run ends "
                            "without a document")
                        .arg(port)},
      {"", "korvatab: no server to ask: the configuration's ServerIP is empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    WriteConfig(c.host, port);
    Finished run = Run({"--batch", "--output", "x.rtf", "--list", "brief", "run.ini"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains(c.says)) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    EXPECT_FALSE(QFile::exists(dir.path() + "/x.rtf"));
  }
}

// Without a display, the window cannot open: the user is told to use
// --batch, not Qt's message about platform plugins, and nothing is
// written to the configuration.
TEST_F(KorvatabStart, WithoutADisplayTheWindowSaysToUseBatch) {
  WriteConfig("127.0.0.1", 1);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
  for (const QStringList& args : {QStringList{"run.ini"}, QStringList{"--statistics", "run.ini"}}) {
    SCOPED_TRACE(args.join(' ').toStdString());
    Finished run = Run(args, env);
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.err.startsWith("korvatab: no display to open the window on"))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("--batch --output FILE")) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains("plugin")) << run.err.toStdString();
    EXPECT_NE(Config().find("UserPassword=secret"), std::string::npos) << Config();
  }
  // The batch mode needs no display.
  env.insert("QT_QPA_PLATFORM", "xcb");
  Finished run = Run({"--batch", "--output", "x.rtf", "--range", "9-3", "run.ini"}, env);
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(run.err.startsWith("korvatab: --range 9-3")) << run.err.toStdString();
}

}  // namespace
