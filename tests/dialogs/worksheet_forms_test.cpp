// The worksheet windows, offscreen, against korva-server on the demo data:
// what they show, their keys and buttons, and what OK and Cancel leave in
// the record.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include "demo_worksheets.h"
#include "dialogs/adv_entry_form.h"
#include "dialogs/unicode_form.h"
#include "dialogs/ws_form.h"
#include "dialogs/wss_form.h"

namespace korva {
namespace {

using test::FreshRecord;
using test::Lines;

class WorksheetFormsTest : public test::DemoWorksheets {
 protected:
  void SetUp() override {
    test::DemoWorksheets::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // Messages become "m" plus their number, so captions and prompts compare as "m313", "m297" and
    // so on. Nothing is set when the base setup skipped or failed.
    env_.message = [](int n) { return "m" + std::to_string(n); };
  }

  // A parameter worksheet shown over `record`.
  std::unique_ptr<TWsForm> OpenWorksheet(const std::string& file, TDbRecord& record,
                                         Lines previous = {}) {
    auto form = std::make_unique<TWsForm>(env_);
    form->SetFileName(file);
    form->SetDatabase(kDatabase);
    form->SetDefaultsTag(100);
    form->SetPreviousAnswers(std::move(previous));
    form->SetRecord(&record);
    form->SetFormatter(FormatterOver(formats_.Engine(), kDatabase));
    // Every dialog the form would run comes here instead. Its object name is recorded in
    // dialogsRun_, and answerDialog_, when set, gives the result; otherwise the dialog counts as
    // rejected.
    form->runDialog = [this](QDialog& dialog) {
      dialogsRun_.push_back(dialog.objectName().toStdString());
      return answerDialog_ ? answerDialog_(dialog) : int(QDialog::Rejected);
    };
    // The form's date is fixed, so Alt+L types a known value.
    form->today = [] { return QDate(2026, 3, 7); };
    form->show();
    return form;
  }

  // These are the same hooks as for a worksheet, for tag 100, occurrence 1. One form may be opened
  // again over another record, as the delimiter case does.
  void OpenSubfields(TWSSForm& form, const std::string& file, TDbRecord& record) {
    form.SetFileName(file);
    form.SetDatabase(kDatabase);
    form.SetTag(100);
    form.SetOccurrence(1);
    form.SetRecord(&record);
    form.runDialog = [this](QDialog& dialog) {
      dialogsRun_.push_back(dialog.objectName().toStdString());
      return answerDialog_ ? answerDialog_(dialog) : int(QDialog::Rejected);
    };
    form.show();
  }

  // One entry per grid row, in row order, read through CellValue.
  static Lines Cells(const WorksheetWindow& form) {
    Lines cells;
    for (int r = 0; r < form.Grid()->rowCount(); ++r) cells.push_back(form.CellValue(r));
    return cells;
  }

  static void Key(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(widget, key, mods);
  }

