// Every table of the demo catalogue printed by `korvatab --batch --table`
// against korva-server on a copy of the demo data, each document read back
// through LibreOffice as a reader sees it, and its counts and sums checked
// against the server's own answers to searches of the same terms, asked
// here through the link.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "batch/log_in.h"
#include "link/program_end.h"
#include "link/prompts.h"
#include "link/server_link.h"
#include "support/libreoffice.h"
#include "support/server_process.h"

namespace korva {
namespace {

struct TableRun {
  std::string table;
  std::vector<std::string> options;
  std::string answers;  // the --answers file's text, when there is one
};

const TableRun kRuns[] = {
    {"INV", {"--search", "G=1980"}, ""},
    {"YEARS", {"--search", "G=1980"}, ""},
    {"CARDS", {"--range", "1-20"}, ""},
    {"SUBJ", {}, "Экономика\n\nrus\n"},
    {"AUTHORS", {"--search", "G=1980"}, ""},
    {"NEWBOOKS", {}, "202303\n202310\n"},
    {"ALLDB", {}, "history\ndblist\n"},
    {"DYN", {"--field", "^a2023"}, ""},
    {"LANG", {}, ""},
};

class TableEndToEnd : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = std::make_unique<QTemporaryDir>();
    std::string root = dir_->path().toStdString();
    std::filesystem::copy(KORVA_DEMO_DATA, root + "/data",
                          std::filesystem::copy_options::recursive);
    std::filesystem::copy_file(KORVA_DEMO_DATA "/client/KORVAMSG.TXT", root + "/KORVAMSG.TXT");
    server_ = std::make_unique<QProcess>();
    port_ = korva::test::StartServerProcess(*server_, KORVA_SERVER_PATH, dir_->path() + "/data")
                .toStdString();
    if (port_.empty()) return;
    std::ofstream(root + "/run.ini")
        << "[Main]\nServerIP=127.0.0.1\nServerPort=" << port_
        << "\nMaxMfn=6000\n[MAIN]\nDbname=CATALOG\nUserName=LIBRARIAN\nTabMnu=tabw.mnu\n"
        << "workdir=" << root << "/work\n";
    // One korvatab per table, then one LibreOffice for all the documents.
    std::vector<std::filesystem::path> documents;
    for (const TableRun& run : kRuns) {
      QStringList args = {"--batch", "--output", QString::fromStdString(run.table + ".rtf"),
                          "--table", QString::fromStdString(run.table)};
      for (const std::string& option : run.options) args << QString::fromStdString(option);
      if (!run.answers.empty()) {
        std::ofstream(root + "/" + run.table + ".txt") << run.answers;
        args << "--answers" << QString::fromStdString(run.table + ".txt");
      }
      args << "run.ini";
      QProcess korvatab;
      korvatab.setWorkingDirectory(dir_->path());
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert("KORVA_PASSWORD", "secret");
      korvatab.setProcessEnvironment(env);
      korvatab.start(KORVATAB_PATH, args);
      korvatab.waitForFinished(300000);
      runs_[run.table] = {korvatab.exitCode(), korvatab.readAllStandardError().toStdString()};
      documents.push_back(root + "/" + run.table + ".rtf");
    }
    if (!test::HaveLibreOffice()) return;
    std::optional<std::vector<std::string>> texts = test::LibreOfficeTexts(documents);
    if (!texts) return;
    for (size_t i = 0; i < texts->size(); ++i) texts_[kRuns[i].table] = (*texts)[i];
  }
  static void TearDownTestSuite() {
    if (server_) {
      server_->kill();
      server_->waitForFinished();
    }
    server_.reset();
    dir_.reset();
  }

  void SetUp() override {
    ASSERT_FALSE(port_.empty()) << "korva-server did not start";
    link.SetPrompts(&prompts);
    link.SetProgramEnd(&end);
    LogInSettings settings;
    settings.host = "127.0.0.1";
    settings.port = port_;
    settings.user = "LIBRARIAN";
    settings.password = "secret";
    ASSERT_EQ(korva::LogIn(link, settings, prompts, [](int n) { return std::to_string(n); }).kind,
              LogInResult::kLoggedIn);
  }
  void TearDown() override {
    ResultList answer;
    link.UnregisterClient("LIBRARIAN", answer);
  }

