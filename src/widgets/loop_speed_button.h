// TLoopSpeedButtonEx: a flat button that repeats its click while it is held
// down, first 250 ms after the press and then every 32 ms, as long as it is
// enabled and still pressed (dragging the mouse off it stops the repetition).
// The multi-term window's previous and next buttons use it.
#pragma once

#include <QTimer>
#include <QToolButton>

namespace korva {

class TLoopSpeedButtonEx : public QToolButton {
  Q_OBJECT

 public:
  static constexpr int kFirstDelayMs = 250;
  static constexpr int kRepeatMs = 32;

  explicit TLoopSpeedButtonEx(QWidget* parent = nullptr);

  // The repetition timer; a tick runs TimerTick().
  const QTimer& LoopTimer() const { return timer_; }
  void TimerTick();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QTimer timer_;
};

}  // namespace korva
