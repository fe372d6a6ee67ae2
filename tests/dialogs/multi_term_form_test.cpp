// The multi-term window offscreen: the browser in its grid, marking with
// the mark column, marks kept over moves, the result format, the marked
// list and the combination rule.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

#include "dialog_test_env.h"
#include "dialogs/marked_list_form.h"
#include "dialogs/multi_term_form.h"
#include "memory_dictionary.h"
#include "widgets/loop_speed_button.h"

namespace korva {
namespace {

using Lines = std::vector<std::string>;

// Builds 26 × 30 = 780 entries from "L=A00" to "L=Z29". Each count is the term's position within
// its letter plus one, so "L=C10" has count 11, the number the first case reads from column 1.
std::vector<test::MemoryDictionary::Entry> Lettered() {
  std::vector<test::MemoryDictionary::Entry> entries;
  // The "0" added before numbers under ten keeps string order equal to numeric order, so A09 sorts
  // before A10.
  for (char letter = 'A'; letter <= 'Z'; ++letter)
    for (int i = 0; i < 30; ++i)
      entries.push_back(
          {std::string("L=") + letter + (i < 10 ? "0" : "") + std::to_string(i), i + 1});
  return entries;
}

class MultiTermFormTest : public ::testing::Test {
 protected:
  // Hiding before showing makes each call a fresh show, even on a form that is already visible, so
  // the show runs again after the settings above. The marked list is emptied so no mark carries
  // over from an earlier case.
  void Show(TMultiTrmFormMy& form, const std::string& parameter, const std::string& rule = "") {
    form.SetDatabase("CATALOG");
    form.SetModeParameter(parameter);
    form.SetCombinationRule(rule);
    form.Marked().Clear();
    form.hide();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  }
  // A cell that was never filled has no item, so this returns an empty string for it instead of
  // dereferencing null.
  static QString Text(TMultiTrmFormMy& form, int row, int column) {
    QTableWidgetItem* item = form.TRMStringGrid()->item(row, column);
    return item ? item->text() : QString();
  }
  // Column 0 is the mark column, reading "1" when marked and "0" when not. The click goes to the
  // viewport at the cell's centre, where the grid takes mouse input.
  static void ClickMark(TMultiTrmFormMy& form, int row) {
    QTableWidget* grid = form.TRMStringGrid();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualItemRect(grid->item(row, 0)).center());
  }

  QString Msg(int n) { return QString::fromStdString(env_.table.Message(n)); }

