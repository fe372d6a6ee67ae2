// The multi-value menu offscreen: reading the menu by its specification,
// marking with the mouse and the Insert key, the sort box, the marked-values
// list and every combination rule.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "dialog_test_env.h"
#include "dialogs/marked_list_form.h"
#include "dialogs/multi_menu_form.h"
#include "memory_dictionary.h"

namespace korva {
namespace {

using Lines = std::vector<std::string>;

// The menu has four pairs before "*****", so the trailing "x" is never a row.
class MultiMenuFormTest : public ::testing::Test {
 protected:
  MultiMenuFormTest() {
    server_.files["lang.mnu"] = {"rus",      "русский", "eng",         "английский", "ger",
                                 "немецкий", "fre",     "французский", "*****",      "x"};
    form_.SetDatabase("CATALOG");
  }
  // Hiding first matters because show() on an already visible Qt widget does nothing. Each call
  // would otherwise miss the new spec and rule.
  void Show(const std::string& spec, const std::string& rule = "") {
    form_.SetMenuSpec(spec);
    form_.SetCombinationRule(rule);
    form_.hide();
    form_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form_));
  }
  QTableWidget* Grid() { return form_.MNUStringGrid(); }
  QString Text(int row, int column) { return Grid()->item(row, column)->text(); }
  // The cell's rectangle is in viewport coordinates, which is why clicks go to the viewport.
  QPoint CellCentre(int row, int column) {
    return Grid()->visualItemRect(Grid()->item(row, column)).center();
  }
  void ClickMark(int row) {
    QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, CellCentre(row, 0));
  }
  void Type(QWidget* widget, const QString& text) {
    // Each character is sent as key text with Key_unknown, so Cyrillic letters reach the edit as
    // typed text.
    for (QChar ch : text)
      QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
  }

  test::MemoryDictionary server_;
  QString Msg(int n) { return QString::fromStdString(env_.table.Message(n)); }

  // The environment is declared after server_ and before form_. The form is built from env_.env
  // and the environment points at server_, so this order is required.
  test::DialogTestEnv env_{&server_};
  TMultiMnuForm form_{env_.env};
};

TEST_F(MultiMenuFormTest, SystemMenuSortedByTextWithTheSearchBox) {
  // The SYS place reads path 0 with no database. Sorting by text (английский, немецкий, русский,
  // французский) puts eng first and fre last, and the search box appears.
  Show("lang.mnu\\SYS\\2");
  EXPECT_EQ(server_.lastPath, 0);
  EXPECT_EQ(server_.lastDb, "");
  ASSERT_EQ(Grid()->rowCount(), 4);
  EXPECT_EQ(Text(0, 1), "eng");
  EXPECT_EQ(Text(3, 1), "fre");
  EXPECT_EQ(Text(0, 0), "0");
  EXPECT_TRUE(form_.KeyEdit()->isVisible());
  EXPECT_EQ(Grid()->horizontalHeaderItem(1)->text(), Msg(112));
  EXPECT_EQ(form_.OKBitBtn()->text(), Msg(311));
  EXPECT_EQ(form_.SelectedBitBtn()->text(), Msg(710) + " (0)");

  Type(form_.KeyEdit(), "не");
  EXPECT_EQ(Grid()->currentRow(), 1);
  form_.KeyEdit()->clear();
  // Unlike FindKeyRow's -1, the form moves to the last row when the key is past every entry.
  Type(form_.KeyEdit(), "я");  // beyond every entry: the last one
  EXPECT_EQ(Grid()->currentRow(), 3);
}

TEST_F(MultiMenuFormTest, DatabaseMenuInFileOrderWithoutTheSearchBox) {
  Show("lang.mnu");
  // A plain file name reads path 10 from the open database, keeps file order and hides the search
  // box.
  EXPECT_EQ(server_.lastPath, 10);
  EXPECT_EQ(server_.lastDb, "CATALOG");
  EXPECT_EQ(Text(0, 1), "rus");
  EXPECT_FALSE(form_.KeyEdit()->isVisible());
  EXPECT_FALSE(form_.KeyLabel()->isVisible());
}

