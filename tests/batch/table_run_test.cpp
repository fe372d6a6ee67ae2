// Table runs of the run core against a korva-server holding a copy of the
// demo catalogue: the lookup, the ordinary tables by their modes (each
// printed with an output form that names the records it prints, so the
// group is checked record by record against the server's own searches),
// the computed tables with their rows in WORK, their Cancel, and their
// failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "batch/run_core.h"
#include "batch/table_dates.h"
#include "batch/worksheet_service.h"
#include "demo_catalogue.h"
#include "format/engine.h"
#include "link/program_end.h"
#include "link/prompts.h"
#include "link/server_link.h"
#include "support/link_test.h"

namespace korva {
namespace {

using test::DemoCatalogue;
using test::PrintedMfns;
using test::ReadFileBytes;

// The worksheets as a person fills them: the given fields on OK.
class ScriptedWorksheets : public WorksheetService {
 public:
  bool AskWorksheet(const WorksheetQuestion& question, TDbRecord& record,
                    std::vector<std::string>& values) override {
    shown.push_back(question.file);
    previous = question.previousAnswers;
    if (!ok) return false;
    values.clear();
    for (const auto& [tag, value] : rows) {
      if (!value.empty()) RecordAddField(record, tag, value);
      values.push_back(value);
    }
    return true;
  }
  bool AskSubfieldWorksheet(const WorksheetQuestion& question, TDbRecord& record) override {
    shown.push_back(question.file);
    if (!ok) return false;
    RecordAddField(record, question.tag, field);
    return true;
  }
  std::vector<std::pair<int, std::string>> rows;
  std::string field;
  bool ok = true;
  std::vector<std::string> shown;
  std::vector<std::string> previous;
};

// The file dialog answers every run with the file the test named for it.
class FixedSaveDialog : public SaveDialog {
 public:
  std::optional<std::string> Choose(const SaveDialogOptions&) override {
    ++shown;
    return next;
  }
  std::string next;
  int shown = 0;
};

// A progress bar whose Cancel is pressed at a chosen moment: when row
// `row` (from 0) has begun and the run has since asked `polls` times.
class CancellingProgress : public TableProgress {
 public:
  CancellingProgress(int row, int polls) : row_(row), polls_(polls) {}
  void Step(int) override { ++steps_; }
  void Hide() override { hidden = true; }
  bool CancelRequested() override {
    // Step 0 shows the bar; step k + 1 begins row k.
    if (steps_ < row_ + 2) return false;
    return polls_-- <= 0;
  }
  bool hidden = false;

