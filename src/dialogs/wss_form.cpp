/*
 * Implements the subfield worksheet window. The constructor puts a growing text editor, a masked
 * line editor and an entry button over the grid. Each show runs FormActivate, which loads the
 * worksheet and reads the field's subfield values from the record into the rows. While a row is
 * current, PlaceEditor shows the masked editor for mode 9 rows and the text editor for every other
 * mode. Every change to either editor is copied into the grid cell; leaving a row normalizes its
 * value. OK copies every cell back into the sheet before writing the field.
 */
#include "dialogs/wss_form.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextCursor>
#include <QVBoxLayout>

#include "batch/message_numbers.h"
#include "dialogs/adv_entry_form.h"
#include "dialogs/dialog_server.h"
#include "dialogs/menu_rules.h"
#include "dialogs/multi_menu_form.h"
#include "dialogs/multi_term_form.h"
#include "dialogs/worksheet_entry.h"
#include "functions/keyboard_layout.h"
#include "widgets/qt_text.h"

namespace korva {
namespace {

// A picker's answer under a combination rule: the one line the rule made of
// the marked values, which is the value as it is (combining it again would
// wrap it twice); nothing when nothing was marked.
std::string OneLine(const std::vector<std::string>& answer) {
  return answer.empty() ? std::string() : answer.front();
}

}  // namespace

TWSSForm::TWSSForm(const DialogEnv& env, QWidget* parent)
    : WorksheetWindow(env, parent, "WSSStringGrid", 2, "HelpLabel") {
  setObjectName(QStringLiteral("TWSSForm"));
  // Parented to the grid's viewport so it can be laid over a cell and grow past it.
  edit_ = new GrowingTextEdit(grid_->viewport());
  edit_->setObjectName(QStringLiteral("WSSVarEdit"));
  edit_->setFrameShape(QFrame::NoFrame);
  AddValueEditor(edit_);
  mask_ = AddLineEditor("WSSVarMask");
  button_ = AddEntryButton("WSSVarBitBtn");

  // Single-shot, and its handler only stops it.
  charsetTimer_.setInterval(100);
  charsetTimer_.setSingleShot(true);
  connect(&charsetTimer_, &QTimer::timeout, this, &TWSSForm::CharsetTimerTimer);
  connect(edit_, &QPlainTextEdit::textChanged, this, &TWSSForm::WSSVarEditChange);
  connect(mask_, &QLineEdit::textChanged, this, &TWSSForm::WSSVarEditChange);
  connect(button_, &QPushButton::clicked, this, &TWSSForm::WSSVarBitBtnClick);
  connect(ok_, &QPushButton::clicked, this, &TWSSForm::OKBitBtnClick);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  env_.Localize(this);
  resize(640, 380);
}

void TWSSForm::showEvent(QShowEvent* event) {
  // Runs before the base show, so the grid is rebuilt every time the window is shown.
  FormActivate();
  QDialog::showEvent(event);
}

void TWSSForm::FormActivate() {
  grid_->setHorizontalHeaderLabels({Q(Message(msg::kPromptTitle)), Q(Message(msg::kValueTitle))});
  HideEditors();
  std::vector<std::pair<std::string, std::string>> rows;
  if (file_.empty()) {
    // Shown without a worksheet to ask (never by a run): nothing to fetch.
    FillGrid(rows);
    return;
  }
  // On a failed load the grid is left empty and the help line cleared.
  if (sheet_.Load(ServerOrNone(env_.server), file_, database_, blockSize_) ==
      SubfieldWorksheet::LoadOutcome::kFailed) {
    ShowWarning(MissingWorksheetText(Message(msg::kMissingWorksheet), database_, file_));
    FillGrid(rows);
    help_->clear();
    return;
  }
  // Without a borrowed record, values are read from a freshly initialized empty record.
  TDbRecord empty;
  RecordInit(empty);
  sheet_.ReadValues(record_ ? *record_ : empty, tag_, occurrence_);
  for (const SubfieldRow& row : sheet_.Rows()) rows.emplace_back(row.prompt, row.value);
  FillGrid(rows);
  // The keyboard layout is the desktop's to keep; nothing to switch back.
  charsetTimer_.start();
}

void TWSSForm::CharsetTimerTimer() {
  charsetTimer_.stop();
}

int TWSSForm::RowMode(int row) const {
  // Out-of-range rows report mode 0, which places no entry button.
  return row >= 0 && row < RowCount() ? sheet_.Rows()[static_cast<size_t>(row)].mode : 0;
}

std::string TWSSForm::RowMark(int row) const {
  // Expects a row below RowCount.
  return sheet_.Rows()[static_cast<size_t>(row)].code;
}

void TWSSForm::RowEntered(int row) {
  help_->setText(Q(sheet_.HelpLine(static_cast<size_t>(row))));
}

void TWSSForm::LeavingRow(int row) {
  if (row >= RowCount()) return;
  // Line breaks go when the row is left.
  SubfieldRow& value = sheet_.Rows()[static_cast<size_t>(row)];
  // The cell is the current text; LeaveRow normalizes it, and the normalized value is written back
  // so the grid shows what OK will write.
  value.value = CellValue(row);
  sheet_.LeaveRow(static_cast<size_t>(row));
  SetCellValue(row, Q(value.value));
}

void TWSSForm::OKBitBtnClick() {
  if (sheet_.Loaded() && record_) {
    // Cells are copied for every row because only rows that were left have been synced. A current
    // row of -1 is passed as 0.
    for (int r = 0; r < RowCount(); ++r) sheet_.Rows()[static_cast<size_t>(r)].value = CellValue(r);
    sheet_.WriteField(*record_, tag_, occurrence_, static_cast<size_t>(std::max(0, CurrentRow())));
  }
  accept();
}

void TWSSForm::PlaceEditor(int row, const QRect& cell) {
  const SubfieldRow& subfield = sheet_.Rows()[static_cast<size_t>(row)];
  if (subfield.mode == 9) {
    // Blocked so the setText calls below don't reach WSSVarEditChange and write literal-only mask
    // text into the cell.
    QSignalBlocker block(mask_);
    mask_->setInputMask(Q(EditorInputMask(RowLine(row, block_line::kParameter))));
    mask_->setMaxLength(subfield.maxLength);
    // A mask holding only its own literals holds no value.
    mask_->setText(QString());
    // EditorText compares the mask's text against this and returns empty on a match.
    emptyMask_ = mask_->text();
    mask_->setText(Q(CellValue(row)));
    mask_->home(false);
    mask_->setGeometry(PlaceEntryButton(cell, nullptr));
    mask_->show();
    mask_->setFocus();
    return;
  }
  // Only rows of nonzero mode get the button; the returned rectangle is the space left for the
  // editor.
  QRect area = PlaceEntryButton(cell, subfield.mode != 0 ? button_ : nullptr);
  {
    QSignalBlocker block(edit_);
    edit_->SetMaxLength(subfield.maxLength);
    edit_->setPlainText(Q(CellValue(row)));
    edit_->moveCursor(QTextCursor::End);
  }
  edit_->setGeometry(area);
  edit_->show();
  ResizeEditor();
  edit_->setFocus();
}

void TWSSForm::ResizeEditor() {
  // WSSVarEditResizeRequest: the editor grows with its text.
  int row = CurrentRow();
  if (row < 0 || !edit_->isVisible()) return;
  QRect cell = grid_->visualItemRect(grid_->item(row, 1));
  // Capped by the viewport space below the cell and never lower than the cell. For example, cell
  // height 24 at top 300 in a 380-high viewport with wanted height 120 gives min(120, 80) = 80.
  int height =
      std::min(edit_->WantedHeight(cell.height()), grid_->viewport()->height() - cell.top());
  edit_->resize(edit_->width(), std::max(cell.height(), height));
  // Keeps the editor and the button above the grid's other cells.
  edit_->raise();
  button_->raise();
}

QString TWSSForm::EditorText() const {
  if (mask_->isVisible()) return mask_->text() == emptyMask_ ? QString() : mask_->text();
  return edit_->toPlainText();
}

void TWSSForm::SetEditorText(const QString& text) {
  if (mask_->isVisible())
    mask_->setText(text);
  else
    edit_->setPlainText(text.left(edit_->MaxLength()));
}

void TWSSForm::WSSVarEditChange() {
  int row = CurrentRow();
  if (row < 0 || row >= RowCount()) return;
  // Changes from a hidden editor, such as text set while the other editor is in use, are ignored.
  QWidget* source = qobject_cast<QWidget*>(sender());
  if (source == mask_ && !mask_->isVisible()) return;
  if (source == edit_ && !edit_->isVisible()) return;
  if (source == edit_ && edit_->toPlainText().size() > edit_->MaxLength()) {
    // setPlainText fires textChanged again, so the truncated text reaches the cell on that second
    // call.
    edit_->setPlainText(edit_->toPlainText().left(edit_->MaxLength()));
    return;
  }
  SetCellValue(row, EditorText());
  if (source == edit_) ResizeEditor();
}

bool TWSSForm::eventFilter(QObject* watched, QEvent* event) {
  // F9 and F4 are consumed only when no command runs and ValueEditor() is set; all other keys go
  // to the worksheet window's filter.
  if (event->type() == QEvent::KeyPress && !CommandRunning()) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_F9 && ValueEditor()) {
      ConvertKeyboardLayout();
      return true;
    }
    if (key->key() == Qt::Key_F4 && ValueEditor()) {
      RunCharacterMap();
      return true;
    }
  }
  return WorksheetWindow::eventFilter(watched, event);
}

