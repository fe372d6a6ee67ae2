/*
 * The shared frame of the marking pickers: a dialog that wraps a picker's grid with a mark column
 * and the bottom control panel, and keeps the marked values. A picker's constructor calls
 * BuildFrame with its grid first, then AttachSelectForm, because both the caption and the list
 * window use what those calls set up. A left press on a mark cell reaches ToggleRow through the
 * event filter. Deletions made in the list window come back through MarksDeleted, and then the
 * button caption is recounted.
 */
#include "dialogs/marking_picker.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>

#include "batch/message_numbers.h"
#include "dialogs/dialog_parts.h"
#include "dialogs/marked_list_form.h"

namespace korva {

namespace {

constexpr int kMarkWidth = 24;

}  // namespace

MarkingPicker::MarkingPicker(const DialogEnv& env, QWidget* parent) : QDialog(parent), env_(env) {}

MarkingPicker::~MarkingPicker() = default;

void MarkingPicker::BuildFrame(QTableWidget* grid, QWidget* body) {
  grid_ = grid;
  // The delegate is given the grid as its Qt parent, so it is destroyed with the grid.
  grid_->setItemDelegateForColumn(kMarkColumn, new MarkDelegate(grid_));
  grid_->setHorizontalHeaderItem(
      kMarkColumn,
      new QTableWidgetItem(style()->standardIcon(QStyle::SP_DialogOkButton), QString()));
  grid_->setColumnWidth(kMarkColumn, kMarkWidth);
  // Filtering the grid itself, as well as its viewport, lets a picker's own eventFilter see key
  // presses such as Insert.
  grid_->installEventFilter(this);
  grid_->viewport()->installEventFilter(this);

  controls_ = AddControlPanel(this, body, true);
  connect(controls_.ok, &QPushButton::clicked, this, &MarkingPicker::OKBitBtnClick);
  connect(controls_.cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(controls_.selected, &QPushButton::clicked, this, &MarkingPicker::SelectedBitBtnClick);
  connect(controls_.keyEdit, &QLineEdit::textChanged, this, &MarkingPicker::KeyEditChange);
}

void MarkingPicker::AttachSelectForm(MarkedListForm* selectForm) {
  selectForm_ = selectForm;
  selectForm_->SetOnDeleted([this](const std::vector<std::string>& keys) {
    MarksDeleted(keys);
    UpdateSelectedCaption();
  });
}

void MarkingPicker::ShowMark(int row, bool on) {
  // A row with no item in the mark column is skipped, so a failed lookup of -1 changes nothing.
  if (QTableWidgetItem* item = grid_->item(row, kMarkColumn))
    item->setText(on ? QStringLiteral("1") : QStringLiteral("0"));
}

void MarkingPicker::UpdateSelectedCaption() {
  controls_.selected->setText(QString::fromStdString(env_.Message(msg::kMarkedValues)) +
                              QStringLiteral(" (") + QString::number(marked_.Size()) +
                              QLatin1Char(')'));
}

void MarkingPicker::SelectedBitBtnClick() {
  // With nothing marked there is nothing to prune, so the list window is not opened.
  if (marked_.Empty()) return;
  selectForm_->exec();
}

void MarkingPicker::CombineMarked() {
  if (marked_.Empty() || rule_.empty()) return;
  std::string combined = CombineValues(marked_.Values(), rule_);
  marked_.Clear();
  // Key and value both become the combined line, so Answer then holds exactly one element.
  marked_.Toggle(combined, combined);
}

bool MarkingPicker::eventFilter(QObject* watched, QEvent* event) {
  if (grid_ && watched == grid_->viewport() && event->type() == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    QModelIndex index = grid_->indexAt(mouse->position().toPoint());
    if (mouse->button() == Qt::LeftButton && index.isValid() && index.column() == kMarkColumn) {
      ToggleRow(index.row());
      // Returning true consumes the press, so the view does not also handle it as a plain click on
      // the cell.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace korva
