#include "dialogs/multi_term_form.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "dialogs/dialog_parts.h"
#include "dialogs/dialog_server.h"
#include "dialogs/marked_list_form.h"
#include "dialogs/term_grid.h"
#include "widgets/loop_speed_button.h"

namespace korva {

namespace {

// The first characters of a UTF-8 text, at most `characters` of them.
std::string KeyStart(const std::string& value, int characters) {
  return QString::fromStdString(value).left(characters).toStdString();
}

}  // namespace

TMultiTrmFormMy::TMultiTrmFormMy(const DialogEnv& env, QWidget* parent)
    : QDialog(parent), env_(env) {
  setObjectName(QStringLiteral("TMultiTrmFormMy"));
  browser_ = std::make_unique<TermBrowser>(ServerOrNone(env_.server), kVisibleRows,
                                           env_.dictionPortion, env_.dictionFast);
  auto* termPanel = new QWidget(this);
  termPanel->setObjectName(QStringLiteral("TermPanel"));
  grid_ = MakeRowGrid(kVisibleRows, 4, termPanel, "TRMStringGrid");
  grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid_->setItemDelegateForColumn(kMarkColumn, new MarkDelegate(grid_));
  grid_->setHorizontalHeaderItem(
      kMarkColumn,
      new QTableWidgetItem(style()->standardIcon(QStyle::SP_DialogOkButton), QString()));
  grid_->setHorizontalHeaderItem(kCountColumn,
                                 new QTableWidgetItem(QString::fromStdString(env_.Message(709))));
  grid_->setHorizontalHeaderItem(kTermColumn,
                                 new QTableWidgetItem(QString::fromStdString(env_.Message(176))));
  grid_->setHorizontalHeaderItem(3, new QTableWidgetItem(QString()));
  grid_->setColumnWidth(kMarkColumn, 24);
  grid_->setColumnWidth(kCountColumn, 70);
  grid_->horizontalHeader()->setSectionResizeMode(kTermColumn, QHeaderView::Stretch);
  // The fourth column is not used.
  grid_->setColumnHidden(3, true);
  grid_->viewport()->installEventFilter(this);

  TermScrollPanel side = MakeTermScrollPanel(termPanel);
  bar_ = side.bar;
  prev_ = side.prev;
  next_ = side.next;
  auto* top = new QHBoxLayout(termPanel);
  top->setContentsMargins(0, 0, 0, 0);
  top->addWidget(grid_, 1);
  top->addWidget(side.panel);

  ControlPanel panel = MakeControlPanel(this, true);
  ok_ = panel.ok;
  selectedButton_ = panel.selected;
  keyLabel_ = panel.keyLabel;
  keyEdit_ = panel.keyEdit;
  cancel_ = panel.cancel;
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(termPanel, 1);
  layout->addWidget(panel.panel);

  TermBrowserView::Columns columns{kMarkColumn, kCountColumn, kTermColumn};
  view_ = new TermBrowserView(*browser_, grid_, bar_, prev_, next_, columns, this);
  // Rows filled anew after a move show the marks of the terms marked before.
  view_->SetMarkLookup([this](const std::string& term) { return marked_.Contains(term); });

  selectForm_ = new TMultiTRMSelectForm(env_, marked_, this);
  selectForm_->SetOnDeleted([this](const std::vector<std::string>&) {
    RefreshMarks();
    UpdateSelectedCaption();
  });

  connect(ok_, &QPushButton::clicked, this, &TMultiTrmFormMy::OKBitBtnClick);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(selectedButton_, &QPushButton::clicked, this, &TMultiTrmFormMy::SelectedBitBtnClick);
  connect(keyEdit_, &QLineEdit::textChanged, this, &TMultiTrmFormMy::KeyEditChange);
  env_.Localize(this);
  UpdateSelectedCaption();
  resize(560, 480);
}

TMultiTrmFormMy::~TMultiTrmFormMy() = default;

void TMultiTrmFormMy::SetModeParameter(std::string_view parameter) {
  parameter_ = ParseTermParameter(parameter);
}

void TMultiTrmFormMy::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TMultiTrmFormMy::FormShow() {
  browser_->SetDatabase(parameter_.database.empty() ? db_ : parameter_.database);
  browser_->SetPrefix(parameter_.prefix);
  view_->InitBrowser();
  UpdateSelectedCaption();
  QString start = QString::fromStdString(KeyStart(current_, kKeyEditLength));
  if (start != keyEdit_->text()) {
    keyEdit_->setText(start);
  } else {
    KeyEditChange();
  }
  if (grid_->currentRow() < 0) grid_->setCurrentCell(0, kTermColumn);
}

void TMultiTrmFormMy::KeyEditChange() {
  view_->ShowFromKey(keyEdit_->text());
}

void TMultiTrmFormMy::ToggleRow(int row) {
  std::string term = view_->RowTermText(row);
  if (browser_->RowTerm(row) == nullptr) return;
  grid_->setCurrentCell(row, kTermColumn);
  std::string value = term;
  std::string formatted;
  if (!marked_.Contains(term) && !parameter_.format.empty() &&
      FetchFormattedTerm(ServerOrNone(env_.server), browser_->Database(), browser_->Prefix(), term,
                         parameter_.format, formatted))
    value = formatted;
  bool on = marked_.Toggle(term, value);
  grid_->item(row, kMarkColumn)->setText(on ? QStringLiteral("1") : QStringLiteral("0"));
  UpdateSelectedCaption();
}

void TMultiTrmFormMy::RefreshMarks() {
  for (int r = 0; r < kVisibleRows; ++r) {
    const Term* term = browser_->RowTerm(r);
    QTableWidgetItem* item = grid_->item(r, kMarkColumn);
    if (term == nullptr || item == nullptr) continue;
    item->setText(marked_.Contains(term->text) ? QStringLiteral("1") : QStringLiteral("0"));
  }
}

void TMultiTrmFormMy::SelectedBitBtnClick() {
  if (marked_.Empty()) return;
  selectForm_->exec();
}

void TMultiTrmFormMy::OKBitBtnClick() {
  if (!marked_.Empty() && !rule_.empty()) {
    std::string combined = CombineValues(marked_.Values(), rule_);
    marked_.Clear();
    marked_.Toggle(combined, combined);
  }
  accept();
}

void TMultiTrmFormMy::UpdateSelectedCaption() {
  selectedButton_->setText(SelectedCaption(env_, marked_.Size()));
}

bool TMultiTrmFormMy::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid_->viewport() && event->type() == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    QModelIndex index = grid_->indexAt(mouse->position().toPoint());
    if (mouse->button() == Qt::LeftButton && index.isValid() && index.column() == kMarkColumn) {
      ToggleRow(index.row());
      return true;
    }
  }
  return false;
}

}  // namespace korva
