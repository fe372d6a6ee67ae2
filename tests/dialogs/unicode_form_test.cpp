// The character map offscreen: the code pages of the list and of the
// keyboard, the buffer, the zoom while the button is held, and the
// insertion into the target control.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "app/gui_services.h"
#include "dialog_test_env.h"
#include "dialogs/unicode_form.h"

namespace korva {
namespace {

// Returns the centre of the cell's rectangle in viewport coordinates, the point at which the mouse
// events below are sent to the viewport.
QPoint CellCentre(TUnicodeForm& form, int row, int column) {
  QTableWidget* grid = form.UnicodeStringGrid();
  return grid->visualItemRect(grid->item(row, column)).center();
}

// form_ follows env_ in declaration order, so it is built from an environment that is already
// constructed.
class UnicodeFormTest : public ::testing::Test {
 protected:
  // Hiding first makes each call a fresh show of the same form, including when one case shows it
  // several times.
  void Show() {
    form_.hide();
    form_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form_));
  }
  QString Msg(int n) { return QString::fromStdString(env_.table.Message(n)); }

  test::DialogTestEnv env_{nullptr};
  TUnicodeForm form_{env_.env};
};

// The grid has 32 columns starting at byte 32, so a cell's byte is 32 + 32 × row + column. Cell
// (6, 31) gives 32 + 192 + 31 = 255, U+044F in the default Russian code page, and cell (0, 0)
// gives byte 32, a space.
TEST_F(UnicodeFormTest, RussianByte255IsTheSmallLetterYa) {
  Show();
  EXPECT_EQ(form_.windowTitle(), Msg(866));
  EXPECT_EQ(form_.LanguageComboBox()->currentText(), "Русский");
  EXPECT_EQ(form_.CellText(6, 31), QString(QChar(0x044F)));
  EXPECT_EQ(CellByte(6, 31), 255);
  EXPECT_EQ(form_.CellText(0, 0), " ");
}

// Each case pairs a code page and one byte with the code point it must map to. CodePageCells
// starts at byte 32, hence the index byte − 32. With 1253 chosen, cell (5, 1) is byte 32 + 160 + 1
// = 0xC1, and cell (6, 31) is byte 255, which has no character there.
TEST_F(UnicodeFormTest, EveryListedCodePageHasItsOwnLetters) {
  struct Case {
    int codePage;
    int byte;
    char32_t expected;
  } cases[] = {{1251, 0xC0, 0x0410}, {1252, 0xE9, 0x00E9}, {1250, 0xB9, 0x0105},
               {1257, 0xE0, 0x0105}, {1253, 0xC1, 0x0391}, {1255, 0xE0, 0x05D0},
               {1256, 0xC7, 0x0627}};
  for (const Case& c : cases)
    EXPECT_EQ(CodePageCells(c.codePage)[static_cast<size_t>(c.byte - 32)], c.expected)
        << c.codePage;
  Show();
  QComboBox* list = form_.LanguageComboBox();
  list->setCurrentIndex(list->findData(1253));
  form_.RedrawFromList();
  EXPECT_EQ(form_.CellText(5, 1), QString(QChar(0x0391)));  // byte 0xC1
  EXPECT_EQ(form_.CellText(6, 31), QString());              // byte 0xFF: none in Greek
}

TEST_F(UnicodeFormTest, KeyboardModeFollowsTheKeyboardsLanguage) {
  QLocale keyboard(QLocale::Greek);
  // The source captures keyboard by reference, so assigning it later changes what the next timer
  // tick reads. Each tick, called here directly, picks the keyboard's code page, selects it in the
  // list and names it in the title.
  form_.SetKeyboardLocaleSource([&] { return keyboard; });
  Show();
  form_.KeyBoardCheckBox()->click();
  EXPECT_FALSE(form_.LanguageComboBox()->isEnabled());
  EXPECT_TRUE(form_.KeyboardTimer().isActive());
  form_.KeyboardTimerTimer();
  EXPECT_EQ(form_.SelectedCodePage(), 1253);
  EXPECT_TRUE(form_.windowTitle().startsWith("CodePage=1253 LauOut="));
  EXPECT_EQ(form_.CellText(5, 1), QString(QChar(0x0391)));
  // A language whose code page is not listed: no item, the grid follows.
  keyboard = QLocale(QLocale::Turkish);
  form_.KeyboardTimerTimer();
  EXPECT_EQ(form_.LanguageComboBox()->currentIndex(), -1);
  // Byte 32 + 192 + 16 = 240. The grid follows the keyboard's code page although the list has no
  // item for it.
  EXPECT_EQ(form_.CellText(6, 16), QString(QChar(0x011F)));  // byte 0xF0, g with breve
  form_.KeyBoardCheckBox()->click();
  EXPECT_TRUE(form_.LanguageComboBox()->isEnabled());
  EXPECT_FALSE(form_.KeyboardTimer().isActive());
  EXPECT_EQ(form_.LanguageComboBox()->currentIndex(), 0);
}

