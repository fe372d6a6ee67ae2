/*
 * The single-line worksheet window. Each time it is shown, FormActivate loads the worksheet for
 * setup_ and the record, fills the grid with prompts and values, and stores each row's block
 * offset and tag in hidden columns 2 and 3. Every edit goes straight into the current cell, and a
 * single-shot timer shows the row's help line shortly after the row is entered. The entry button
 * runs the memo editor, the file picker or the entry dialog, depending on the row's mode. OK
 * copies the cells back into the worksheet's rows and writes the answers into the record.
 */
#include "dialogs/ws_form.h"

#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "batch/message_numbers.h"
#include "dialogs/dialog_server.h"
#include "dialogs/worksheet_entry.h"
#include "widgets/qt_text.h"

namespace korva {
namespace {

// "description|pattern|..." as the file dialog's filters.
QString DialogFilter(const std::string& filter) {
  // Description and pattern come in pairs, and a description without a pattern is dropped.
  // Example: "Text|*.txt;*.log|All|*.*" becomes "Text (*.txt *.log);;All (*.*)".
  QStringList parts = Q(filter).split('|');
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
    filters << parts[i] + " (" + QString(parts[i + 1]).replace(';', ' ') + ")";
  return filters.join(QStringLiteral(";;"));
}

}  // namespace

TWsForm::TWsForm(const DialogEnv& env, QWidget* parent)
    : WorksheetWindow(env, parent, "WSDefaultStringGrid", 4, "PanelHelp") {
  setObjectName(QStringLiteral("TWsForm"));
  edit_ = AddLineEditor("WSVarEdit");
  entryButton_ = AddEntryButton("WSVarEntryBitBtn");
  // Mode 5's button has no action of its own.
  idleButton_ = AddEntryButton("WSVarIdleBitBtn");

  // Each row change restarts the timer, so quick moves show only the help of the last row reached.
  helpLineTimer_.setInterval(100);
  helpLineTimer_.setSingleShot(true);
  connect(&helpLineTimer_, &QTimer::timeout, this, &TWsForm::HelpLineTimerTimer);
  connect(edit_, &QLineEdit::textChanged, this, &TWsForm::WSVarEditChange);
  connect(entryButton_, &QPushButton::clicked, this, &TWsForm::WSVarBitBtn0Click);
  connect(ok_, &QPushButton::clicked, this, &TWsForm::OKBitBtnClick);
  connect(cancel_, &QPushButton::clicked, this, &TWsForm::CancelBitBtnClick);
  env_.Localize(this);
  resize(640, 420);
}

// The grid is filled before the base class shows the window.
void TWsForm::showEvent(QShowEvent* event) {
  FormActivate();
  QDialog::showEvent(event);
}

void TWsForm::FormActivate() {
  // The grid stays hidden while it is refilled, and every path below shows it again.
  grid_->hide();
  grid_->setHorizontalHeaderLabels(
      {Q(Message(msg::kPromptTitle)), Q(Message(msg::kValueTitle)), {}, {}});
  HideEditors();
  TDbRecord empty;
  RecordInit(empty);
  const TDbRecord& record = record_ ? *record_ : empty;
  std::vector<std::pair<std::string, std::string>> rows;
  if (setup_.file.empty()) {
    // Shown without a worksheet to ask (never by a run): nothing to fetch.
    FillGrid(rows);
    grid_->show();
    return;
  }
  // On failure: a warning that names the database and the file, one empty row and an empty help
  // line.
  if (!sheet_.Load(ServerOrNone(env_.server), setup_, record, format_)) {
    ShowWarning(
        MissingWorksheetText(Message(msg::kMissingWorksheet), setup_.database, setup_.file));
    FillGrid(rows);
    help_->clear();
    grid_->show();
    return;
  }
  // The worksheet's own title names what is asked better than the caller's
  // general caption, which stays for a file without one.
  if (!sheet_.Title().empty()) setWindowTitle(Q(sheet_.Title()));
  for (const WorksheetRow& row : sheet_.Rows()) rows.emplace_back(row.prompt, row.value);
  FillGrid(rows);
  for (int r = 0; r < RowCount(); ++r) {
    const WorksheetRow& row = sheet_.Rows()[static_cast<size_t>(r)];
    // Both hidden columns: the block number times blockSize, and the tag.
    grid_->setItem(r, 2, new QTableWidgetItem(QString::number(row.block * setup_.blockSize)));
    grid_->setItem(r, 3, new QTableWidgetItem(QString::number(row.tag)));
  }
  edit_->setReadOnly(false);
  entryButton_->setEnabled(true);
  idleButton_->setEnabled(true);
  grid_->show();
  // Placed again now that the grid is shown.
  PlaceCurrentEditor();
}

std::vector<std::string> TWsForm::Values() const {
  std::vector<std::string> values;
  for (int r = 0; r < RowCount(); ++r) values.push_back(CellValue(r));
  return values;
}

// The cells are the source of truth, including values the pickers wrote there directly. Without a
// record nothing is written back, but the dialog is still accepted.
void TWsForm::OKBitBtnClick() {
  for (int r = 0; r < RowCount(); ++r) sheet_.Rows()[static_cast<size_t>(r)].value = CellValue(r);
  if (record_) sheet_.WriteAnswers(*record_);
  accept();
}

void TWsForm::CancelBitBtnClick() {
  reject();
}

void TWsForm::HelpLineTimerTimer() {
  helpLineTimer_.stop();
  int row = CurrentRow();
  // Help text is indented by three spaces; a row without help clears the line.
  std::string help = row >= 0 ? sheet_.HelpLine(static_cast<size_t>(row)) : std::string();
  help_->setText(help.empty() ? QString() : QStringLiteral("   ") + Q(help));
}

void TWsForm::RowEntered(int) {
  helpLineTimer_.start();
}

// The first character of the row's tag line, or an empty mark when the tag is empty.
std::string TWsForm::RowMark(int row) const {
  const std::string& tag = RowLine(row, block_line::kTag);
  return tag.substr(0, 1);
}

void TWsForm::PlaceEditor(int row, const QRect& cell) {
  int mode = RowMode(row);
  // Modes 0 and 9 get no button, mode 5 the idle one, and every other mode the entry button.
  QPushButton* button = mode == 0 || mode == 9 ? nullptr : mode == 5 ? idleButton_ : entryButton_;
  edit_->setGeometry(PlaceEntryButton(cell, button));
  {
    // Blocked so that loading the cell's own text does not run WSVarEditChange and write it back.
    QSignalBlocker block(edit_);
    edit_->setText(Q(CellValue(row)));
  }
  edit_->show();
  edit_->setFocus();
}

QString TWsForm::EditorText() const {
  return edit_->text();
}

// setText emits textChanged, which WSVarEditChange copies into the current cell.
void TWsForm::SetEditorText(const QString& text) {
  edit_->setText(text);
}

void TWsForm::WSVarEditChange() {
  int row = CurrentRow();
  if (row >= 0 && row < RowCount()) SetCellValue(row, edit_->text());
}

// Does nothing while a command runs, without a valid row, or for a mode not handled below.
void TWsForm::WSVarBitBtn0Click() {
  int row = CurrentRow();
  if (row < 0 || row >= RowCount() || CommandRunning()) return;
  int mode = RowMode(row);
  if (mode == 4) {
    RunMemoDialog(row);
  } else if (mode == 12) {
    PickFiles(row);
  } else if (mode == 1 || mode == 2 || mode == 3 || mode == 6) {
    // A line 9 turns the dialog off for this row.
    if (RowLine(row, block_line::kExtra).empty()) RunEntryDialog(row);
  }
}

// With no filter, all files are offered. Contents are read only for kinds 2 and 3, and a file that
// cannot be opened keeps empty content. Cancel, or a kind PickedFilesValue rejects, leaves the
// value as it was.
void TWsForm::PickFiles(int row) {
  FileParameter parameter = ParseFileParameter(RowLine(row, block_line::kExtra));
  QString filter = parameter.filter.empty() ? Q(Message(msg::kAllFiles)) + QStringLiteral(" (*.*)")
                                            : DialogFilter(parameter.filter);
  QStringList picked;
  if (openFiles) {
    picked = openFiles(QStringLiteral("Open File"), filter);
  } else {
    picked = QFileDialog::getOpenFileNames(this, QStringLiteral("Open File"), QString(), filter);
  }
  if (picked.isEmpty()) return;
  std::vector<PickedFile> files;
  for (const QString& path : picked) {
    PickedFile file;
    file.path = path.toStdString();
    if (parameter.kind && (*parameter.kind == 2 || *parameter.kind == 3)) {
      QFile in(path);
      if (in.open(QIODevice::ReadOnly)) file.content = in.readAll().toStdString();
    }
    files.push_back(std::move(file));
  }
  if (std::optional<std::string> value = PickedFilesValue(parameter, files))
    SetEditorText(Q(*value));
}

}  // namespace korva
