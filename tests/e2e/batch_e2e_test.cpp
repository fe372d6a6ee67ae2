// korvatab --batch against a real korva-server on a copy of the fixture
// data: log-in, the menus, the list run and the document (or, while the
// server cannot print lists, the clear failure), and a refused log-in.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

int argc = 1;
char arg0[] = "e2e_batch_test";
char* argv[] = {arg0, nullptr};
QCoreApplication* app = new QCoreApplication(argc, argv);

std::string Slurp(const QString& path) {
  std::ifstream in(path.toStdString(), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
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
    QProcess korvatab;
    korvatab.setWorkingDirectory(dir.path());
    korvatab.setProgram(KORVATAB_PATH);
    korvatab.setArguments({"--batch", "--output", "list.rtf", "--list", "brief", config});
    korvatab.start();
    EXPECT_TRUE(korvatab.waitForFinished(120000));
    err = QString::fromUtf8(korvatab.readAllStandardError());
    return korvatab.exitStatus() == QProcess::NormalExit ? korvatab.exitCode() : -1;
  }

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
  EXPECT_EQ(Slurp(dir.path() + "/run.ini").find("secret"), std::string::npos);
  EXPECT_NE(Slurp(dir.path() + "/run.ini").find("PRINTLISTINDEX="), std::string::npos);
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
  std::string rtf = Slurp(document);
  ASSERT_EQ(rtf.rfind("{\\rtf1", 0), 0u) << rtf.substr(0, 200);
  QString office = QStandardPaths::findExecutable("soffice");
  if (office.isEmpty()) GTEST_SKIP() << "LibreOffice is not installed";
  QProcess convert;
  convert.start(office,
                {"-env:UserInstallation=file://" + dir.path() + "/profile", "--headless",
                 "--convert-to", "txt:Text (encoded):UTF8", "--outdir", dir.path(), document});
  ASSERT_TRUE(convert.waitForFinished(180000));
  std::string plain = Slurp(dir.path() + "/list.txt");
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
  EXPECT_EQ(Slurp(dir.path() + "/run.ini").find("wrong"), std::string::npos);
  EXPECT_FALSE(QFile::exists(dir.path() + "/list.rtf"));
}

TEST_F(BatchEndToEnd, AMissingConfigurationFileIsNamedAndNotCreated) {
  QString err;
  EXPECT_EQ(RunBatch(err, "nosuch.ini"), 1);
  EXPECT_TRUE(err.contains("no configuration file " + dir.path() + "/nosuch.ini"))
      << err.toStdString();
  EXPECT_FALSE(QFile::exists(dir.path() + "/nosuch.ini"));
}

}  // namespace
