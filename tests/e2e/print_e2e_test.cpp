// Printing reaches a real print queue: a throw-away CUPS server of the
// test's own (its own folder and socket) with a cups-pdf printer as the
// default destination, korva-server on a copy of the demo data, and a list
// run of the run core the window uses, with the window's LibreOffice word
// processor. The job comes out of cups-pdf as a PDF that holds the list's
// text; a printer that refuses jobs leaves the document with the user and
// says why. Skipped, with the reason, where CUPS, cups-pdf, LibreOffice or
// pdftotext is missing, or where the test cannot run cupsd as root
// (cups-pdf writes its PDFs only then).
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <set>

#include "batch/libreoffice_word_basic.h"
#include "batch/list_output.h"
#include "batch/log_in.h"
#include "batch/run_core.h"
#include "link/program_end.h"
#include "link/prompts.h"
#include "link/server_link.h"
#include "support/libreoffice.h"
#include "support/server_process.h"

namespace korva {
namespace {

constexpr char kPpd[] = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";
constexpr char kPrinter[] = "KORVA_TEST_PDF";
// A group of a few pages: the books of one year.
constexpr char kGroup[] = "\"G=1980\"";

// What is missing for the test, or empty.
std::string MissingForPrinting() {
  if (geteuid() != 0) return "cupsd with a cups-pdf printer needs root";
  for (const char* program : {"cupsd", "lpadmin", "lp", "lpstat", "pdftotext"})
    if (QStandardPaths::findExecutable(program).isEmpty() &&
        QStandardPaths::findExecutable(program, {"/usr/sbin", "/sbin"}).isEmpty())
      return std::string(program) + " is not installed (apt-get install cups poppler-utils)";
  if (!std::filesystem::exists(kPpd)) return "cups-pdf is not installed (printer-driver-cups-pdf)";
  if (!test::HaveLibreOffice()) return "LibreOffice is not installed";
  return {};
}

QString Program(const char* name) {
  QString found = QStandardPaths::findExecutable(name);
  return found.isEmpty() ? QStandardPaths::findExecutable(name, {"/usr/sbin", "/sbin"}) : found;
}

// The PDFs cups-pdf has written for this user.
std::set<std::string> PdfsOut() {
  std::set<std::string> names;
  const passwd* user = getpwuid(geteuid());
  std::filesystem::path out = std::filesystem::path(user ? user->pw_dir : "/root") / "PDF";
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(out, ec))
    if (entry.path().extension() == ".pdf") names.insert(entry.path().string());
  return names;
}

class PrintEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string missing = MissingForPrinting(); !missing.empty()) GTEST_SKIP() << missing;
    pdfsBefore = PdfsOut();
    StartCups();
    StartServer();
    link.SetPrompts(&prompts);
    link.SetProgramEnd(&end);
    LogInSettings settings;
    settings.host = "127.0.0.1";
    settings.port = port;
    settings.user = "LIBRARIAN";
    settings.password = "secret";
    ASSERT_EQ(LogIn(link, settings, prompts, [](int n) { return std::to_string(n); }).kind,
              LogInResult::kLoggedIn);
    list.name = "brief";
    run.database = "CATALOG";
    run.parameters = {};
    group.selectionList = {"0", "0", "0"};
    group.sequential = {};
    group.searchExpression = kGroup;
    run.destination = Destination::kWordProcessor;
    run.workdir = dir.path().toStdString() + "/work/";
    std::filesystem::create_directories(run.workdir);
  }
  void TearDown() override {
    for (QProcess* process : {&server, &cupsd}) {
      if (process->state() == QProcess::NotRunning) continue;
      process->terminate();
      if (!process->waitForFinished(5000)) {
        process->kill();
        process->waitForFinished();
      }
    }
    qunsetenv("CUPS_SERVER");
    // The PDFs this test's printer made are the test's own.
    for (const std::string& pdf : PdfsOut())
      if (!pdfsBefore.count(pdf)) std::filesystem::remove(pdf);
  }

  void StartCups() {
    // cupsd runs its filters as the user lp, who must reach its spool
    // folders inside the test's private folder.
    namespace fs = std::filesystem;
    fs::permissions(dir.path().toStdString(), fs::perms::owner_all | fs::perms::group_read |
                                                  fs::perms::group_exec | fs::perms::others_read |
                                                  fs::perms::others_exec);
    QString root = dir.path() + "/cups";
    for (const char* sub : {"", "/spool", "/state", "/cache", "/log", "/ppd"})
      QDir().mkpath(root + sub);
    QString socket = root + "/cups.sock";
    std::ofstream(root.toStdString() + "/cupsd.conf")
        << "Listen " << socket.toStdString() << "\nLogLevel warn\nWebInterface No\n"
        << "Browsing Off\n<Location />\n  Order allow,deny\n  Allow all\n</Location>\n";
    std::ofstream(root.toStdString() + "/cups-files.conf")
        << "SystemGroup root\nServerRoot " << root.toStdString() << "\nRequestRoot "
        << root.toStdString() << "/spool\nStateDir " << root.toStdString() << "/state\nCacheDir "
        << root.toStdString() << "/cache\nErrorLog " << root.toStdString()
        << "/log/error_log\nAccessLog " << root.toStdString() << "/log/access_log\nPageLog "
        << root.toStdString() << "/log/page_log\nServerBin /usr/lib/cups\n"
        << "DataDir /usr/share/cups\n";
    cupsd.start(Program("cupsd"),
                {"-f", "-c", root + "/cupsd.conf", "-s", root + "/cups-files.conf"});
    ASSERT_TRUE(cupsd.waitForStarted());
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(socket); }, 10000))
        << "cupsd did not open its socket";
    // lp, lpadmin and the program under test all talk to this cupsd only.
    qputenv("CUPS_SERVER", socket.toLocal8Bit());
    // Rendered for the printer by poppler's cairo, the PDF that cups-pdf
    // writes keeps its text readable to pdftotext (through Ghostscript the
    // glyphs lose their letters); what is printed is the same.
    ASSERT_EQ(Admin({"-p", kPrinter, "-v", "cups-pdf:/", "-E", "-P", kPpd, "-o",
                     "pdftops-renderer-default=pdftocairo"}),
              0);
    ASSERT_EQ(Admin({"-d", kPrinter}), 0);
  }
  int Admin(const QStringList& args) {
    QProcess admin;
    admin.start(Program("lpadmin"), args);
    admin.waitForFinished(30000);
    return admin.exitStatus() == QProcess::NormalExit ? admin.exitCode() : -1;
  }
  void StartServer() {
    std::filesystem::copy(KORVA_DEMO_DATA, dir.path().toStdString() + "/data",
                          std::filesystem::copy_options::recursive);
    QByteArray log;
    port = korva::test::StartServerProcess(server, KORVA_SERVER_PATH, dir.path() + "/data", &log)
               .toStdString();
    ASSERT_FALSE(port.empty()) << log.toStdString();
  }
  OutputServices Services() {
    return {prompts, dialog, shell, LibreOfficeWordBasic::Factory(),
            [](int n) { return "m" + std::to_string(n); }};
  }
  // Titles of the group's books, which the list prints.
  std::vector<std::string> Titles() {
    ResultList found;
    EXPECT_EQ(link.SearchRecords("CATALOG", kGroup, 0, 1, "v200^a", found), ServerLink::kValid);
    std::vector<std::string> titles;
    for (size_t i = 2; i < found.size() && titles.size() < 3; ++i) {
      std::string line(found[i].text);
      if (!line.empty()) titles.push_back(line);
    }
    return titles;
  }

  QTemporaryDir dir;
  QProcess cupsd;
  QProcess server;
  std::string port;
  ServerLink link;
  ScriptedPrompts prompts;
  RecordingProgramEnd end;
  ScriptedSaveDialog dialog;
  RecordingShellOpener shell;
  RunDescription run;
  RecordGroup group;
  ListOutput list;
  std::set<std::string> pdfsBefore;
};

