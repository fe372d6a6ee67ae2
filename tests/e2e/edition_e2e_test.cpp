// The English edition of the demo (data/demo/client/korvatab_en.ini) run
// by `korvatab --batch` against korva-server on a copy of the demo data:
// the statistics and the computed table LANG come out with English fixed
// texts, worksheets and menus, read back through LibreOffice, and without a
// single Cyrillic letter (the records counted there hold none).
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/files.h"
#include "support/libreoffice.h"
#include "support/server_process.h"

namespace {

// The Cyrillic letters of a UTF-8 text (U+0400 to U+04FF), as found.
std::string CyrillicOf(const std::string& text) {
  std::string found;
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    auto lead = static_cast<unsigned char>(text[i]);
    if (lead >= 0xD0 && lead <= 0xD3) found += text.substr(i, 2);
  }
  return found;
}

class EnglishEdition : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string root = dir.path().toStdString();
    std::filesystem::copy(KORVA_DEMO_DATA, root + "/data",
                          std::filesystem::copy_options::recursive);
    for (const char* file : {"KORVAMSG_EN.TXT", "KORVAMSG.TXT"})
      std::filesystem::copy_file(std::string(KORVA_CLIENT_DIR "/") + file, root + "/" + file);
    QByteArray log;
    port = korva::test::StartServerProcess(server, KORVA_SERVER_PATH, dir.path() + "/data", &log);
    ASSERT_FALSE(port.isEmpty()) << log.toStdString();
  }
  void TearDown() override {
    server.kill();
    server.waitForFinished();
  }
  // The shipped configuration of an edition with the test's port and work
  // folder; the password is written again for each run (korvatab erases it).
  void WriteConfig(const std::string& shipped) {
    QString text = QString::fromStdString(
        korva::test::ReadFileBytes(std::string(KORVA_CLIENT_DIR "/") + shipped));
    text.replace("ServerPort=6666", "ServerPort=" + port);
    text.replace("[MAIN]", "[MAIN]\nworkdir=" + dir.path() + "/work/");
    std::ofstream(dir.path().toStdString() + "/run.ini") << text.toStdString();
  }
  int Run(const QStringList& args, QString& err,
          QProcessEnvironment env = QProcessEnvironment::systemEnvironment()) {
    QProcess korvatab;
    korvatab.setProcessEnvironment(env);
    korvatab.setWorkingDirectory(dir.path());
    korvatab.start(KORVATAB_PATH, args);
    EXPECT_TRUE(korvatab.waitForFinished(300000));
    err = QString::fromUtf8(korvatab.readAllStandardError());
    return korvatab.exitStatus() == QProcess::NormalExit ? korvatab.exitCode() : -1;
  }

  QTemporaryDir dir;
  QProcess server;
  QString port;
};

// Each document read back as LibreOffice renders it.
TEST_F(EnglishEdition, StatisticsAndComputedTablesReadInEnglishOnly) {
  if (!korva::test::HaveLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
  struct Case {
    QStringList run;
    std::vector<std::string> expected;  // texts the document must hold
  } cases[] = {
      {{"--stat", "101"},
       {"Statistics: CATALOG", "101 — Language", "Value", "Count", "Share, %", "rus", "eng",
        "Total: 4", "Records: 5200"}},
      {{"--table", "LANG"},
       {"Stock by language", "Language", "Documents", "Pages", "Russian", "English", "German",
        "French", "Total"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.run.join(' ').toStdString());
    WriteConfig("korvatab_en.ini");
    QString err;
    ASSERT_EQ(
        Run(QStringList{"--batch", "--output", "doc.rtf"} + c.run + QStringList{"run.ini"}, err), 0)
        << err.toStdString();
    std::optional<std::string> text =
        korva::test::LibreOfficeText(dir.path().toStdString() + "/doc.rtf");
    ASSERT_TRUE(text);
    EXPECT_EQ(CyrillicOf(*text), "") << *text;
    for (const std::string& expected : c.expected)
      EXPECT_NE(text->find(expected), std::string::npos) << expected << " in\n" << *text;
    QFile::remove(dir.path() + "/doc.rtf");
  }
}

// The Russian edition on the same server keeps its Russian texts: the
// language travels with each request, not with the server or the database.
TEST_F(EnglishEdition, TheRussianEditionStaysRussian) {
  if (!korva::test::HaveLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
  WriteConfig("korvatab.ini");
  QString err;
  ASSERT_EQ(Run({"--batch", "--output", "doc.rtf", "--table", "LANG", "run.ini"}, err), 0)
      << err.toStdString();
  std::optional<std::string> text =
      korva::test::LibreOfficeText(dir.path().toStdString() + "/doc.rtf");
  ASSERT_TRUE(text);
  for (const char* expected : {"Фонд по языкам", "русский", "Документов", "Всего"})
    EXPECT_NE(text->find(expected), std::string::npos) << expected << " in\n" << *text;
}

// The batch mode's answers on the command line follow the desktop's
// language like every other text: Russian on a Russian desktop, English on
// an English one, whether the command line or the run is refused.
TEST_F(EnglishEdition, CommandLineAnswersInTheDesktopsLanguage) {
  struct Case {
    QString locale;
    QStringList args;
    QString expected;
  } cases[] = {
      {"ru_RU.UTF-8", {"--stat", "101,x"}, "--stat 101,x: определение пишется"},
      {"en_US.UTF-8", {"--stat", "101,x"}, "--stat 101,x: a definition is"},
      {"ru_RU.UTF-8", {"--list", "brief", "--output", "nowhere/x.rtf"}, "папки "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.locale + " " + c.args.join(' ')).toStdString());
    WriteConfig("korvatab.ini");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("LC_ALL");
    env.remove("LC_MESSAGES");
    env.remove("LANGUAGE");
    env.insert("LANG", c.locale);
    QStringList args = {"--batch"};
    if (!c.args.contains("--output"))
      args << "--output"
           << "x.rtf";
    QString err;
    EXPECT_NE(Run(args + c.args + QStringList{"run.ini"}, err, env), 0);
    EXPECT_TRUE(err.contains(c.expected)) << err.toStdString();
  }
}

}  // namespace
