// The main window offscreen against a scripted server: start-up with each
// refusal, the menus and their remembered positions, captions and fonts,
// the group checks and a list printed into a file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "app/bar_form.h"
#include "app/gui_services.h"
#include "app/localize.h"
#include "app/window_worksheets.h"
#include "app/workstation.h"
#include "dialogs/ws_form.h"
#include "dialogs/wss_form.h"
#include "link/line_breaks.h"
#include "link/program_end.h"
#include "link/prompts.h"
#include "link/resource_cache.h"
#include "link/server_link.h"
#include "support/fake_server.h"
#include "support/files.h"
#include "support/libreoffice.h"
#include "support/link_test.h"
#include "widgets/hint_combo_box.h"

namespace korva {
namespace {

using test::AnswerTo;
using test::FakeServer;
using test::Reply;
using test::Request;

using test::ReadFileBytes;

// Runs the workstation against a FakeServer whose answers come from the fields below. A test
// changes `registration`, `files` or `printAnswer` before the run to steer what the server says.
class WorkstationTest : public test::LinkTest {
 protected:
  void SetUp() override {
    // The start directory is the temporary one, so each test gets its own korvatab.ini and message
    // file.
    QFile::copy(KORVA_MESSAGE_FILE, QString::fromStdString(Start() + "KORVAMSG.TXT"));
    files[CacheKey("0..zuriucw.TAB")] = "65 300 x 66\r\n192";
    // Menu files are name/title line pairs ending in "*****". The combo shows the name
    // upper-cased, and an entry starting with "!" is left out (see the menu test below).
    files[CacheKey("10.DEMO.tabw.mnu")] = "books\r\nBooks by year\r\nauthors\r\nAuthors\r\n*****";
    files[CacheKey("10.DEMO.pftw.mnu")] =
        "brief\r\nBrief list\r\n!kkk1\r\nHidden\r\nfull\r\nFull list\r\n*****";
    // Only BOOKS is described here, so choosing AUTHORS provokes the "not described" message.
    files[CacheKey("10.CMPL.SelTabW.par")] = "BOOKS\r\nline";
    // MaxMfn=12 is the bound for the range checks. PRINTTABINDEX=5 points past the two table
    // entries, which makes the form fall back to index 0.
    config = "[Main]\nServerIP=127.0.0.1\nServerPort=" + server.PortText() +
             "\nMaxMfn=12\nPRINTTABINDEX=5\nPRINTLISTINDEX=1\n"
             "[MAIN]\nDbname=DEMO\nUserName=LIBRARIAN\nUserPassword=secret\nTabMnu=tabw.mnu\n"
             "workdir=" +
             dir.path().toStdString() + "/work\n";
  }
  std::string Start() const { return dir.path().toStdString() + "/"; }
  // `extra` is written after the base configuration, which ends inside [MAIN], so it adds keys
  // there or opens new sections. The start timer is stopped, so log-in happens only when a test
  // calls StartTimerTimer itself.
  std::unique_ptr<Workstation> Open(const std::string& extra = "") {
    std::ofstream(Start() + "korvatab.ini") << config << extra;
    auto ws = std::make_unique<Workstation>(FormServices{link, prompts, dialog, shell, nullptr}, "",
                                            Start());
    ws->BatchForm().ControlsForTest().StartTimer->stop();
    return ws;
  }
  // "A" (registration) answers with `registration`; "L" answers each requested file in order,
  // empty when `files` has no such key; "7" answers with `printAnswer`; every other command gets
  // "0".
  Reply Answer(const Request& r) {
    if (r.Code() == "A") return AnswerTo(r, {registration});
    if (r.Code() == "L") {
      std::vector<std::string> texts;
      for (const std::string& spec : r.Params()) {
        auto it = files.find(CacheKey(spec));
        // Line breaks are encoded as on the wire. A missing file is an empty text, not a missing
        // answer, so the reply keeps one entry per request.
        texts.push_back(it == files.end() ? "" : EncodeLineBreaks(it->second));
      }
      return AnswerTo(r, texts);
    }
    if (r.Code() == "7") return AnswerTo(r, printAnswer);
    return AnswerTo(r, {"0"});
  }
  std::vector<std::string> Codes() const {
    std::vector<std::string> codes;
    // The command codes in the order the server received them, across every workstation the test
    // opened.
    for (const Request& r : server.Commands()) codes.push_back(r.Code());
    return codes;
  }