TEST_F(PrintEndToEnd, TheListComesOutOfTheDefaultPrinter) {
  ASSERT_EQ(RunListOutput(link, Services(), run, group, list), RunOutcome::kOutput);
  EXPECT_TRUE(prompts.Messages().empty()) << prompts.Messages()[0];
  EXPECT_TRUE(shell.opened.empty());
  EXPECT_TRUE(std::filesystem::is_empty(run.workdir));  // no @@temp.rtf left

  // cups-pdf writes the job when the queue has run it; the file is whole
  // once the queue has no job left.
  auto queueEmpty = [] {
    QProcess lpstat;
    lpstat.start(Program("lpstat"), {"-W", "not-completed", "-o"});
    lpstat.waitForFinished(10000);
    return lpstat.readAllStandardOutput().trimmed().isEmpty();
  };
  ASSERT_TRUE(QTest::qWaitFor(queueEmpty, 60000)) << "the job stayed in the queue";
  std::string printed;
  for (const std::string& pdf : PdfsOut())
    if (!pdfsBefore.count(pdf)) printed = pdf;
  ASSERT_FALSE(printed.empty()) << "no PDF came out of the printer";
  QProcess text;
  text.start("pdftotext", {QString::fromStdString(printed), "-"});
  ASSERT_TRUE(text.waitForFinished(30000));
  std::string content = text.readAllStandardOutput().toStdString();
  std::vector<std::string> titles = Titles();
  ASSERT_FALSE(titles.empty());
  for (const std::string& title : titles)
    EXPECT_NE(content.find(title.substr(0, 20)), std::string::npos) << title << " in\n" << content;
}

TEST_F(PrintEndToEnd, ARefusedJobIsReportedAndTheDocumentKept) {
  QProcess reject;
  reject.start(Program("cupsreject").isEmpty() ? Program("reject") : Program("cupsreject"),
               {kPrinter});
  ASSERT_TRUE(reject.waitForFinished(30000));
  ASSERT_EQ(RunListOutput(link, Services(), run, group, list), RunOutcome::kOutput);
  ASSERT_EQ(prompts.Messages().size(), 1u);
  std::string message = prompts.Messages()[0];
  std::string kept = run.workdir + "unprinted.rtf";
  EXPECT_NE(message.find(kept), std::string::npos) << message;
  EXPECT_NE(message.find(kPrinter), std::string::npos) << message;  // the spooler's own words
  EXPECT_TRUE(std::filesystem::exists(kept));
  EXPECT_FALSE(std::filesystem::exists(run.workdir + "@@temp.rtf"));
  EXPECT_EQ(shell.opened, std::vector<std::string>{kept});
}

}  // namespace
}  // namespace korva