  // The table's run succeeded; the document's lines as LibreOffice reads it.
  std::vector<std::string> Document(const std::string& table) {
    const auto& [status, err] = runs_[table];
    EXPECT_EQ(status, 0) << table << ": " << err;
    if (!test::HaveLibreOffice()) return {};
    std::vector<std::string> lines;
    std::istringstream text(texts_[table]);
    for (std::string line; std::getline(text, line);) {
      if (line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
      while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
      lines.push_back(line);
    }
    EXPECT_FALSE(lines.empty()) << table << ": no document read back";
    return lines;
  }
  // The line after the first line equal to `caption`.
  static std::string After(const std::vector<std::string>& lines, const std::string& caption) {
    for (size_t i = 0; i + 1 < lines.size(); ++i)
      if (lines[i] == caption) return lines[i + 1];
    return "(no " + caption + ")";
  }
  // The total row: "Всего: N" (or "Итого: N") and the next cell.
  static std::pair<std::string, std::string> Total(const std::vector<std::string>& lines,
                                                   const std::string& caption) {
    for (size_t i = lines.size(); i-- > 0;)
      if (lines[i].rfind(caption + ": ", 0) == 0)
        return {lines[i].substr(caption.size() + 2), i + 1 < lines.size() ? lines[i + 1] : ""};
    return {"(no total)", ""};
  }
  std::vector<int> Hits(const std::string& expression, const std::string& db = "CATALOG") {
    ResultList hits;
    EXPECT_EQ(link.SearchRecords(db, expression, 0, 1, "", hits), ServerLink::kValid);
    std::vector<int> mfns;
    for (size_t i = 2; i < hits.size(); ++i) mfns.push_back(hits[i].value);
    return mfns;
  }
  // A format's outputs over records, one per record.
  std::vector<std::string> Outputs(const std::vector<int>& mfns, const std::string& format) {
    std::vector<std::string> selection = {std::to_string(mfns.size())};
    for (int mfn : mfns) selection.push_back(std::to_string(mfn));
    ResultList answer;
    EXPECT_EQ(link.FormatRecords("CATALOG", format, selection, answer), ServerLink::kValid);
    std::vector<std::string> outputs;
    for (size_t i = 2; i < answer.size(); ++i) outputs.emplace_back(answer[i].text);
    return outputs;
  }
  // The copies of the records: one "x" per field 910.
  int Copies(const std::vector<int>& mfns) {
    int copies = 0;
    for (const std::string& out : Outputs(mfns, "(if p(v910) then 'x' fi)"))
      copies += static_cast<int>(out.size());
    return copies;
  }

  ServerLink link;
  ScriptedPrompts prompts;
  RecordingProgramEnd end;

  static inline std::unique_ptr<QTemporaryDir> dir_;
  static inline std::unique_ptr<QProcess> server_;
  static inline std::string port_;
  static inline std::map<std::string, std::pair<int, std::string>> runs_;
  static inline std::map<std::string, std::string> texts_;
};

TEST_F(TableEndToEnd, OrdinaryTablesCountAndSumTheirGroup) {
  if (!test::HaveLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
  std::vector<int> year = Hits("G=1980");
  ASSERT_GT(year.size(), 5u);
  std::string n = std::to_string(year.size());
  std::string copies = std::to_string(Copies(year));
  EXPECT_EQ(Total(Document("INV"), "Всего"), std::make_pair(n, copies));
  EXPECT_EQ(Total(Document("YEARS"), "Итого"), std::make_pair(n, copies));

  std::vector<int> subject = Hits("\"S=Экономика\"*\"J=rus\"");
  ASSERT_FALSE(subject.empty());
  std::vector<std::string> subj = Document("SUBJ");
  EXPECT_EQ(Total(subj, "Итого"),
            std::make_pair(std::to_string(subject.size()), std::to_string(Copies(subject))));
  // The header comes from the worksheet's answers.
  EXPECT_NE(std::find(subj.begin(), subj.end(), "Книги по теме: Экономика"), subj.end());

  // Every book of every author of the year's records (the title's books for
  // a record without an author).
  std::string authors;
  for (const std::string& out :
       Outputs(year, "if p(v700) then '\"A='v700^a'\"' else '\"T='v200^a'\"' fi"))
    if (!out.empty()) authors += (authors.empty() ? "" : "+") + out;
  std::vector<int> books = Hits(authors);
  ASSERT_GT(books.size(), year.size());
  EXPECT_EQ(Total(Document("AUTHORS"), "Итого"),
            std::make_pair(std::to_string(books.size()), std::to_string(Copies(books))));

  // March to October 2023.
  std::string months;
  for (int m = 3; m <= 10; ++m)
    months += std::string(months.empty() ? "" : "+") + "\"DP=2023" + (m < 10 ? "0" : "") +
              std::to_string(m) + "$\"";
  std::vector<int> arrivals = Hits(months);
  ASSERT_FALSE(arrivals.empty());
  EXPECT_EQ(Total(Document("NEWBOOKS"), "Итого").first, std::to_string(arrivals.size()));
}

TEST_F(TableEndToEnd, CardsPrintEveryRecordOfTheRange) {
  if (!test::HaveLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
  std::vector<int> range;
  for (int mfn = 1; mfn <= 20; ++mfn) range.push_back(mfn);
  std::string text;
  for (const std::string& line : Document("CARDS")) text += line + "\n";
  for (const std::string& title : Outputs(range, "v200^a"))
    EXPECT_NE(text.find(title), std::string::npos) << title;
}

TEST_F(TableEndToEnd, GatheringPrintsALineForEveryRecordOfEveryDatabase) {
  if (!test::HaveLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
  size_t found = Hits("\"K=history$\"").size() + Hits("\"K=history$\"", "MARC21").size();
  ASSERT_GT(found, 0u);
  std::vector<std::string> lines = Document("ALLDB");
  // The form numbers its lines: the last number is the count.
  EXPECT_EQ(Total(lines, "Итого").first, std::to_string(found));
}

// Counts of documents print as whole numbers, and the total line holds the
// sum of the rows.
TEST_F(TableEndToEnd, ComputedTablesCountEachRowsRecords) {
  if (!test::HaveLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
  std::vector<std::string> dyn = Document("DYN");
  // The worksheet's answer "^a2023" reads as the year after the title.
  ASSERT_FALSE(dyn.empty());
  EXPECT_EQ(dyn[0], "Поступления по месяцам: 2023");
  const char* months[] = {"январь", "февраль", "март",     "апрель",  "май",    "июнь",
                          "июль",   "август",  "сентябрь", "октябрь", "ноябрь", "декабрь"};
  int rows = 0;
  size_t year = 0;
  for (int m = 1; m <= 12; ++m) {
    std::vector<int> month =
        Hits(std::string("\"DP=2023") + (m < 10 ? "0" : "") + std::to_string(m) + "$\"");
    std::string caption = std::string(months[m - 1]) + " 2023";
    if (month.empty()) continue;
    ++rows;
    year += month.size();
    EXPECT_EQ(After(dyn, caption), std::to_string(month.size())) << caption;
  }
  EXPECT_GT(rows, 6);
  // The year's line adds the months' documents up; it does not count rows.
  EXPECT_EQ(After(dyn, "За год"), std::to_string(year));

  std::vector<std::string> lang = Document("LANG");
  size_t stock = 0;
  std::map<std::string, std::string> languages = {
      {"русский", "RUS"}, {"английский", "ENG"}, {"немецкий", "GER"}, {"французский", "FRE"}};
  for (const auto& [caption, code] : languages) {
    std::vector<int> books = Hits("J=" + code);
    ASSERT_FALSE(books.empty()) << code;
    stock += books.size();
    EXPECT_EQ(After(lang, caption), std::to_string(books.size())) << caption;
  }
  EXPECT_EQ(After(lang, "Всего"), std::to_string(stock));
}

}  // namespace
}  // namespace korva
