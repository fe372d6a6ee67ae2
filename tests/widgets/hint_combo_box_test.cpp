// The hint combo box offscreen: tips only for entries wider than the list,
// hidden again for short entries, when tips are off, while a button is
// held and when the list closes; the list's horizontal extent.
#include "widgets/hint_combo_box.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>

namespace korva {
namespace {

// Wider than the offscreen screen, so the list cannot grow to show it.
const QString kLong =
    "BOOKS - Books acquired during the year, by department, by subject heading, by language "
    "of the text, by the place of publication, by the kind of document and by the source of "
    "acquisition, with the number of copies and their total price";

// Every test starts with the list open over two entries, and only the second is wider than the
// 120-pixel box can show, so row 1 is the one entry that earns a tip.
class HintComboBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    box.addItems({"A - Short", kLong});
    box.setFixedWidth(120);
    box.show();
    // The tip reacts to moves over the open list, so the list must really be visible before any
    // test sends one.
    box.showPopup();
    ASSERT_TRUE(box.view()->isVisible());
  }
  // A mouse move over entry `row` of the open list, with `buttons` held.
  void MoveOver(int row, Qt::MouseButtons buttons = Qt::NoButton) {
    QWidget* viewport = box.view()->viewport();
    // The centre is in viewport coordinates, because the event goes straight to the viewport
    // rather than through the combo box.
    QPoint at = box.view()->visualRect(box.model()->index(row, 0)).center();
    // Shift is always set so that the signal test can check the modifiers pass through unchanged.
    QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, buttons,
                     Qt::ShiftModifier);
    QApplication::sendEvent(viewport, &move);
  }
  bool TipShown() const { return box.TipWindow()->isVisible(); }

  THSHintComboBox box;
};

TEST_F(HintComboBoxTest, LongEntryShowsItsWholeTextShortEntryHidesIt) {
  MoveOver(1);
  ASSERT_TRUE(TipShown());
  EXPECT_EQ(box.TipWindow()->text(), kLong);
  // Clipping the entry to the viewport gives the part that is actually seen, which is what the
  // tip's placement is checked against.
  QRect entry = box.view()->visualRect(box.model()->index(1, 0)) & box.view()->viewport()->rect();
  QRect tip = box.TipWindow()->geometry();
  // 3 pixels left of the entry, but not off the screen.
  int left = box.view()->viewport()->mapToGlobal(entry.topLeft()).x() - 3;
  EXPECT_EQ(tip.left(), std::max(left, box.screen()->availableGeometry().left()));
  // The 6 extra pixels are the tip's margins around the text.
  EXPECT_GE(tip.width(), box.TipWindow()->fontMetrics().horizontalAdvance(kLong) + 6);
  EXPECT_GE(tip.height(), entry.height());

  MoveOver(0);
  EXPECT_FALSE(TipShown());
}

// TipGeometry widens the entry 3 pixels left and 6 right, or takes the text width plus 6 if that
// is wider. Its height is the entry's or the text's plus 2, whichever is larger. It moves left to
// end at the screen's right edge, but never starts before the left edge. For example, an entry at
// 500 with text 400 wide gives width 406; 497 + 406 passes 800, so the tip starts at 394.
TEST(HintComboBoxGeometry, TipAroundTheEntryOnTheScreen) {
  const QRect screen(0, 0, 800, 600);
  struct Case {
    const char* what;
    QRect entry;
    QSize text;
    QRect tip;
  } cases[] = {
      {"text shorter than the widened entry", {100, 50, 200, 16}, {150, 14}, {97, 50, 209, 16}},
      {"text wider: the tip grows to it", {100, 50, 200, 16}, {400, 18}, {97, 50, 406, 20}},
      {"running off the right edge", {500, 50, 200, 16}, {400, 14}, {394, 50, 406, 16}},
      {"wider than the screen starts at its left", {0, 50, 800, 16}, {1500, 14}, {0, 50, 1506, 16}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(THSHintComboBox::TipGeometry(c.entry, c.text, screen), c.tip);
  }
}

TEST_F(HintComboBoxTest, NoTipWhenTurnedOffOrAButtonIsHeld) {
  // With the left button held the move still reaches the list, but no tip may appear.
  MoveOver(1, Qt::LeftButton);
  EXPECT_FALSE(TipShown());
  box.SetShowToolTips(false);
  MoveOver(1);
  EXPECT_FALSE(TipShown());
  // Turning tips back on is enough for the next move to show one again.
  box.SetShowToolTips(true);
  MoveOver(1);
  EXPECT_TRUE(TipShown());
}

TEST_F(HintComboBoxTest, ClosingTheListHidesTheTip) {
  MoveOver(1);
  ASSERT_TRUE(TipShown());
  box.hidePopup();
  EXPECT_FALSE(TipShown());
}

// Each move is reported, including one with a button held, so two moves give exactly two signals.
TEST_F(HintComboBoxTest, MovesAreReportedToTheBoxWithTheShiftState) {
  std::vector<Qt::KeyboardModifiers> seen;
  QObject::connect(&box, &THSHintComboBox::ListMouseMoved,
                   [&](const QPoint&, Qt::KeyboardModifiers m) { seen.push_back(m); });
  MoveOver(0);
  MoveOver(1, Qt::LeftButton);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1], Qt::ShiftModifier);
}

TEST_F(HintComboBoxTest, AdjustedTextIsWhatTheTipSays) {
  struct Numbered : THSHintComboBox {
    // The override gets the row and may rewrite the text; the tip must show the rewritten form.
    void AdjustHintText(int row, QString& text) const override {
      text = QString::number(row) + ": " + text;
    }
  } numbered;
  numbered.addItems({kLong});
  numbered.setFixedWidth(100);
  numbered.show();
  numbered.showPopup();
  QWidget* viewport = numbered.view()->viewport();
  QPoint at = numbered.view()->visualRect(numbered.model()->index(0, 0)).center();
  QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(viewport, &move);
  EXPECT_EQ(numbered.TipWindow()->text(), "0: " + kLong);
}

// An extent of -1 means none; 600 turns the scroll bar always on, so the list scrolls over exactly
// 600 pixels, and -1 restores the as-needed policy.
TEST(HintComboBoxExtent, ListScrollsOverTheGivenWidth) {
  THSHintComboBox box;
  box.addItems({"A", "B"});
  box.setFixedWidth(120);
  EXPECT_EQ(box.HorizontalExtent(), -1);
  box.SetHorizontalExtent(600);
  box.show();
  box.showPopup();
  QScrollBar* bar = box.view()->horizontalScrollBar();
  EXPECT_EQ(box.view()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(bar->maximum(), 600 - box.view()->viewport()->width());
  box.hidePopup();
  box.SetHorizontalExtent(-1);
  EXPECT_EQ(box.view()->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
}

}  // namespace
}  // namespace korva
