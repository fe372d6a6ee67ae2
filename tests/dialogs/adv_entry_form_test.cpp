// The entry dialog offscreen: the menu page with its parameter rules and
// sort box, the dictionary page, free text, the classification trees, and
// OK refused while the server is busy.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include "dialog_test_env.h"
#include "dialogs/adv_entry_form.h"
#include "memory_dictionary.h"

namespace korva {
namespace {

// Builds 780 dictionary terms, "L=A00" to "L=Z29", each with count 1. The zero before numbers
// under 10 keeps each letter's terms in order, so "L=M10" follows "L=L29" and "L=M11" follows
// "L=M10".
std::vector<test::MemoryDictionary::Entry> Lettered() {
  std::vector<test::MemoryDictionary::Entry> entries;
  for (char letter = 'A'; letter <= 'Z'; ++letter)
    for (int i = 0; i < 30; ++i)
      entries.push_back({std::string("L=") + letter + (i < 10 ? "0" : "") + std::to_string(i), 1});
  return entries;
}

// server_ is declared before env_ and env_ before form_, because members are built in that order:
// env_ takes server_'s address and form_ takes env_.env. The menu files are set in the constructor
// body, after all three exist. In lang.mnu the "*****" line comes before "fre", so only three
// pairs are expected in the grid.
class AdvEntryFormTest : public ::testing::Test {
 protected:
  AdvEntryFormTest() {
    server_.files["lang.mnu"] = {"rus",      "русский", "eng", "английский", "ger",
                                 "немецкий", "*****",   "fre", "французский"};
    server_.files["udc.mnu"] = {"0",     "Общий отдел", "004", "Информатика",        "00", "Наука",
                                "004.4", "Программы",   "5",   "Естественные науки", "53", "Физика",
                                "*****"};
  }
  // Resets result() to -1 so a later check shows whether a click accepted the dialog. Hides before
  // showing so that each call shows the form anew with its new settings. It then waits for the
  // page of the mode, and qWait(0) lets pending events run first.
  void Show(int mode, const std::string& parameter, const std::string& current = "") {
    form_.SetMode(mode);
    form_.SetModeParameter(parameter);
    form_.SetDatabase("CATALOG");
    form_.SetCurrentValue(current);
    form_.setResult(-1);
    form_.hide();
    form_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form_));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return form_.ModeNotebook()->currentIndex() == TAdvEntryForm::PageOfMode(mode); }));
    QTest::qWait(0);
  }
  // Each character goes as a key click with Qt::Key_unknown and the character as its text, so
  // Cyrillic letters arrive as typed text.
  void Type(QWidget* widget, const QString& text) {
    for (QChar ch : text)
      QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
  }

  test::MemoryDictionary server_{Lettered()};
  QString Msg(int n) { return QString::fromStdString(env_.table.Message(n)); }

  test::DialogTestEnv env_{&server_};
  TAdvEntryForm form_{env_.env};
};

// Modes 1, 2, 3, 4 and 6 take pages 0 to 4; mode 5 and mode 0 have no page (-1).
TEST_F(AdvEntryFormTest, ModesChooseTheirPages) {
  struct Case {
    int mode, page;
  } cases[] = {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {6, 4}, {5, -1}, {0, -1}};
  for (const Case& c : cases) EXPECT_EQ(TAdvEntryForm::PageOfMode(c.mode), c.page) << c.mode;
}

// A plain file name gives menu path 10 and hides the sort box. "ger" is the third code, so row 2
// is current; a code not in the menu leaves row 0.
TEST_F(AdvEntryFormTest, MenuPageReadsTheFileStartsOnTheCurrentValueAndAnswersTheCode) {
  Show(1, "lang.mnu", "ger");
  EXPECT_EQ(form_.MenuPath(), 10);
  ASSERT_EQ(form_.MNUStringGrid()->rowCount(), 3);  // cut at "*****"
  EXPECT_EQ(form_.MNUStringGrid()->currentRow(), 2);
  EXPECT_FALSE(form_.KeyEdit()->isVisible());
  EXPECT_EQ(form_.MNUStringGrid()->horizontalHeaderItem(1)->text(), Msg(177));
  QTest::mouseClick(form_.OKBitBtn(), Qt::LeftButton);
  EXPECT_EQ(form_.result(), QDialog::Accepted);
  EXPECT_EQ(form_.Result(), "ger");

  Show(1, "lang.mnu", "none");
  EXPECT_EQ(form_.MNUStringGrid()->currentRow(), 0);
}

