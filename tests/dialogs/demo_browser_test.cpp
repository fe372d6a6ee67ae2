// The term browser and the menu reading through the workstation's link,
// against korva-server on a copy of the demo data, and against a scripted
// server whose answers are malformed.
#include <gtest/gtest.h>

#include <QFile>

#include "dialogs/dialog_server.h"
#include "dialogs/menu_rules.h"
#include "dialogs/term_browser.h"
#include "memory_dictionary.h"
#include "platform/text.h"
#include "server_harness.h"
#include "support/demo_server.h"

namespace korva {
namespace {

using Lines = std::vector<std::string>;
using test::Rows;

// Fixture over the demo server's link. Besides the browser's own server it opens a second raw
// client, registered as "99", so a test can read the dictionary directly and compare it with what
// the browser shows.
class DemoBrowserTest : public test::DemoLinkTest {
 protected:
  void SetUp() override {
    test::DemoLinkTest::SetUp();
    // When the demo server could not be started or the base setup failed, there is nothing to
    // register against.
    if (IsSkipped() || HasFatalFailure()) return;
    raw_ = std::make_unique<server::test::RawClient>(demo.Port(), "99");
    ASSERT_EQ(raw_->Register().at(0), "0");
  }

  // Every term of a prefix with its records, straight from the server.
  Lines AllTerms(const std::string& prefix) {
    Lines answer = raw_->Send("H", {"CATALOG", prefix, "100000"});
    Lines terms;
    for (size_t i = 1; i < answer.size(); ++i) {
      std::string term = answer[i].substr(answer[i].find('#') + 1);
      // The walk runs on past the prefix into the next one, so the first foreign term ends the
      // list. Prefixes are then stripped to match the browser's rows.
      if (term.compare(0, prefix.size(), prefix) != 0) break;
      terms.push_back(term.substr(prefix.size()));
    }
    return terms;
  }

  std::unique_ptr<server::test::RawClient> raw_;
  LinkDialogServer dialogServer_{link};
};

TEST_F(DemoBrowserTest, PagingThroughAPrefixShowsTheServersTermsInOrder) {
  Lines all = AllTerms("A=");
  ASSERT_GT(all.size(), 30u);
  // Eight visible rows, so the first page must be the first eight terms.
  TermBrowser browser(dialogServer_, 8, 3, false);
  browser.SetDatabase("CATALOG");
  // A lower-case prefix must still find the "A=" terms.
  browser.SetPrefix("a=");
  browser.InitBrowser();
  EXPECT_EQ(Rows(browser), Lines(all.begin(), all.begin() + 8));
  Lines shown = Rows(browser);
  // After each page down only the last LastShift() rows are new. Appending just those rebuilds the
  // whole list without duplicates. A zero shift means the end was reached, and the 10000 cap only
  // guards against an endless loop.
  for (int pages = 0; pages < 10000; ++pages) {
    browser.StepBrowser(TermBrowser::Step::kPageDown);
    int shift = browser.LastShift();
    if (shift == 0) break;
    Lines rows = Rows(browser);
    shown.insert(shown.end(), rows.end() - shift, rows.end());
  }
  EXPECT_EQ(shown, all);
  EXPECT_TRUE(browser.EndReached());
  EXPECT_GE(browser.ScrollMax(), ScrollPositionOf(all.back()));
  // And back to the first term.
  for (size_t pages = 0; pages < all.size() && browser.RowTerm(0)->text != all.front(); ++pages)
    browser.StepBrowser(TermBrowser::Step::kPageUp);
  EXPECT_EQ(Rows(browser), Lines(all.begin(), all.begin() + 8));
}

TEST_F(DemoBrowserTest, EmptyRangeKeyBeyondTheEndAndThumb) {
  TermBrowser browser(dialogServer_, 8, 3, false);
  browser.SetDatabase("CATALOG");
  browser.SetPrefix("QQQ=");
  browser.InitBrowser();
  // A prefix with no terms leaves First() at -1 and no rows.
  EXPECT_EQ(browser.First(), -1);
  EXPECT_TRUE(Rows(browser).empty());

  Lines all = AllTerms("J=");
  ASSERT_FALSE(all.empty());
  browser.SetPrefix("J=");
  browser.InitBrowser();
  browser.ShowFromKey("\xd0\xaf\xd0\xaf");  // "ЯЯ", after every language code
  Lines rows = Rows(browser);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.back(), all.back());

