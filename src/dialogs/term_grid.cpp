/*
 * Binds a TermBrowser to Qt widgets. Each public call forwards to the browser, and ShowRows then
 * redraws the grid according to LastShift: it moves items for a small shift and refills every row
 * otherwise. SyncBar then sets the bar from ScrollPosition. Scroll bar actions, the previous and
 * next buttons, and the grid's keys at its edges all become browser steps. The bar's signals are
 * blocked whenever the view itself sets the bar.
 */
#include "dialogs/term_grid.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTableWidget>

#include "platform/text.h"

namespace korva {

TermBrowserView::TermBrowserView(TermBrowser& browser, QTableWidget* grid, QScrollBar* bar,
                                 QAbstractButton* prev, QAbstractButton* next, Columns columns,
                                 QObject* parent)
    : QObject(parent), browser_(browser), grid_(grid), bar_(bar), columns_(columns) {
  // The grid's row count is fixed at the browser's visible rows; RowTerm indexes match grid rows
  // one to one.
  grid_->setRowCount(browser_.VisibleRows());
  // Every row of the browser is on screen whatever the window's height.
  grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  grid_->installEventFilter(this);
  bar_->setVisible(!browser_.Fast());
  prev->setVisible(browser_.Fast());
  next->setVisible(browser_.Fast());
  // The bar's range is scroll positions, and each action is read by ScrollBarAction rather than as
  // a value, so steps of 1 are enough.
  bar_->setSingleStep(1);
  bar_->setPageStep(1);
  connect(bar_, &QScrollBar::actionTriggered, this, &TermBrowserView::ScrollBarAction);
  // After a drag, the thumb snaps to the browser's position; SyncBar leaves the bar alone while
  // the slider is down.
  connect(bar_, &QScrollBar::sliderReleased, this, &TermBrowserView::SyncBar);
  // Held down, the buttons repeat their click: a page each time.
  connect(prev, &QAbstractButton::clicked, this, [this] { Step(TermBrowser::Step::kPageUp); });
  connect(next, &QAbstractButton::clicked, this, [this] { Step(TermBrowser::Step::kPageDown); });
}

void TermBrowserView::InitBrowser() {
  browser_.InitBrowser();
  // Blocked so that setting the range emits none of the bar's signals.
  bar_->blockSignals(true);
  bar_->setRange(browser_.ScrollMin(), browser_.ScrollMax());
  bar_->blockSignals(false);
  ShowRows();
}

void TermBrowserView::ShowFromKey(const QString& typed) {
  browser_.ShowFromKey(Utf8ToUpper(typed.toStdString()));
  ShowRows();
}

void TermBrowserView::Step(TermBrowser::Step step, int position) {
  browser_.StepBrowser(step, position);
  ShowRows();
}

void TermBrowserView::ShowRows() {
  int rows = browser_.VisibleRows();
  int shift = browser_.LastShift();
  // Nothing moved, for example a row down at the last term, so the grid is left untouched.
  if (shift == 0) return;
  // With 20 rows and a shift of 19 after a page down, row 19's items move to row 0 and rows 1–19
  // are filled.
  if (shift != TermBrowser::kRefilled && std::abs(shift) < rows) {
    // Rows that stay on screen move with their items; only the rows that
    // come in are filled.
    int columns = grid_->columnCount();
    auto move = [&](int from, int to) {
      for (int c = 0; c < columns; ++c) {
        // takeItem hands over ownership: the target's old item is deleted before the moved one
        // takes its place.
        delete grid_->takeItem(to, c);
        grid_->setItem(to, c, grid_->takeItem(from, c));
      }
    };
    if (shift > 0) {
      for (int r = 0; r + shift < rows; ++r) move(r + shift, r);
      for (int r = rows - shift; r < rows; ++r) FillRow(r);
    } else {
      // For a negative shift, rows are moved from the bottom up, so each source is taken before it
      // is overwritten.
      for (int r = rows - 1; r + shift >= 0; --r) move(r + shift, r);
      for (int r = 0; r < -shift; ++r) FillRow(r);
    }
  } else {
    for (int r = 0; r < rows; ++r) FillRow(r);
  }
  SyncBar();
}

void TermBrowserView::FillRow(int row) {
  const Term* term = browser_.RowTerm(row);
  auto set = [&](int column, const QString& text) {
    // A column of -1 means the grid has no such column.
    if (column < 0) return;
    QTableWidgetItem* item = grid_->item(row, column);
    if (item == nullptr) {
      item = new QTableWidgetItem;
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
      grid_->setItem(row, column, item);
    }
    item->setText(text);
  };
  if (term == nullptr) {
    set(columns_.mark, QString());
    set(columns_.count, QString());
    set(columns_.term, QString());
    return;
  }
  set(columns_.mark, marked_ && marked_(term->text) ? QStringLiteral("1") : QStringLiteral("0"));
  set(columns_.count, QString::number(term->count));
  set(columns_.term, QString::fromStdString(DecodeForDisplay(term->text, CodePage::Windows1251())));
}

std::string TermBrowserView::RowTermText(int row) const {
  const Term* term = browser_.RowTerm(row);
  return term ? term->text : std::string();
}

void TermBrowserView::SyncBar() {
  // While the user drags, the thumb stays where it is held.
  if (bar_->isSliderDown()) return;
  bar_->blockSignals(true);
  bar_->setSliderPosition(browser_.ScrollPosition());
  bar_->setValue(browser_.ScrollPosition());
  bar_->blockSignals(false);
}

void TermBrowserView::ScrollBarAction(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
      Step(TermBrowser::Step::kRowDown);
      break;
    case QAbstractSlider::SliderSingleStepSub:
      Step(TermBrowser::Step::kRowUp);
      break;
    case QAbstractSlider::SliderPageStepAdd:
      Step(TermBrowser::Step::kPageDown);
      break;
    case QAbstractSlider::SliderPageStepSub:
      Step(TermBrowser::Step::kPageUp);
      break;
    case QAbstractSlider::SliderToMinimum:
      Step(TermBrowser::Step::kThumb, bar_->minimum());
      break;
    case QAbstractSlider::SliderToMaximum:
      Step(TermBrowser::Step::kThumb, bar_->maximum());
      break;
    case QAbstractSlider::SliderMove:
      Step(TermBrowser::Step::kThumb, bar_->sliderPosition());
      return;  // the thumb stays where the user holds it
    default:
      return;
  }
  // The action's own step would be applied after this: the bar shows the
  // browser's position instead.
  bar_->setSliderPosition(browser_.ScrollPosition());
}

bool TermBrowserView::eventFilter(QObject* watched, QEvent* event) {
  // Only key presses on the grid are handled; everything else passes on.
  if (watched != grid_ || event->type() != QEvent::KeyPress) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  int row = grid_->currentRow();
  int last = browser_.VisibleRows() - 1;
  switch (key->key()) {
    case Qt::Key_Up:
      // Up within the rows is left to the grid; on the top row it scrolls the browser and the key
      // is consumed.
      if (row > 0) return false;
      Step(TermBrowser::Step::kRowUp);
      return true;
    case Qt::Key_Down:
      // Down moves the grid cursor while the next row has a term. On the last row it scrolls;
      // above an empty row the key is consumed and nothing happens.
      if (row < last && browser_.RowTerm(row + 1) != nullptr) return false;
      if (row == last) Step(TermBrowser::Step::kRowDown);
      return true;
    case Qt::Key_PageUp:
      Step(TermBrowser::Step::kPageUp);
      return true;
    case Qt::Key_PageDown:
      Step(TermBrowser::Step::kPageDown);
      return true;
    default:
      return false;
  }
}

}  // namespace korva