  std::vector<std::string> dialogsRun_;
  std::function<int(QDialog&)> answerDialog_;
};

// Even with a previous answer, a worksheet without fields shows a single empty row, raises no
// prompt, and OK adds no field.
TEST_F(WorksheetFormsTest, NoFieldsShowOneEmptyRowAndOkGivesAnEmptyRecord) {
  TDbRecord record = FreshRecord();
  auto form = OpenWorksheet("zero.wsf", record, {"old"});
  EXPECT_EQ(form->Grid()->rowCount(), 1);
  EXPECT_EQ(Cells(*form), Lines{""});
  EXPECT_TRUE(prompts.Messages().empty());
  form->OKBitBtn()->click();
  EXPECT_EQ(form->result(), QDialog::Accepted);
  EXPECT_EQ(RecordFieldCount(record), 0);
}

TEST_F(WorksheetFormsTest, AMissingWorksheetWarnsAndStillOpensEmpty) {
  TDbRecord record = FreshRecord();
  auto form = OpenWorksheet("nosuch.wsf", record);
  // The prompt joins message 313, the database and the file name with " - ". The form still opens
  // with one empty row.
  EXPECT_EQ(prompts.Messages(), Lines{"m313 - CATALOG - nosuch.wsf"});
  EXPECT_EQ(Cells(*form), Lines{""});
  form->OKBitBtn()->click();
  EXPECT_EQ(RecordFieldCount(record), 0);
}

// Defaults are formats and win over the previous answers; rows without one
// take the previous answer of their position. A menu row shows its value's
// entry, or the first one (whose code it takes) when the value is none of
// the codes; a menu of 25 pairs shows ten.
TEST_F(WorksheetFormsTest, DefaultsPreviousAnswersAndMenuRows) {
  TDbRecord record = FreshRecord();
  auto form = OpenWorksheet("rows.wsf", record, {"p1", "p2", "Астрономия", "c7"});
  // Row 0 has a default, so "2024" wins over "p1". Row 1 has none and takes "p2". Rows 2 and 3
  // keep their previous answers until selected. The headers carry messages 297 and 112, and hidden
  // column 3 keeps each row's tag, 12 for row 1.
  EXPECT_EQ(Cells(*form), (Lines{"2024", "p2", "Астрономия", "c7"}));
  EXPECT_EQ(form->Grid()->horizontalHeaderItem(0)->text(), "m297");
  EXPECT_EQ(form->Grid()->horizontalHeaderItem(1)->text(), "m112");
  EXPECT_TRUE(form->Grid()->isColumnHidden(2));
  EXPECT_TRUE(form->Grid()->isColumnHidden(3));
  EXPECT_EQ(form->Grid()->item(1, 3)->text(), "12");

  // "Астрономия" is none of the menu's codes, so selecting the row checks the first entry, and the
  // cell then reads that entry.
  ASSERT_TRUE(form->SelectRow(2));
  MenuRadioGroup* group = form->RadioGroup();
  EXPECT_TRUE(group->isVisible());
  EXPECT_FALSE(form->WSVarEdit()->isVisible());
  EXPECT_TRUE(group->Button(0)->isChecked());
  EXPECT_EQ(group->Button(0)->text(), "История России");
  EXPECT_EQ(form->CellValue(2), "История России");

  // c7 is the seventh code, so button 6 is checked; clicking button 4 stores code c5.
  ASSERT_TRUE(form->SelectRow(3));
  int shown = 0;
  for (int i = 0; i < 10; ++i) shown += group->Button(i)->isVisible();
  EXPECT_EQ(shown, 10);
  EXPECT_EQ(group->Button(9)->text(), "Entry 10");
  EXPECT_TRUE(group->Button(6)->isChecked());  // c7
  group->Button(4)->click();
  EXPECT_EQ(form->CellValue(3), "c5");

  // The fields come out as tag#value in row order, with tags 11 to 14.
  form->OKBitBtn()->click();
  EXPECT_EQ(test::Fields(record), (Lines{"11#2024", "12#p2", "13#История России", "14#c5"}));
  EXPECT_EQ(form->Values(), (Lines{"2024", "p2", "История России", "c5"}));
}

TEST_F(WorksheetFormsTest, FilledRowsBecomeFieldsInRowOrderAndCancelTouchesNothing) {
  TDbRecord record = FreshRecord();
  auto form = OpenWorksheet("three.wsf", record);
  QLineEdit* edit = form->WSVarEdit();
  ASSERT_TRUE(edit->isVisible());
  QTest::keyClicks(edit, "first");
  Key(edit, Qt::Key_Down);
  // Down moves to row 1, and Return moves on once more, so the next typing lands in row 2 and row
  // 1 stays empty. An empty row adds no field, which leaves tags 21 and 23.
  Key(edit, Qt::Key_Return);
  EXPECT_EQ(form->CurrentRow(), 2);
  QTest::keyClicks(edit, "third");
  EXPECT_EQ(Cells(*form), (Lines{"first", "", "third"}));
  form->OKBitBtnClick();
  EXPECT_EQ(test::Fields(record), (Lines{"21#first", "23#third"}));

  TDbRecord untouched = FreshRecord();
  auto cancelled = OpenWorksheet("three.wsf", untouched);
  QTest::keyClicks(cancelled->WSVarEdit(), "typed");
  // Cancel rejects, and the record keeps no field although text was typed.
  cancelled->CancelBitBtn()->click();
  EXPECT_EQ(cancelled->result(), QDialog::Rejected);
  EXPECT_EQ(RecordFieldCount(untouched), 0);
}

TEST_F(WorksheetFormsTest, KeysOfTheValueEditor) {
  TDbRecord record = FreshRecord();
  auto form = OpenWorksheet("three.wsf", record);
  QLineEdit* edit = form->WSVarEdit();
  // Up on the first row and Down on the last stay where they are.
  Key(edit, Qt::Key_Up);
  EXPECT_EQ(form->CurrentRow(), 0);
  Key(edit, Qt::Key_Down);
  Key(edit, Qt::Key_Down);
  Key(edit, Qt::Key_Down);
  EXPECT_EQ(form->CurrentRow(), 2);
  Key(edit, Qt::Key_Up);
  EXPECT_EQ(form->CurrentRow(), 1);

  // Ctrl or Alt with a digit type nothing; Alt+L types the date.
  Key(edit, Qt::Key_5, Qt::ControlModifier);
  Key(edit, Qt::Key_7, Qt::AltModifier);
  EXPECT_EQ(edit->text(), "");
  Key(edit, Qt::Key_L, Qt::AltModifier);
  EXPECT_EQ(edit->text(), "20260307");
  EXPECT_EQ(form->CellValue(1), "20260307");

  // While the server is busy every key is swallowed and the row stays.
  dialogServer_.busy = true;
  Key(edit, Qt::Key_Down);
  QTest::keyClicks(edit, "x");
  EXPECT_EQ(form->CurrentRow(), 1);
  // SelectRow is refused as well while the server is busy, returning false.
  EXPECT_FALSE(form->SelectRow(0));
  EXPECT_EQ(edit->text(), "20260307");
  dialogServer_.busy = false;

  // F2 and a double click run the row's button: mode 4, the entry dialog
  // as a free-text editor on the value.
  answerDialog_ = [](QDialog& dialog) {
    // The hook casts to the entry form and appends to its text; that text becomes the row's value
    // when the dialog is accepted.
    auto& entry = dynamic_cast<TAdvEntryForm&>(dialog);
    entry.SetMemoText(entry.MemoText() + " edited");
    return int(QDialog::Accepted);
  };
  EXPECT_TRUE(form->WSVarEntryBitBtn()->isVisible());
  Key(edit, Qt::Key_F2);
  EXPECT_EQ(dialogsRun_, Lines{"TAdvEntryForm"});
  EXPECT_EQ(form->CellValue(1), "20260307 edited");
  // A double click on the editor runs the same dialog a second time.
  QTest::mouseDClick(edit, Qt::LeftButton);
  EXPECT_EQ(dialogsRun_.size(), 2u);

  // The first row (mode 0) has no button; F2 does nothing there.
  Key(edit, Qt::Key_Up);
  EXPECT_FALSE(form->WSVarEntryBitBtn()->isVisible());
  Key(edit, Qt::Key_F2);
  EXPECT_EQ(dialogsRun_.size(), 2u);
}

TEST_F(WorksheetFormsTest, HelpLineFollowsTheCurrentRow) {
  TDbRecord record = FreshRecord();
  auto form = OpenWorksheet("three.wsf", record);
  // Calling the timer's slot directly shows row 0's help with three leading spaces. Selecting row
  // 2 only starts the timer, so the text changes once the timer fires.
  form->HelpLineTimerTimer();
  EXPECT_EQ(form->PanelHelp()->text(), "   help: First");
  form->SelectRow(2);
  EXPECT_TRUE(form->HelpLineTimer().isActive());
  EXPECT_TRUE(QTest::qWaitFor([&] { return form->PanelHelp()->text() == "   help: Third"; }));
}

TEST_F(WorksheetFormsTest, FilePickingRowTakesTheNamesOfThePickedFiles) {
  QTemporaryDir files;
  QString one = files.path() + "/one.txt";
  QString two = files.path() + "/two.csv";
  TDbRecord record = FreshRecord();
  auto form = OpenWorksheet("three.wsf", record);
  QString filter;
  // This stands in for the file dialog: it records the filter (message 362 with "(*.*)") and
  // returns two paths that are never created. The row keeps just the file names, joined by CR LF.
  form->openFiles = [&](const QString&, const QString& f) {
    filter = f;
    return QStringList{one, two};
  };
  form->SelectRow(2);
  form->WSVarEntryBitBtn()->click();
  EXPECT_EQ(filter, "m362 (*.*)");
  EXPECT_EQ(form->CellValue(2), "one.txt\r\ntwo.csv");
}

TEST_F(WorksheetFormsTest, SubfieldRowsBuildTheFieldWithItsDelimiters) {
  TDbRecord record = FreshRecord();
  TWSSForm form(env_);
  // Row 0's value goes in without a delimiter. Row 1 (the author, ^a) is empty and adds nothing,
  // and row 2 adds ^b1999.
  OpenSubfields(form, "title.wss", record);
  EXPECT_EQ(form.HelpLabel()->text(), "help: Title");
  ASSERT_TRUE(form.WSSVarEdit()->isVisible());
  QTest::keyClicks(form.WSSVarEdit(), "T");
  QTest::keyClick(form.WSSVarEdit(), Qt::Key_Down);
  EXPECT_EQ(form.HelpLabel()->text(), "help: Author");
  QTest::keyClick(form.WSSVarEdit(), Qt::Key_Down);
  QTest::keyClicks(form.WSSVarEdit(), "1999");
  form.OKBitBtn()->click();
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(test::Fields(record), Lines{"100#T^b1999"});

  // Opened again over a record whose field exists: the rows show it, the
  // file is not fetched again, and OK replaces the field.
  TDbRecord existing = FreshRecord();
  RecordAddField(existing, 100, "Old^aSmith^b1890");
  RecordAddField(existing, 200, "other");
  // The existing field 100 fills the rows. The worksheet file is fetched once across both opens,
  // and OK replaces field 100 while field 200 stays.
  OpenSubfields(form, "title.wss", existing);
  EXPECT_EQ(Cells(form), (Lines{"Old", "Smith", "1890"}));
  EXPECT_EQ(dialogServer_.Fetches("title.wss"), 1);
  QTest::keyClick(form.WSSVarEdit(), Qt::Key_Down);
  form.WSSVarEdit()->selectAll();
  QTest::keyClicks(form.WSSVarEdit(), "Jones");
  form.OKBitBtnClick();
  EXPECT_EQ(test::Fields(existing), (Lines{"100#Old^aJones^b1890", "200#other"}));
}

TEST_F(WorksheetFormsTest, SubfieldValuesLoseLineBreaksAndStopAtTheirLength) {
  TDbRecord record = FreshRecord();
  TWSSForm form(env_);
  OpenSubfields(form, "title.wss", record);
  // A line break stays in the cell while the row is edited and is removed when the row is left, so
  // "Two\nlines" becomes "Twolines". The CR LF of the last row is removed too when OK ends the
  // edit.
  form.WSSVarEdit()->setPlainText("Two\nlines");
  EXPECT_EQ(form.CellValue(0), "Two\nlines");
  QTest::keyClick(form.WSSVarEdit(), Qt::Key_Down);
  EXPECT_EQ(form.CellValue(0), "Twolines");
  // The author's row takes five characters.
  QTest::keyClicks(form.WSSVarEdit(), "Tolstoy");
  EXPECT_EQ(form.CellValue(1), "Tolst");
  QTest::keyClick(form.WSSVarEdit(), Qt::Key_Down);
  form.WSSVarEdit()->setPlainText("19\r\n99");
  form.OKBitBtnClick();
  EXPECT_EQ(test::Fields(record), Lines{"100#Twolines^aTolst^b1999"});
}

TEST_F(WorksheetFormsTest, SubfieldEditorKeysLayoutAndCharacterMap) {
  TDbRecord record = FreshRecord();
  TWSSForm form(env_);
  OpenSubfields(form, "title.wss", record);
  // F9 turns what was typed into what the same keys give on the other keyboard layout, so "ghbdtn"
  // becomes "привет". F4 then runs the character map with the value editor as its target.
  QTest::keyClicks(form.WSSVarEdit(), "ghbdtn");
  QTest::keyClick(form.WSSVarEdit(), Qt::Key_F9);
  EXPECT_EQ(form.CellValue(0), "привет");
  QWidget* target = nullptr;
  answerDialog_ = [&target](QDialog& dialog) {
    target = dynamic_cast<TUnicodeForm&>(dialog).Target();
    return int(QDialog::Rejected);
  };
  QTest::keyClick(form.WSSVarEdit(), Qt::Key_F4);
  EXPECT_EQ(dialogsRun_, Lines{"TUnicodeForm"});
  EXPECT_EQ(target, form.WSSVarEdit());
}

TEST_F(WorksheetFormsTest, DemoSubjectWorksheetEditorsByMode) {
  TDbRecord record = FreshRecord();
  TWSSForm form(env_);
  // Row 0 stays empty and adds nothing, so the field begins with ^b. Button 4 of the menu row
  // gives "Математика". The mask takes eight digits and shows the dash; after "2" and Backspace
  // only the literals remain, which count as no value.
  OpenSubfields(form, "#subj.wss", record);
  ASSERT_EQ(form.Grid()->rowCount(), 5);
  form.SelectRow(1);  // a menu
  EXPECT_TRUE(form.RadioGroup()->isVisible());
  form.RadioGroup()->Button(4)->click();
  form.SelectRow(2);  // a masked year range
  ASSERT_TRUE(form.WSSVarMask()->isVisible());
  EXPECT_EQ(form.WSSVarMask()->inputMask(), "9999-9999;_");
  // A mask holding only its literals holds no value.
  QTest::keyClicks(form.WSSVarMask(), "2");
  QTest::keyClick(form.WSSVarMask(), Qt::Key_Backspace);
  EXPECT_EQ(form.CellValue(2), "");
  QTest::keyClicks(form.WSSVarMask(), "20202024");
  EXPECT_EQ(form.CellValue(2), "2020-2024");
  form.SelectRow(1);
  form.SelectRow(2);  // the value comes back into the mask
  EXPECT_EQ(form.WSSVarMask()->text(), "2020-2024");
  form.SelectRow(3);  // a dialog mode: the editor with its button
  EXPECT_TRUE(form.WSSVarEdit()->isVisible());
  EXPECT_TRUE(form.WSSVarBitBtn()->isVisible());
  form.OKBitBtnClick();
  EXPECT_EQ(test::Fields(record), Lines{"100#^bМатематика^c2020-2024"});
}

// The demo catalogue's own worksheets open with their rows. With
// KORVA_SCREENSHOTS naming a folder, each window is saved there as a PNG.
TEST_F(WorksheetFormsTest, TheDemoWorksheetsOpenWithTheirRows) {
  TDbRecord record = FreshRecord();
  // subj.wsf shows four rows, the first labelled "Тема" with the menu's first entry as its value.
  // The subfield form splits the existing field 100, so row 0 shows its ^a part.
  auto worksheet = OpenWorksheet("subj.wsf", record);
  EXPECT_EQ(worksheet->Grid()->rowCount(), 4);
  EXPECT_EQ(worksheet->Grid()->item(0, 0)->text(), "Тема");
  EXPECT_EQ(worksheet->CellValue(0), "История России");  // the menu's first entry
  worksheet->HelpLineTimerTimer();
  EXPECT_FALSE(worksheet->PanelHelp()->text().isEmpty());

  TDbRecord subjects = FreshRecord();
  RecordAddField(subjects, 100, "^aНовые поступления^bИнформатика^c2020-2024");
  TWSSForm subfields(env_);
  subfields.setWindowTitle("m345");
  OpenSubfields(subfields, "#subj.wss", subjects);
  EXPECT_EQ(Cells(subfields)[0], "Новые поступления");
  subfields.SelectRow(2);
  EXPECT_TRUE(subfields.WSSVarMask()->isVisible());

  // Row 1 is selected and a short wait lets the window draw before both windows are grabbed and
  // saved.
  if (QString shots = qEnvironmentVariable("KORVA_SCREENSHOTS"); !shots.isEmpty()) {
    worksheet->setWindowTitle("m345");
    worksheet->SelectRow(1);
    QTest::qWait(200);
    EXPECT_TRUE(worksheet->grab().save(shots + "/TWsForm.png"));
    EXPECT_TRUE(subfields.grab().save(shots + "/TWSSForm.png"));
  }
}

}  // namespace
}  // namespace korva
