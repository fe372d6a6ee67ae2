// The wait window over a real exchange: the modal wait ends when the answer
// is in, the abort button reaches the link, the active window is disabled
// for the duration, and the window is centred when it shows.
#include "link/wait_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdlib>

#include "support/link_test.h"

namespace korva {
namespace {

using test::AnswerTo;
using test::FakeServer;
using test::Reply;
using test::Request;

// The form is built on the base fixture's link, and the tests drive the link's waits through it.
class WaitFormTest : public test::LinkTest {
 protected:
  TWaitForm form{link};
  ResultList result;
};

TEST_F(WaitFormTest, ModalWaitEndsWithTheAnswer) {
  FakeServer server([](const Request& r) { return AnswerTo(r, {"0", "modal"}); });
  Use(server);
  // Modal wait is chosen here; onRequest runs while the request is being served, so it sees the
  // owner's state during the wait.
  link.SetWaitNoModal(false);

  QWidget owner;
  owner.resize(400, 300);
  owner.show();
  QApplication::setActiveWindow(&owner);
  bool ownerDisabledMeanwhile = false;
  server.onRequest = [&](const Request&) { ownerDisabledMeanwhile = !owner.isEnabled(); };

  EXPECT_EQ(link.DatabaseInfo("IBIS", result), 1);
  EXPECT_EQ(result.Texts(), (std::vector<std::string>{"0", "modal"}));
  EXPECT_TRUE(ownerDisabledMeanwhile);
  EXPECT_TRUE(owner.isEnabled());
  EXPECT_FALSE(form.isVisible());
}

TEST_F(WaitFormTest, AbortButtonInModalWait) {
  FakeServer server([](const Request& r) {
    // The stop request, with header code "4", gets an empty Reply; the driver clicks the wait
    // button once one command has come and the form shows, which yields 2 and the retry question.
    if (r.HeaderCode() == "4") return Reply{};
    return Reply{"", 0, false, true};
  });
  Use(server);
  link.SetWaitNoModal(false);
  QTimer driver;
  QObject::connect(&driver, &QTimer::timeout, [&] {
    if (server.Commands().size() == 1 && form.isVisible()) form.BitBtnWait()->click();
  });
  driver.start(5);
  EXPECT_EQ(link.NoOperation(result), 2);
  driver.stop();
  EXPECT_EQ(prompts.Questions(),
            std::vector<std::string>{"Обращение к серверу КОРВА64 прервано. Повторить?"});
  EXPECT_FALSE(form.isVisible());
}

TEST_F(WaitFormTest, RevealedCentredAfterDelay) {
  QWidget owner;
  owner.setGeometry(100, 50, 401, 301);
  owner.show();
  QApplication::setActiveWindow(&owner);
  // An hour-long tick keeps the timer from firing on its own, so the ticks are driven by hand:
  // after 30 the form is still 1 wide, and the 31st shows it at 270 by 149 with progress 3.
  link.SetWaitTickInterval(3600 * 1000);
  FakeServer server([&](const Request& r) {
    for (int i = 0; i < 30; ++i) link.TimerWaitTimer();
    EXPECT_EQ(form.width(), 1);
    link.TimerWaitTimer();
    EXPECT_EQ(form.size(), QSize(270, 149));
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.ProgressBarWait()->value(), 3);
    EXPECT_EQ(form.pos(), TWaitForm::CentredOver(owner.frameGeometry(), QSize(270, 149)));
    return AnswerTo(r, {"0"});
  });
  Use(server);
  EXPECT_EQ(link.NoOperation(result), 1);
  EXPECT_FALSE(form.isVisible());
  // x = 100 + (401 - 270) / 2 = 165 and y = 50 + (301 - 149) / 2 = 126, using integer division.
  EXPECT_EQ(TWaitForm::CentredOver(QRect(100, 50, 401, 301), QSize(270, 149)), QPoint(165, 126));
}

}  // namespace
}  // namespace korva