TEST_F(MultiMenuFormTest, MouseDoubleClickAndInsertMarkInOrder) {
  Show("lang.mnu");
  // A click on the mark cell, a double click on a text cell and Insert on the current row each
  // mark one entry. The marks are kept in that order.
  ClickMark(2);                                                                  // ger
  QTest::mouseDClick(Grid()->viewport(), Qt::LeftButton, {}, CellCentre(0, 2));  // rus
  Grid()->setCurrentCell(3, 1);
  QTest::keyClick(Grid(), Qt::Key_Insert);  // fre
  EXPECT_EQ(form_.SelectedCodes(), (Lines{"ger", "rus", "fre"}));
  EXPECT_EQ(Text(2, 0), "1");
  EXPECT_EQ(Text(1, 0), "0");
  EXPECT_EQ(form_.SelectedBitBtn()->text(), Msg(710) + " (3)");
  // A click on a text cell marks nothing; two on a mark leave the marks.
  QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, CellCentre(1, 2));
  ClickMark(1);
  ClickMark(1);
  EXPECT_EQ(form_.SelectedCodes(), (Lines{"ger", "rus", "fre"}));
  ClickMark(0);
  EXPECT_EQ(form_.SelectedCodes(), (Lines{"ger", "fre"}));
  EXPECT_EQ(Text(0, 0), "0");
}

TEST_F(MultiMenuFormTest, CombinationRulesOnOk) {
  struct Case {
    std::string rule;
    Lines result;
  } cases[] = {
      {"", {"eng", "rus", "ger"}}, {"D(|)", {"(eng)(rus)(ger)"}}, {"L^xy", {"^xeng^yrus"}},
      {"L;", {";eng;rus;ger"}},    {"R, ", {"eng, rus, ger"}},
  };
  for (const Case& c : cases) {
    form_.Selected().Clear();
    Show("lang.mnu", c.rule);
    // Rows 1, 0, 2 mark eng, rus and ger in that order. With no rule the codes stay separate, and
    // "L^xy" has codes for only two of them.
    for (int row : {1, 0, 2}) ClickMark(row);
    // Clearing the result first proves that the OK click set Accepted.
    form_.setResult(-1);
    QTest::mouseClick(form_.OKBitBtn(), Qt::LeftButton);
    EXPECT_EQ(form_.result(), QDialog::Accepted) << c.rule;
    EXPECT_EQ(form_.SelectedCodes(), c.result) << c.rule;
    EXPECT_FALSE(form_.isVisible());
  }
}

TEST_F(MultiMenuFormTest, OkWithNothingMarkedKeepsTheDialogOpen) {
  Show("lang.mnu", "D(|)");
  QTest::mouseClick(form_.OKBitBtn(), Qt::LeftButton);
  EXPECT_TRUE(form_.isVisible());
}

TEST_F(MultiMenuFormTest, OpensOnTheFirstMarkedCodeWithItsMark) {
  form_.Selected().Toggle("ger", "ger");
  Show("lang.mnu");
  EXPECT_EQ(Grid()->currentRow(), 2);
  EXPECT_EQ(Text(2, 0), "1");
}

TEST_F(MultiMenuFormTest, TheMarkedListDeletesTheHighlightedValues) {
  Show("lang.mnu");
  for (int row : {3, 0, 1}) ClickMark(row);
  TMultiMNUSelectForm& list = form_.SelectForm();
  EXPECT_EQ(list.windowTitle(), Msg(717));
  list.FormShow();
  ASSERT_EQ(list.MNUSelectListBox()->count(), 3);
  // The list shows marked values in marking order (fre, rus, eng). Deleting items 0 and 2 unmarks
  // fre and eng, and the grid marks and button count follow.
  EXPECT_EQ(list.MNUSelectListBox()->item(0)->text(), "fre");
  list.MNUSelectListBox()->item(0)->setSelected(true);
  list.MNUSelectListBox()->item(2)->setSelected(true);
  QTest::mouseClick(list.DeleteBitBtn(), Qt::LeftButton);
  EXPECT_EQ(form_.SelectedCodes(), Lines{"rus"});
  EXPECT_EQ(list.MNUSelectListBox()->count(), 1);
  EXPECT_EQ(Text(3, 0), "0");
  EXPECT_EQ(Text(1, 0), "0");
  EXPECT_EQ(Text(0, 0), "1");
  EXPECT_EQ(form_.SelectedBitBtn()->text(), Msg(710) + " (1)");
}

}  // namespace
}  // namespace korva
