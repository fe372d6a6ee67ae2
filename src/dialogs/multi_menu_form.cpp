#include "dialogs/multi_menu_form.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "dialogs/dialog_parts.h"
#include "dialogs/dialog_server.h"
#include "dialogs/marked_list_form.h"

namespace korva {

namespace {

constexpr int kMarkColumn = 0;
constexpr int kCodeColumn = 1;
constexpr int kTextColumn = 2;

}  // namespace

TMultiMnuForm::TMultiMnuForm(const DialogEnv& env, QWidget* parent) : QDialog(parent), env_(env) {
  setObjectName(QStringLiteral("TMultiMnuForm"));
  grid_ = MakeRowGrid(0, 3, this, "MNUStringGrid");
  grid_->horizontalHeader()->setStretchLastSection(true);
  grid_->setItemDelegateForColumn(kMarkColumn, new MarkDelegate(grid_));
  auto* okTitle = new QTableWidgetItem(style()->standardIcon(QStyle::SP_DialogOkButton), QString());
  grid_->setHorizontalHeaderItem(kMarkColumn, okTitle);
  grid_->setHorizontalHeaderItem(kCodeColumn,
                                 new QTableWidgetItem(QString::fromStdString(env_.Message(112))));
  grid_->setHorizontalHeaderItem(kTextColumn,
                                 new QTableWidgetItem(QString::fromStdString(env_.Message(177))));
  grid_->setColumnWidth(kMarkColumn, 24);
  grid_->installEventFilter(this);
  grid_->viewport()->installEventFilter(this);

  ControlPanel panel = MakeControlPanel(this, true);
  ok_ = panel.ok;
  selectedButton_ = panel.selected;
  keyLabel_ = panel.keyLabel;
  keyEdit_ = panel.keyEdit;
  cancel_ = panel.cancel;
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(grid_, 1);
  layout->addWidget(panel.panel);

  selectForm_ = new TMultiMNUSelectForm(env_, selected_, this);
  selectForm_->SetOnDeleted([this](const std::vector<std::string>& codes) {
    for (const std::string& code : codes) {
      int r = FindCodeRow(rows_, code);
      if (r >= 0) grid_->item(r, kMarkColumn)->setText(QStringLiteral("0"));
    }
    UpdateSelectedCaption();
  });

  connect(ok_, &QPushButton::clicked, this, &TMultiMnuForm::OKBitBtnClick);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(selectedButton_, &QPushButton::clicked, this, &TMultiMnuForm::SelectedBitBtnClick);
  connect(keyEdit_, &QLineEdit::textChanged, this, &TMultiMnuForm::KeyEditChange);
  env_.Localize(this);
  UpdateSelectedCaption();
  resize(560, 420);
}

TMultiMnuForm::~TMultiMnuForm() = default;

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
    bool marked = selected_.Contains(rows_[i].code);
    grid_->setItem(static_cast<int>(i), kMarkColumn,
                   ReadOnlyCell(marked ? QStringLiteral("1") : QStringLiteral("0")));
  }
  // The dialog opens on the first marked code, else on the first entry.
  int current = selected_.Empty() ? -1 : FindCodeRow(rows_, selected_.Keys().front());
  if (!rows_.empty()) grid_->setCurrentCell(std::max(current, 0), kCodeColumn);
  bool sorted = parsed_.sortColumn == 1 || parsed_.sortColumn == 2;
  keyEdit_->blockSignals(true);
  keyEdit_->clear();
  keyEdit_->blockSignals(false);
  keyLabel_->setVisible(sorted);
  keyEdit_->setVisible(sorted);
  UpdateSelectedCaption();
}

void TMultiMnuForm::SetMark(int row, bool on) {
  grid_->item(row, kMarkColumn)->setText(on ? QStringLiteral("1") : QStringLiteral("0"));
}

void TMultiMnuForm::ToggleRow(int row) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  grid_->setCurrentCell(row, kCodeColumn);
  const std::string& code = rows_[static_cast<size_t>(row)].code;
  SetMark(row, selected_.Toggle(code, code));
  UpdateSelectedCaption();
}

void TMultiMnuForm::KeyEditChange() {
  if (rows_.empty()) return;
  int row = FindKeyRow(rows_, parsed_.sortColumn, keyEdit_->text().toStdString());
  // Typed beyond every entry: the last one, the nearest there is.
  if (row < 0) row = static_cast<int>(rows_.size()) - 1;
  grid_->setCurrentCell(row, kCodeColumn);
}

void TMultiMnuForm::SelectedBitBtnClick() {
  if (selected_.Empty()) return;
  selectForm_->exec();
}

void TMultiMnuForm::OKBitBtnClick() {
  if (selected_.Empty()) return;
  if (!rule_.empty()) {
    std::string combined = CombineValues(selected_.Values(), rule_);
    selected_.Clear();
    selected_.Toggle(combined, combined);
  }
  accept();
}

void TMultiMnuForm::UpdateSelectedCaption() {
  selectedButton_->setText(SelectedCaption(env_, selected_.Size()));
}

bool TMultiMnuForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Insert) {
    ToggleRow(grid_->currentRow());
    return true;
  }
  if (watched == grid_->viewport() &&
      (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) return false;
    QModelIndex index = grid_->indexAt(mouse->position().toPoint());
    if (!index.isValid()) return false;
    if (index.column() == kMarkColumn || event->type() == QEvent::MouseButtonDblClick) {
      ToggleRow(index.row());
      return true;
    }
  }
  return false;
}

}  // namespace korva
