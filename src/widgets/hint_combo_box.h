// THSHintComboBox: a combo box whose drop-down list shows the whole text of
// the entry under the mouse in a tool tip when the entry is wider than the
// list. The main window's table and print-format lists use it: their entries
// ("code - text") are often longer than the box is wide.
//
// HorizontalExtent, when 0 or more, gives the list a horizontal scroll bar
// with that scrollable width in pixels.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QString>

class QListView;

namespace korva {

class THSHintComboBox : public QComboBox {
  Q_OBJECT
  Q_PROPERTY(bool ShowToolTips READ ShowToolTips WRITE SetShowToolTips)
  Q_PROPERTY(int HorizontalExtent READ HorizontalExtent WRITE SetHorizontalExtent)

 public:
  explicit THSHintComboBox(QWidget* parent = nullptr);
  ~THSHintComboBox() override;

  bool ShowToolTips() const { return showToolTips_; }
  void SetShowToolTips(bool on);
  int HorizontalExtent() const { return horizontalExtent_; }
  void SetHorizontalExtent(int pixels);

  // The tip window, for callers that style it and for tests.
  QLabel* TipWindow() const { return tip_; }

  // Called with the entry's text before it is shown; a subclass may change
  // what the tip says. The default leaves it as it is.
  virtual void AdjustHintText(int row, QString& text) const;

  void hidePopup() override;

  // Where the tip goes for an entry (screen co-ordinates): 3 pixels left of
  // it and 6 beyond its right edge, at least the text's extent plus 6 by 2
  // pixels, and moved onto the screen as far as it fits.
  static QRect TipGeometry(const QRect& entry, const QSize& textExtent, const QRect& screen);

 signals:
  // Every mouse move over the drop-down list, in list co-ordinates.
  void ListMouseMoved(const QPoint& position, Qt::KeyboardModifiers modifiers);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ListMouseMove(const QPoint& position, Qt::MouseButtons buttons);
  void HideTip();

  QListView* list_ = nullptr;
  QLabel* tip_ = nullptr;
  bool showToolTips_ = true;
  int horizontalExtent_ = -1;
};

}  // namespace korva