 private:
  int row_;
  int polls_;
  int steps_ = 0;
};

class TableRunTest : public test::LinkTest {
 protected:
  void SetUp() override {
    if (!demo.Available()) GTEST_SKIP() << "no demo database";
    run.logIn = demo.LogIn();
    run.database = DemoCatalogue::kDatabase;
    run.workdir = demo.Scratch();
    run.group.editMax = "6000";
  }
  void TearDown() override {
    if (core) core->LogOut();
  }
  OutputServices Services() {
    OutputServices services{prompts, dialog, shell, nullptr,
                            [](int n) { return "m" + std::to_string(n); }};
    services.worksheets = &dialogs;
    return services;
  }
  std::string Db(const std::string& file) const { return demo.Data() + "/db/CATALOG/" + file; }
  // The table prints every record as "MFN=<n>".
  void PrintMfns(const std::string& table) {
    std::ofstream(Db(table + ".ofm")) << "KIND=LIST\nENTRY='MFN='mfn\n";
  }
  RunCore& Core() {
    if (!core) {
      core = std::make_unique<RunCore>(link, Services());
      EXPECT_EQ(core->LogIn(run.logIn).kind, LogInResult::kLoggedIn);
      StartFiles files;
      files.database = DemoCatalogue::kDatabase;
      files.tabMnu = "tabw.mnu";
      EXPECT_TRUE(core->LoadPrintPage(files));
      TableServices services;
      services.progress = progress;
      services.markedDropped = [this] { ++markedDropped; };
      services.format = [this](TDbRecord& record, std::string_view database,
                               std::string_view format, std::vector<std::string>& lines) {
        return engine.FormatToLines(record, database, format, lines);
      };
      core->SetTableServices(services);
    }
    return *core;
  }
  RunOutcome RunTable(const std::string& code, const std::string& file = "table.rtf") {
    TableOutput table;
    table.code = code;
    table.currentYear = 2024;
    run.output = table;
    dialog.next = demo.Scratch() + file;
    return Core().Run(run);
  }
  std::set<int> Found(const std::string& expression, const std::string& db = "CATALOG") {
    Core();
    ResultList hits;
    EXPECT_EQ(link.SearchRecords(db, expression, 0, 1, "", hits), ServerLink::kValid);
    std::set<int> mfns;
    for (size_t i = 2; i < hits.size(); ++i) mfns.insert(hits[i].value);
    return mfns;
  }
  // Every record of WORK, each as its fields "tag=text" joined with "|".
  std::vector<std::string> WorkRecords() {
    Core();
    ResultList answer;
    link.FormatRecords("WORK", "'K='v920,'|1='v1,'|2='v2,'|3='v3,'|4='v4,'|991='v991",
                       {"0", "0", "0"}, answer);
    std::vector<std::string> records;
    for (size_t i = 2; i < answer.size(); ++i) records.emplace_back(answer[i].text);
    return records;
  }
  std::set<int> Document(const std::string& file = "table.rtf") {
    return PrintedMfns(ReadFileBytes(demo.Scratch() + file));
  }

