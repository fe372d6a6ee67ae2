// The main window driven as a librarian drives it, against a korva-server
// holding the demo catalogue: keys go to the widget that has the focus,
// clicks to the widget under the pointer. The statistics page built with
// its lists, the group choices and what the window says of them, and the
// progress and Cancel of a computed table. With KORVA_SCREENSHOTS naming a
// folder, the windows are saved there as PNG files along the way.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <fstream>

#include "app/window_worksheets.h"
#include "dialogs/wss_form.h"
#include "main_window_fixture.h"
#include "support/libreoffice.h"
#include "widgets/statistics_grid.h"

namespace korva {
namespace {

using test::Press;
using test::ReadFileBytes;
using test::Screenshot;

using BatchFormWindowTest = test::MainWindowTest;

// A click on a radio button's circle.
void ClickRadio(QAbstractButton* radio) {
  test::Click(radio, QPoint(8, radio->height() / 2));
}

// The point at the middle of a list's entry, in its viewport.
QPoint EntryPoint(QListWidget* list, int row) {
  return list->visualItemRect(list->item(row)).center();
}

// Three definitions: the first row's element chosen with the mouse, the
// second's with the keys (F2, arrows, Enter) and its numbers and sort order
// typed and chosen, the third row appended with a click in the number
// column. All three reach the server, in order; Run waits for the first
// element and says why.
TEST_F(BatchFormWindowTest, StatisticsGridBuiltWithItsListsReachesTheRun) {
  auto ws = Open("Option=1");
  TBatchForm& form = ws->BatchForm();
  const TBatchForm::Controls& ui = form.ControlsForTest();
  ASSERT_EQ(ui.OptionPageControl->currentWidget(), ui.StatTabSheet);
  StatisticsGrid* grid = ui.StatGrid;
  ASSERT_NE(grid, nullptr);
  QTableWidget* table = ui.StatStringGrid;

  // All five columns in view at the window's own size.
  int columns = 0;
  for (int c = 0; c < 5; ++c) columns += table->columnWidth(c);
  EXPECT_LE(columns, table->viewport()->width());
  EXPECT_FALSE(table->horizontalScrollBar()->isVisible());
  for (int c = 0; c < 5; ++c) {
    QRect cell = table->visualRect(table->model()->index(0, c));
    EXPECT_TRUE(table->viewport()->rect().contains(cell)) << "column " << c;
  }

  // No element yet: Run cannot run and says why; a click changes nothing.
  EXPECT_FALSE(ui.RunBitBtn->isEnabled());
  EXPECT_FALSE(ui.RunBitBtn->toolTip().isEmpty());
  test::Click(ui.RunBitBtn);
  EXPECT_FALSE(form.Closed());

  // Row 1 by mouse: the small button, then an entry of the list.
  ASSERT_TRUE(grid->StatBitBtn->isVisible());
  test::Click(grid->StatBitBtn);
  ASSERT_TRUE(ui.StatListBox->isVisible());
  int language = -1;
  for (int i = 0; i < ui.StatListBox->count(); ++i)
    if (ui.StatListBox->item(i)->text().startsWith("101 ")) language = i;
  ASSERT_GE(language, 0);
  test::Click(ui.StatListBox->viewport(), EntryPoint(ui.StatListBox, language));
  EXPECT_FALSE(ui.StatListBox->isVisible());
  EXPECT_TRUE(grid->CellText(1, 1).startsWith("101 "));
  EXPECT_TRUE(ui.RunBitBtn->isEnabled());

  // Row 2 by keys: Down appends it with its defaults, F2 opens the list,
  // the arrows choose, Enter takes.
  Press(Qt::Key_Down);
  ASSERT_EQ(table->rowCount(), 3);
  EXPECT_EQ(grid->CellText(2, 2), "10");
  EXPECT_EQ(grid->CellText(2, 3), "1000");
  EXPECT_EQ(grid->CellText(2, 4), ui.SortListBox->item(0)->text());
  Press(Qt::Key_F2);
  ASSERT_TRUE(ui.StatListBox->isVisible());
  Press(Qt::Key_Down);  // from the first entry to the second: 701^a
  Press(Qt::Key_Return);
  EXPECT_TRUE(grid->CellText(2, 1).startsWith("701^a ")) << grid->CellText(2, 1).toStdString();
  // The numbers: Right into the first number, typed; Enter commits.
  Press(Qt::Key_Right);
  ASSERT_EQ(table->currentColumn(), 2);
  test::TypeText("20");
  Press(Qt::Key_Return);
  EXPECT_TRUE(QTest::qWaitFor([&] { return grid->CellText(2, 2) == "20"; }));
  // The sort order: Right twice, F2, Down, Space.
  Press(Qt::Key_Right);
  Press(Qt::Key_Right);
  ASSERT_EQ(table->currentColumn(), 4);
  Press(Qt::Key_F2);
  ASSERT_TRUE(ui.SortListBox->isVisible());
  Press(Qt::Key_Down);
  Press(Qt::Key_Space);
  EXPECT_EQ(grid->CellIndex(2, 4), 1);

  // Row 3: a click in the number column of the last row acts as Down; the
  // element by mouse again.
  QRect numberCell = table->visualRect(table->model()->index(2, 0));
  test::Click(table->viewport(), numberCell.center());
  ASSERT_EQ(table->rowCount(), 4);
  Press(Qt::Key_Left);
  Press(Qt::Key_Left);
  Press(Qt::Key_Left);
  ASSERT_EQ(table->currentColumn(), 1);
  test::Click(grid->StatBitBtn);
  int year = -1;
  for (int i = 0; i < ui.StatListBox->count(); ++i)
    if (ui.StatListBox->item(i)->text().startsWith("210^d ")) year = i;
  ASSERT_GE(year, 0);
  test::Click(ui.StatListBox->viewport(), EntryPoint(ui.StatListBox, year));
  EXPECT_TRUE(table->viewport()->rect().contains(table->visualRect(table->model()->index(3, 4))));
  Screenshot(form, "statistics-three-rows");

  RunDescription run = form.Description();
  const auto& statistics = std::get<StatisticsOutput>(run.output);
  ASSERT_EQ(statistics.rows.size(), 3u);
  EXPECT_EQ(StatDefinition(statistics.rows[0]), "101,10,1000,0");
  EXPECT_EQ(StatDefinition(statistics.rows[1]), "701^a,20,1000,1");
  EXPECT_EQ(StatDefinition(statistics.rows[2]), "210^d,10,1000,0");

  dialog.SetNextFileName(demo.Scratch() + "stat.rtf");
  test::Click(ui.RunBitBtn);
  ASSERT_TRUE(form.Closed()) << ::testing::PrintToString(prompts.Messages());
  std::string rtf = ReadFileBytes(demo.Scratch() + "stat.rtf");
  ASSERT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
  if (!test::HaveLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
  std::optional<std::string> text = test::LibreOfficeText(demo.Scratch() + "stat.rtf");
  ASSERT_TRUE(text);
  size_t first = text->find("101");
  size_t second = text->find("701^a");
  size_t third = text->find("210^d");
  EXPECT_NE(first, std::string::npos) << *text;
  EXPECT_NE(second, std::string::npos) << *text;
  EXPECT_NE(third, std::string::npos) << *text;
  EXPECT_LT(first, second);
  EXPECT_LT(second, third);
}

// A librarian who starts the program by hand reaches the statistics page
// with the start option, whatever the configuration says.
TEST_F(BatchFormWindowTest, TheStartOptionOpensTheStatisticsPage) {
  auto ws = Open("Option=0", "", true);
  TBatchForm& form = ws->BatchForm();
  EXPECT_EQ(form.ControlsForTest().OptionPageControl->currentWidget(),
            form.ControlsForTest().StatTabSheet);
  EXPECT_GT(form.ControlsForTest().StatListBox->count(), 5);
  EXPECT_TRUE(form.windowTitle().startsWith(QString::fromStdString(form.Messages().Message(234))));
}

// The menu positions a start remembers are the print page's. Closed by a
// person, the print page writes the list chosen; a start on the statistics
// page, and one whose log-in was refused, never filled those menus and
// leave the positions as they were.
TEST_F(BatchFormWindowTest, OnlyThePrintPageRemembersItsMenuPositions) {
  const std::string remembered = "PRINTLISTINDEX=2\nPRINTTABINDEX=1";
  auto positions = [&] {
    std::string ini = ReadFileBytes(ConfigPath());
    std::string found;
    for (const char* key : {"PRINTLISTINDEX=", "PRINTTABINDEX="}) {
      size_t at = ini.find(key);
      found += at == std::string::npos ? "-" : ini.substr(at, ini.find_first_of("\r\n", at) - at);
      found += " ";
    }
    return found;
  };

  WriteConfig("Option=1\n" + remembered);
  auto statistics = Start();
  ASSERT_TRUE(test::ShowActive(statistics->BatchForm()));
  test::Click(statistics->BatchForm().ControlsForTest().CancelBitBtn);
  ASSERT_TRUE(statistics->BatchForm().Closed());
  EXPECT_EQ(positions(), "PRINTLISTINDEX=2 PRINTTABINDEX=1 ");

  WriteConfig(remembered, "", "wrong");
  auto refused = Start();
  ASSERT_TRUE(refused->BatchForm().Closed()) << ::testing::PrintToString(prompts.Messages());
  EXPECT_EQ(positions(), "PRINTLISTINDEX=2 PRINTTABINDEX=1 ");

  // The print page: the list tab, then the next list chosen with the keys.
  auto print = Open(remembered);
  TBatchForm& form = print->BatchForm();
  const TBatchForm::Controls& ui = form.ControlsForTest();
  test::Click(ui.PrintModePageControl->tabBar(),
              ui.PrintModePageControl->tabBar()->tabRect(1).center());
  ASSERT_EQ(ui.PrintListComboBox->currentIndex(), 2);
  test::Click(ui.PrintListComboBox);
  ASSERT_TRUE(QTest::qWaitFor([&] { return ui.PrintListComboBox->view()->isVisible(); }));
  Press(Qt::Key_Down);
  Press(Qt::Key_Return);
  ASSERT_EQ(ui.PrintListComboBox->currentIndex(), 3);
  test::Click(ui.CancelBitBtn);
  ASSERT_TRUE(form.Closed());
  EXPECT_EQ(positions(), "PRINTLISTINDEX=3 PRINTTABINDEX=1 ");
}

// Without marked records their two choices look unavailable and a click
// does nothing; the caption follows every choice made with the mouse and
// the keys.
TEST_F(BatchFormWindowTest, GroupChoicesTheCaptionFollows) {
  auto ws = Open("Marked=0");
  TBatchForm& form = ws->BatchForm();
  const TBatchForm::Controls& ui = form.ControlsForTest();
  auto message = [&](int n) { return QString::fromStdString(form.Messages().Message(n)); };
  QString page = message(576) + " - ";
  EXPECT_EQ(form.windowTitle().toStdString(), (page + message(574)).toStdString());
  Screenshot(form, "main-all-records");
  for (int item : {kMarkedRecords, kMarkedRecordsMinus}) {
    EXPECT_FALSE(ui.ModeButtons->button(item)->isEnabled());
    ClickRadio(ui.ModeButtons->button(item));
    EXPECT_EQ(ui.ModeButtons->checkedId(), kAllRecords);
  }
  // The range, typed into its boxes (which take digits and Backspace only).
  for (QLineEdit* edit : {ui.EditMin, ui.EditMax}) {
    test::Click(edit);
    Press(Qt::Key_End);
    for (int i = 0; i < 6; ++i) Press(Qt::Key_Backspace);
    test::TypeText(edit == ui.EditMin ? "15" : "40");
  }
  EXPECT_EQ(ui.ModeButtons->checkedId(), kNumberRange);
  EXPECT_EQ(form.windowTitle().toStdString(), (page + message(320) + " 15–40").toStdString());
  Screenshot(form, "main-number-range");
  ClickRadio(ui.ModeButtons->button(kAllRecords));
  EXPECT_EQ(form.windowTitle().toStdString(), (page + message(574)).toStdString());

  auto marked = Open("Marked=3", "MFN0=17\nMFN1=40\nMFN2=4000\n");
  TBatchForm& second = marked->BatchForm();
  const TBatchForm::Controls& ui2 = second.ControlsForTest();
  EXPECT_EQ(second.windowTitle().toStdString(), (page + message(242) + " (3)").toStdString());
  Screenshot(second, "main-marked");
  QAbstractButton* minus = ui2.ModeButtons->button(kMarkedRecordsMinus);
  EXPECT_TRUE(minus->isEnabled());
  // The hint says what the item prints.
  EXPECT_EQ(minus->toolTip(), "Печатаются все документы базы, кроме отмеченных (3)");
  ClickRadio(minus);
  EXPECT_EQ(ui2.ModeButtons->checkedId(), kMarkedRecordsMinus);
  EXPECT_EQ(second.windowTitle().toStdString(),
            (page + "Все документы базы, кроме отмеченных (3)").toStdString());
  Screenshot(second, "main-marked-minus");
  EXPECT_TRUE(ui2.SearchLabel->isHidden());
}

// A search handed over restricts the group: the window names it with the
// number of records it finds, and a list prints exactly that many.
TEST_F(BatchFormWindowTest, AHandedOverSearchIsShownWithWhatItFinds) {
  auto ws = Open("Marked=3", "Mode=1\nSexp=J=eng\nMFN0=17\nMFN1=40\nMFN2=4000\n");
  TBatchForm& form = ws->BatchForm();
  const TBatchForm::Controls& ui = form.ControlsForTest();
  ASSERT_FALSE(ui.SearchLabel->isHidden());
  QString said = ui.SearchLabel->text();
  EXPECT_TRUE(said.contains("J=eng")) << said.toStdString();
  qsizetype at = said.indexOf("найдено документов: ");
  ASSERT_GE(at, 0) << said.toStdString();
  int count = said.mid(at + 20).section(QRegularExpression("\\D"), 0, 0).toInt();
  EXPECT_GT(count, 0);
  EXPECT_TRUE(said.contains("Отмеченные документы при поиске не используются"));
  Screenshot(form, "main-handed-over-search");

  ASSERT_TRUE(form.SelectListByName(test::kMfnList));
  dialog.SetNextFileName(demo.Scratch() + "found.rtf");
  test::Click(ui.RunBitBtn);
  ASSERT_TRUE(form.Closed()) << ::testing::PrintToString(prompts.Messages());
  EXPECT_EQ(static_cast<int>(test::PrintedMfns(ReadFileBytes(demo.Scratch() + "found.rtf")).size()),
            count);
}

// A computed table: busy from the start, its progress in a row of its own
// that covers no control; the year typed into the sub-field worksheet, then
// Cancel clicked while the rows are computed. Nothing is printed, the
// window stays.
TEST_F(BatchFormWindowTest, AComputedTableShowsItsProgressAndStopsOnCancel) {
  auto ws = Open("Marked=0");
  TBatchForm& form = ws->BatchForm();
  const TBatchForm::Controls& ui = form.ControlsForTest();
  test::Click(ui.PrintModePageControl->tabBar(),
              ui.PrintModePageControl->tabBar()->tabRect(0).center());
  ui.PrintTabComboBox->setCurrentIndex(ui.PrintTabComboBox->findText("DYN", Qt::MatchStartsWith));
  bool busyBeforeTheFirstAnswer = false;
  int clicks = 0;
  ws->Worksheets().runDialog = [&](QDialog& window) {
    auto& subfields = dynamic_cast<TWSSForm&>(window);
    busyBeforeTheFirstAnswer =
        ui.TableProgressBar->isVisible() && ui.TableProgressBar->maximum() == 0;
    EXPECT_TRUE(test::ShowActive(subfields));
    test::TypeText("2023");
    test::Click(subfields.OKBitBtn());
    subfields.hide();
    // Cancel as soon as the run shows a figure.
    auto* watch = new QTimer(&form);
    QObject::connect(watch, &QTimer::timeout, [&, watch] {
      if (ui.TableProgressBar->maximum() == 100 && ui.TableProgressBar->isVisible() && !clicks) {
        ++clicks;
        watch->stop();
        Screenshot(form, "progress-during-DYN");
        test::Click(ui.CancelBitBtn);
      }
    });
    watch->start(0);
    return subfields.result();
  };
  dialog.SetNextFileName(demo.Scratch() + "dyn.rtf");
  test::Click(ui.RunBitBtn);
  EXPECT_TRUE(busyBeforeTheFirstAnswer);
  EXPECT_EQ(clicks, 1);
  ASSERT_EQ(prompts.Messages().size(), 1u) << ::testing::PrintToString(prompts.Messages());
  EXPECT_NE(prompts.Messages()[0].find("Построение таблицы прервано"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(demo.Scratch() + "dyn.rtf"));
  EXPECT_FALSE(form.Closed());
  EXPECT_FALSE(ui.TableProgressBar->isVisible());
  EXPECT_TRUE(ui.RunBitBtn->isEnabled());
}

// The progress row has a place of its own: shown, it covers no control.
TEST_F(BatchFormWindowTest, TheProgressRowCoversNoControl) {
  auto ws = Open("Marked=0");
  TBatchForm& form = ws->BatchForm();
  const TBatchForm::Controls& ui = form.ControlsForTest();
  QRect before = ui.RunBitBtn->geometry();
  ui.TableProgressBar->show();
  ui.ProgressLabel->show();
  QTest::qWait(20);
  EXPECT_EQ(ui.RunBitBtn->geometry(), before);
  auto inWindow = [&](QWidget* w) { return QRect(w->mapTo(&form, QPoint(0, 0)), w->size()); };
  QRect bar = inWindow(ui.TableProgressBar);
  for (QWidget* control :
       std::initializer_list<QWidget*>{ui.RunBitBtn, ui.CancelBitBtn, ui.TargetRadioGroup,
                                       ui.ModeRadioGroup, ui.OptionPageControl, ui.ProgressLabel})
    EXPECT_FALSE(bar.intersects(inWindow(control))) << control->objectName().toStdString();
}

}  // namespace
}  // namespace korva
