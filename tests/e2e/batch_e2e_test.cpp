// korvatab --batch against a real korva-server on a copy of the fixture or
// demo data: the list run and its document, the group options, the
// password of a repeated scheduled run, the command line's refusals and a
// refused log-in.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "../batch/mfn_list.h"
#include "support/files.h"
#include "support/libreoffice.h"

namespace {

using korva::test::MfnRange;
using korva::test::PrintedMfns;

std::string ReadFileBytes(const QString& path) {
  return korva::test::ReadFileBytes(path.toStdString());
}

class BatchEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override { StartServer(KORVA_E2E_DATA); }

  // Starts korva-server on a copy of a data directory.
  void StartServer(const std::string& data) {
    if (server.state() != QProcess::NotRunning) {
      server.kill();
      server.waitForFinished();
      port.clear();
    }
    std::filesystem::remove_all((dir.path() + "/data").toStdString());
    std::filesystem::copy(data, (dir.path() + "/data").toStdString(),
                          std::filesystem::copy_options::recursive);
    QFile::copy(KORVA_CLIENT_DIR "/KORVAMSG.TXT", dir.path() + "/KORVAMSG.TXT");
    server.setProgram(KORVA_SERVER_PATH);
    server.setArguments({"--data", dir.path() + "/data", "--port", "0"});
    server.setProcessChannelMode(QProcess::SeparateChannels);
    server.setReadChannel(QProcess::StandardError);
    server.start();
    ASSERT_TRUE(server.waitForStarted());
    QRegularExpression listening(":(\\d+),");
    QByteArray log;
    while (port.isEmpty() && server.waitForReadyRead(10000)) {
      log += server.readAllStandardError();
      auto match = listening.match(QString::fromUtf8(log));
      if (match.hasMatch()) port = match.captured(1);
    }
    ASSERT_FALSE(port.isEmpty()) << log.toStdString();
  }
  void TearDown() override {
    server.kill();
    server.waitForFinished();
  }
  void WriteConfig(const std::string& password, const std::string& db = "DEMO", int maxMfn = 10) {
    std::ofstream(dir.path().toStdString() + "/run.ini")
        << "[Main]\nServerIP=127.0.0.1\nServerPort=" << port.toStdString() << "\nMaxMfn=" << maxMfn
        << "\n[MAIN]\nDbname=" << db << "\nUserName=LIBRARIAN\nUserPassword=" << password
        << "\nTabMnu=tabw.mnu\nworkdir=" << dir.path().toStdString() << "/work\n";
  }
  int RunBatch(QString& err, const QString& config = "run.ini") {
    return Run({"--batch", "--output", "list.rtf", "--list", "brief", config}, err);
  }
  // korvatab with `args` in the test's directory; the exit status.
  int Run(const QStringList& args, QString& err,
          QProcessEnvironment env = QProcessEnvironment::systemEnvironment()) {
    QProcess korvatab;
    korvatab.setWorkingDirectory(dir.path());
    korvatab.setProgram(KORVATAB_PATH);
    korvatab.setArguments(args);
    korvatab.setProcessEnvironment(env);
    korvatab.start();
    EXPECT_TRUE(korvatab.waitForFinished(120000));
    err = QString::fromUtf8(korvatab.readAllStandardError());
    return korvatab.exitStatus() == QProcess::NormalExit ? korvatab.exitCode() : -1;
  }
  // The demo catalogue with a list that prints each record as "MFN=<n>", so
  // a test reads back exactly which records a document holds.
  void StartDemoWithMfnList() {
    StartServer(KORVA_DEMO_DATA);
    korva::test::AddMfnList(dir.path().toStdString() + "/data/db/CATALOG/");
  }
  std::string Config() const { return ReadFileBytes(dir.path() + "/run.ini"); }

  QTemporaryDir dir;
  QProcess server;
  QString port;
};

