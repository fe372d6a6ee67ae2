// Keys and clicks as a person gives them: each goes to the widget that has
// the keyboard focus at that moment (or to the widget under the pointer),
// never to a control the test picked itself, so a fault of focus or a key
// handled twice shows.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace korva::test {

// Shows the window and waits until it is the active one, as a window the
// person just opened.
inline bool ShowActive(QWidget& window) {
  window.show();
  window.activateWindow();
  QApplication::setActiveWindow(&window);
  return QTest::qWaitForWindowActive(&window);
}

inline QWidget* Focused() {
  return QApplication::focusWidget();
}

// One key, to the focused widget.
inline void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* focus = Focused();
  ASSERT_NE(focus, nullptr) << "no widget has the focus";
  QTest::keyClick(focus, key, modifiers);
}

// Text, one character at a time, each to whichever widget has the focus
// (Cyrillic included: keyClicks only takes Latin-1).
inline void TypeText(const QString& text) {
  for (QChar c : text) {
    QWidget* focus = Focused();
    ASSERT_NE(focus, nullptr) << "no widget has the focus";
    Qt::Key key = c.isDigit() ? Qt::Key(Qt::Key_0 + c.digitValue())
                  : c.toLatin1() >= 'a' && c.toLatin1() <= 'z'
                      ? Qt::Key(Qt::Key_A + (c.toLatin1() - 'a'))
                      : Qt::Key_unknown;
    QTest::sendKeyEvent(QTest::Click, focus, key, QString(c), Qt::NoModifier);
  }
}

// Replaces the focused editor's text as a person does: select all, type.
inline void Retype(const QString& text) {
  Press(Qt::Key_A, Qt::ControlModifier);
  Press(Qt::Key_Backspace);
  TypeText(text);
}

// A click with the left button in the middle of `widget` (or at `at`).
inline void Click(QWidget* widget, QPoint at = {}) {
  ASSERT_NE(widget, nullptr);
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier,
                    at.isNull() ? widget->rect().center() : at);
}

// With KORVA_SCREENSHOTS naming a folder, the window as it looks now is
// saved there as NAME.png.
inline void Screenshot(QWidget& window, const char* name) {
  QString shots = qEnvironmentVariable("KORVA_SCREENSHOTS");
  if (shots.isEmpty()) return;
  QTest::qWait(150);
  EXPECT_TRUE(window.grab().save(shots + "/" + name + ".png"));
}

}  // namespace korva::test
