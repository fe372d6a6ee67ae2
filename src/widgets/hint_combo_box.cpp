#include "widgets/hint_combo_box.h"

#include <QApplication>
#include <QEvent>
#include <QListView>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

namespace korva {
namespace {

// The drop-down list. With an extent of 0 or more its horizontal scroll bar
// covers that many pixels, whatever the entries' own widths are.
class ExtentListView : public QListView {
 public:
  int extent = -1;

 protected:
  void updateGeometries() override {
    QListView::updateGeometries();
    if (extent < 0) return;
    QScrollBar* bar = horizontalScrollBar();
    int page = viewport()->width();
    bar->setPageStep(page);
    bar->setRange(0, std::max(0, extent - page));
  }
};

}  // namespace

THSHintComboBox::THSHintComboBox(QWidget* parent) : QComboBox(parent) {
  list_ = new ExtentListView;
  setView(list_);  // the box owns the list from here on
  list_->setMouseTracking(true);
  list_->viewport()->installEventFilter(this);
  list_->installEventFilter(this);

  tip_ = new QLabel(this, Qt::ToolTip | Qt::FramelessWindowHint);
  tip_->setObjectName("HintWindow");
  tip_->setAutoFillBackground(true);
  QPalette palette = tip_->palette();
  palette.setColor(QPalette::Window, QApplication::palette().color(QPalette::ToolTipBase));
  palette.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::ToolTipText));
  tip_->setPalette(palette);
  tip_->setAlignment(Qt::AlignCenter);  // the 6 spare pixels fall either side
}

THSHintComboBox::~THSHintComboBox() = default;

void THSHintComboBox::SetShowToolTips(bool on) {
  showToolTips_ = on;
  if (!on) HideTip();
}

void THSHintComboBox::SetHorizontalExtent(int pixels) {
  if (pixels == horizontalExtent_) return;
  horizontalExtent_ = pixels;
  static_cast<ExtentListView*>(list_)->extent = pixels;
  list_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  list_->setHorizontalScrollBarPolicy(pixels >= 0 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
  list_->doItemsLayout();
}

void THSHintComboBox::AdjustHintText(int, QString&) const {}

void THSHintComboBox::hidePopup() {
  QComboBox::hidePopup();
  HideTip();
}

bool THSHintComboBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_->viewport() && event->type() == QEvent::MouseMove) {
    auto* move = static_cast<QMouseEvent*>(event);
    ListMouseMove(move->position().toPoint(), move->buttons());
    emit ListMouseMoved(move->position().toPoint(), move->modifiers());
  } else if (watched == list_ && event->type() == QEvent::Hide) {
    HideTip();
  }
  return QComboBox::eventFilter(watched, event);
}

void THSHintComboBox::ListMouseMove(const QPoint& position, Qt::MouseButtons buttons) {
  if (!showToolTips_ || buttons != Qt::NoButton) return HideTip();
  QModelIndex index = list_->indexAt(position);
  if (!index.isValid()) return HideTip();

  QString text = itemText(index.row());
  // The part of the entry the list shows (an entry's own rectangle may be
  // as wide as the longest text).
  QRect entry = list_->visualRect(index) & list_->viewport()->rect();
  // The list draws its text inside the focus frame's margins.
  int margin = list_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list_) + 1;
  if (list_->fontMetrics().horizontalAdvance(text) + 2 * margin <= entry.width()) return HideTip();

  AdjustHintText(index.row(), text);
  if (tip_->isVisible() && tip_->text() == text) return;

  QFontMetrics screenFont(tip_->font());
  QSize extent(screenFont.horizontalAdvance(text), screenFont.height());
  QScreen* screen = list_->screen();
  QRect area = TipGeometry(QRect(list_->viewport()->mapToGlobal(entry.topLeft()), entry.size()),
                           extent, screen ? screen->availableGeometry() : QRect());
  tip_->setText(text);
  tip_->setGeometry(area);
  tip_->show();
  tip_->raise();
}

QRect THSHintComboBox::TipGeometry(const QRect& entry, const QSize& textExtent,
                                   const QRect& screen) {
  QRect area = entry;
  area.setLeft(area.left() - 3);
  area.setRight(area.right() + 6);
  area.setWidth(std::max(area.width(), textExtent.width() + 6));
  area.setHeight(std::max(area.height(), textExtent.height() + 2));
  // Kept on the screen as far as it fits: moved left when it runs off the
  // right edge, its start never left of the screen's.
  if (screen.isValid()) {
    if (area.right() > screen.right()) area.moveRight(screen.right());
    if (area.left() < screen.left()) area.moveLeft(screen.left());
  }
  return area;
}

void THSHintComboBox::HideTip() {
  if (tip_ && tip_->isVisible()) tip_->hide();
}

}  // namespace korva