void TWSSForm::ConvertKeyboardLayout() {
  if (mask_->isVisible()) {
    QString text = mask_->hasSelectedText() ? mask_->selectedText() : mask_->text();
    QString other = Q(OtherKeyboardLayout(text.toStdString()));
    // insert replaces only the selection; otherwise the whole text is converted.
    if (mask_->hasSelectedText())
      mask_->insert(other);
    else
      mask_->setText(other);
    return;
  }
  if (!edit_->isVisible()) return;
  QTextCursor cursor = edit_->textCursor();
  // Without a selection the whole document is selected, so a single insertText replaces it.
  if (!cursor.hasSelection()) cursor.select(QTextCursor::Document);
  QString other = Q(OtherKeyboardLayout(cursor.selectedText().toStdString()));
  cursor.insertText(other);
}

void TWSSForm::WSSVarBitBtnClick() {
  int row = CurrentRow();
  // Mode 4 opens the memo dialog. Modes 1, 2, 3 and 6 without an extra line open the plain entry
  // dialog. With an extra line, mode 1 opens the multi-menu and mode 2 the multi-term picker. Any
  // other combination does nothing.
  if (row < 0 || row >= RowCount() || CommandRunning()) return;
  int mode = RowMode(row);
  const std::string& extra = RowLine(row, block_line::kExtra);
  if (mode == 4) {
    RunMemoDialog(row);
  } else if ((mode == 1 || mode == 2 || mode == 3 || mode == 6) && extra.empty()) {
    RunEntryDialog(row);
  } else if (mode == 1) {
    TMultiMnuForm& form = MultiMenuForm();
    form.setWindowTitle(EntryCaption(row));
    form.SetMenuSpec(RowLine(row, block_line::kParameter));
    form.SetCombinationRule(extra);
    form.SetDatabase(database_);
    // The answer goes into the editor only on acceptance; the editor's change signal then carries
    // it into the cell.
    if (RunDialog(form) == QDialog::Accepted) SetEditorText(Q(OneLine(form.Answer())));
  } else if (mode == 2) {
    TMultiTrmFormMy& form = MultiTermForm();
    form.setWindowTitle(EntryCaption(row));
    form.SetModeParameter(RowLine(row, block_line::kParameter));
    form.SetCombinationRule(extra);
    form.SetDatabase(database_);
    form.SetCurrentValue(EditorText().toStdString());
    if (RunDialog(form) == QDialog::Accepted) SetEditorText(Q(OneLine(form.Answer())));
  }
}

}  // namespace korva