// "\SYS" gives path 1; "\SYS03\2" gives path 0 and shows the sort box. Sorted by text
// ("английский", "немецкий", "русский"), the rows run eng, ger, rus, so row 1 is "ger". The single
// click before the double click makes that row current.
TEST_F(AdvEntryFormTest, SystemPlacesAndTheSortBox) {
  Show(1, "lang.mnu\\SYS");
  EXPECT_EQ(form_.MenuPath(), 1);
  Show(1, "lang.mnu\\SYS03\\2");
  EXPECT_EQ(form_.MenuPath(), 0);
  EXPECT_TRUE(form_.KeyEdit()->isVisible());
  EXPECT_EQ(form_.KeyLabel()->text(), Msg(15));
  QTableWidget* grid = form_.MNUStringGrid();
  EXPECT_EQ(grid->item(0, 0)->text(), "eng");  // sorted by text
  Type(form_.KeyEdit(), "ру");
  EXPECT_EQ(grid->item(grid->currentRow(), 0)->text(), "rus");
  // A double click chooses the row.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                    grid->visualItemRect(grid->item(1, 1)).center());
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {},
                     grid->visualItemRect(grid->item(1, 1)).center());
  EXPECT_EQ(form_.result(), QDialog::Accepted);
  EXPECT_EQ(form_.Result(), "ger");
}

// The key "m1" positions the grid at "L=M10", shown upper-cased and without its prefix, while the
// key box keeps "m1" as typed. With a third part in the parameter and an empty key, the grid
// starts at "L=A00", and row 2 answers "<L=A02>" instead of the bare term.
TEST_F(AdvEntryFormTest, DictionaryPagePositionsByTheKeyAndAnswersTheTermOrItsFormat) {
  Show(2, ",L=", "m1");
  QTableWidget* grid = form_.TRMStringGrid();
  EXPECT_EQ(grid->rowCount(), 8);
  EXPECT_EQ(grid->item(0, 1)->text(), "M10");
  EXPECT_EQ(form_.KeyEdit()->text(), "m1");
  grid->setCurrentCell(1, 1);
  QTest::mouseClick(form_.OKBitBtn(), Qt::LeftButton);
  EXPECT_EQ(form_.Result(), "M11");

  Show(2, ",L=,v200", "");
  form_.TRMStringGrid()->setCurrentCell(2, 1);
  QTest::mouseClick(form_.OKBitBtn(), Qt::LeftButton);
  EXPECT_EQ(form_.Result(), "<L=A02>");
}

// While server_.running is set, OK leaves the form open. Once it is cleared, OK closes the form
// and answers row 0's code, "rus", since no current value was given.
TEST_F(AdvEntryFormTest, OkIsRefusedWhileTheServerIsBusy) {
  Show(1, "lang.mnu");
  server_.running = true;
  QTest::mouseClick(form_.OKBitBtn(), Qt::LeftButton);
  EXPECT_TRUE(form_.isVisible());
  server_.running = false;
  QTest::mouseClick(form_.OKBitBtn(), Qt::LeftButton);
  EXPECT_FALSE(form_.isVisible());
  EXPECT_EQ(form_.Result(), "rus");
}

// The memo is emptied before Show. Return and Ctrl+J add nothing, so "ab" and "c" join as "abc".
TEST_F(AdvEntryFormTest, FreeTextStaysOneLine) {
  form_.SetMemoText("");
  Show(4, "");
  EXPECT_FALSE(form_.KeyEdit()->isVisible());
  OneLineMemo* memo = form_.AdvMemo();
  Type(memo, "ab");
  QTest::keyClick(memo, Qt::Key_Return);
  QTest::keyClick(memo, Qt::Key_J, Qt::ControlModifier);
  Type(memo, "c");
  EXPECT_EQ(form_.MemoText(), "abc");
}

// Modes 6 and 3 both build their tree from udc.mnu with two top-level codes. The current value's
// item is selected and its parent is expanded, while "5" stays closed until it is expanded, which
// changes its icon. A double click on "53" accepts the dialog with that code.
TEST_F(AdvEntryFormTest, TreesNestCodesByPrefixAndChooseOnDoubleClick) {
  for (int mode : {6, 3}) {
    Show(mode, "udc.mnu", "004.4");
    QTreeWidget* tree = mode == 6 ? form_.AdvTreeView() : form_.RubTreeView();
    ASSERT_EQ(tree->topLevelItemCount(), 2) << mode;  // "0" and "5"
    QTreeWidgetItem* current = tree->currentItem();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->text(0), "004.4");
    EXPECT_EQ(current->parent()->text(0), "004");
    EXPECT_TRUE(current->parent()->isExpanded());
    QTreeWidgetItem* five = tree->topLevelItem(1);
    EXPECT_FALSE(five->isExpanded());
    QIcon closed = five->icon(0);
    five->setExpanded(true);
    EXPECT_NE(five->icon(0).cacheKey(), closed.cacheKey());
    QTreeWidgetItem* physics = five->child(0);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(physics).center());
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {},
                       tree->visualItemRect(physics).center());
    EXPECT_EQ(form_.result(), QDialog::Accepted) << mode;
    EXPECT_EQ(form_.Result(), "53") << mode;
  }
}

}  // namespace
}  // namespace korva
