// The demo catalogue's worksheets filled as a librarian fills them: every
// key goes to the widget that has the focus, every click to the widget
// under the pointer. One key moves one row; the answer typed stays in its
// row; one prompt is bold; the help line is the current row's.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include "app/localize.h"
#include "app/message_table.h"
#include "demo_worksheets.h"
#include "dialogs/multi_menu_form.h"
#include "dialogs/ws_form.h"
#include "dialogs/wss_form.h"
#include "person_keys.h"

namespace korva {
namespace {

using test::FreshRecord;
using test::Lines;
using test::Press;
using test::Retype;
using test::TypeText;

class WorksheetKeysTest : public test::DemoWorksheets {
 protected:
  void SetUp() override {
    test::DemoWorksheets::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The shipped Russian texts, as the workstation shows them.
    ASSERT_TRUE(messages_.Load(KORVA_DEMO_DATA "/client/KORVAMSG.TXT"));
    env_.message = [this](int n) { return messages_.Message(n); };
    env_.localize = [this](QWidget* window) { LocalizeCaptions(window, messages_); };
  }

  void Prepare(WorksheetWindow& form) {
    form.runDialog = [this](QDialog& dialog) {
      dialogsRun_.push_back(dialog.objectName().toStdString());
      captions_.push_back(dialog.windowTitle().toStdString());
      return int(QDialog::Rejected);
    };
  }

  std::unique_ptr<TWsForm> OpenWorksheet(const std::string& file, TDbRecord& record) {
    auto form = std::make_unique<TWsForm>(env_);
    form->SetFileName(file);
    form->SetDatabase(kDatabase);
    form->SetDefaultsTag(100);
    form->SetRecord(&record);
    form->SetFormatter(FormatterOver(formats_.Engine(), kDatabase));
    Prepare(*form);
    EXPECT_TRUE(test::ShowActive(*form));
    return form;
  }

  // The row the window shows as current: exactly one bold prompt, on the
  // current row, and the help line of that row once its timer has run.
  static void ExpectCurrent(const WorksheetWindow& form, QLabel* help, int row,
                            const QString& helpText) {
    SCOPED_TRACE("row " + std::to_string(row));
    EXPECT_EQ(form.CurrentRow(), row);
    std::vector<int> bold;
    for (int r = 0; r < form.Grid()->rowCount(); ++r)
      if (form.Grid()->item(r, 0)->font().bold()) bold.push_back(r);
    EXPECT_EQ(bold, std::vector<int>{row});
    EXPECT_TRUE(QTest::qWaitFor([&] { return help->text().trimmed() == helpText; }))
        << help->text().toStdString();
    // The keyboard is in the current row's editor (or its menu).
    QWidget* focus = test::Focused();
    ASSERT_NE(focus, nullptr);
    QRect cell = form.Grid()->visualItemRect(form.Grid()->item(row, 1));
    QPoint at = focus->mapTo(form.Grid()->viewport(), QPoint(1, 1));
    EXPECT_TRUE(cell.adjusted(-2, -2, 2, 2).contains(at))
        << focus->objectName().toStdString() << " is outside the current cell";
  }

