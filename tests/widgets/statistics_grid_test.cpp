// The statistics definition grid offscreen, driven with keys and the mouse
// as a librarian would: choosing elements and sort orders from the lists,
// appending rows, Escape, scrolling, the number column of the last row, the
// last column filling the grid, and the definitions the run then sends.
#include "widgets/statistics_grid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "support/link_test.h"

namespace korva {
namespace {

const QStringList kCaptions = {"Элемент данных", "Длина", "Количество", "Сортировка"};
const QStringList kElements = {"200 - Заглавие", "210^d - Год издания", "700^a - Автор",
                               "101 - Язык"};
const QStringList kSorts = {"по алфавиту", "по убыванию частоты", "по возрастанию частоты",
                            "в порядке появления"};

class StatisticsGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    grid.resize(560, 320);
    grid.Reset(kCaptions, kElements, kSorts);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
    grid.StatStringGridDrawCell();
  }
  // A key as the user presses it: to whatever has the focus.
  void Press(int key) {
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    QTest::keyClick(focused, static_cast<Qt::Key>(key));
  }
  void Type(const QString& text) {
    for (QChar ch : text) {
      QWidget* focused = QApplication::focusWidget();
      QTest::sendKeyEvent(QTest::Click, focused, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
  }
  QTableWidget& Table() { return *grid.StatStringGrid; }
  QPoint CellCenter(int row, int column) {
    return Table().visualItemRect(Table().item(row, column)).center();
  }
  void ClickCell(int row, int column) {
    QTest::mouseClick(Table().viewport(), Qt::LeftButton, Qt::NoModifier, CellCenter(row, column));
  }
  // Opens the current cell's list with F2, moves to `entry` and takes it
  // with Enter.
  void Choose(int entry) {
    Press(Qt::Key_F2);
    QListWidget* list =
        QApplication::focusWidget() == grid.SortListBox ? grid.SortListBox : grid.StatListBox;
    ASSERT_TRUE(list->isVisible());
    list->setCurrentRow(0);
    for (int i = 0; i < entry; ++i) Press(Qt::Key_Down);
    Press(Qt::Key_Return);
  }
  bool OverlayOver(int row, int column) {
    QRect cell = Table().visualItemRect(Table().item(row, column));
    cell.translate(Table().viewport()->mapTo(&grid, QPoint(0, 0)));
    return grid.StatEdit->isVisible() && grid.StatBitBtn->isVisible() &&
           grid.StatEdit->geometry().left() == cell.left() &&
           grid.StatEdit->geometry().top() == cell.top() &&
           grid.StatBitBtn->geometry().right() == cell.right();
  }
  // Enter in the grid's cell editor; the edit commits through a queued call.
  void Commit() {
    Press(Qt::Key_Return);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return QApplication::focusWidget() == grid.StatStringGrid; }, 2000));
  }
  QStringList Row(int row) {
    QStringList cells;
    for (int c = 0; c < kStatColumnCount; ++c) cells << grid.CellText(row, c);
    return cells;
  }
  int ColumnsTotal() {
    int total = 0;
    for (int c = 0; c < kStatColumnCount; ++c) total += Table().columnWidth(c);
    return total;
  }

  StatisticsGrid grid;
};

TEST_F(StatisticsGridTest, StartsWithTheHeaderAndOneDefaultRow) {
  ASSERT_EQ(Table().rowCount(), 2);
  EXPECT_EQ(Row(0), (QStringList{"n"} + kCaptions));
  EXPECT_EQ(Row(1), (QStringList{"1", "", "10", "1000", kSorts[0]}));
  EXPECT_EQ(grid.CellIndex(1, kStatSortColumn), -1);
  for (int c = 0; c < kStatColumnCount - 1; ++c)
    EXPECT_EQ(Table().columnWidth(c), kStatColumnWidths[c]);
  EXPECT_EQ(ColumnsTotal(), Table().viewport()->width());
  EXPECT_TRUE(OverlayOver(1, 1));
  EXPECT_EQ(QApplication::focusWidget(), grid.StatEdit);
  EXPECT_FALSE(grid.StatListBox->isVisible());
  EXPECT_FALSE(grid.SortListBox->isVisible());
}