  Lines authors = AllTerms("A=");
  browser.SetPrefix("A=");
  browser.InitBrowser();
  const std::string& middle = authors[authors.size() / 2];
  // Moving the thumb to a position must land on a term with that same position, not merely near
  // it.
  browser.StepBrowser(TermBrowser::Step::kThumb, ScrollPositionOf(middle));
  ASSERT_NE(browser.RowTerm(0), nullptr);
  EXPECT_EQ(ScrollPositionOf(browser.RowTerm(0)->text), ScrollPositionOf(middle));
  EXPECT_EQ(browser.ScrollPosition(), ScrollPositionOf(middle));
  // The first term of that letter: the term before it has a smaller position.
  browser.StepBrowser(TermBrowser::Step::kRowUp);
  EXPECT_LT(browser.ScrollPosition(), ScrollPositionOf(middle));
}

TEST_F(DemoBrowserTest, AResultFormatGivesTheFormattedLineOfTheTermsFirstRecord) {
  Lines titles = AllTerms("T=");
  ASSERT_FALSE(titles.empty());
  std::string value;
  // The "v200^a" result format should give the title the term was made from, equal to the term
  // after upper-casing.
  ASSERT_TRUE(FetchFormattedTerm(dialogServer_, "CATALOG", "T=", titles.front(), "v200^a", value));
  EXPECT_EQ(Utf8ToUpper(value), titles.front());
}

TEST_F(DemoBrowserTest, MenusComeFromTheDatabaseOrTheSystemDirectory) {
  Lines lines;
  // A return of 1 is the success value. The line count is even because the file is cut at its
  // "*****" line, and the first code is "0".
  ASSERT_EQ(LoadMenuLines(dialogServer_, kDatabasePath, "CATALOG", "udc.mnu", lines), 1);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "0");
  EXPECT_EQ(lines.size() % 2, 0u);  // cut before "*****"
  // The system directory file is written as Windows-1251 bytes. The expected lines show they must
  // come back as UTF-8 text.
  QFile system(QString::fromStdString(demo.Data()) + "/system/sysmenu.mnu");
  ASSERT_TRUE(system.open(QIODevice::WriteOnly));
  system.write("x\r\n\xc8\xea\xf1\r\n*****\r\n");  // Windows-1251 text
  system.close();
  ASSERT_EQ(LoadMenuLines(dialogServer_, kSystemPath, "", "sysmenu.mnu", lines), 1);
  EXPECT_EQ(lines, (Lines{"x", "Икс"}));
}

// After "3#A=ONE" the line "garbage" has no count. Reading stops there, so "A=TWO" is never shown
// and the browser counts as at the end. Paging down then sends no new command.
TEST(MalformedAnswerTest, LinesWithoutNumbersOrPrefixEndThePortionQuietly) {
  test::FakeServerLink fake([](const test::Request& request) {
    return test::AnswerTo(request, {"0", "3#A=ONE", "garbage", "5#A=TWO", "#"});
  });
  LinkDialogServer server(fake.link);
  TermBrowser browser(server, 8, 3, false);
  browser.SetDatabase("CATALOG");
  browser.SetPrefix("A=");
  browser.InitBrowser();
  EXPECT_EQ(Rows(browser), Lines{"ONE"});
  EXPECT_TRUE(browser.EndReached());
  size_t asked = fake.server.Commands().size();
  browser.StepBrowser(TermBrowser::Step::kPageDown);
  EXPECT_EQ(fake.server.Commands().size(), asked);

  fake.server.SetScript(
      [](const test::Request& request) { return test::AnswerTo(request, {"-1111"}); });
  browser.InitBrowser();
  EXPECT_EQ(browser.First(), -1);
  EXPECT_EQ(fake.end.Calls(), 0);
}

}  // namespace
}  // namespace korva