  MessageTable messages_;
  std::vector<std::string> dialogsRun_;
  std::vector<std::string> captions_;
};

// SUBJ: a menu, a dictionary year, a language code from a menu, a note.
TEST_F(WorksheetKeysTest, SubjectWorksheetFilledRowByRowWithTheKeys) {
  TDbRecord record = FreshRecord();
  auto form = OpenWorksheet("subj.wsf", record);
  ASSERT_EQ(form->Grid()->rowCount(), 4);
  // Captioned with the worksheet's own title.
  EXPECT_EQ(form->windowTitle(), "Книги по теме и году");
  QLabel* help = form->PanelHelp();
  const QString helps[] = {"Выберите тему из списка", "Год из словаря (кнопка справа) или вручную",
                           "Код языка из меню: rus, eng, ger, fre",
                           "Текст, который попадёт в заголовок таблицы"};
  ExpectCurrent(*form, help, 0, helps[0]);
  // The menu row: Down on its radio button.
  Press(Qt::Key_Down);
  ExpectCurrent(*form, help, 1, helps[1]);
  TypeText("2023");
  Press(Qt::Key_Return);
  ExpectCurrent(*form, help, 2, helps[2]);
  TypeText("eng");
  test::Screenshot(*form, "worksheet-SUBJ-mid-entry");
  Press(Qt::Key_Down);
  ExpectCurrent(*form, help, 3, helps[3]);
  TypeText("Отчёт");
  Press(Qt::Key_Return);  // the last row stays
  ExpectCurrent(*form, help, 3, helps[3]);
  Press(Qt::Key_Up);
  ExpectCurrent(*form, help, 2, helps[2]);

  // The language row's button, clicked: the picker comes and goes; the
  // keys then move one row from wherever the focus is.
  ASSERT_NE(form->EntryButton(), nullptr);
  test::Click(form->EntryButton());
  EXPECT_EQ(dialogsRun_, Lines{"TAdvEntryForm"});
  Press(Qt::Key_Down);
  ExpectCurrent(*form, help, 3, helps[3]);
  Press(Qt::Key_Up);
  Press(Qt::Key_Up);
  ExpectCurrent(*form, help, 1, helps[1]);
  Press(Qt::Key_Up);
  ExpectCurrent(*form, help, 0, helps[0]);

  EXPECT_EQ(form->Values(), (Lines{"История России", "2023", "eng", "Отчёт"}));
  test::Click(form->OKBitBtn());
  EXPECT_EQ(form->result(), QDialog::Accepted);
  EXPECT_EQ(test::Fields(record), (Lines{"1#История России", "2#2023", "3#eng", "4#Отчёт"}));
}

// NEWBOOKS: two months typed over their defaults, a place from a menu.
TEST_F(WorksheetKeysTest, NewBooksWorksheetKeepsEachMonthInItsRow) {
  TDbRecord record = FreshRecord();
  auto form = OpenWorksheet("newbooks.wsf", record);
  ASSERT_EQ(form->Grid()->rowCount(), 3);
  QLabel* help = form->PanelHelp();
  const QString helps[] = {"Начало периода: год и месяц, например 202303",
                           "Конец периода (можно оставить пустым)", "Дерево мест хранения"};
  ExpectCurrent(*form, help, 0, helps[0]);
  Retype("202303");
  Press(Qt::Key_Return);
  ExpectCurrent(*form, help, 1, helps[1]);
  Retype("202306");
  test::Screenshot(*form, "worksheet-NEWBOOKS-mid-entry");
  Press(Qt::Key_Down);
  ExpectCurrent(*form, help, 2, helps[2]);
  TypeText("Абонемент");
  Press(Qt::Key_Up);
  ExpectCurrent(*form, help, 1, helps[1]);
  Press(Qt::Key_Enter);
  ExpectCurrent(*form, help, 2, helps[2]);
  EXPECT_EQ(form->Values(), (Lines{"202303", "202306", "Абонемент"}));

  // A click into another row's value, then the keys from there.
  QTableWidget* grid = form->Grid();
  test::Click(grid->viewport(), grid->visualItemRect(grid->item(0, 1)).center());
  ExpectCurrent(*form, help, 0, helps[0]);
  Press(Qt::Key_Down);
  ExpectCurrent(*form, help, 1, helps[1]);
  EXPECT_EQ(form->Values(), (Lines{"202303", "202306", "Абонемент"}));
}

// "#subj": a title, a menu, a masked year range, a multi-value menu of
// places and a dictionary word.
TEST_F(WorksheetKeysTest, SubfieldWorksheetFilledRowByRowWithTheKeys) {
  TDbRecord record = FreshRecord();
  TWSSForm form(env_);
  form.SetFileName("#subj.wss");
  form.SetDatabase(kDatabase);
  form.SetTag(100);
  form.SetOccurrence(1);
  form.SetRecord(&record);
  form.setWindowTitle(QString::fromStdString(messages_.Message(345)));
  Prepare(form);
  ASSERT_TRUE(test::ShowActive(form));
  ASSERT_EQ(form.Grid()->rowCount(), 5);
  QLabel* help = form.HelpLabel();
  const QString helps[] = {"Текст заголовка документа", "Тема из меню", "Диапазон лет",
                           "Место хранения из меню", "Ключевое слово из словаря базы"};
  ExpectCurrent(form, help, 0, helps[0]);
  TypeText("Новые поступления");
  Press(Qt::Key_Return);
  ExpectCurrent(form, help, 1, helps[1]);
  Press(Qt::Key_Down);
  ExpectCurrent(form, help, 2, helps[2]);
  TypeText("20202024");
  test::Screenshot(form, "worksheet-subj-wss-mid-entry");
  Press(Qt::Key_Return);
  ExpectCurrent(form, help, 3, helps[3]);
  TypeText("Абонемент");
  Press(Qt::Key_Down);
  ExpectCurrent(form, help, 4, helps[4]);
  Press(Qt::Key_Up);
  ExpectCurrent(form, help, 3, helps[3]);

  // The places row's button opens the entry dialog, captioned from the
  // message file with the row's prompt.
  ASSERT_NE(form.EntryButton(), nullptr);
  test::Click(form.EntryButton());
  ASSERT_EQ(dialogsRun_, Lines{"TAdvEntryForm"});
  EXPECT_EQ(captions_, Lines{"Ввод значения: \"Место хранения\""});
  Press(Qt::Key_Up);
  ExpectCurrent(form, help, 2, helps[2]);
  Press(Qt::Key_Down);
  ExpectCurrent(form, help, 3, helps[3]);

  test::Click(form.OKBitBtn());
  EXPECT_EQ(test::Fields(record),
            Lines{"100#^aНовые поступления^bИстория России^c2020-2024^dАбонемент"});
}

// The multi-value pickers a sub-field row opens are captioned from the
// message file with the row's prompt, as the entry dialog is.
TEST_F(WorksheetKeysTest, MultiValuePickersAreCaptionedFromTheMessageFile) {
  WriteFile("multi.wss", test::SubfieldWorksheetLines(
                             {test::WorksheetBlock("a", "Places", "1", "places.mnu", "", "", "R, "),
                              test::WorksheetBlock("b", "Words", "2", ",K=", "", "", "R; ")}));
  TDbRecord record = FreshRecord();
  TWSSForm form(env_);
  form.SetFileName("multi.wss");
  form.SetDatabase(kDatabase);
  form.SetTag(100);
  form.SetOccurrence(1);
  form.SetRecord(&record);
  Prepare(form);
  ASSERT_TRUE(test::ShowActive(form));
  test::Click(form.EntryButton());
  Press(Qt::Key_Down);
  test::Click(form.EntryButton());
  EXPECT_EQ(dialogsRun_, (Lines{"TMultiMnuForm", "TMultiTrmFormMy"}));
  EXPECT_EQ(captions_, (Lines{"Ввод значения: \"Places\"", "Ввод значения: \"Words\""}));
}

// A menu row whose picker combines the marked codes: the row takes the
// picker's combined answer as it is, marked with Insert and confirmed with
// OK in the picker.
TEST_F(WorksheetKeysTest, AMultiValueMenuRowTakesThePickersCombinedAnswer) {
  WriteFile("codes.mnu", {"a", "Alpha", "b", "Beta", "c", "Gamma", "*****"});
  const Lines rules[] = {{"D(|)", "(a)(c)"}, {"L^xy", "^xa^yc"}, {"R, ", "a, c"}};
  for (const Lines& rule : rules) {
    SCOPED_TRACE(rule[0]);
    // A file per rule: the link keeps the files it fetched for the run.
    std::string file = "codes" + std::to_string(&rule - rules) + ".wss";
    WriteFile(file, test::SubfieldWorksheetLines(
                        {test::WorksheetBlock("a", "Codes", "1", "codes.mnu", "", "", rule[0])}));
    TDbRecord record = FreshRecord();
    TWSSForm form(env_);
    form.SetFileName(file);
    form.SetDatabase(kDatabase);
    form.SetTag(100);
    form.SetOccurrence(1);
    form.SetRecord(&record);
    form.runDialog = [](QDialog& dialog) {
      EXPECT_TRUE(test::ShowActive(dialog));
      Press(Qt::Key_Insert);
      Press(Qt::Key_Down);
      Press(Qt::Key_Down);
      Press(Qt::Key_Insert);
      test::Screenshot(dialog, "multi-menu-two-marked");
      test::Click(dynamic_cast<TMultiMnuForm&>(dialog).OKBitBtn());
      return dialog.result();
    };
    ASSERT_TRUE(test::ShowActive(form));
    Press(Qt::Key_F2);
    EXPECT_EQ(form.CellValue(0), rule[1]);
    test::Click(form.OKBitBtn());
    EXPECT_EQ(test::Fields(record), Lines{"100#^a" + rule[1]});
  }
}

}  // namespace
}  // namespace korva
