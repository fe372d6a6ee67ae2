// The list run against a scripted server, and the two destinations: the
// save-dialog loop with its deletion rules and the word processor's calls
// with the shell as the fallback.
#include "batch/list_output.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "batch/run_core.h"
#include "batch/worksheet_service.h"
#include "link/program_end.h"
#include "link/prompts.h"
#include "link/server_link.h"
#include "support/fake_server.h"
#include "support/files.h"
#include "support/link_test.h"

namespace korva {
namespace {

using test::AnswerTo;
using test::FakeServer;
using test::Request;

using test::ReadFileBytes;

class RecordingWordBasic : public WordBasic {
 public:
  RecordingWordBasic(std::vector<std::string>& calls, std::string failAt)
      : calls_(calls), failAt_(std::move(failAt)) {}
  bool FileNew() override { return Call("FileNew"); }
  bool InsertFile(const std::string& name, int confirm) override {
    return Call("InsertFile " + name + " " + std::to_string(confirm));
  }
  bool FilePrint(int background, const std::string& name) override {
    return Call("FilePrint " + std::to_string(background) + " " + name);
  }
  bool FileClose(int option) override { return Call("FileClose " + std::to_string(option)); }
  bool FileExit() override { return Call("FileExit"); }

 private:
  // The result comes from a prefix test: rfind(failAt_, 0) is 0 only when the call text begins
  // with failAt_. With failAt_ "FilePrint", "FilePrint 0 /w/@@temp.rtf" fails, and so does any
  // later call with that prefix. With failAt_ empty, rfind finds it at 0, but the empty check
  // returns true, so no call fails.
  bool Call(const std::string& call) {
    calls_.push_back(call);
    return call.rfind(failAt_, 0) != 0 || failAt_.empty();
  }
  std::vector<std::string>& calls_;
  std::string failAt_;
};

// Answers the sub-field worksheet with fixed fields, or cancels it.
class ScriptedWorksheets : public WorksheetService {
 public:
  // The plain worksheet is always refused, and its arguments are left untouched.
  bool AskWorksheet(const WorksheetQuestion&, TDbRecord&, std::vector<std::string>&) override {
    return false;
  }
  // The record's field count is taken before anything is added, so a test can check that the list
  // code handed in a fresh record. When ok is false the record stays as it was; otherwise every
  // scripted field is appended in order, repeated tags included.
  bool AskSubfieldWorksheet(const WorksheetQuestion& question, TDbRecord& record) override {
    asked.push_back(question);
    fieldsSeen = RecordFieldCount(record);
    if (!ok) return false;
    for (const auto& [tag, text] : fields) RecordAddField(record, tag, text);
    return true;
  }
  bool ok = true;
  std::vector<std::pair<int, std::string>> fields;
  std::vector<WorksheetQuestion> asked;
  // Stays -1 until the sub-field worksheet is asked, so a 0 afterwards proves a call over an empty
  // record rather than no call.
  int fieldsSeen = -1;
};

// The fake server chooses its answer per request: code "K" gets searchAnswer, anything else gets
// printAnswer. Both are read through this when a request arrives, so a test may change them
// between runs.
class ListOutputTest : public test::LinkTest {
 protected:
  // Use(server) routes the inherited link to the fake server. The selection list "0","0","0" is
  // the all-records group that BuildRecordGroup makes. The workdir ends with "/" because the
  // word-processor test builds file names as workdir plus a bare name.
  void SetUp() override {
    Use(server);
    list.name = "BRIEF";
    run.parameters = {};
    run.database = "DEMO";
    group.selectionList = {"0", "0", "0"};
    run.workdir = dir.path().toStdString() + "/";
  }
  // The word-processor factory reads wordPresent and wordFailAt each time it is called, so
  // per-case changes take effect on the next run; a null result makes the word processor absent.
  // The message lambda turns message n into "m<n>", which is why expectations such as "m549" hold
  // message numbers instead of text.
  OutputServices Services() {
    return {prompts, dialog, shell,
            [this]() -> std::unique_ptr<WordBasic> {
              if (!wordPresent) return nullptr;
              return std::make_unique<RecordingWordBasic>(wordCalls, wordFailAt);
            },
            [](int n) { return "m" + std::to_string(n); }};
  }
  std::string Path(const std::string& name) const { return dir.path().toStdString() + "/" + name; }