  QTemporaryDir dir;
  std::string config;
  std::string registration = "0";
  // A status of "0", then the RTF document as the server's lines.
  std::vector<std::string> printAnswer = {"0", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}",
                                          "\\f0 War and Peace / Tolstoy\\par", "}"};
  std::map<std::string, std::string> files;
  // Declared after the fields its callback reads, so they are built before it can answer.
  FakeServer server{[this](const Request& r) { return Answer(r); }};
  ScriptedSaveDialog dialog;
  RecordingShellOpener shell;
};

TEST_F(WorkstationTest, RefusedLogInsCloseTheWindowWithTheirMessage) {
  struct Case {
    std::string code;
    std::string text;
    bool unregisters;
  } cases[] = {
      {"-3336", "Превышено число клиентов сервера", false},
      {"-3338", "Нет доступа к АРМу.", false},
      {"-3333", "Неверное имя пользователя или пароль", false},
      {"-5", "Ошибка при регистрации.", true},
      {"busy", "Ошибка при регистрации.", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    registration = c.code;
    prompts.ClearLog();
    // The server lives across cases, so only the commands this case adds are counted.
    size_t before = server.Commands().size();
    auto ws = Open();
    TBatchForm& form = ws->BatchForm();
    form.StartTimerTimer();
    EXPECT_EQ(form.LogInOutcome(), LogInResult::kRefused);
    EXPECT_TRUE(form.Closed());
    ASSERT_EQ(prompts.Log().size(), 1u);
    EXPECT_EQ(prompts.Log()[0].caption, "Таблицы и статистика");
    EXPECT_EQ(prompts.Log()[0].text, c.text);
    EXPECT_EQ(server.Commands().size() - before, c.unregisters ? 2u : 1u);
    // Even a refused log-in leaves no password in the configuration file.
    EXPECT_EQ(ReadFileBytes(Start() + "korvatab.ini").find("secret"), std::string::npos);
  }
}

TEST_F(WorkstationTest, NoAnswerLeavesTheWindowOpenWithoutRegistration) {
  // An answer that cannot be parsed is not a refusal: the outcome is kNoAnswer and the window
  // stays open.
  server.SetScript([](const Request&) { return Reply{"garbage"}; });
  auto ws = Open();
  TBatchForm& form = ws->BatchForm();
  form.StartTimerTimer();
  EXPECT_EQ(form.LogInOutcome(), LogInResult::kNoAnswer);
  EXPECT_TRUE(form.CancelResult());
  EXPECT_FALSE(form.Closed());
  EXPECT_EQ(ReadFileBytes(Start() + "korvatab.ini").find("secret"), std::string::npos);
}

TEST_F(WorkstationTest, MenusAndRememberedPositions) {
  auto ws = Open();
  TBatchForm& form = ws->BatchForm();
  form.StartTimerTimer();
  ASSERT_TRUE(form.LoggedIn());
  ASSERT_EQ(form.ControlsForTest().PrintTabComboBox->count(), 2);
  EXPECT_EQ(form.ControlsForTest().PrintTabComboBox->itemText(0), "BOOKS - Books by year");
  EXPECT_EQ(form.ControlsForTest().PrintTabComboBox->currentIndex(),
            0);  // PRINTTABINDEX 5 is past the end
  ASSERT_EQ(form.ControlsForTest().PrintListComboBox->count(), 2);  // "!kkk1" is hidden
  EXPECT_EQ(form.ControlsForTest().PrintListComboBox->itemText(1), "FULL - Full list");
  EXPECT_EQ(form.ControlsForTest().PrintListComboBox->currentIndex(), 1);
  // Taken from the server's upper-case table file loaded at log-in, not from the built-in one.
  EXPECT_EQ(form.Settings().upperCaseTable, std::string("AB\xC0"));
  EXPECT_EQ(form.PrintMenus().tableParameterLines, (std::vector<std::string>{"BOOKS", "line"}));
  // The password is blanked in the configuration held in memory as well as in the file.
  EXPECT_EQ(form.Config().ReadString("MAIN", "UserPassword", "x"), "");

  form.ControlsForTest().PrintTabComboBox->setCurrentIndex(1);
  form.ControlsForTest().PrintListComboBox->setCurrentIndex(0);
  // Closing the window writes the chosen combo positions back to korvatab.ini.
  form.close();
  std::string written = ReadFileBytes(Start() + "korvatab.ini");
  EXPECT_NE(written.find("PRINTTABINDEX=1"), std::string::npos);
  EXPECT_NE(written.find("PRINTLISTINDEX=0"), std::string::npos);
  // A table nothing describes: the server is asked for its computed-table
  // file, and the box says the table is not described.
  EXPECT_EQ(Codes(), (std::vector<std::string>{"A", "L", "L", "L", "B"}));
  EXPECT_EQ(prompts.Messages(),
            std::vector<std::string>{"Таблица AUTHORS не описана в SelTabW.par"});
}

// The engine the run's formats use: before log-in it has the built-in
// upper-case table; after it, the server's, which here leaves "a" alone, so
// the counter selector no longer reads "a" as its "A" command. Formats come
// from the server and "I" reads the configuration.
TEST_F(WorkstationTest, FormatsUseTheServersUpperCaseTableAndTheConfiguration) {
  std::string table;
  for (int c = 1; c <= 255; ++c) {
    // Maps 'b'..'z' to upper case but leaves 'a' alone, because of the strict `c > 'a'`. For
    // example, 98 gives 66 and 97 stays 97. Sixteen numbers go on each line.
    int upper = c > 'a' && c <= 'z' ? c - 32 : c;
    table += std::to_string(upper) + (c % 16 ? " " : "\r\n");
  }
  files[CacheKey("0..zuriucw.TAB")] = table;
  files[CacheKey("10.DEMO.brief.pft")] = "'Brief: 'v200^a";
  auto ws = Open();
  TBatchForm& form = ws->BatchForm();
  TDbRecord record;
  RecordInit(record);
  RecordAddField(record, 200, "^aWar and Peace^fTolstoy");
  auto run = [&](const std::string& format) {
    std::vector<std::string> lines;
    // A zero result means the format ran. The output lines are joined without separators, so an
    // empty result means the format printed nothing.
    EXPECT_EQ(ws->Session().Formats().FormatToLines(record, "DEMO", format, lines), 0) << format;
    std::string joined;
    for (const std::string& line : lines) joined += line;
    return joined;
  };
  // The same selector text is run before and after log-in; only the upper-case table in use
  // differs.
  EXPECT_EQ(run("&uf('S0a')"), "0");

  form.StartTimerTimer();
  ASSERT_TRUE(form.LoggedIn());
  EXPECT_EQ(run("&uf('S0a')"), "");
  EXPECT_EQ(run("&uf('S0A')"), "0");
  EXPECT_EQ(run("@brief"), "Brief: War and Peace");
  // Finds DBNAME in [MAIN] though the request says "main" and the file says "Dbname", so section
  // and key match regardless of case.
  EXPECT_EQ(run("&uf('Imain,DBNAME,none')"), "DEMO");
  // A missing key yields the third part of the argument.
  EXPECT_EQ(run("&uf('IMain,NoSuchKey,fallback')"), "fallback");
}

TEST_F(WorkstationTest, MissingTableMenuStopsThePageSetUp) {
  // Without the table menu the page set-up stops: both combos stay empty and one message is shown.
  files.erase(CacheKey("10.DEMO.tabw.mnu"));
  auto ws = Open();
  ws->BatchForm().StartTimerTimer();
  EXPECT_EQ(ws->BatchForm().ControlsForTest().PrintTabComboBox->count(), 0);
  EXPECT_EQ(ws->BatchForm().ControlsForTest().PrintListComboBox->count(), 0);
  EXPECT_EQ(prompts.Messages(), std::vector<std::string>{"Не задан список таблиц"});
  // The server's upper-case table is still in use, even though the page set-up stopped.
  EXPECT_EQ(ws->BatchForm().Settings().upperCaseTable, std::string("AB\xC0"));
}

TEST_F(WorkstationTest, CaptionsLabelsAndWindows) {
  // Checked without a log-in: the labels come from the configuration alone. "CurMfn=0" lands in
  // [MAIN], the section where the base text ends.
  auto ws = Open("CurMfn=0\n[MAIN]\nMode=0\n");
  TBatchForm& form = ws->BatchForm();
  EXPECT_EQ(form.ControlsForTest().RunBitBtn->text(), "Выполнить");
  EXPECT_EQ(form.ControlsForTest().PrintModePageControl->tabText(1), "Списки");
  EXPECT_EQ(form.ControlsForTest().DatabaseLabel->text(), "База данных - DEMO");
  EXPECT_EQ(form.ControlsForTest().MaxMfnLabel->text(), "Максимальный номер - 12");
  EXPECT_EQ(form.ControlsForTest().EditMax->text(), "12");
  EXPECT_EQ(form.FormCaption(), "Таблицы и списки - Все документы базы");
  EXPECT_EQ(form.ControlsForTest().RunBitBtn->font().family(), "Arial");
  // Only windows that work: the main window first.
  EXPECT_EQ(ws->Windows(), (std::vector<QWidget*>{&form, &ws->BarForm(), ws->Windows()[2],
                                                  &ws->WsForm(), &ws->WSSForm()}));
  EXPECT_EQ(ws->Windows()[2]->objectName(), "TWaitForm");

  // A non-zero CurMfn turns the form into the current-document output: the group panel is hidden
  // and the title changes.
  auto current = Open("CurMfn=7\n");
  current->BatchForm().show();
  EXPECT_TRUE(current->BatchForm().ControlsForTest().GroupPanel->isHidden());
  EXPECT_EQ(current->BatchForm().windowTitle(), "Вывод текущего документа");
}

bool HasCyrillic(const QString& text) {
  // One character in the Cyrillic and Cyrillic Supplement blocks (U+0400–U+052F) is enough.
  return std::any_of(text.begin(), text.end(),
                     [](QChar c) { return c.unicode() >= 0x0400 && c.unicode() <= 0x052F; });
}

// Every text a person reads in a window: captions, items, tool tips.
QStringList VisibleTexts(QWidget* window) {
  // Empty texts are collected too; they hold no Cyrillic, so they never fail the check.
  QStringList texts = {window->windowTitle(), window->toolTip()};
  for (QWidget* w : window->findChildren<QWidget*>()) {
    texts << w->toolTip() << w->windowTitle();
    if (auto* label = qobject_cast<QLabel*>(w)) texts << label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w)) texts << button->text();
    if (auto* group = qobject_cast<QGroupBox*>(w)) texts << group->title();
    if (auto* edit = qobject_cast<QLineEdit*>(w)) texts << edit->text() << edit->placeholderText();
    if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
      for (int i = 0; i < tabs->count(); ++i) texts << tabs->tabText(i) << tabs->tabToolTip(i);
    }
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
      for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
    }
    if (auto* list = qobject_cast<QListWidget*>(w)) {
      for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
    }
    if (auto* grid = qobject_cast<QTableWidget*>(w)) {
      for (int r = 0; r < grid->rowCount(); ++r) {
        for (int c = 0; c < grid->columnCount(); ++c) {
          if (grid->item(r, c)) texts << grid->item(r, c)->text();
        }
      }
    }
  }
  return texts;
}

