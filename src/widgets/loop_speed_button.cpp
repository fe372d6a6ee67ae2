/*
 * Repeats the click while the button is held. The press starts the timer, and each tick switches
 * it to the repeat interval and emits clicked. A release, disabling or the button no longer being
 * down stops it.
 */
#include "widgets/loop_speed_button.h"

#include <QMouseEvent>

namespace korva {

TLoopSpeedButtonEx::TLoopSpeedButtonEx(QWidget* parent) : QToolButton(parent) {
  setAutoRaise(true);
  timer_.setInterval(kFirstDelayMs);
  connect(&timer_, &QTimer::timeout, this, &TLoopSpeedButtonEx::TimerTick);
}

void TLoopSpeedButtonEx::mousePressEvent(QMouseEvent* event) {
  QToolButton::mousePressEvent(event);
  // Starting with the first delay also undoes the repeat interval an earlier hold left.
  if (isEnabled()) timer_.start(kFirstDelayMs);
}

void TLoopSpeedButtonEx::mouseReleaseEvent(QMouseEvent* event) {
  QToolButton::mouseReleaseEvent(event);
  timer_.stop();
}

void TLoopSpeedButtonEx::TimerTick() {
  // isDown() turns false when the mouse leaves the pressed button.
  if (!isEnabled() || !isDown()) {
    timer_.stop();
    return;
  }
  timer_.setInterval(kRepeatMs);
  emit clicked(false);
}

}  // namespace korva