  // The pre-check answer; the case that must find nothing replaces the "3" with "0".
  std::vector<std::string> searchAnswer = {"0", "3"};
  std::vector<std::string> printAnswer = {"0", "{\\rtf1\\ansi", "\\b Война и мир\\b0\\par", "}"};
  FakeServer server{[this](const Request& r) {
    return AnswerTo(r, r.Code() == "K" ? searchAnswer : printAnswer);
  }};
  ScriptedSaveDialog dialog;
  RecordingShellOpener shell;
  bool wordPresent = true;
  // Empty means no call fails; see RecordingWordBasic::Call.
  std::string wordFailAt;
  std::vector<std::string> wordCalls;
  QTemporaryDir dir;
  RunDescription run;
  RecordGroup group;
  ListOutput list;
};

TEST_F(ListOutputTest, PrintsTheListIntoTheChosenFile) {
  // The dialog hands back this name, and a Yes is queued for the question about opening the
  // written file.
  dialog.SetNextFileName(Path("list.rtf"));
  prompts.SetNextAnswer(true);
  std::string written;
  ASSERT_EQ(RunListOutput(link, Services(), run, group, list, &written), RunOutcome::kOutput);
  EXPECT_EQ(written, Path("list.rtf"));

  ASSERT_EQ(server.Commands().size(), 1u);  // no expression: no pre-check
  Request print = server.Commands()[0];
  EXPECT_EQ(print.Code(), "7");
  std::string body = print.content;
  // The body holds the database, then the list name after "@", then the exact bytes the test
  // expects. Using find rather than equality leaves the rest of the body unchecked.
  EXPECT_NE(body.find("DEMO\n@BRIEF\n\x1F\x1E\x1F\x1E\n"), std::string::npos);

  std::string document = ReadFileBytes(written);
  // rfind at position 0 is a starts-with test. The file is the answer's document as ResultDocument
  // rebuilds it, so "\ansi" follows a carriage return, as rtf_test also expects.
  EXPECT_EQ(document.rfind("{\\rtf1\r\\ansi", 0), 0u) << document;
  EXPECT_NE(document.find("\\b \\u1042?"), std::string::npos) << document;

  ASSERT_EQ(dialog.Shown().size(), 1u);
  EXPECT_EQ(dialog.Shown()[0].title, "m549");
  EXPECT_EQ(dialog.Shown()[0].initialDirectory, run.workdir);
  EXPECT_EQ(dialog.Shown()[0].defaultExtension, "rtf");
  // The question quotes the written path between messages 569 and 570, with two spaces on each
  // side. Because it was answered Yes, the shell is asked to open exactly that file.
  EXPECT_EQ(prompts.Questions(), std::vector<std::string>{"m569  " + written + "  m570"});
  EXPECT_EQ(shell.opened, std::vector<std::string>{written});
}

// The group chosen in the window reaches the server with the request, so a
// range or the marked records print only those records; the parameter
// boxes travel as the request's parameter lines.
TEST_F(ListOutputTest, TheChosenGroupAndTheParametersTravelWithThePrintRequest) {
  // The selection lists BuildRecordGroup makes for all records, the range 10 to 20, the marked
  // records 17 and 40, and all but those two.
  std::vector<std::vector<std::string>> groups = {
      {"0", "0", "0"}, {"0", "10", "20"}, {"2", "17", "40"}, {"-2", "17", "40"}};
  // The empty middle box keeps its slot: the three boxes become the single parameter line checked
  // below, with the separator repeated where the empty value sits.
  run.parameters = {"2024", "", "Отдел"};
  for (const std::vector<std::string>& selection : groups) {
    SCOPED_TRACE(selection[0] + " " + selection[1]);
    group.selectionList = selection;
    dialog.SetNextFileName(Path("group.rtf"));
    ASSERT_EQ(RunListOutput(link, Services(), run, group, list), RunOutcome::kOutput);
    // With no expression set, each run adds exactly one request, so back() is this iteration's
    // print request.
    std::vector<std::string> params = server.Commands().back().Params();
    ASSERT_GE(params.size(), 3u + selection.size());
    EXPECT_EQ(params[2], "2024\x1F\x1E\x1F\x1EОтдел");
    // The selection list travels unchanged as the request's final parameters.
    EXPECT_EQ(std::vector<std::string>(params.end() - 3, params.end()), selection);
  }
}

// Each case makes the run stop, either because the pre-check finds nothing or because the print
// answer is a refusal or an empty-result marker. commands counts the requests sent, and message is
// the one message expected.
TEST_F(ListOutputTest, ChecksThatEndTheRunBeforeAnyOutput) {
  struct Case {
    const char* name;
    std::string sexp;
    std::vector<std::string> search;
    std::vector<std::string> print;
    size_t commands;
    std::string message;
  } cases[] = {
      {"pre-check finds nothing", "K=NONE", {"0", "0"}, printAnswer, 1, "K=NONE: m571"},
      {"refused print", "", searchAnswer, {"-3"}, 1, "m571"},
      {"server restarted since the log-in",
       "",
       searchAnswer,
       {"-3337"},
       1,
       "Сервер не знает этого сеанса (он был перезапущен?). Перезапустите программу."},
      {"empty search result", "", searchAnswer, {"0", "ERROR_SEARCH_RESULT_EMPTY"}, 1, "m300"},
      {"empty sort result",
       "",
       searchAnswer,
       {"0", "ERROR_SORT_RESULT_EMPTY"},
       1,
       "Пустой результат сортировки"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prompts.ClearLog();
    // The server log accumulates over cases, so the count is taken relative to this case's start.
    size_t before = server.Commands().size();
    // The answers must be assigned before the run, because the server lambda reads them when the
    // request arrives.
    searchAnswer = c.search;
    printAnswer = c.print;
    run.group.sexp = c.sexp;
    dialog.SetNextFileName(Path("never.rtf"));
    EXPECT_EQ(RunListOutput(link, Services(), run, group, list), RunOutcome::kStopped);
    // Each case sends one request: the pre-check alone when it finds nothing, otherwise the print
    // alone since no expression is set.
    EXPECT_EQ(server.Commands().size() - before, c.commands);
    EXPECT_EQ(prompts.Messages(), std::vector<std::string>{c.message});
    EXPECT_FALSE(std::filesystem::exists(Path("never.rtf")));
  }
}

TEST_F(ListOutputTest, PreCheckWithHitsGoesOnToPrintWithTheExpression) {
  // With an expression the run first searches with it; searchAnswer's "3" lets it go on to print.
  run.group.sexp = "K=WAR";
  dialog.SetNextFileName(Path("war.rtf"));
  ASSERT_EQ(RunListOutput(link, Services(), run, group, list), RunOutcome::kOutput);
  ASSERT_EQ(server.Commands().size(), 2u);
  EXPECT_EQ(server.Commands()[0].Code(), "K");
  EXPECT_NE(server.Commands()[1].content.find("\nK=WAR\n"), std::string::npos);
  EXPECT_TRUE(shell.opened.empty());  // the question was answered No
}

// A "#" list asks its sub-field worksheet over a fresh record; field 100
// becomes the heading of the print request. Cancel, or nobody to ask, ends
// the run before any request.
TEST_F(ListOutputTest, WorksheetListsPrintUnderTheHeadingOfTheirSubfieldWorksheet) {
  ScriptedWorksheets worksheets;
  // The leading "#" makes this a list that asks a sub-field worksheet first.
  list.name = "#SUBJ";

  // Without a worksheet service the run says why and stops.
  EXPECT_EQ(RunListOutput(link, Services(), run, group, list), RunOutcome::kStopped);
  ASSERT_EQ(prompts.Messages().size(), 1u);
  EXPECT_NE(prompts.Messages()[0].find("#SUBJ"), std::string::npos);

  OutputServices services = Services();
  services.worksheets = &worksheets;
  worksheets.ok = false;
  EXPECT_EQ(RunListOutput(link, services, run, group, list), RunOutcome::kCancelled);
  EXPECT_TRUE(server.Commands().empty());
  // Still the single message from the first run: a cancel adds none.
  EXPECT_EQ(prompts.Messages().size(), 1u);  // silently
  ASSERT_EQ(worksheets.asked.size(), 1u);
  // The worksheet file is the list name plus ".wss", asked for field 100, occurrence 1, of the
  // run's database.
  EXPECT_EQ(worksheets.asked[0].file, "#SUBJ.wss");
  EXPECT_EQ(worksheets.asked[0].database, "DEMO");
  EXPECT_EQ(worksheets.asked[0].tag, 100);
  EXPECT_EQ(worksheets.asked[0].occurrence, 1);
  EXPECT_EQ(worksheets.fieldsSeen, 0);  // a fresh record

  worksheets.ok = true;
  // Field 200 and a second field 100 show that only the first occurrence of field 100 becomes the
  // heading, the request's fourth parameter.
  worksheets.fields = {{200, "other"}, {100, "^aЗаголовок^bМатематика"}, {100, "second"}};
  dialog.SetNextFileName(Path("subj.rtf"));
  ASSERT_EQ(RunListOutput(link, services, run, group, list), RunOutcome::kOutput);
  ASSERT_EQ(server.Commands().size(), 1u);
  std::vector<std::string> params = server.Commands()[0].Params();
  ASSERT_GE(params.size(), 4u);
  EXPECT_EQ(params[1], "@#SUBJ");
  EXPECT_EQ(params[3], "^aЗаголовок^bМатематика");

  // OK without field 100: no heading.
  worksheets.fields = {};
  dialog.SetNextFileName(Path("subj2.rtf"));
  ASSERT_EQ(RunListOutput(link, services, run, group, list), RunOutcome::kOutput);
  // With no field 100 the heading slot is sent empty rather than dropped.
  EXPECT_EQ(server.Commands().back().Params().at(3), "");
}

TEST_F(ListOutputTest, SaveDialogLoop) {
  // An existing file is replaced.
  std::ofstream(Path("old.rtf")) << "old";
  dialog.SetNextFileName(Path("old.rtf"));
  ASSERT_EQ(RunListOutput(link, Services(), run, group, list), RunOutcome::kOutput);
  EXPECT_EQ(ReadFileBytes(Path("old.rtf")).rfind("{\\rtf1", 0), 0u);

  // One that cannot be deleted brings message 568 and the dialog back;
  // Cancel then ends the run with the form open.
  std::filesystem::create_directories(Path("busy.rtf/inside"));
  prompts.ClearLog();
  // busy.rtf is a non-empty directory, so deleting it fails. The dialog first returns that name,
  // then Cancel.
  dialog.SetNextFileName(Path("busy.rtf"));
  dialog.SetNextCancel();
  EXPECT_EQ(RunListOutput(link, Services(), run, group, list), RunOutcome::kCancelled);
  EXPECT_EQ(prompts.Messages(), std::vector<std::string>{"m568"});
  // Dialog showings accumulate over the test: one for old.rtf, then two here, for the rejected
  // busy.rtf and the cancel.
  EXPECT_EQ(dialog.Shown().size(), 3u);

  // A file that cannot be written is a failure, not an output.
  prompts.ClearLog();
  // The parent folders do not exist, so writing fails, and the run stops with a message instead of
  // reporting an output.
  dialog.SetNextFileName(Path("no/such/dir/x.rtf"));
  EXPECT_EQ(RunListOutput(link, Services(), run, group, list), RunOutcome::kStopped);
  ASSERT_EQ(prompts.Messages().size(), 1u);
}

TEST_F(ListOutputTest, WordProcessorCallsInOrderAndTheShellWhenItFails) {
  run.destination = Destination::kWordProcessor;
  std::string temp = run.workdir + "@@temp.rtf";
  ASSERT_EQ(RunListOutput(link, Services(), run, group, list), RunOutcome::kOutput);
  // The expected order is a new document, the scratch file inserted with confirm 0, a print with
  // background 0, a close with option 2, and then exiting the word processor.
  EXPECT_EQ(wordCalls,
            (std::vector<std::string>{"FileNew", "InsertFile " + temp + " 0", "FilePrint 0 " + temp,
                                      "FileClose 2", "FileExit"}));
  EXPECT_TRUE(shell.opened.empty());
  EXPECT_FALSE(std::filesystem::exists(temp));  // printed: no scratch file stays
  EXPECT_TRUE(dialog.Shown().empty());

  // Not printed: the document is kept under a name of its own, the shell
  // shows it, and the user learns why there is no paper and where it is.
  std::string kept = run.workdir + "unprinted.rtf";
  // shown sets whether the shell manages to open a file. calls is the number of word-processor
  // calls expected. why and where are fragments the single message must hold.
  struct Case {
    const char* name;
    bool wordPresent;
    std::string failAt;
    bool shown;
    size_t calls;
    std::string why;
    std::string where;
  } cases[] = {
      {"printing fails", true, "FilePrint", true, 3, "не смог его напечатать", "открыт"},
      {"no word processor", false, "", true, 0, "не найден текстовый процессор", "открыт"},
      {"nothing shows it either", false, "", false, 0, "не найден текстовый процессор",
       "тоже не удалось"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wordCalls.clear();
    shell.opened.clear();
    prompts.ClearLog();
    wordPresent = c.wordPresent;
    // With "FilePrint", the third call returns false and the run makes no further calls, which is
    // why that case expects three.
    wordFailAt = c.failAt;
    // A failing shell still records its open attempt, so shell.opened names the kept file in every
    // case.
    shell.succeed = c.shown;
    ASSERT_EQ(RunListOutput(link, Services(), run, group, list), RunOutcome::kOutput);
    EXPECT_EQ(wordCalls.size(), c.calls);
    EXPECT_EQ(shell.opened, std::vector<std::string>{kept});
    ASSERT_EQ(prompts.Messages().size(), 1u);
    std::string message = prompts.Messages()[0];
    EXPECT_NE(message.find(c.why), std::string::npos) << message;
    EXPECT_NE(message.find(c.where), std::string::npos) << message;
    EXPECT_NE(message.find(kept), std::string::npos) << message;
    EXPECT_EQ(ReadFileBytes(kept).rfind("{\\rtf1", 0), 0u);
    EXPECT_FALSE(std::filesystem::exists(temp));
    // Kept names never overwrite earlier ones. &c - cases is the case index, so after case 0 the
    // next expects unprinted-2.rtf and after case 1 unprinted-3.rtf, while the earlier files stay
    // in workdir.
    kept = run.workdir + "unprinted-" + std::to_string(&c - cases + 2) + ".rtf";
  }
}

// "Open it?" answered Yes on a desktop that cannot open the file: the user
// learns so, and where the document is.
TEST_F(ListOutputTest, AnOpenTheShellCannotDoIsReported) {
  // The shell fails every open, yet the question is still answered Yes below.
  shell.succeed = false;
  dialog.SetNextFileName(Path("list.rtf"));
  prompts.SetNextAnswer(true);
  ASSERT_EQ(RunListOutput(link, Services(), run, group, list), RunOutcome::kOutput);
  EXPECT_EQ(shell.opened, std::vector<std::string>{Path("list.rtf")});
  ASSERT_EQ(prompts.Messages().size(), 1u);
  EXPECT_NE(prompts.Messages()[0].find("не удалось открыть"), std::string::npos);
  EXPECT_NE(prompts.Messages()[0].find(Path("list.rtf")), std::string::npos);
}

}  // namespace
}  // namespace korva