TEST_F(StatisticsGridTest, DownAppendsARowOnlyAfterAnElementIsChosen) {
  Press(Qt::Key_Down);
  EXPECT_EQ(Table().rowCount(), 2);
  EXPECT_EQ(Table().currentRow(), 1);

  Choose(1);
  EXPECT_EQ(grid.CellText(1, 1), kElements[1]);
  EXPECT_EQ(grid.CellIndex(1, 1), 1);
  EXPECT_EQ(grid.StatEdit->text(), kElements[1]);
  EXPECT_FALSE(grid.StatListBox->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), grid.StatEdit);

  Press(Qt::Key_Down);
  ASSERT_EQ(Table().rowCount(), 3);
  EXPECT_EQ(Row(2), (QStringList{"2", "", "10", "1000", kSorts[0]}));
  EXPECT_EQ(grid.CellIndex(2, kStatSortColumn), -1);
  EXPECT_EQ(Table().currentRow(), 2);
  EXPECT_TRUE(OverlayOver(2, 1));
  // The new row has no element yet: no third row.
  Press(Qt::Key_Down);
  EXPECT_EQ(Table().rowCount(), 3);

  Press(Qt::Key_Up);
  EXPECT_EQ(Table().currentRow(), 1);
  Press(Qt::Key_Up);
  EXPECT_EQ(Table().currentRow(), 1);
  EXPECT_TRUE(OverlayOver(1, 1));
}

TEST_F(StatisticsGridTest, EscapeLeavesTheCellAsItWas) {
  Choose(2);
  QTest::mouseClick(grid.StatBitBtn, Qt::LeftButton);
  ASSERT_TRUE(grid.StatListBox->isVisible());
  // The list opens at the cell's own choice.
  EXPECT_EQ(grid.StatListBox->currentRow(), 2);
  Press(Qt::Key_Down);
  Press(Qt::Key_Escape);
  EXPECT_FALSE(grid.StatListBox->isVisible());
  EXPECT_EQ(grid.CellText(1, 1), kElements[2]);
  EXPECT_EQ(grid.CellIndex(1, 1), 2);
  EXPECT_EQ(grid.StatEdit->text(), kElements[2]);
  EXPECT_EQ(QApplication::focusWidget(), grid.StatEdit);
  // The small button closes an open list too.
  QTest::mouseClick(grid.StatBitBtn, Qt::LeftButton);
  ASSERT_TRUE(grid.StatListBox->isVisible());
  QTest::mouseClick(grid.StatBitBtn, Qt::LeftButton);
  EXPECT_FALSE(grid.StatListBox->isVisible());
  EXPECT_EQ(grid.CellText(1, 1), kElements[2]);
}