// The buffer goes in at the target's cursor, between "a" and "b". OK stays disabled while the
// buffer is empty. The click and double click on byte 255 together add one "я", and the copy
// button adds the current cell, byte 32 + 192 + 0 = 224. After OK the form drops its target and
// closes accepted.
TEST_F(UnicodeFormTest, TheBufferGoesIntoTheTargetLineEdit) {
  QLineEdit target("ab");
  target.setCursorPosition(1);
  form_.SetTarget(&target);
  Show();
  EXPECT_FALSE(form_.OKBitBtn()->isEnabled());
  QTableWidget* grid = form_.UnicodeStringGrid();
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCentre(form_, 6, 31));
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, CellCentre(form_, 6, 31));
  form_.UnicodeStringGrid()->setCurrentCell(6, 0);  // byte 224, "а"
  QTest::mouseClick(form_.findChild<QWidget*>("CopyCharButton"), Qt::LeftButton);
  EXPECT_EQ(form_.BufEdit()->text(), QString::fromUtf8("яа"));
  EXPECT_TRUE(form_.OKBitBtn()->isEnabled());
  QTest::mouseClick(form_.OKBitBtn(), Qt::LeftButton);
  EXPECT_EQ(target.text(), QString::fromUtf8("aяаb"));
  EXPECT_EQ(form_.Target(), nullptr);
  EXPECT_EQ(form_.result(), QDialog::Accepted);
}

// A plain text edit gets the buffer at its cursor, here the start. For a grid, the current cell's
// editor is opened and holds the buffer. Show is called again each time because OK closes the
// form.
TEST_F(UnicodeFormTest, TextEditsAndGridsTakeTheBufferToo) {
  QPlainTextEdit memo("xy");
  form_.SetTarget(&memo);
  Show();
  form_.BufEdit()->setText(QString::fromUtf8("ё"));
  form_.OKBitBtnClick();
  EXPECT_EQ(memo.toPlainText(), QString::fromUtf8("ёxy"));

  QTableWidget grid(1, 1);
  grid.setCurrentCell(0, 0);
  grid.show();
  form_.SetTarget(&grid);
  Show();
  form_.BufEdit()->setText(QString::fromUtf8("жз"));
  form_.OKBitBtnClick();
  QLineEdit* editor = grid.viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), QString::fromUtf8("жз"));

  // Without a target the window only closes.
  Show();
  form_.BufEdit()->setText("q");
  form_.OKBitBtnClick();
  EXPECT_FALSE(form_.isVisible());
}

// Pressing on a cell shows the zoom with the character and its byte number. The move event is
// built by hand with the left button in its button state, as during a drag, so the label follows
// to byte 254. Releasing hides both.
TEST_F(UnicodeFormTest, TheZoomShowsWhileTheButtonIsHeld) {
  Show();
  QTableWidget* grid = form_.UnicodeStringGrid();
  QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, CellCentre(form_, 6, 31));
  EXPECT_TRUE(form_.ZoomPanel()->isVisible());
  EXPECT_EQ(form_.ZoomPanel()->text(), QString(QChar(0x044F)));
  EXPECT_EQ(form_.ZoomLabel()->text(), "255");
  QMouseEvent move(QEvent::MouseMove, CellCentre(form_, 6, 30),
                   grid->viewport()->mapToGlobal(CellCentre(form_, 6, 30)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(grid->viewport(), &move);
  EXPECT_EQ(form_.ZoomLabel()->text(), "254");
  QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, CellCentre(form_, 6, 30));
  EXPECT_FALSE(form_.ZoomPanel()->isVisible());
  EXPECT_FALSE(form_.ZoomLabel()->isVisible());
}

// Under English translations and the English message file, no caption gathered here may contain a
// character from U+0400 to U+04FF, and the first language item must read "Russian". Russian
// translations are installed again at the end because the other cases expect Russian captions such
// as "Русский".
TEST(UnicodeFormEnglishTest, AnEnglishDesktopWithTheEnglishMessageFileShowsNoRussian) {
  ASSERT_TRUE(InstallProgramTranslations(QLocale(QLocale::English)));
  test::DialogTestEnv english(nullptr, 3, false, KORVA_DEMO_CLIENT "/KORVAMSG_EN.TXT");
  TUnicodeForm form(english.env);
  auto cyrillic = [](const QString& text) {
    for (QChar ch : text)
      if (ch.unicode() >= 0x0400 && ch.unicode() <= 0x04FF) return true;
    return false;
  };
  QStringList texts = {form.windowTitle(), form.KeyBoardCheckBox()->text(),
                       form.OKBitBtn()->text()};
  for (QLabel* label : form.findChildren<QLabel*>()) texts << label->text();
  for (QPushButton* button : form.findChildren<QPushButton*>()) texts << button->text();
  for (int i = 0; i < form.LanguageComboBox()->count(); ++i)
    texts << form.LanguageComboBox()->itemText(i);
  for (const QString& text : texts) EXPECT_FALSE(cyrillic(text)) << text.toStdString();
  EXPECT_EQ(form.LanguageComboBox()->itemText(0), "Russian");
  InstallProgramTranslations(QLocale(QLocale::Russian));
}

}  // namespace
}  // namespace korva