  // server_ is declared before env_, so it is built first and env_ receives the address of an
  // object that is already constructed.
  test::MemoryDictionary server_{Lettered()};
  test::DialogTestEnv env_{&server_};
};

// The key editor keeps "c1" as it was given, while the grid starts at the first term not before
// it, "C10". Column 2 holds the term without its prefix, column 1 its count (10 + 1 = 11) and
// column 0 the unset mark. Outside fast mode the scroll bar shows and the step buttons stay
// hidden.
TEST_F(MultiTermFormTest, ShowsThePrefixsTermsAndPositionsByTheCurrentValue) {
  TMultiTrmFormMy form(env_.env);
  form.SetCurrentValue("c1");
  Show(form, "catalog,L=");
  EXPECT_EQ(form.Browser().Database(), "CATALOG");
  EXPECT_EQ(form.KeyEdit()->text(), "c1");
  EXPECT_EQ(Text(form, 0, 2), "C10");
  EXPECT_EQ(Text(form, 0, 1), "11");
  EXPECT_EQ(Text(form, 0, 0), "0");
  EXPECT_TRUE(form.TRMScrollBar()->isVisibleTo(&form));
  EXPECT_FALSE(form.TRMPrevButton()->isVisibleTo(&form));
  EXPECT_EQ(form.TRMScrollBar()->value(), ScrollPositionOf("C"));
  EXPECT_EQ(form.TRMStringGrid()->horizontalHeaderItem(2)->text(), Msg(176));
}

// Rows 2, 0 and 5 are clicked, then row 5 again, so only A02 and A00 stay marked, in click order.
// The marked-list button shows that count in parentheses. The rule "R;" makes OK join the marks
// with ";" into one line.
TEST_F(MultiTermFormTest, MarksFollowTheTermsThroughMovesAndCombineOnOk) {
  TMultiTrmFormMy form(env_.env);
  Show(form, ",L=", "R;");
  ClickMark(form, 2);
  ClickMark(form, 0);
  ClickMark(form, 5);
  ClickMark(form, 5);  // marked and unmarked again
  EXPECT_EQ(form.MarkedTerms(), (Lines{"A02", "A00"}));
  EXPECT_EQ(form.SelectedBitBtn()->text(), Msg(710) + " (2)");
  // Away a page and back: the rows are filled anew, the marks come back.
  QTest::keyClick(form.TRMStringGrid(), Qt::Key_PageDown);
  EXPECT_EQ(Text(form, 0, 2), "A14");
  // The new top term, A14, was never marked, so its mark cell reads "0" although row 0 was marked
  // before the move.
  EXPECT_EQ(Text(form, 0, 0), "0");
  QTest::keyClick(form.TRMStringGrid(), Qt::Key_PageUp);
  EXPECT_EQ(Text(form, 2, 0), "1");
  EXPECT_EQ(Text(form, 0, 0), "1");
  EXPECT_EQ(Text(form, 5, 0), "0");
  QTest::mouseClick(form.OKBitBtn(), Qt::LeftButton);
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(form.MarkedTerms(), Lines{"A02;A00"});
}

// With a third part in the mode parameter, the mark holds the formatted line: here the full term
// "L=A01" in angle brackets. A second click on the same row removes it again.
TEST_F(MultiTermFormTest, AResultFormatMarksTheFormattedLine) {
  TMultiTrmFormMy form(env_.env);
  Show(form, ",L=,v200");
  ClickMark(form, 1);
  EXPECT_EQ(form.MarkedTerms(), Lines{"<L=A01>"});
  ClickMark(form, 1);
  EXPECT_TRUE(form.MarkedTerms().empty());
}

// Row 3 (A03) was marked first, so it is item 0 of the list. Deleting it there clears row 3's mark
// in the grid, keeps row 1's mark and lowers the count on the button to 1.
TEST_F(MultiTermFormTest, TheMarkedListDeletesAndClearsTheirMarks) {
  TMultiTrmFormMy form(env_.env);
  Show(form, ",L=");
  ClickMark(form, 3);
  ClickMark(form, 1);
  TMultiTRMSelectForm& list = form.SelectForm();
  list.FormShow();
  ASSERT_EQ(list.MNUSelectListBox()->count(), 2);
  list.MNUSelectListBox()->item(0)->setSelected(true);
  QTest::mouseClick(list.DeleteBitBtn(), Qt::LeftButton);
  EXPECT_EQ(form.MarkedTerms(), Lines{"A01"});
  EXPECT_EQ(Text(form, 3, 0), "0");
  EXPECT_EQ(Text(form, 1, 0), "1");
  EXPECT_EQ(form.SelectedBitBtn()->text(), Msg(710) + " (1)");
}

// This second environment's last argument turns fast mode on. The form then hides the scroll bar
// and pages with the buttons: Next moves the top row from A00 to A14, and Prev moves it back.
TEST_F(MultiTermFormTest, FastModeMovesWithTheButtonsInsteadOfTheBar) {
  test::DialogTestEnv fast(&server_, 3, true);
  TMultiTrmFormMy form(fast.env);
  Show(form, ",L=");
  EXPECT_FALSE(form.TRMScrollBar()->isVisibleTo(&form));
  EXPECT_TRUE(form.TRMNextButton()->isVisibleTo(&form));
  form.TRMNextButton()->click();
  EXPECT_EQ(Text(form, 0, 2), "A14");
  form.TRMPrevButton()->click();
  EXPECT_EQ(Text(form, 0, 2), "A00");
}

}  // namespace
}  // namespace korva