TEST_F(StatisticsGridTest, SortOrderByClickAndBySpaceTravelsWithItsCell) {
  // Right from the overlay gives the grid the numbers; the grid's own Right
  // goes on to the sort order, which has the overlay again.
  Press(Qt::Key_Right);
  EXPECT_EQ(Table().currentColumn(), 2);
  EXPECT_EQ(QApplication::focusWidget(), grid.StatStringGrid);
  EXPECT_FALSE(grid.StatEdit->isVisible());
  Press(Qt::Key_Right);
  Press(Qt::Key_Right);
  ASSERT_EQ(Table().currentColumn(), 4);
  EXPECT_TRUE(OverlayOver(1, 4));

  QTest::mouseClick(grid.StatBitBtn, Qt::LeftButton);
  ASSERT_TRUE(grid.SortListBox->isVisible());
  EXPECT_FALSE(grid.StatListBox->isVisible());
  QListWidget* sorts = grid.SortListBox;
  QTest::mouseClick(sorts->viewport(), Qt::LeftButton, Qt::NoModifier,
                    sorts->visualItemRect(sorts->item(3)).center());
  EXPECT_FALSE(sorts->isVisible());
  EXPECT_EQ(grid.CellText(1, 4), kSorts[3]);
  EXPECT_EQ(grid.CellIndex(1, 4), 3);

  // Left from the overlay: column 3, whose number the grid's editor takes.
  Press(Qt::Key_Left);
  EXPECT_EQ(Table().currentColumn(), 3);
  Press(Qt::Key_Left);
  Press(Qt::Key_Left);
  ASSERT_EQ(Table().currentColumn(), 1);
  Choose(0);
  Press(Qt::Key_Down);
  ASSERT_EQ(Table().rowCount(), 3);
  for (int i = 0; i < 3; ++i) Press(Qt::Key_Right);
  ASSERT_EQ(Table().currentColumn(), 4);
  Press(Qt::Key_F2);
  ASSERT_EQ(QApplication::focusWidget(), sorts);
  Press(Qt::Key_Down);
  Press(Qt::Key_Space);
  EXPECT_EQ(grid.CellIndex(2, 4), 1);
  // Row 1 keeps its own choice.
  EXPECT_EQ(grid.CellIndex(1, 4), 3);
  std::vector<StatRow> rows = grid.Rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].sortIndex, 3);
  EXPECT_EQ(rows[1].sortIndex, 1);
}

TEST_F(StatisticsGridTest, ListOpensAboveTheCellWhenThereIsMoreRoomAbove) {
  grid.resize(560, 200);
  Press(Qt::Key_F2);
  ASSERT_TRUE(grid.StatListBox->isVisible());
  QRect cell = Table().visualItemRect(Table().item(1, 1));
  cell.translate(Table().viewport()->mapTo(&grid, QPoint(0, 0)));
  EXPECT_EQ(grid.StatListBox->geometry().top(), cell.bottom() + 1);
  EXPECT_EQ(grid.StatListBox->geometry().left(), grid.StatEdit->geometry().left());
  Press(Qt::Key_Escape);

  for (int row = 1; row < 7; ++row) {
    Choose(row % static_cast<int>(kElements.size()));
    Press(Qt::Key_Down);
  }
  ASSERT_EQ(Table().currentRow(), 7);
  Press(Qt::Key_F2);
  ASSERT_TRUE(grid.StatListBox->isVisible());
  cell = Table().visualItemRect(Table().item(7, 1));
  cell.translate(Table().viewport()->mapTo(&grid, QPoint(0, 0)));
  EXPECT_EQ(grid.StatListBox->geometry().bottom(), cell.top() - 1);
  EXPECT_GE(grid.StatListBox->geometry().top(), 0);
}

TEST_F(StatisticsGridTest, ScrollingAndResizingHideTheListAndTheOverlay) {
  grid.resize(560, 120);
  for (int row = 1; row < 10; ++row) {
    Choose(0);
    Press(Qt::Key_Down);
  }
  QScrollBar* bar = Table().verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  // The scroll bar took its width from the grid: the last column gave it up.
  EXPECT_EQ(ColumnsTotal(), Table().viewport()->width());

  Press(Qt::Key_F2);
  ASSERT_TRUE(grid.StatListBox->isVisible());
  bar->setValue(0);
  EXPECT_FALSE(grid.StatListBox->isVisible());
  EXPECT_FALSE(grid.StatEdit->isVisible());
  EXPECT_FALSE(grid.StatBitBtn->isVisible());

  ClickCell(1, 4);
  EXPECT_TRUE(OverlayOver(1, 4));
  Press(Qt::Key_F2);
  ASSERT_TRUE(grid.SortListBox->isVisible());
  grid.resize(700, 160);
  EXPECT_FALSE(grid.SortListBox->isVisible());
  EXPECT_EQ(ColumnsTotal(), Table().viewport()->width());
  // Moving to another cell hides an open list as well.
  Press(Qt::Key_F2);
  ASSERT_TRUE(grid.SortListBox->isVisible());
  ClickCell(1, 2);
  EXPECT_FALSE(grid.SortListBox->isVisible());
  EXPECT_FALSE(grid.StatEdit->isVisible());
}