// The small fixture database has no records: the run says so, writes
// nothing, and still erases the password and remembers the menu position.
TEST_F(BatchEndToEnd, AnEmptyDatabaseSaysSoAndWritesNothing) {
  WriteConfig("secret");
  QString err;
  EXPECT_EQ(RunBatch(err), 1);
  EXPECT_EQ(ReadFileBytes(dir.path() + "/run.ini").find("secret"), std::string::npos);
  EXPECT_NE(ReadFileBytes(dir.path() + "/run.ini").find("PRINTLISTINDEX="), std::string::npos);
  EXPECT_TRUE(err.contains("Нет документов для вывода")) << err.toStdString();
  EXPECT_FALSE(QFile::exists(dir.path() + "/list.rtf"));
}

// The shipped demo catalogue, printed whole with the brief list format
// (one line per record: title / author, year).
TEST_F(BatchEndToEnd, PrintsTheDemoCatalogueIntoAnRtfFile) {
  StartServer(KORVA_DEMO_DATA);
  WriteConfig("secret", "CATALOG", 5200);
  QString err;
  ASSERT_EQ(RunBatch(err), 0) << err.toStdString();
  QString document = dir.path() + "/list.rtf";
  std::string rtf = ReadFileBytes(document);
  ASSERT_EQ(rtf.rfind("{\\rtf1", 0), 0u) << rtf.substr(0, 200);
  if (!korva::test::HaveLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
  std::optional<std::string> read = korva::test::LibreOfficeText(document.toStdString());
  ASSERT_TRUE(read);
  const std::string& plain = *read;
  // Records of the shipped catalogue, Latin and Cyrillic, as a reader sees them.
  EXPECT_NE(plain.find("An introduction to revolution / Moore, 1980"), std::string::npos);
  EXPECT_NE(plain.find("Практикум: базы данных / Овчинников, 2024"), std::string::npos);
  std::istringstream text(plain);
  QRegularExpression entry(" / .*, (19|20)\\d\\d\\s*$");
  int entries = 0;
  for (std::string line; std::getline(text, line);)
    if (entry.match(QString::fromStdString(line)).hasMatch()) ++entries;
  // Records without an author have no " / "; nearly all have one.
  EXPECT_GE(entries, 4500);
}

TEST_F(BatchEndToEnd, WrongPasswordEndsWithTheRefusal) {
  WriteConfig("wrong");
  QString err;
  EXPECT_EQ(RunBatch(err), 1);
  EXPECT_TRUE(err.contains("Неверное имя пользователя или пароль")) << err.toStdString();
  EXPECT_EQ(ReadFileBytes(dir.path() + "/run.ini").find("wrong"), std::string::npos);
  EXPECT_FALSE(QFile::exists(dir.path() + "/list.rtf"));
}

TEST_F(BatchEndToEnd, EachGroupOptionPrintsExactlyItsRecords) {
  StartDemoWithMfnList();
  struct Case {
    QStringList option;
    std::set<int> expected;
  } cases[] = {
      {{}, MfnRange(1, 5200)},
      {{"--all"}, MfnRange(1, 5200)},
      {{"--range", "10-20"}, MfnRange(10, 20)},
      {{"--marked"}, {17, 40, 4000}},
      // The record number's dictionary: "N=00001$" are the records 10 to 19.
      {{"--search", "N=00001$"}, MfnRange(10, 19)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option.join(' ').toStdString());
    WriteConfig("secret", "CATALOG", 5200);
    std::ofstream(dir.path().toStdString() + "/run.ini", std::ios::app)
        << "[Main]\nMarked=3\n[MAIN]\nMFN0=17\nMFN1=40\nMFN2=4000\n";
    QFile::remove(dir.path() + "/group.rtf");
    QString err;
    ASSERT_EQ(Run(QStringList{"--batch", "--output", "group.rtf", "--list", "mfns"} + c.option +
                      QStringList{"run.ini"},
                  err),
              0)
        << err.toStdString();
    EXPECT_EQ(PrintedMfns(ReadFileBytes(dir.path() + "/group.rtf")), c.expected);
  }
}

// A scheduled job runs the same line every time: the first run erases the
// configuration's password, later ones log in with KORVA_PASSWORD or the
// password file, and the password never goes back into the file.
TEST_F(BatchEndToEnd, TheSameCronLineRunsAgainWithThePasswordFromOutside) {
  StartDemoWithMfnList();
  WriteConfig("secret", "CATALOG", 5200);
  QStringList line = {"--batch", "--output", "cron.rtf", "--list",
                      "mfns",    "--range",  "1-3",      "run.ini"};
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("KORVA_PASSWORD", "secret");
  QString err;
  ASSERT_EQ(Run(line, err), 0) << err.toStdString();
  EXPECT_EQ(Config().find("secret"), std::string::npos);
  EXPECT_EQ(Run(line, err, env), 0) << err.toStdString();
  EXPECT_EQ(PrintedMfns(ReadFileBytes(dir.path() + "/cron.rtf")), MfnRange(1, 3));
  EXPECT_EQ(Config().find("secret"), std::string::npos);

  // Without a password from outside the second run is refused, as before.
  QProcessEnvironment bare = QProcessEnvironment::systemEnvironment();
  bare.remove("KORVA_PASSWORD");
  EXPECT_EQ(Run(line, err, bare), 1);
  EXPECT_TRUE(err.contains("Неверное имя пользователя или пароль")) << err.toStdString();

  // A password file: refused while others may read it, used once private.
  std::string file = dir.path().toStdString() + "/password";
  std::ofstream(file) << "secret\n";
  std::filesystem::permissions(file, std::filesystem::perms(0644));
  line.insert(line.size() - 1, "--password-file");
  line.insert(line.size() - 1, QString::fromStdString(file));
  EXPECT_EQ(Run(line, err, bare), 1);
  EXPECT_TRUE(err.contains("chmod 600")) << err.toStdString();
  std::filesystem::permissions(file, std::filesystem::perms(0600));
  EXPECT_EQ(Run(line, err, bare), 0) << err.toStdString();
  EXPECT_EQ(Config().find("secret"), std::string::npos);
}

TEST_F(BatchEndToEnd, AListNotInTheMenuNamesTheListsThatAre) {
  StartDemoWithMfnList();
  WriteConfig("secret", "CATALOG", 5200);
  QString err;
  EXPECT_EQ(Run({"--batch", "--output", "x.rtf", "--list", "nosuch", "run.ini"}, err), 1);
  EXPECT_TRUE(err.contains("no list \"nosuch\" in the menu; it has: MFNS, BRIEF, CARD, BIBLIO"))
      << err.toStdString();
  EXPECT_FALSE(QFile::exists(dir.path() + "/x.rtf"));
}

TEST_F(BatchEndToEnd, AWrongCommandLineShowsTheUsage) {
  QStringList wrong[] = {
      {"--batch", "--output", "x.rtf", "--range", "10"},
      {"--batch", "--output", "x.rtf", "--range", "a-b"},
      {"--batch", "--output", "x.rtf", "--all", "--marked"},
      {"--batch", "--output", "x.rtf", "--search"},
      {"--batch", "--list", "brief"},
  };
  for (const QStringList& args : wrong) {
    SCOPED_TRACE(args.join(' ').toStdString());
    QString err;
    EXPECT_EQ(Run(args, err), 2);
    EXPECT_TRUE(err.contains("--password-file FILE")) << err.toStdString();
  }
}

TEST_F(BatchEndToEnd, AMissingConfigurationFileIsNamedAndNotCreated) {
  QString err;
  EXPECT_EQ(RunBatch(err, "nosuch.ini"), 1);
  EXPECT_TRUE(err.contains("no configuration file " + dir.path() + "/nosuch.ini"))
      << err.toStdString();
  EXPECT_FALSE(QFile::exists(dir.path() + "/nosuch.ini"));
}

}  // namespace