  DemoCatalogue demo;
  FixedSaveDialog dialog;
  RecordingShellOpener shell;
  ScriptedWorksheets dialogs;
  FormatEngine engine;
  TableProgress* progress = nullptr;
  int markedDropped = 0;
  RunDescription run;
  std::unique_ptr<RunCore> core;
};

TEST_F(TableRunTest, LookupAcceptsDescribedComputedAndHandedOverTables) {
  struct Case {
    const char* name;
    std::string sexp;
    int marked;
    bool found;
  } cases[] = {
      {"INV", "", 0, true},   {"subj", "", 0, true},       {"DYN", "", 0, true},  // only DYN.smf
      {"NOPE", "", 0, false}, {"NOPE", "G=1980", 0, true}, {"NOPE", "", 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prompts.ClearLog();
    GroupChoice group;
    group.sexp = c.sexp;
    group.marked = c.marked;
    EXPECT_EQ(Core().LookUpTable(c.name, "CATALOG", group).runnable, c.found);
    EXPECT_EQ(prompts.Messages(),
              c.found ? std::vector<std::string>{}
                      : std::vector<std::string>{"Таблица NOPE не описана в SelTabW.par"});
  }
  TableLookup subj = Core().LookUpTable("SUBJ", "CATALOG", {});
  EXPECT_TRUE(subj.runnable);
  EXPECT_EQ(subj.description.mode, TableMode::kQuery);
  EXPECT_EQ(subj.description.worksheet, "subj.wsf");
  EXPECT_EQ(Core().LookUpTable("DYN", "CATALOG", {}).description.mode, TableMode::kNone);
}

// Mode 1: the worksheet's answers make the expression; they are kept for
// the next run in the answers file, UTF-8, one per line.
TEST_F(TableRunTest, WorksheetAnswersMakeTheSearchAndAreKept) {
  PrintMfns("SUBJ");
  std::ofstream(demo.Scratch() + "subj.txt") << "История России\r\n\r\n";
  dialogs.rows = {{1, "Экономика"}, {2, ""}, {3, "rus"}, {4, ""}};
  ASSERT_EQ(RunTable("SUBJ"), RunOutcome::kOutput) << ::testing::PrintToString(prompts.Messages());
  EXPECT_EQ(dialogs.shown, std::vector<std::string>{"subj.wsf"});
  EXPECT_EQ(dialogs.previous, (std::vector<std::string>{"История России", ""}));
  std::set<int> expected = Found("\"S=Экономика\"*\"J=rus\"");
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(Document(), expected);
  EXPECT_EQ(ReadFileBytes(demo.Scratch() + "subj.txt"), "Экономика\r\n\r\nrus\r\n\r\n");

  // Without any answer no expression comes out: the run says so.
  prompts.ClearLog();
  dialogs.rows = {{1, ""}};
  EXPECT_EQ(RunTable("SUBJ", "none.rtf"), RunOutcome::kStopped);
  ASSERT_EQ(prompts.Messages().size(), 1u);
  EXPECT_NE(prompts.Messages()[0].find(": m148"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(demo.Scratch() + "none.rtf"));
}

TEST_F(TableRunTest, MarkedRecordsAndTheTableModes) {
  PrintMfns("SUBJ");
  PrintMfns("AUTHORS");
  run.group.item = kMarkedRecords;
  run.group.marked = 2;
  run.group.markedMfns = {"17", "40"};
  dialogs.rows = {{1, "Экономика"}};
  // Mode 1 on marked records: No ends the run before the worksheet.
  prompts.SetNextAnswer(false);
  EXPECT_EQ(RunTable("SUBJ"), RunOutcome::kCancelled);
  ASSERT_EQ(prompts.Questions().size(), 1u);
  EXPECT_EQ(prompts.Questions()[0],
            "Таблица будет выполнена не на отмеченных записях. Продолжить?");
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(markedDropped, 0);
  // Yes: the window forgets the marks, and the worksheet's search runs.
  prompts.SetNextAnswer(true);
  EXPECT_EQ(RunTable("SUBJ"), RunOutcome::kOutput);
  EXPECT_EQ(markedDropped, 1);
  EXPECT_EQ(Document(), Found("\"S=Экономика\""));

  // Mode 2: the authors of the marked records, all their books.
  prompts.ClearLog();
  ASSERT_EQ(RunTable("AUTHORS", "authors.rtf"), RunOutcome::kOutput)
      << ::testing::PrintToString(prompts.Messages());
  std::set<int> authors = Document("authors.rtf");
  EXPECT_TRUE(authors.count(17) && authors.count(40));
  EXPECT_GT(authors.size(), 2u);

  // Mode 2 with a search expression handed over: its records' authors.
  run.group = GroupChoice{};
  run.group.sexp = "G=1980";
  run.group.searchRestricts = true;
  ASSERT_EQ(RunTable("AUTHORS", "sexp.rtf"), RunOutcome::kOutput);
  std::set<int> year = Found("G=1980");
  std::set<int> printed = Document("sexp.rtf");
  for (int mfn : year) EXPECT_TRUE(printed.count(mfn)) << mfn;
  EXPECT_GT(printed.size(), year.size());

  // Mode 2 with neither: message 767, nothing sent.
  run.group = GroupChoice{};
  prompts.ClearLog();
  EXPECT_EQ(RunTable("AUTHORS", "never.rtf"), RunOutcome::kStopped);
  EXPECT_EQ(prompts.Messages(), std::vector<std::string>{"m767"});
}

// Mode 3: the months from the from-date (the worksheet's first field) to
// the current year, less the months after the to-date (its second).
TEST_F(TableRunTest, NewArrivalsByDates) {
  PrintMfns("NEWBOOKS");
  dialogs.rows = {{1, "202303"}, {2, "202310"}};
  ASSERT_EQ(RunTable("NEWBOOKS"), RunOutcome::kOutput)
      << ::testing::PrintToString(prompts.Messages());
  std::set<int> expected = Found(DatesExpression("DP=", "202303", "202310", 2024));
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(Document(), expected);
  std::set<int> march = Found("\"DP=202303$\"");
  std::set<int> november = Found("\"DP=202311$\"");
  ASSERT_FALSE(march.empty());
  ASSERT_FALSE(november.empty());
  EXPECT_TRUE(Document().count(*march.begin()));
  EXPECT_FALSE(Document().count(*november.begin()));
}

// Gathering: every title with the word, from both databases of the list,
// one WORK record each under one key, printed from WORK.
TEST_F(TableRunTest, GatheringFromTheListedDatabases) {
  dialogs.rows = {{1, "history"}, {1001, "dblist"}};
  ASSERT_EQ(RunTable("ALLDB"), RunOutcome::kOutput) << ::testing::PrintToString(prompts.Messages());
  size_t found = Found("\"K=history$\"").size() + Found("\"K=history$\"", "MARC21").size();
  ASSERT_GT(found, 0u);
  std::vector<std::string> work = WorkRecords();
  EXPECT_EQ(work.size(), found);
  std::string key = work.front().substr(0, work.front().find('|'));
  for (const std::string& record : work) EXPECT_EQ(record.rfind(key + "|", 0), 0u) << record;
}

// DYN: twelve months of a year, documents per month in field 2 (captions in
// field 1), one WORK record per month with documents, field 991 the
// worksheet's value.
TEST_F(TableRunTest, ComputedTableStoresARowPerMonthWithData) {
  dialogs.field = "^a2023";
  ASSERT_EQ(RunTable("DYN"), RunOutcome::kOutput) << ::testing::PrintToString(prompts.Messages());
  EXPECT_EQ(dialogs.shown, std::vector<std::string>{"DYN.WSS"});
  // The file was chosen before the table was computed.
  EXPECT_EQ(dialog.shown, 1);
  std::vector<std::string> work = WorkRecords();
  std::vector<std::string> months = {"январь",   "февраль", "март",   "апрель",
                                     "май",      "июнь",    "июль",   "август",
                                     "сентябрь", "октябрь", "ноябрь", "декабрь"};
  size_t stored = 0;
  for (size_t m = 0; m < 12; ++m) {
    std::string month = (m < 9 ? "20230" : "2023") + std::to_string(m + 1);
    size_t documents = Found("\"DP=" + month + "$\"").size();
    std::string caption = "|1=" + months[m] + " 2023|";
    auto row = std::find_if(work.begin(), work.end(), [&](const std::string& record) {
      return record.find(caption) != std::string::npos;
    });
    if (documents == 0) {
      EXPECT_EQ(row, work.end()) << month;
      continue;
    }
    ++stored;
    ASSERT_NE(row, work.end()) << month;
    EXPECT_NE(row->find("|2=" + std::to_string(documents) + ".00|"), std::string::npos) << *row;
    EXPECT_NE(row->find("|991=^a2023"), std::string::npos) << *row;
  }
  EXPECT_GT(stored, 6u);
  EXPECT_EQ(work.size(), stored);
  std::string rtf = ReadFileBytes(demo.Scratch() + "table.rtf");
  EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
}

// A year without arrivals: every row finds nothing, nothing is stored.
TEST_F(TableRunTest, RowsThatFindNothingStoreNothing) {
  dialogs.field = "^a1900";
  EXPECT_EQ(RunTable("DYN"), RunOutcome::kStopped);
  EXPECT_EQ(prompts.Messages(), std::vector<std::string>{"Нет данных для таблицы."});
  EXPECT_TRUE(WorkRecords().empty());
  EXPECT_FALSE(std::filesystem::exists(demo.Scratch() + "table.rtf"));
}

// Column values 1.5, 2 and "-" over three records: 3.50. Without captions
// the first column is field 1; a row whose sums are all 0 stores nothing.
TEST_F(TableRunTest, ColumnSumsAndTheirFieldsWithoutCaptions) {
  std::ofstream(Db("SUMS.smf"))
      << "[ROWQRY]\n'\"N=000010\"+\"N=000011\"+\"N=000012\"'/'\"N=000013\"'/\n[FLDSUM]\n"
         "if val(mfn(6))=10 then '1.5' fi, if val(mfn(6))=11 then '2' fi, if val(mfn(6))=12 "
         "then '-' fi, if val(mfn(6))=13 then '0' fi\n'1'\n";
  std::ofstream(demo.Data() + "/db/WORK/SUMS.ofm") << "KIND=LIST\nENTRY=v1,' ',v2\n";
  ASSERT_EQ(RunTable("SUMS"), RunOutcome::kOutput) << ::testing::PrintToString(prompts.Messages());
  std::vector<std::string> work = WorkRecords();
  ASSERT_EQ(work.size(), 2u);
  EXPECT_NE(work[0].find("|1=3.50|2=3.00|3=|"), std::string::npos) << work[0];
  EXPECT_NE(work[1].find("|1=|2=1.00|3=|"), std::string::npos) << work[1];
}

TEST_F(TableRunTest, ARejectedColumnFormatNamesTheRowsRecords) {
  std::ofstream(Db("BAD.smf")) << "[ROWQRY]\n'\"N=000010\"+\"N=000011\"'\n[FLDSUM]\nv1,(\n";
  EXPECT_EQ(RunTable("BAD"), RunOutcome::kStopped);
  ASSERT_EQ(prompts.Messages().size(), 1u);
  std::string message = prompts.Messages()[0];
  EXPECT_EQ(message.rfind("Ошибка формата ", 0), 0u) << message;
  EXPECT_NE(message.find("... не записях: 2,10,11,"), std::string::npos) << message;
  EXPECT_TRUE(WorkRecords().empty());
}

// The boxes of a section the server rejects, and of a database list that is
// empty (the run goes on without gathering).
TEST_F(TableRunTest, RejectedSectionsAndEmptyDatabaseLists) {
  std::ofstream(Db("BADROWS.smf")) << "[ROWQRY]\nv1,(\n[FLDSUM]\n'1'\n";
  EXPECT_EQ(RunTable("BADROWS"), RunOutcome::kStopped);
  ASSERT_EQ(prompts.Log().size(), 1u);
  EXPECT_EQ(prompts.Log()[0].caption, "m140");
  EXPECT_EQ(prompts.Log()[0].text.rfind("Ошибка формата ", 0), 0u) << prompts.Log()[0].text;
  EXPECT_NE(prompts.Log()[0].text.find("v1,(..."), std::string::npos) << prompts.Log()[0].text;
  EXPECT_TRUE(WorkRecords().empty());

  prompts.ClearLog();
  dialogs.rows = {{1, "history"}, {1001, "nolist"}};
  RunTable("ALLDB");
  ASSERT_FALSE(prompts.Log().empty());
  EXPECT_EQ(prompts.Log()[0].caption, "m140");
  EXPECT_EQ(prompts.Log()[0].text, "m139 nolist.mnu!");
  EXPECT_TRUE(WorkRecords().empty());
}

// Cancel: after the first row the run ends, says so, prints nothing, and
// WORK holds the first row only — also when the Cancel comes in the middle
// of the second row's columns.
TEST_F(TableRunTest, CancelEndsAfterTheCurrentRequestWithoutAPartialRow) {
  struct Case {
    const char* name;
    int polls;
  } cases[] = {{"at the second row's start", 0}, {"after its first column", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CancellingProgress cancelling(1, c.polls);
    progress = &cancelling;
    core.reset();
    prompts.ClearLog();
    std::vector<std::string> before = WorkRecords();
    dialogs.field = "^a2023";
    EXPECT_EQ(RunTable("DYN", "cancelled.rtf"), RunOutcome::kStopped);
    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_NE(prompts.Messages()[0].find("Построение таблицы прервано"), std::string::npos);
    EXPECT_TRUE(cancelling.hidden);
    std::vector<std::string> after = WorkRecords();
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_NE(after.back().find("|1=январь 2023|2="), std::string::npos) << after.back();
    EXPECT_FALSE(std::filesystem::exists(demo.Scratch() + "cancelled.rtf"));
    core->LogOut();
    core.reset();
  }
}

}  // namespace
}  // namespace korva
