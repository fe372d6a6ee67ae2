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
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "../batch/mfn_list.h"
#include "support/files.h"
#include "support/libreoffice.h"
#include "support/server_process.h"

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
    QByteArray log;
    port = korva::test::StartServerProcess(server, KORVA_SERVER_PATH, dir.path() + "/data", &log);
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
          QProcessEnvironment env = QProcessEnvironment::systemEnvironment(),
          QString* out = nullptr) {
    QProcess korvatab;
    korvatab.setWorkingDirectory(dir.path());
    korvatab.setProgram(KORVATAB_PATH);
    korvatab.setArguments(args);
    korvatab.setProcessEnvironment(env);
    korvatab.start();
    EXPECT_TRUE(korvatab.waitForFinished(120000));
    err = QString::fromUtf8(korvatab.readAllStandardError());
    if (out) *out = QString::fromUtf8(korvatab.readAllStandardOutput());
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

// Statistics take the group options as lists do; an element the
// statistics menu does not offer ends the run with the codes it does offer.
TEST_F(BatchEndToEnd, StatisticsCountTheGroupOfElementsInTheMenu) {
  StartServer(KORVA_DEMO_DATA);
  WriteConfig("secret", "CATALOG", 5200);
  QString err;
  EXPECT_EQ(Run({"--batch", "--output", "x.rtf", "--stat", "101", "--stat", "999", "run.ini"}, err),
            1);
  EXPECT_TRUE(
      err.contains("no statistics element \"999\" in the menu; it has: 700^a, 701^a, "
                   "606^a, 101, 210^d"))
      << err.toStdString();
  EXPECT_FALSE(QFile::exists(dir.path() + "/x.rtf"));

  if (!korva::test::HaveLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
  WriteConfig("secret", "CATALOG", 5200);
  ASSERT_EQ(
      Run({"--batch", "--output", "range.rtf", "--stat", "101", "--range", "11-30", "run.ini"},
          err),
      0)
      << err.toStdString();
  std::optional<std::string> text =
      korva::test::LibreOfficeText(dir.path().toStdString() + "/range.rtf");
  ASSERT_TRUE(text);
  EXPECT_NE(text->find("Записей: 20"), std::string::npos) << *text;
}

// A "#" list asks its sub-field worksheet; the batch mode answers it with
// --field, and the field becomes the document's heading.
TEST_F(BatchEndToEnd, AWorksheetListPrintsUnderTheFieldGivenOnTheCommandLine) {
  StartServer(KORVA_DEMO_DATA);
  WriteConfig("secret", "CATALOG", 5200);
  QString err;
  ASSERT_EQ(Run({"--batch", "--output", "subj.rtf", "--list", "#subj", "--range", "1-40", "--field",
                 "^aНовые поступления^bМатематика", "run.ini"},
                err),
            0)
      << err.toStdString();
  // A subject the worksheet's menu does not offer is refused, and nothing is
  // printed.
  WriteConfig("secret", "CATALOG", 5200);
  EXPECT_EQ(Run({"--batch", "--output", "bad.rtf", "--list", "#subj", "--field", "^bАстрономия",
                 "run.ini"},
                err),
            1);
  EXPECT_TRUE(err.contains("must be one of")) << err.toStdString();
  EXPECT_FALSE(QFile::exists(dir.path() + "/bad.rtf"));

  if (!korva::test::HaveLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
  std::optional<std::string> read =
      korva::test::LibreOfficeText((dir.path() + "/subj.rtf").toStdString());
  ASSERT_TRUE(read);
  EXPECT_NE(read->find("Математика"), std::string::npos) << read->substr(0, 400);
  EXPECT_NE(read->find("Новые поступления"), std::string::npos) << read->substr(0, 400);
}

TEST_F(BatchEndToEnd, AWrongCommandLineShowsTheUsage) {
  struct Case {
    QStringList args;
    QString says;  // besides the usage
  } wrong[] = {
      {{"--batch", "--output", "x.rtf", "--range", "10"}, ""},
      {{"--batch", "--output", "x.rtf", "--range", "a-b"}, ""},
      {{"--batch", "--output", "x.rtf", "--all", "--marked"}, ""},
      {{"--batch", "--output", "x.rtf", "--search"}, ""},
      {{"--batch", "--list", "brief"}, ""},
      {{"--batch", "--output", "x.txt", "--list", "brief"},
       "--output x.txt: no document format has this extension; use one of .rtf, .pdf, .odt, "
       ".docx, .html"},
      {{"--batch", "--output", "x.", "--list", "brief"}, "--output x.: no document format"},
      {{"--batch", "--output", "x.csv", "--list", "brief"},
       "--output x.csv: a list has no tables to make a spreadsheet of; use one of .rtf, .pdf, "
       ".odt, .docx, .html, or --stat"},
      {{"--batch", "--output", "x.XLSX"}, "a list has no tables"},
      {{"--batch", "--output", "x.xls", "--stat", "101"},
       "use one of .rtf, .pdf, .odt, .docx, .html, .ods, .xlsx, .csv"},
      {{"--batch", "--output", "x.rtf", "--stat", "101", "--list", "brief"},
       "--stat and --list: one run makes either statistics or a list"},
      {{"--batch", "--output", "x.rtf", "--stat"}, ""},
      {{"--batch", "--output", "x.rtf", "--stat", ",10"}, "--stat ,10: a definition is"},
      {{"--batch", "--output", "x.rtf", "--stat", "101,ten"}, "--stat 101,ten: a definition"},
      {{"--batch", "--output", "x.rtf", "--stat", "101,10,-5"}, "--stat 101,10,-5: a"},
      {{"--batch", "--output", "x.rtf", "--stat", "101,10,20,4"}, "--stat 101,10,20,4: a"},
      {{"--batch", "--output", "x.rtf", "--stat", "101,10,20,1,0"}, "--stat 101,10,20,1,0: a"},
      {{"--batch", "--output", "x.rtf", "--stat", "101 - Язык,10"}, "a definition is"},
      {{"--batch", "--output", "x.rtf", "--field", "^a1", "--field", "^a2"}, ""},
      {{"--batch", "--output", "x.rtf", "--answers"}, ""},
  };
  for (const Case& c : wrong) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    QString err;
    EXPECT_EQ(Run(c.args, err), 2);
    EXPECT_TRUE(err.contains("--password-file FILE")) << err.toStdString();
    EXPECT_TRUE(err.contains(c.says)) << err.toStdString();
  }
  // Refused before anything else: no log-in, no file.
  EXPECT_FALSE(QFile::exists(dir.path() + "/x.txt"));
  EXPECT_FALSE(QFile::exists(dir.path() + "/x.rtf"));
}

// The records of two titles, one Latin and one Cyrillic.
const QString kTwoTitles = "\"T=Практикум: базы данных$\" + \"T=An introduction to revolution$\"";

// The name's extension chooses the format; the RTF the server wrote is
// converted by LibreOffice and not left behind.
TEST_F(BatchEndToEnd, APdfNamedOnTheCommandLineIsConvertedFromTheRtf) {
  if (!korva::test::HaveLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
  if (QStandardPaths::findExecutable("pdftotext").isEmpty())
    GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  StartServer(KORVA_DEMO_DATA);
  WriteConfig("secret", "CATALOG", 5200);
  QString err, out;
  ASSERT_EQ(
      Run({"--batch", "--output", "list.pdf", "--list", "brief", "--search", kTwoTitles, "run.ini"},
          err, QProcessEnvironment::systemEnvironment(), &out),
      0)
      << err.toStdString();
  EXPECT_EQ(out.trimmed(), dir.path() + "/list.pdf");
  EXPECT_TRUE(err.isEmpty()) << err.toStdString();
  EXPECT_EQ(ReadFileBytes(dir.path() + "/list.pdf").rfind("%PDF", 0), 0u);
  EXPECT_FALSE(QFile::exists(dir.path() + "/list.rtf"));
  QProcess pdftotext;
  pdftotext.start("pdftotext", {"-enc", "UTF-8", dir.path() + "/list.pdf", "-"});
  ASSERT_TRUE(pdftotext.waitForFinished(60000));
  QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
  EXPECT_TRUE(text.contains("An introduction to revolution / Moore, 1980")) << text.toStdString();
  EXPECT_TRUE(text.contains("Практикум: базы данных / Овчинников, 2024")) << text.toStdString();
}

// An office program that fails: the run ends with status 1, names the RTF
// that was written instead, and prints no path as written.
TEST_F(BatchEndToEnd, WithoutAConversionOnlyTheRtfIsWrittenAndNamed) {
  StartServer(KORVA_DEMO_DATA);
  std::string failing = dir.path().toStdString() + "/failing";
  std::filesystem::create_directories(failing);
  std::ofstream(failing + "/soffice") << "#!/bin/sh\necho 'cannot convert' >&2\nexit 1\n";
  std::filesystem::permissions(failing + "/soffice", std::filesystem::perms::owner_all);
  WriteConfig("secret", "CATALOG", 5200);
  QFile::remove(dir.path() + "/report.rtf");
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("PATH", QString::fromStdString(failing));
  QString err, out;
  EXPECT_EQ(Run({"--batch", "--output", "report.odt", "--stat", "101", "run.ini"}, err, env, &out),
            1);
  EXPECT_TRUE(out.isEmpty()) << out.toStdString();
  EXPECT_TRUE(err.contains(dir.path() + "/report.odt")) << err.toStdString();
  EXPECT_TRUE(err.contains("Записать можно только RTF")) << err.toStdString();
  EXPECT_TRUE(err.contains("LibreOffice не смог преобразовать документ")) << err.toStdString();
  EXPECT_TRUE(err.contains(dir.path() + "/report.rtf")) << err.toStdString();
  EXPECT_FALSE(err.contains("nothing was printed")) << err.toStdString();
  EXPECT_FALSE(QFile::exists(dir.path() + "/report.odt"));
  EXPECT_NE(ReadFileBytes(dir.path() + "/report.rtf").find("rus"), std::string::npos);
}

// What can never succeed is refused before the log-in, with what to do:
// an output folder that does not exist, and a format that needs
// LibreOffice where there is none. The server sees no request.
TEST_F(BatchEndToEnd, AnImpossibleOutputIsRefusedBeforeTheLogIn) {
  std::string bin = dir.path().toStdString() + "/bin";  // a PATH without LibreOffice
  std::filesystem::create_directories(bin);
  QProcessEnvironment noOffice = QProcessEnvironment::systemEnvironment();
  noOffice.insert("PATH", QString::fromStdString(bin));
  struct Case {
    QString output;
    QProcessEnvironment env;
    QString why;
  } cases[] = {
      {"missing/list.rtf", QProcessEnvironment::systemEnvironment(),
       "the folder " + dir.path() + "/missing does not exist"},
      {"list.pdf", noOffice, ".pdf files are made by LibreOffice, which is not installed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output.toStdString());
    WriteConfig("secret");
    QString err;
    EXPECT_EQ(Run({"--batch", "--output", c.output, "--list", "brief", "run.ini"}, err, c.env), 1);
    EXPECT_TRUE(err.contains(c.why)) << err.toStdString();
    EXPECT_TRUE(err.contains(c.output)) << err.toStdString();
    // Refused before the log-in: the password is still in the file.
    EXPECT_NE(Config().find("UserPassword=secret"), std::string::npos) << Config();
  }
  EXPECT_FALSE(QFile::exists(dir.path() + "/list.rtf"));
}

TEST_F(BatchEndToEnd, AMissingConfigurationFileIsNamedAndNotCreated) {
  QString err;
  EXPECT_EQ(RunBatch(err, "nosuch.ini"), 1);
  EXPECT_TRUE(err.contains("no configuration file " + dir.path() + "/nosuch.ini"))
      << err.toStdString();
  EXPECT_FALSE(QFile::exists(dir.path() + "/nosuch.ini"));
}

// The value rows of one definition's table in a statistics document read
// back as text: after the heading "CODE — description" come the column
// headings, then value, count and share cell by cell, up to the total row.
struct StatTable {
  std::vector<std::pair<std::string, int>> rows;  // value, count, in the document's order
  std::vector<std::string> shares;                // each row's share as written
  std::string total;                              // "Всего: N"
  int totalCount = -1;
  std::string totalShare;
};

std::optional<StatTable> StatTableOf(const std::string& text, const std::string& code) {
  std::istringstream in(text);
  std::vector<std::string> cells;
  bool inside = false;
  size_t totalAt = 0;
  for (std::string line; std::getline(in, line);) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (!inside) {
      inside = line.rfind(code + " — ", 0) == 0;
      continue;
    }
    if (line.empty()) continue;
    cells.push_back(line);
    if (line.rfind("Всего: ", 0) == 0) totalAt = cells.size() - 1;
    if (totalAt && cells.size() == totalAt + 3) break;
  }
  // Three column headings, triples of cells, the total row's three.
  if (!totalAt || cells.size() != totalAt + 3 || (totalAt - 3) % 3 != 0) return std::nullopt;
  StatTable table;
  for (size_t i = 3; i < totalAt; i += 3) {
    table.rows.push_back({cells[i], std::stoi(cells[i + 1])});
    table.shares.push_back(cells[i + 2]);
  }
  table.total = cells[totalAt];
  table.totalCount = std::stoi(cells[totalAt + 1]);
  table.totalShare = cells[totalAt + 2];
  return table;
}

// Three definitions of the demo catalogue counted by korvatab --batch and
// checked against the catalogue's dictionary as the server keeps it (the
// terms with their record counts, fetched through korva-client): every
// value with its count, no value missing, the totals, and each sort order.
// Every record has one language, one UDC index and one year, so the
// dictionary's record counts are the numbers of values.
TEST_F(BatchEndToEnd, StatisticsAgreeWithTheCataloguesDictionary) {
  if (!korva::test::HaveLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
  StartServer(KORVA_DEMO_DATA);
  WriteConfig("secret", "CATALOG", 5200);
  QString err, out;
  ASSERT_EQ(Run({"--batch", "--output", "stat.rtf", "--stat", "101,10,1000,1", "--stat",
                 "675^a,0,0,2", "--stat", "210^d", "run.ini"},
                err, QProcessEnvironment::systemEnvironment(), &out),
            0)
      << err.toStdString();
  EXPECT_EQ(out.trimmed(), dir.path() + "/stat.rtf");
  std::optional<std::string> text =
      korva::test::LibreOfficeText(dir.path().toStdString() + "/stat.rtf");
  ASSERT_TRUE(text);
  EXPECT_NE(text->find("Записей: 5200"), std::string::npos);

  // "count#term" lines of the dictionary from `prefix` on.
  auto dictionary = [this](const std::string& prefix) {
    QProcess client;
    client.start(KORVA_CLIENT_PATH,
                 {"--host", "127.0.0.1", "--port", port, "--user", "LIBRARIAN", "--password",
                  "secret", "terms", "CATALOG", QString::fromStdString(prefix), "300"});
    EXPECT_TRUE(client.waitForFinished(60000));
    std::map<std::string, int> terms;
    std::istringstream lines(client.readAllStandardOutput().toStdString());
    for (std::string line; std::getline(lines, line);) {
      size_t hash = line.find('#');
      if (hash == std::string::npos || line.compare(hash + 1, prefix.size(), prefix) != 0) continue;
      terms[line.substr(hash + 1 + prefix.size())] = std::stoi(line.substr(0, hash));
    }
    return terms;
  };
  struct Case {
    std::string code;
    std::string prefix;
    int sort;  // 0 by value, 1 by count downwards, 2 upwards
  } cases[] = {{"101", "J=", 1}, {"675^a", "U=", 2}, {"210^d", "G=", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    std::map<std::string, int> terms = dictionary(c.prefix);
    ASSERT_GE(terms.size(), 4u);
    std::optional<StatTable> table = StatTableOf(*text, c.code);
    ASSERT_TRUE(table) << text->substr(0, 3000);
    std::map<std::string, int> counted;
    int sum = 0;
    for (const auto& [value, count] : table->rows) {
      counted[QString::fromStdString(value).toUpper().toStdString()] = count;
      sum += count;
    }
    EXPECT_EQ(counted, terms);
    EXPECT_EQ(table->total, "Всего: " + std::to_string(terms.size()));
    EXPECT_EQ(table->totalCount, 5200);
    EXPECT_EQ(sum, 5200);
    for (size_t i = 1; i < table->rows.size(); ++i) {
      const auto& before = table->rows[i - 1];
      const auto& after = table->rows[i];
      bool inOrder = c.sort == 0   ? before.first < after.first
                     : c.sort == 1 ? before.second >= after.second
                                   : before.second <= after.second;
      EXPECT_TRUE(inOrder) << before.first << " " << before.second << ", " << after.first << " "
                           << after.second;
    }
  }
}

// The records of an RFC 4180 CSV text: fields separated by commas, quoted
// fields with doubled quotes inside, records ending at a line break outside
// quotes.
std::vector<std::vector<std::string>> CsvRecords(const std::string& csv) {
  std::vector<std::vector<std::string>> records(1, std::vector<std::string>(1));
  bool quoted = false;
  for (size_t i = 0; i < csv.size(); ++i) {
    char c = csv[i];
    std::string& field = records.back().back();
    if (quoted) {
      if (c != '"')
        field += c;
      else if (i + 1 < csv.size() && csv[i + 1] == '"')
        field += csv[++i];
      else
        quoted = false;
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      records.back().emplace_back();
    } else if (c == '\n' || c == '\r') {
      if (c == '\r' && i + 1 < csv.size() && csv[i + 1] == '\n') ++i;
      records.emplace_back(1);
    } else {
      field += c;
    }
  }
  if (records.back() == std::vector<std::string>(1)) records.pop_back();
  return records;
}

// The values of a spreadsheet's number cells in sheet order: the XLSX
// sheet's cells of type "n", the ODS sheet's cells of value type "float".
std::vector<double> NumberCells(const QString& file) {
  bool xlsx = file.endsWith(".xlsx");
  QProcess unzip;
  unzip.start("unzip", {"-p", file, xlsx ? "xl/worksheets/sheet1.xml" : "content.xml"});
  EXPECT_TRUE(unzip.waitForFinished(60000));
  QString xml = QString::fromUtf8(unzip.readAllStandardOutput());
  QRegularExpression cell(
      xlsx ? R"re(<c [^>]*t="n"[^>]*><v>([^<]*)</v>)re"
           : R"re(<table:table-cell ([^>]*)office:value-type="float" office:value="([^"]*)")re");
  QRegularExpression repeated(R"re(table:number-columns-repeated="(\d+)")re");
  std::vector<double> numbers;
  for (auto it = cell.globalMatch(xml); it.hasNext();) {
    auto match = it.next();
    int times = 1;
    if (!xlsx) {
      auto again = repeated.match(match.captured(1));
      if (again.hasMatch()) times = again.captured(1).toInt();
    }
    for (int i = 0; i < times; ++i) numbers.push_back(match.captured(xlsx ? 1 : 2).toDouble());
  }
  return numbers;
}

// A two-definition statistics run saved as CSV, XLSX and ODS beside its
// RTF: every count and share of the document is a number in the sheets, in
// the document's order, and nothing else is (the UDC's "004" and
// "821.111" stay codes); the CSV has each definition's block with its
// heading row, quoted where a field holds a comma.
TEST_F(BatchEndToEnd, StatisticsAsSpreadsheetsKeepTheFiguresAsNumbers) {
  if (!korva::test::HaveLibreOfficeCalc())
    GTEST_SKIP() << "LibreOffice Calc (libreoffice-calc-nogui) is not installed";
  if (QStandardPaths::findExecutable("unzip").isEmpty()) GTEST_SKIP() << "unzip is not installed";
  StartServer(KORVA_DEMO_DATA);
  const char* const codes[] = {"101", "675^a"};
  for (const char* extension : {"rtf", "csv", "xlsx", "ods"}) {
    SCOPED_TRACE(extension);
    WriteConfig("secret", "CATALOG", 5200);
    QString file = QString("stat.") + extension, err, out;
    ASSERT_EQ(Run({"--batch", "--output", file, "--stat", "101,10,1000,1", "--stat", "675^a,0,0,0",
                   "run.ini"},
                  err, QProcessEnvironment::systemEnvironment(), &out),
              0)
        << err.toStdString();
    EXPECT_EQ(out.trimmed(), dir.path() + "/" + file);
  }
  std::optional<std::string> text =
      korva::test::LibreOfficeText(dir.path().toStdString() + "/stat.rtf");
  ASSERT_TRUE(text);
  std::vector<double> figures;
  std::vector<StatTable> tables;
  for (const char* code : codes) {
    std::optional<StatTable> table = StatTableOf(*text, code);
    ASSERT_TRUE(table) << code;
    ASSERT_GE(table->rows.size(), 4u);
    for (size_t i = 0; i < table->rows.size(); ++i) {
      figures.push_back(table->rows[i].second);
      figures.push_back(std::stod(table->shares[i]));
    }
    figures.push_back(table->totalCount);
    figures.push_back(std::stod(table->totalShare));
    tables.push_back(*table);
  }
  EXPECT_EQ(NumberCells(dir.path() + "/stat.xlsx"), figures);
  EXPECT_EQ(NumberCells(dir.path() + "/stat.ods"), figures);

  std::string csv = ReadFileBytes(dir.path() + "/stat.csv");
  EXPECT_EQ(csv.rfind("Статистика: CATALOG", 0), 0u) << csv.substr(0, 100);  // UTF-8, no BOM
  std::vector<std::vector<std::string>> records = CsvRecords(csv);
  for (size_t t = 0; t < tables.size(); ++t) {
    SCOPED_TRACE(codes[t]);
    auto heading = std::find_if(records.begin(), records.end(), [&](const auto& record) {
      return record[0].rfind(std::string(codes[t]) + " — ", 0) == 0;
    });
    ASSERT_NE(heading, records.end());
    ASSERT_GE(records.end() - heading, static_cast<long>(tables[t].rows.size()) + 3);
    EXPECT_EQ(heading[1], (std::vector<std::string>{"Значение", "Количество", "Доля, %"}));
    for (size_t i = 0; i < tables[t].rows.size(); ++i) {
      const std::vector<std::string>& record = heading[static_cast<long>(i) + 2];
      ASSERT_EQ(record.size(), 3u);
      EXPECT_EQ(record[0], tables[t].rows[i].first);
      EXPECT_EQ(record[1], std::to_string(tables[t].rows[i].second));
      EXPECT_EQ(std::stod(record[2]), std::stod(tables[t].shares[i]));
    }
    const std::vector<std::string>& total = heading[static_cast<long>(tables[t].rows.size()) + 2];
    EXPECT_EQ(total[0], tables[t].total);
    EXPECT_EQ(total[1], "5200");
  }
}

// The numbers of a document's text as LibreOffice reads it back, one
// paragraph or table cell a line: every line that is a number as the
// tables write counts and sums ("12", "3447.00", "12,5"), in order.
std::vector<double> NumbersOfText(const std::string& text) {
  QRegularExpression number(R"re(^-?(0|[1-9]\d*)([.,]\d+)?$)re");
  std::vector<double> numbers;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    QString cell = QString::fromStdString(line).trimmed();
    if (number.match(cell).hasMatch()) numbers.push_back(cell.replace(',', '.').toDouble());
  }
  return numbers;
}

// The demo's computed tables LANG (books by language) and DYN (new books by
// month) as spreadsheets: every count and sum of the RTF document is a
// number cell of the XLSX and ODS sheets and a number of the CSV, in the
// document's order, and the row captions are there as text.
TEST_F(BatchEndToEnd, TablesAsSpreadsheetsKeepTheirSumsAsNumbers) {
  if (!korva::test::HaveLibreOfficeCalc())
    GTEST_SKIP() << "LibreOffice Calc (libreoffice-calc-nogui) is not installed";
  if (QStandardPaths::findExecutable("unzip").isEmpty()) GTEST_SKIP() << "unzip is not installed";
  StartServer(KORVA_DEMO_DATA);
  struct Case {
    QString table;
    QStringList options;
    std::string caption;  // a row caption of the table
  } cases[] = {
      {"LANG", {}, "русский"},
      {"DYN", {"--field", "^a2023"}, "март 2023"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table.toStdString());
    for (const char* extension : {"rtf", "csv", "xlsx", "ods"}) {
      SCOPED_TRACE(extension);
      WriteConfig("secret", "CATALOG", 5200);
      QString file = c.table + "." + extension, err;
      ASSERT_EQ(Run(QStringList{"--batch", "--output", file, "--table", c.table} + c.options +
                        QStringList{"run.ini"},
                    err),
                0)
          << err.toStdString();
    }
    QString base = dir.path() + "/" + c.table;
    std::optional<std::string> text = korva::test::LibreOfficeText((base + ".rtf").toStdString());
    ASSERT_TRUE(text);
    std::vector<double> figures = NumbersOfText(*text);
    ASSERT_GE(figures.size(), 4u) << *text;
    EXPECT_EQ(NumberCells(base + ".xlsx"), figures);
    EXPECT_EQ(NumberCells(base + ".ods"), figures);

    std::vector<double> csvNumbers;
    bool captionFound = false;
    for (const std::vector<std::string>& record : CsvRecords(ReadFileBytes(base + ".csv"))) {
      captionFound = captionFound || record[0] == c.caption;
      for (const std::string& field : record) {
        std::vector<double> number = NumbersOfText(field);
        csvNumbers.insert(csvNumbers.end(), number.begin(), number.end());
      }
    }
    EXPECT_EQ(csvNumbers, figures);
    EXPECT_TRUE(captionFound) << c.caption;
  }
}

}  // namespace
