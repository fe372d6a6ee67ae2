/*
 * A multi-value menu picker built on the marking frame. Each show runs FormShow before the base
 * show event. FormShow parses the spec and loads the menu lines through the server; with no
 * server, the grid stays empty. It then builds the rows, fills the code, text and mark cells from
 * the marked values, and places the cursor. ToggleRow flips a code in the marked values and in its
 * cell. OK combines the marks and accepts, but only when something is marked.
 */
#include "dialogs/multi_menu_form.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableWidget>

#include "batch/message_numbers.h"
#include "dialogs/dialog_parts.h"
#include "dialogs/dialog_server.h"
#include "dialogs/marked_list_form.h"

namespace korva {

namespace {

constexpr int kCodeColumn = 1;
constexpr int kTextColumn = 2;

}  // namespace

TMultiMnuForm::TMultiMnuForm(const DialogEnv& env, QWidget* parent) : MarkingPicker(env, parent) {
  setObjectName(QStringLiteral("TMultiMnuForm"));
  QTableWidget* grid = MakeRowGrid(0, 3, this, "MNUStringGrid");
  grid->horizontalHeader()->setStretchLastSection(true);
  grid->setHorizontalHeaderItem(
      kCodeColumn, new QTableWidgetItem(QString::fromStdString(env_.Message(msg::kValueTitle))));
  grid->setHorizontalHeaderItem(
      kTextColumn,
      new QTableWidgetItem(QString::fromStdString(env_.Message(msg::kDescriptionTitle))));
  BuildFrame(grid, grid);
  AttachSelectForm(new TMultiMNUSelectForm(env_, marked_, this));
  env_.Localize(this);
  UpdateSelectedCaption();
  resize(560, 420);
}

TMultiMnuForm::~TMultiMnuForm() = default;

TMultiMNUSelectForm& TMultiMnuForm::SelectForm() {
  return static_cast<TMultiMNUSelectForm&>(*selectForm_);
}

void TMultiMnuForm::showEvent(QShowEvent* event) {
  FormShow();
  QDialog::showEvent(event);
}

void TMultiMnuForm::FormShow() {
  parsed_ = ParseMenuSpec(spec_);
  std::vector<std::string> lines;
  if (env_.server != nullptr)
    LoadMenuLines(*env_.server, MultiMenuPath(parsed_), parsed_.system ? "" : db_, parsed_.file,
                  lines);
  rows_ = MenuRows(lines, parsed_.sortColumn);
  FillMenuColumns(grid_, rows_, kCodeColumn, kTextColumn);
  for (size_t i = 0; i < rows_.size(); ++i) {
    // Values marked before (a caller that did not empty them) keep their marks.
    bool marked = marked_.Contains(rows_[i].code);
    grid_->setItem(static_cast<int>(i), kMarkColumn,
                   ReadOnlyCell(marked ? QStringLiteral("1") : QStringLiteral("0")));
  }
  // The dialog opens on the first marked code, else on the first entry.
  int current = marked_.Empty() ? -1 : FindCodeRow(rows_, marked_.Keys().front());
  // If the first marked code is not in this menu, FindCodeRow gives -1 and the cursor goes to row
  // 0.
  if (!rows_.empty()) grid_->setCurrentCell(std::max(current, 0), kCodeColumn);
  bool sorted = parsed_.sortColumn == 1 || parsed_.sortColumn == 2;
  // Signals are blocked so that clearing the edit does not fire KeyEditChange and move the cursor.
  KeyEdit()->blockSignals(true);
  KeyEdit()->clear();
  KeyEdit()->blockSignals(false);
  // Key search is offered only for sorted menus, because FindKeyRow relies on the rows being
  // ordered by the searched text.
  KeyLabel()->setVisible(sorted);
  KeyEdit()->setVisible(sorted);
  UpdateSelectedCaption();
}

void TMultiMnuForm::ToggleRow(int row) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  grid_->setCurrentCell(row, kCodeColumn);
  const std::string& code = rows_[static_cast<size_t>(row)].code;
  // In a menu the marked key and the answer value are the same code.
  ShowMark(row, marked_.Toggle(code, code));
  UpdateSelectedCaption();
}

void TMultiMnuForm::MarksDeleted(const std::vector<std::string>& codes) {
  // Codes that are not in this menu give row -1, which ShowMark skips.
  for (const std::string& code : codes) ShowMark(FindCodeRow(rows_, code), false);
}

void TMultiMnuForm::KeyEditChange() {
  if (rows_.empty()) return;
  int row = FindKeyRow(rows_, parsed_.sortColumn, KeyEdit()->text().toStdString());
  // Typed beyond every entry: the last one, the nearest there is.
  if (row < 0) row = static_cast<int>(rows_.size()) - 1;
  grid_->setCurrentCell(row, kCodeColumn);
}

void TMultiMnuForm::OKBitBtnClick() {
  // OK with nothing marked leaves the dialog open.
  if (marked_.Empty()) return;
  CombineMarked();
  accept();
}

bool TMultiMnuForm::eventFilter(QObject* watched, QEvent* event) {
  // Besides a press on the mark: the Insert key marks the current row, and
  // a double click marks the row under the pointer.
  if (watched == grid_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Insert) {
    // With no current row, currentRow is -1, which ToggleRow's range check rejects.
    ToggleRow(grid_->currentRow());
    return true;
  }
  if (watched == grid_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    QModelIndex index = grid_->indexAt(mouse->position().toPoint());
    // Unlike the press in the base filter, a double click counts in any column.
    if (mouse->button() == Qt::LeftButton && index.isValid()) {
      ToggleRow(index.row());
      return true;
    }
  }
  return MarkingPicker::eventFilter(watched, event);
}

}  // namespace korva
