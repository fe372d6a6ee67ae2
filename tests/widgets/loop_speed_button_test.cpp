// The auto-repeat button: held, it clicks 250 ms after the press and then
// every 32 ms; releasing it, dragging off it or disabling it stops that.
// The timer's ticks are driven by hand so the test does not depend on time.
#include "widgets/loop_speed_button.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QTest>

namespace korva {
namespace {

class LoopSpeedButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    button.resize(30, 30);
    button.show();
    QObject::connect(&button, &QAbstractButton::clicked, [this] { ++clicks; });
  }
  TLoopSpeedButtonEx button;
  int clicks = 0;
};

TEST_F(LoopSpeedButtonTest, HeldButtonRepeatsFirstAfter250ThenEvery32Ms) {
  QTest::mousePress(&button, Qt::LeftButton);
  EXPECT_TRUE(button.LoopTimer().isActive());
  EXPECT_EQ(button.LoopTimer().interval(), 250);
  EXPECT_EQ(clicks, 0);
  button.TimerTick();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(button.LoopTimer().interval(), 32);
  button.TimerTick();
  button.TimerTick();
  EXPECT_EQ(clicks, 3);
  QTest::mouseRelease(&button, Qt::LeftButton);
  EXPECT_FALSE(button.LoopTimer().isActive());
  EXPECT_EQ(clicks, 4);  // the release inside is an ordinary click

  // A new press starts again with the long delay.
  QTest::mousePress(&button, Qt::LeftButton);
  EXPECT_EQ(button.LoopTimer().interval(), 250);
  QTest::mouseRelease(&button, Qt::LeftButton);
}

TEST_F(LoopSpeedButtonTest, DraggingOffOrReleasingOutsideStopsTheRepetition) {
  QTest::mousePress(&button, Qt::LeftButton);
  QMouseEvent away(QEvent::MouseMove, QPointF(200, 200), button.mapToGlobal(QPointF(200, 200)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&button, &away);
  button.TimerTick();
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(button.LoopTimer().isActive());
  QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(200, 200));
  EXPECT_EQ(clicks, 0);
}

TEST_F(LoopSpeedButtonTest, DisabledButtonNeitherStartsNorGoesOn) {
  QTest::mousePress(&button, Qt::LeftButton);
  button.setEnabled(false);
  button.TimerTick();
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(button.LoopTimer().isActive());
  QTest::mousePress(&button, Qt::LeftButton);
  EXPECT_FALSE(button.LoopTimer().isActive());
}

}  // namespace
}  // namespace korva