// An English desktop with the English message file: no Russian word in any
// window, nor in any message box or question the workstation and its link
// put up, whether its text comes from the message file or from the program.
TEST_F(WorkstationTest, EnglishDesktopWithTheEnglishMessageFileShowsNoRussian) {
  struct EnglishEdition {
    // The destructor puts back the C-locale translations even when an ASSERT leaves the test
    // early, so later tests see the program's default language.
    EnglishEdition() {
      ok = InstallProgramTranslations(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    ~EnglishEdition() { InstallProgramTranslations(QLocale::c()); }
    bool ok = false;
  } english;
  ASSERT_TRUE(english.ok) << "the English edition is not compiled into the program";
  QFile::copy(KORVA_ENGLISH_MESSAGE_FILE, QString::fromStdString(Start() + "KORVAMSG_EN.TXT"));
  // Opens a second [Main] after [MAIN] to point at the English message file copied just above.
  config += "[Main]\nKorvaMsg=KORVAMSG_EN.TXT\n";
  files[CacheKey("10.DEMO.pftw.mnu")] = "brief\r\nBrief list\r\n#subj\r\nBy subject\r\n*****";

  int boxes = 0;
  // Each stage must put up at least one box. Every box is counted into `boxes`, and the log is
  // cleared so the next stage is judged alone.
  auto expectEnglish = [&](const char* where) {
    EXPECT_FALSE(prompts.Log().empty()) << where << ": no box was provoked";
    for (const ScriptedPrompts::Entry& e : prompts.Log()) {
      ++boxes;
      EXPECT_FALSE(e.caption.empty() || e.text.empty()) << where;
      EXPECT_FALSE(HasCyrillic(QString::fromStdString(e.caption + " " + e.text)))
          << where << ": " << e.caption << ": " << e.text;
    }
    prompts.ClearLog();
  };

  // The windows, before and after the log-in filled the menus.
  auto ws = Open();
  // Every window is checked before log-in; after log-in the menus are filled, so the main form is
  // checked again.
  for (QWidget* window : ws->Windows()) {
    for (const QString& text : VisibleTexts(window)) {
      EXPECT_FALSE(HasCyrillic(text))
          << window->objectName().toStdString() << ": " << text.toStdString();
    }
  }
  TBatchForm& form = ws->BatchForm();
  form.StartTimerTimer();
  ASSERT_TRUE(form.LoggedIn());
  for (const QString& text : VisibleTexts(&form))
    EXPECT_FALSE(HasCyrillic(text)) << text.toStdString();
  EXPECT_FALSE(HasCyrillic(form.FormCaption()));

  // The runs' boxes: a bad range, an output of a later version, a list that
  // needs the sub-field worksheet, and each answer that stops a print.
  QTest::keyClick(form.ControlsForTest().EditMin, Qt::Key_9);  // 19 > 12
  form.ControlsForTest().PrintModePageControl->setCurrentWidget(
      form.ControlsForTest().PrintListTabSheet);
  form.ControlsForTest().RunBitBtn->click();
  expectEnglish("range");
  form.ControlsForTest().EditMin->setText("1");
  form.ControlsForTest().PrintModePageControl->setCurrentWidget(
      form.ControlsForTest().PrintTabTabSheet);
  // A table the descriptions do not know.
  form.ControlsForTest().PrintTabComboBox->setCurrentIndex(1);
  expectEnglish("tables");
  ASSERT_TRUE(form.SelectListByName("#subj"));
  // The list's sub-field worksheet opens, warns that its file is missing,
  // and is cancelled.
  ws->Worksheets().runDialog = [](QDialog& window) {
    window.show();
    window.hide();
    return int(QDialog::Rejected);
  };
  form.ControlsForTest().RunBitBtn->click();
  expectEnglish("worksheet list");
  ASSERT_TRUE(form.SelectListByName("brief"));
  // One refusing answer per run; the answer's last string names the stage in failure messages.
  for (std::vector<std::string> answer : {std::vector<std::string>{"-1"},
                                          {"-3337"},
                                          {"0", "ERROR_SEARCH_RESULT_EMPTY"},
                                          {"0", "ERROR_SORT_RESULT_EMPTY"}}) {
    printAnswer = answer;
    form.ControlsForTest().RunBitBtn->click();
    expectEnglish(answer.back().c_str());
  }
  // The file choice: a name that cannot be deleted, one that cannot be
  // written, then one that is saved and offered to be opened.
  printAnswer = {"0", "{\\rtf1 x}"};
  // A directory named busy.rtf, with a subdirectory inside, cannot be deleted as a file. The next
  // name points into folders that do not exist. One run consumes both names in order, then stops.
  QDir(dir.path()).mkpath("busy.rtf/inside");
  dialog.SetNextFileName(Start() + "busy.rtf");
  dialog.SetNextFileName(Start() + "no/such/dir/list.rtf");
  form.ControlsForTest().RunBitBtn->click();
  expectEnglish("unwritable");
  dialog.SetNextFileName(Start() + "list.rtf");
  form.ControlsForTest().RunBitBtn->click();
  expectEnglish("saved");
  // The successful save closes the window, as the list test at the end also checks.
  ASSERT_TRUE(form.Closed());

  // The log-in's refusals, a missing table menu, the link's own questions.
  for (const char* code : {"-3336", "-3338", "-3333", "-5"}) {
    registration = code;
    // Each Open creates a fresh workstation that is destroyed at the end of the statement; only
    // the box it leaves in the log matters.
    Open()->BatchForm().StartTimerTimer();
    expectEnglish(code);
  }
  registration = "0";
  // A menu this link has not cached yet.
  config.replace(config.find("tabw.mnu"), 8, "none.mnu");
  Open()->BatchForm().StartTimerTimer();
  expectEnglish("table menu");
  // From here on, every command gets an unparsable answer, which gives the no-answer case.
  server.SetScript([](const Request&) { return Reply{"garbage"}; });
  Open()->BatchForm().StartTimerTimer();
  expectEnglish("no answer");
  EXPECT_GE(boxes, 16);
}

// Every message number the program's code names — a placeholder "@N", a
// Message(N) call, a constant of the shared message numbers (korva::msg), a
// list of them read in a loop — has a text in both shipped message files, and the English
// file is English.
TEST(ShippedMessageFilesTest, EveryMessageTheCodeNamesHasATextInBoth) {
  namespace fs = std::filesystem;
  // The four patterns are: an "@N" string, the arguments of a Message(...) call, `constexpr int kX
  // = N;` constants, and a brace list of two or more numbers followed in the same statement by
  // `Message(n)`.
  const QRegularExpression patterns[] = {
      QRegularExpression(R"re("@(\d+)")re"),
      QRegularExpression(R"re(\b[Mm]essage\(([^()]*)\))re"),
      QRegularExpression(R"re(constexpr int k\w+ = (\d+);)re"),
      QRegularExpression(R"re(\{(\d+(?:, *\d+)+)\}\)[^;]*[Mm]essage\(n\))re"),
  };
  // Every number in a captured group counts. For example, "Message(12, 3)" yields both 12 and 3.
  const QRegularExpression number(R"(\b\d+\b)");
  std::map<int, std::string> used;  // number -> where
  for (const auto& entry : fs::recursive_directory_iterator(KORVA_SOURCE_DIR "/src")) {
    std::string ext = entry.path().extension().string();
    if (ext != ".cpp" && ext != ".h") continue;
    QString code = QString::fromStdString(ReadFileBytes(entry.path().string()));
    bool numbers = code.contains("namespace korva::msg");
    for (const QRegularExpression& pattern : patterns) {
      // Constants count only in files that declare the korva::msg namespace, so unrelated
      // constexpr ints are ignored.
      if (&pattern == &patterns[2] && !numbers) continue;
      for (const QRegularExpressionMatch& m : pattern.globalMatch(code)) {
        for (const QRegularExpressionMatch& n : number.globalMatch(m.captured(1))) {
          int value = n.captured(0).toInt();
          // Zero and non-numbers are dropped. emplace keeps the first file where a number was
          // seen, for the failure text.
          if (value > 0) used.emplace(value, entry.path().filename().string());
        }
      }
    }
  }
  // Guards against the patterns silently matching nothing, which would let the test pass
  // vacuously.
  ASSERT_GT(used.size(), 40u) << "the patterns no longer find the message numbers";
  MessageTable russian, english;
  ASSERT_TRUE(russian.Load(KORVA_MESSAGE_FILE));
  ASSERT_TRUE(english.Load(KORVA_ENGLISH_MESSAGE_FILE));
  EXPECT_EQ(russian.Count(), english.Count());
  for (const auto& [n, where] : used) {
    EXPECT_FALSE(russian.Message(n).empty()) << "message " << n << " (" << where << ")";
    EXPECT_FALSE(english.Message(n).empty()) << "message " << n << " (" << where << ")";
  }
  // Index by index, both files have a text or neither does, and no English text contains Cyrillic.
  for (size_t n = 0; n < english.Count(); ++n) {
    int i = static_cast<int>(n);
    EXPECT_EQ(russian.Message(i).empty(), english.Message(i).empty()) << "message " << n;
    EXPECT_FALSE(HasCyrillic(QString::fromStdString(english.Message(i)))) << "message " << n;
  }
}

// The string literals of a C++ source outside comments, adjacent literals
// joined as the compiler joins them. Escapes other than \" and \\ are kept.
std::vector<std::string> StringLiterals(const std::string& code) {
  std::vector<std::string> literals;
  // Set after a literal and kept across whitespace, so `"ab" "cd"` becomes "abcd", while `"ab",
  // "cd"` stays two literals.
  bool joinable = false;  // only blanks since the last literal
  for (size_t i = 0; i < code.size(); ++i) {
    char c = code[i];
    if (c == '/' && i + 1 < code.size() && code[i + 1] == '/') {
      // i lands on the newline, and the loop's ++i steps past it; a comment with no newline ends
      // the scan.
      i = code.find('\n', i);
      if (i == std::string::npos) break;
    } else if (c == '/' && i + 1 < code.size() && code[i + 1] == '*') {
      i = code.find("*/", i + 2);
      if (i == std::string::npos) break;
      // Moves onto the closing '/', so the loop's ++i leaves the comment entirely.
      ++i;
    } else if (c == '\'') {
      // Character literals are skipped with their escapes, so '"' does not start a string.
      for (++i; i < code.size() && code[i] != '\''; ++i)
        if (code[i] == '\\') ++i;
      joinable = false;
    } else if (c == '"') {
      std::string text;
      for (++i; i < code.size() && code[i] != '"'; ++i) {
        if (code[i] == '\\' && i + 1 < code.size() && (code[i + 1] == '"' || code[i + 1] == '\\'))
          ++i;
        text += code[i];
      }
      if (joinable && !literals.empty()) {
        literals.back() += text;
      } else {
        literals.push_back(text);
      }
      joinable = true;
    } else if (!std::isspace(static_cast<unsigned char>(c))) {
      joinable = false;
    }
  }
  return literals;
}

// Every Russian text written in the workstation's code is a source text of
// the English edition with its translation: a text that skipped the
// translation system (or was added without translating it) fails here.
TEST(EnglishEditionTest, EveryRussianTextInTheCodeIsTranslated) {
  namespace fs = std::filesystem;
  QString ts = QString::fromStdString(
      ReadFileBytes(KORVA_SOURCE_DIR "/src/app/translations/korvatab_en.ts"));
  std::set<std::string> translated;
  // `[^<]+` needs a non-empty translation, so an entry whose translation is empty or marked up
  // does not count as translated.
  QRegularExpression message(R"re(<source>(.*?)</source>\s*<translation>([^<]+)</translation>)re",
                             QRegularExpression::DotMatchesEverythingOption);
  for (const QRegularExpressionMatch& m : message.globalMatch(ts)) {
    QString source = m.captured(1);
    source.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&apos;", "'");
    // &amp; is replaced last, so "&amp;lt;" becomes "&lt;" and not "<".
    source.replace("&amp;", "&");
    translated.insert(source.toStdString());
  }
  ASSERT_GT(translated.size(), 15u);
  int russian = 0;
  // A directory that does not exist is skipped rather than failing the test.
  for (const char* dir : {"app", "batch", "link", "widgets", "dialogs"}) {
    fs::path root = fs::path(KORVA_SOURCE_DIR) / "src" / dir;
    if (!fs::exists(root)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      std::string ext = entry.path().extension().string();
      if (ext != ".cpp" && ext != ".h") continue;
      for (const std::string& literal : StringLiterals(ReadFileBytes(entry.path().string()))) {
        if (!HasCyrillic(QString::fromStdString(literal))) continue;
        ++russian;
        // The match is exact, so a literal split differently from the .ts source, or with
        // different escapes, fails.
        EXPECT_TRUE(translated.count(literal))
            << entry.path().filename().string() << ": \"" << literal << "\"";
      }
    }
  }
  // Guards against the scan finding almost no Russian text and passing by default.
  EXPECT_GT(russian, 15);
}

TEST(BarFormTest, EnterKeepsTheTextEscapeEmptiesIt) {
  TBarForm bar;
  bar.show();
  QTest::keyClicks(bar.BarEdit, "abc");
  // Return accepts the bar and keeps the typed text.
  QTest::keyClick(bar.BarEdit, Qt::Key_Return);
  EXPECT_EQ(bar.result(), QDialog::Accepted);
  EXPECT_EQ(bar.BarEdit->text(), "abc");

  // Shown again because the Return press above closed it.
  bar.show();
  QTest::keyClick(bar.BarEdit, Qt::Key_Escape);
  EXPECT_EQ(bar.result(), QDialog::Rejected);
  EXPECT_EQ(bar.BarEdit->text(), "");
}

// Qt's buttons speak the desktop's language, as the system's own boxes do.
TEST(QtTranslationTest, QuestionButtonsFollowTheLocale) {
  auto yesText = [] {
    // A fresh box is made on each call, so it picks up whichever Qt translator is installed at
    // that moment; '&' is the mnemonic marker and is removed.
    QMessageBox box(QMessageBox::Question, "", "", QMessageBox::Yes | QMessageBox::No);
    return box.button(QMessageBox::Yes)->text().remove('&');
  };
  ASSERT_TRUE(InstallQtTranslations(QLocale(QLocale::Russian, QLocale::Russia)))
      << "the Qt translations (qt6-translations-l10n) are not installed";
  EXPECT_EQ(yesText(), "Да");
  // Returns false for the C locale, yet the Yes button reads English again, so the Russian
  // translator no longer applies.
  EXPECT_FALSE(InstallQtTranslations(QLocale::c()));
  EXPECT_EQ(yesText(), "Yes");
}

TEST(LocalizeTest, PlaceholdersInRangeOnlyAndTheWingdingsRule) {
  // Placeholders are replaced only from 1 to Count()-1: "@0", "@3" and "@ab" are left as written,
  // and so is "@7" in the combo.
  MessageTable table({"zero", "one", "two"});
  QWidget window;
  auto* label = new QLabel("@1", &window);
  auto* kept = new QLabel("@0", &window);
  auto* letters = new QLabel("@ab", &window);
  auto* beyond = new QLabel("@3", &window);
  auto* combo = new THSHintComboBox(&window);
  combo->addItems({"@2", "@7", "plain"});
  auto* symbol = new QPushButton("J", &window);
  symbol->setFont(QFont("Wingdings"));
  auto* button = new QPushButton("@2", &window);
  button->setToolTip("@1");
  LocalizeCaptions(&window, table);
  // Sets the family and stores 204 as the "fontCharSet" property on each widget, except the one in
  // Wingdings, which keeps its font.
  ApplyFonts(&window, "DejaVu Sans", 204);
  EXPECT_EQ(label->text(), "one");
  EXPECT_EQ(kept->text(), "@0");
  EXPECT_EQ(letters->text(), "@ab");
  EXPECT_EQ(beyond->text(), "@3");
  EXPECT_EQ(combo->itemText(0), "two");
  EXPECT_EQ(combo->itemText(1), "@7");
  EXPECT_EQ(button->text(), "two");
  EXPECT_EQ(button->toolTip(), "one");
  EXPECT_EQ(symbol->font().family(), "Wingdings");
  EXPECT_EQ(button->font().family(), "DejaVu Sans");
  EXPECT_EQ(button->property("fontCharSet").toInt(), 204);
}

TEST_F(WorkstationTest, GroupControlsAndTheRangeCheck) {
  auto ws = Open();
  TBatchForm& form = ws->BatchForm();
  form.StartTimerTimer();
  // Asking for marked records leaves "all records" checked.
  form.ModeRadioGroupClick(kMarkedRecords);
  EXPECT_EQ(form.ControlsForTest().ModeButtons->checkedId(), kAllRecords);

  form.ControlsForTest().EditMin->setText("1");
  // A letter typed into EditMin is dropped and a digit is kept. Typing a digit also switches the
  // mode to the number range.
  QTest::keyClick(form.ControlsForTest().EditMin, Qt::Key_A);
  EXPECT_EQ(form.ControlsForTest().EditMin->text(), "1");
  QTest::keyClick(form.ControlsForTest().EditMin, Qt::Key_5);
  EXPECT_EQ(form.ControlsForTest().EditMin->text(), "15");
  EXPECT_EQ(form.ControlsForTest().ModeButtons->checkedId(), kNumberRange);

  form.ControlsForTest().PrintModePageControl->setCurrentWidget(
      form.ControlsForTest().PrintListTabSheet);
  size_t before = server.Commands().size();
  // The range check stops the run before any command reaches the server.
  EXPECT_EQ(form.RunBitBtnClick(), RunOutcome::kStopped);  // 15 > 12
  EXPECT_EQ(prompts.Messages(), std::vector<std::string>{"Неверный диапазон номеров документов"});
  EXPECT_EQ(server.Commands().size(), before);
  EXPECT_FALSE(form.Closed());
}

TEST_F(WorkstationTest, ListPrintedIntoAFileClosesTheWindow) {
  auto ws = Open();
  TBatchForm& form = ws->BatchForm();
  form.StartTimerTimer();
  ASSERT_TRUE(form.SelectListByName("brief"));
  std::string out = Start() + "list.rtf";
  dialog.SetNextFileName(out);
  // The file comes from the dialog's queued name; the run ends with the server's "B" command and
  // closes the window.
  EXPECT_EQ(form.RunBitBtnClick(), RunOutcome::kOutput);
  EXPECT_TRUE(form.Closed());
  EXPECT_EQ(Codes().back(), "B");
  std::string rtf = ReadFileBytes(out);
  // rfind at position 0 checks only that the file starts with "{\rtf1".
  ASSERT_EQ(rtf.rfind("{\\rtf1", 0), 0u);

  // The text check needs LibreOffice to convert the RTF; without it the test ends after the byte
  // checks.
  if (!test::HaveLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
  std::optional<std::string> text = test::LibreOfficeText(out);
  ASSERT_TRUE(text);
  EXPECT_NE(text->find("War and Peace / Tolstoy"), std::string::npos) << *text;
}

}  // namespace
}  // namespace korva
