// The main window's run against a korva-server holding the demo catalogue:
// the group chosen with the window's controls is the group printed, and the
// window arrives at the document the run core makes for the same choices
// (group, list and parameter boxes).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/batch_worksheets.h"
#include "app/window_worksheets.h"
#include "dialogs/dialog_server.h"
#include "dialogs/wss_form.h"
#include "main_window_fixture.h"

namespace korva {
namespace {

using test::DemoCatalogue;
using test::MfnRange;
using test::PrintedMfns;
using test::ReadFileBytes;

class BatchFormRunTest : public test::MainWindowTest {
 protected:
  // The window, logged in, with three marked records and the list "mfns"
  // chosen.
  std::unique_ptr<Workstation> Open(const std::string& extra = "") {
    WriteConfig("Marked=3", "MFN0=17\nMFN1=40\nMFN2=4000\n" + extra);
    auto ws = Start();
    EXPECT_TRUE(ws->BatchForm().LoggedIn());
    EXPECT_TRUE(ws->BatchForm().SelectListByName(test::kMfnList));
    return ws;
  }
  static void Type(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
  }
  std::string RunWindow(TBatchForm& form, const std::string& file) {
    dialog.SetNextFileName(demo.Scratch() + file);
    EXPECT_EQ(form.RunBitBtnClick(), RunOutcome::kOutput)
        << ::testing::PrintToString(prompts.Messages());
    EXPECT_TRUE(form.Closed());
    return ReadFileBytes(demo.Scratch() + file);
  }
};

TEST_F(BatchFormRunTest, AListPrintedWithANumberRangeHoldsExactlyThoseRecords) {
  auto ws = Open();
  TBatchForm& form = ws->BatchForm();
  Type(form.ControlsForTest().EditMin, "10");
  Type(form.ControlsForTest().EditMax, "20");
  ASSERT_EQ(form.ControlsForTest().ModeButtons->checkedId(), kNumberRange);
  EXPECT_EQ(PrintedMfns(RunWindow(form, "window.rtf")), MfnRange(10, 20));
}

TEST_F(BatchFormRunTest, TheWindowAndTheCoreArriveAtTheSameDocument) {
  auto ws = Open();
  TBatchForm& form = ws->BatchForm();
  form.ControlsForTest().ModeButtons->button(kMarkedRecords)->click();
  form.ControlsForTest().Parameter2Edit->setText("Reading room");
  std::string fromWindow = RunWindow(form, "window.rtf");
  EXPECT_EQ(PrintedMfns(fromWindow), (std::set<int>{17, 40, 4000}));
  EXPECT_NE(fromWindow.find("Reading room"), std::string::npos);

  RunDescription run;
  run.logIn = demo.LogIn();
  run.database = DemoCatalogue::kDatabase;
  run.group.item = kMarkedRecords;
  run.group.marked = 3;
  run.group.markedMfns = {"17", "40", "4000"};
  run.output = ListOutput{"MFNS"};
  run.parameters = {"", "Reading room", ""};
  run.workdir = demo.Scratch();
  dialog.SetNextFileName(demo.Scratch() + "core.rtf");
  RunCore core(link, OutputServices{prompts, dialog, shell, nullptr,
                                    [](int n) { return std::to_string(n); }});
  ASSERT_EQ(core.RunAlone(run), RunOutcome::kOutput);
  EXPECT_EQ(ReadFileBytes(demo.Scratch() + "core.rtf"), fromWindow);
}

// A table chosen in the window: its description is looked up, the group
// of the window's controls is printed with the table's form.
TEST_F(BatchFormRunTest, ATablePrintsTheWindowsGroupWithItsForm) {
  std::ofstream(demo.Data() + "/db/CATALOG/INV.ofm") << "KIND=LIST\nENTRY='MFN='mfn\n";
  auto ws = Open();
  TBatchForm& form = ws->BatchForm();
  const TBatchForm::Controls& ui = form.ControlsForTest();
  ui.PrintModePageControl->setCurrentWidget(ui.PrintTabTabSheet);
  ui.PrintTabComboBox->setCurrentIndex(ui.PrintTabComboBox->findText("INV", Qt::MatchStartsWith));
  Type(ui.EditMin, "30");
  Type(ui.EditMax, "35");
  EXPECT_EQ(PrintedMfns(RunWindow(form, "table.rtf")), MfnRange(30, 35));
  EXPECT_TRUE(prompts.Messages().empty()) << ::testing::PrintToString(prompts.Messages());
}

// A table of mode 1 leaves the marked records aside when the user agrees:
// from then on the window shows none.
TEST_F(BatchFormRunTest, ATableThatLeavesTheMarksAsideClearsThemInTheWindow) {
  std::string selTab = ReadFileBytes(demo.Data() + "/db/CMPL/SelTabW.par");
  std::ofstream(demo.Data() + "/db/CMPL/SelTabW.par")
      << "ONYEAR Books of a year\n1\n\n'\"G=1980\"'\n\n\n"
      << selTab;
  std::string menu = ReadFileBytes(demo.Data() + "/db/CATALOG/tabw.mnu");
  std::ofstream(demo.Data() + "/db/CATALOG/tabw.mnu") << "ONYEAR\nBooks of a year\n" << menu;
  auto ws = Open();
  TBatchForm& form = ws->BatchForm();
  const TBatchForm::Controls& ui = form.ControlsForTest();
  ASSERT_EQ(ui.ModeButtons->checkedId(), kMarkedRecords);
  ui.PrintModePageControl->setCurrentWidget(ui.PrintTabTabSheet);
  ui.PrintTabComboBox->setCurrentIndex(0);
  ASSERT_TRUE(ui.PrintTabComboBox->currentText().startsWith("ONYEAR"));

  prompts.SetNextAnswer(false);
  EXPECT_EQ(form.RunBitBtnClick(), RunOutcome::kCancelled);
  EXPECT_EQ(ui.ModeButtons->checkedId(), kMarkedRecords);
  EXPECT_EQ(form.Settings().marked, 3);

  prompts.ClearLog();
  prompts.SetNextAnswer(true);
  // Without a worksheet the query has nothing to read: no expression.
  EXPECT_EQ(form.RunBitBtnClick(), RunOutcome::kStopped);
  EXPECT_EQ(
      prompts.Questions(),
      std::vector<std::string>{"Таблица будет выполнена не на отмеченных записях. Продолжить?"});
  EXPECT_EQ(form.Settings().marked, 0);
  EXPECT_EQ(ui.ModeButtons->checkedId(), kAllRecords);
  EXPECT_EQ(ui.MarkedLabel->text().toStdString(), form.Messages().Message(66) + " 0");
  EXPECT_EQ(form.FormCaption().toStdString(),
            form.Messages().Message(576) + " - " + form.Messages().Message(574));
  EXPECT_FALSE(form.Closed());
}

// A "#" list: the heading typed and chosen in the sub-field worksheet's
// window, and the same field given to the batch mode's worksheets, print
// the same document.
TEST_F(BatchFormRunTest, AWorksheetListPrintsTheSameHeadingFromTheWindowAndTheBatchMode) {
  auto ws = Open();
  TBatchForm& form = ws->BatchForm();
  ASSERT_TRUE(form.SelectListByName("#subj"));
  Type(form.ControlsForTest().EditMin, "1");
  Type(form.ControlsForTest().EditMax, "5");
  ws->Worksheets().runDialog = [](QDialog& window) {
    auto& subfields = dynamic_cast<TWSSForm&>(window);
    subfields.show();
    QTest::keyClicks(subfields.WSSVarEdit(), "Heading");
    subfields.SelectRow(1);
    subfields.RadioGroup()->Button(4)->click();
    subfields.OKBitBtnClick();
    subfields.hide();
    return subfields.result();
  };
  std::string fromWindow = RunWindow(form, "window.rtf");
  // The worksheet's answer reaches the heading, read as text.
  EXPECT_NE(fromWindow.find("Heading: "), std::string::npos) << fromWindow.substr(0, 600);
  EXPECT_EQ(fromWindow.find("^a"), std::string::npos) << fromWindow.substr(0, 600);

  RunDescription run;
  run.logIn = demo.LogIn();
  run.database = DemoCatalogue::kDatabase;
  run.group.item = kNumberRange;
  run.group.editMin = "1";
  run.group.editMax = "5";
  run.output = ListOutput{"#subj"};
  run.workdir = demo.Scratch();
  dialog.SetNextFileName(demo.Scratch() + "core.rtf");
  IniFile config;
  WorkstationFormats formats(link, config, run.workdir);
  LinkDialogServer server(link);
  BatchWorksheets worksheets(server, formats.Engine(), prompts,
                             [](int n) { return std::to_string(n); }, 10,
                             {std::nullopt, "^aHeading^bМатематика"});
  OutputServices services{prompts, dialog, shell, nullptr, [](int n) { return std::to_string(n); }};
  services.worksheets = &worksheets;
  RunCore core(link, services);
  ASSERT_EQ(core.RunAlone(run), RunOutcome::kOutput);
  EXPECT_EQ(ReadFileBytes(demo.Scratch() + "core.rtf"), fromWindow);
}

// While a table runs, only Cancel takes input and the window stays enabled
// (the link waits without disabling it), so a Cancel reaches the run
// instead of closing the window; afterwards everything is as before.
TEST_F(BatchFormRunTest, WhileATableRunsOnlyCancelTakesInput) {
  struct Watching : ScriptedPrompts {
    std::function<void()> onQuestion;
    bool AskYesNo(std::string_view caption, std::string_view text) override {
      if (onQuestion) onQuestion();
      return ScriptedPrompts::AskYesNo(caption, text);
    }
  } watching;
  link.SetPrompts(&watching);
  WriteConfig("");
  Workstation ws(FormServices{link, watching, dialog, shell, nullptr}, "", demo.Scratch());
  TBatchForm& form = ws.BatchForm();
  form.ControlsForTest().StartTimer->stop();
  form.StartTimerTimer();
  ASSERT_TRUE(form.LoggedIn());
  const TBatchForm::Controls& ui = form.ControlsForTest();
  ui.PrintModePageControl->setCurrentWidget(ui.PrintTabTabSheet);
  ui.PrintTabComboBox->setCurrentIndex(ui.PrintTabComboBox->findText("INV", Qt::MatchStartsWith));
  Type(ui.EditMin, "1");
  Type(ui.EditMax, "3");
  bool linkWaitedWithoutModal = link.WaitNoModal();
  // The run's last question ("open the document?") comes while it runs.
  bool asked = false;
  watching.onQuestion = [&] {
    asked = true;
    EXPECT_TRUE(form.isEnabled());
    EXPECT_FALSE(ui.RunBitBtn->isEnabled());
    EXPECT_FALSE(ui.GroupPanel->isEnabled());
    EXPECT_FALSE(ui.OptionPageControl->isEnabled());
    EXPECT_TRUE(ui.CancelBitBtn->isEnabled());
    EXPECT_TRUE(link.WaitNoModal());
    ui.CancelBitBtn->click();
    EXPECT_FALSE(form.Closed());
  };
  dialog.SetNextFileName(demo.Scratch() + "inv.rtf");
  EXPECT_EQ(form.RunBitBtnClick(), RunOutcome::kOutput)
      << ::testing::PrintToString(watching.Messages());
  EXPECT_TRUE(asked);
  EXPECT_EQ(link.WaitNoModal(), linkWaitedWithoutModal);
  EXPECT_TRUE(ui.RunBitBtn->isEnabled());
  EXPECT_TRUE(ui.GroupPanel->isEnabled());
  EXPECT_TRUE(form.Closed());
  link.SetPrompts(&prompts);
}

// A computed table in the window: its year typed into the sub-field
// worksheet's window, then Cancel pressed as soon as the run lets events
// through. The run ends with the message, prints nothing, and the window
// stays open for another run.
TEST_F(BatchFormRunTest, ACancelledComputedTableEndsWithTheMessageAndNoDocument) {
  auto ws = Open();
  TBatchForm& form = ws->BatchForm();
  const TBatchForm::Controls& ui = form.ControlsForTest();
  ui.PrintModePageControl->setCurrentWidget(ui.PrintTabTabSheet);
  ui.PrintTabComboBox->setCurrentIndex(ui.PrintTabComboBox->findText("DYN", Qt::MatchStartsWith));
  ws->Worksheets().runDialog = [&ui](QDialog& window) {
    auto& subfields = dynamic_cast<TWSSForm&>(window);
    subfields.show();
    QTest::keyClicks(subfields.WSSVarEdit(), "2023");
    subfields.OKBitBtnClick();
    subfields.hide();
    QTimer::singleShot(0, ui.CancelBitBtn, [&ui] { ui.CancelBitBtn->click(); });
    return subfields.result();
  };
  dialog.SetNextFileName(demo.Scratch() + "dyn.rtf");
  EXPECT_EQ(form.RunBitBtnClick(), RunOutcome::kStopped);
  ASSERT_EQ(prompts.Messages().size(), 1u) << ::testing::PrintToString(prompts.Messages());
  EXPECT_NE(prompts.Messages()[0].find("Построение таблицы прервано"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(demo.Scratch() + "dyn.rtf"));
  EXPECT_FALSE(form.Closed());
  EXPECT_FALSE(ui.TableProgressBar->isVisible());
  EXPECT_TRUE(ui.RunBitBtn->isEnabled());
}

}  // namespace
}  // namespace korva
