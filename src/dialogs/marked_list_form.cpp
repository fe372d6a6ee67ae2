/*
 * Draws the check-box pictures for mark cells and implements the list window that both multi-value
 * pickers reuse. The pictures are drawn once with the application style and then cached.
 * MarkedListForm rebuilds its list from the shared MarkedValues each time it is shown. It deletes
 * the highlighted entries from those values, reports the removed keys to its owner, and then lists
 * the values again. The two subclasses only set an object name and a title and localise the
 * window.
 */
#include "dialogs/marked_list_form.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVBoxLayout>

namespace korva {

namespace {

// A 14×14 transparent pixmap with the style's enabled check-box indicator painted on it, either on
// or off.
QPixmap MarkPicture(bool on) {
  QPixmap picture(14, 14);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  QStyleOptionButton option;
  option.rect = picture.rect();
  option.state = QStyle::State_Enabled | (on ? QStyle::State_On : QStyle::State_Off);
  QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter);
  return picture;
}

}  // namespace

QPixmap MarkDelegate::Image0() {
  // As a function-local static, the picture is drawn on the first call with the style current
  // then, and later style changes do not redraw it.
  static const QPixmap picture = MarkPicture(false);
  return picture;
}

QPixmap MarkDelegate::Image1() {
  static const QPixmap picture = MarkPicture(true);
  return picture;
}

// The row background and selection are drawn with the cell's text cleared, so the "1" or "0" never
// shows as text. Any other non-empty value draws the unmarked picture.
void MarkDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
  QString mark = index.data().toString();
  QStyleOptionViewItem plain = option;
  initStyleOption(&plain, index);
  plain.text.clear();
  QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &plain, painter, plain.widget);
  if (mark.isEmpty()) return;
  QPixmap picture = mark == QLatin1String("1") ? Image1() : Image0();
  // Dividing by devicePixelRatio sizes the target in logical pixels, so high-DPI pictures are not
  // drawn too large.
  QRect target(QPoint(), picture.size() / picture.devicePixelRatio());
  target.moveCenter(option.rect.center());
  painter->drawPixmap(target, picture);
}

MarkedListForm::MarkedListForm(const DialogEnv& env, MarkedValues& marked, QWidget* parent)
    : QDialog(parent), marked_(marked) {
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("MNUSelectListBox"));
  // Extended selection lets Shift and Ctrl highlight several rows for one delete.
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ok_ = new QPushButton(QStringLiteral("@90"), this);
  ok_->setObjectName(QStringLiteral("OKBitBtn"));
  ok_->setDefault(true);
  delete_ = new QPushButton(QStringLiteral("@273"), this);
  delete_->setObjectName(QStringLiteral("DeleteBitBtn"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ok_);
  buttons->addStretch();
  buttons->addWidget(delete_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_);
  layout->addLayout(buttons);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(delete_, &QPushButton::clicked, this, &MarkedListForm::DeleteBitBtnClick);
  resize(360, 300);
}

void MarkedListForm::showEvent(QShowEvent* event) {
  // Filling the list before the base show means it reflects the current marks every time the
  // window opens.
  FormShow();
  QDialog::showEvent(event);
}

void MarkedListForm::FormShow() {
  list_->clear();
  for (const std::string& value : marked_.Values()) list_->addItem(QString::fromStdString(value));
}

// Row i is matched to Keys()[i], which relies on Values() and Keys() being in the same order. All
// keys are collected before any removal, so removing entries cannot shift the rows still being
// checked. When nothing is highlighted, neither the callback nor the refresh runs.
void MarkedListForm::DeleteBitBtnClick() {
  std::vector<std::string> removed;
  for (int i = 0; i < list_->count(); ++i)
    if (list_->item(i)->isSelected()) removed.push_back(marked_.Keys().at(static_cast<size_t>(i)));
  if (removed.empty()) return;
  for (const std::string& key : removed) marked_.Remove(key);
  if (onDeleted_) onDeleted_(removed);
  FormShow();
}

TMultiMNUSelectForm::TMultiMNUSelectForm(const DialogEnv& env, MarkedValues& marked,
                                         QWidget* parent)
    : MarkedListForm(env, marked, parent) {
  setObjectName(QStringLiteral("TMultiMNUSelectForm"));
  setWindowTitle(QStringLiteral("@717"));
  // Localisation comes last, so it also replaces the "@90" and "@273" captions set by the base
  // constructor.
  env.Localize(this);
}

TMultiTRMSelectForm::TMultiTRMSelectForm(const DialogEnv& env, MarkedValues& marked,
                                         QWidget* parent)
    : MarkedListForm(env, marked, parent) {
  setObjectName(QStringLiteral("TMultiTRMSelectForm"));
  setWindowTitle(QStringLiteral("@717"));
  // Localisation comes last, so it also replaces the "@90" and "@273" captions set by the base
  // constructor.
  env.Localize(this);
}

}  // namespace korva
