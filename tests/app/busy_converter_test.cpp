// A document conversion started from the window: the busy window is up and
// the window's thread goes on (painting, timers) while the office program
// works; the result is the converter's.
#include "app/busy_converter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <thread>

#include "../dialogs/person_keys.h"

namespace korva {
namespace {

// Works until the window's thread lets it finish (at most five seconds).
class HeldConverter : public DocumentConverter {
 public:
  ConversionResult Convert(const std::string&, DocumentFormat, const std::string&) override {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!release && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return release ? answer : ConversionResult::kTimedOut;
  }
  std::atomic<bool> release{false};
  ConversionResult answer = ConversionResult::kConverted;
};

TEST(BusyConverterTest, TheWindowShowsTheWorkAndStaysAliveMeanwhile) {
  QWidget window;
  ASSERT_TRUE(test::ShowActive(window));
  for (ConversionResult answer : {ConversionResult::kConverted, ConversionResult::kFailed}) {
    HeldConverter held;
    held.answer = answer;
    BusyConverter busy(held);
    int ticks = 0;
    bool busyShown = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
      // Only a thread that is not blocked by the conversion gets here.
      if (++ticks < 3) return;
      auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      busyShown = modal && modal->objectName() == "ConversionBusyForm" && modal->isVisible() &&
                  modal->findChild<QProgressBar*>()->maximum() == 0;
      held.release = true;
    });
    timer.start(10);
    EXPECT_EQ(busy.Convert("in.rtf", DocumentFormat::kPdf, "out.pdf"), answer);
    EXPECT_TRUE(busyShown);
    EXPECT_GE(ticks, 3);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }
}

}  // namespace
}  // namespace korva