TEST_F(StatisticsGridTest, PressInTheNumberColumnOfTheLastRowActsAsDown) {
  ClickCell(1, 0);
  EXPECT_EQ(Table().rowCount(), 2);  // no element in the last row yet
  Choose(3);
  ClickCell(1, 0);
  ASSERT_EQ(Table().rowCount(), 3);
  EXPECT_EQ(Table().currentRow(), 2);
  // Not the last row: nothing, and the header row is no cell to choose.
  ClickCell(1, 0);
  ClickCell(0, 2);
  EXPECT_EQ(Table().rowCount(), 3);
  EXPECT_EQ(Table().currentRow(), 2);
}

// What a run sends for rows filled in the grid, read at the server's end.
TEST_F(StatisticsGridTest, TheRunSendsWhatTheGridHolds) {
  // Row 1: element 200, a first number that is no number, the second one
  // emptied, no sort order chosen.
  Choose(0);
  Press(Qt::Key_Right);
  Type("abc");
  Commit();
  Press(Qt::Key_Right);
  Press(Qt::Key_F2);  // the grid's editor for the second number
  QWidget* editor = QApplication::focusWidget();
  ASSERT_NE(editor, grid.StatStringGrid);
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(editor, Qt::Key_Delete);
  Commit();
  EXPECT_EQ(Row(1), (QStringList{"1", kElements[0], "abc", "", kSorts[0]}));
  // Row 2: 700^a with numbers and "by increasing frequency"; row 3 left
  // without an element but with a number.
  Press(Qt::Key_Down);
  ASSERT_EQ(Table().rowCount(), 3);
  Press(Qt::Key_Left);
  Press(Qt::Key_Left);
  ASSERT_EQ(Table().currentColumn(), 1);
  Choose(2);
  Press(Qt::Key_Right);
  Type("30");
  Commit();
  Press(Qt::Key_Right);
  Press(Qt::Key_Right);
  Choose(2);
  Press(Qt::Key_Down);
  ASSERT_EQ(Table().rowCount(), 4);
  Press(Qt::Key_Left);
  Press(Qt::Key_Left);
  Type("5");
  Commit();

  std::vector<std::string> answer = {"0", "{\\rtf1\\ansi", "counted\\par", "}"};
  test::FakeServerLink fake([&](const test::Request& r) { return test::AnswerTo(r, answer); });
  ScriptedSaveDialog dialog;
  RecordingShellOpener shell;
  QTemporaryDir dir;
  dialog.SetNextFileName(dir.path().toStdString() + "/stat.rtf");
  RunDescription run;
  RecordGroup group;
  StatisticsOutput statistics;
  run.database = "CATALOG";
  statistics.rows = grid.Rows();
  group.selectionList = {"0", "0", "0"};
  run.workdir = dir.path().toStdString() + "/";
  OutputServices services{fake.prompts, dialog, shell, nullptr, [](int) { return std::string(); }};
  ASSERT_EQ(RunStatisticsOutput(fake.link, services, run, group, statistics), RunOutcome::kOutput);
  ASSERT_EQ(fake.server.Commands().size(), 1u);
  std::vector<std::string> params = fake.server.Commands()[0].Params();
  ASSERT_GE(params.size(), 2u);
  EXPECT_EQ(params[1],
            "200,10,1000,0\x1F\x1E"
            "700^a,30,1000,2");
}

}  // namespace
}  // namespace korva
