// The term browser and the menu reading through the workstation's link,
// against korva-server on a copy of the demo data, and against a scripted
// server whose answers are malformed.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include "dialogs/dialog_server.h"
#include "dialogs/menu_rules.h"
#include "dialogs/term_browser.h"
#include "link/program_end.h"
#include "link/prompts.h"
#include "link/server_link.h"
#include "platform/text.h"
#include "server_harness.h"
#include "support/fake_server.h"

namespace korva {
namespace {

using Lines = std::vector<std::string>;

bool CopyTree(const QString& from, const QString& to) {
  QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QString path = it.next();
    QString target = to + path.mid(from.size());
    QDir().mkpath(QFileInfo(target).path());
    if (!QFile::copy(path, target)) return false;
  }
  return true;
}

Lines Rows(const TermBrowser& browser) {
  Lines rows;
  for (int r = 0; r < browser.VisibleRows(); ++r)
    if (const Term* term = browser.RowTerm(r)) rows.push_back(term->text);
  return rows;
}

class DemoBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QString demo = QStringLiteral(KORVA_DEMO_DATA);
    if (!QFile::exists(demo + "/store/CATALOG.sqlite")) GTEST_SKIP() << "no demo database";
    ASSERT_TRUE(CopyTree(demo, dir_.path()));
    server_ = std::make_unique<server::test::ServerThread>(dir_.path().toStdString());
    link_.SetPrompts(&prompts_);
    link_.SetProgramEnd(&end_);
    ResultList result;
    ASSERT_EQ(link_.ConnectAndRegister("127.0.0.1", std::to_string(server_->Port()), "P",
                                       "LIBRARIAN", "secret", result),
              1);
    raw_ = std::make_unique<server::test::RawClient>(server_->Port(), "99");
    ASSERT_EQ(raw_->Register().at(0), "0");
  }

  // Every term of a prefix with its records, straight from the server.
  Lines AllTerms(const std::string& prefix) {
    Lines answer = raw_->Send("H", {"CATALOG", prefix, "100000"});
    Lines terms;
    for (size_t i = 1; i < answer.size(); ++i) {
      std::string term = answer[i].substr(answer[i].find('#') + 1);
      if (term.compare(0, prefix.size(), prefix) != 0) break;
      terms.push_back(term.substr(prefix.size()));
    }
    return terms;
  }

  QTemporaryDir dir_;
  std::unique_ptr<server::test::ServerThread> server_;
  std::unique_ptr<server::test::RawClient> raw_;
  ServerLink link_;
  ScriptedPrompts prompts_;
  RecordingProgramEnd end_;
  LinkDialogServer dialogServer_{link_};
};

TEST_F(DemoBrowserTest, PagingThroughAPrefixShowsTheServersTermsInOrder) {
  Lines all = AllTerms("A=");
  ASSERT_GT(all.size(), 30u);
  TermBrowser browser(dialogServer_, 8, 3, false);
  browser.SetDatabase("CATALOG");
  browser.SetPrefix("a=");
  browser.InitBrowser();
  EXPECT_EQ(Rows(browser), Lines(all.begin(), all.begin() + 8));
  Lines shown = Rows(browser);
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
  ASSERT_TRUE(FetchFormattedTerm(dialogServer_, "CATALOG", "T=", titles.front(), "v200^a", value));
  EXPECT_EQ(Utf8ToUpper(value), titles.front());
}

TEST_F(DemoBrowserTest, MenusComeFromTheDatabaseOrTheSystemDirectory) {
  Lines lines;
  ASSERT_EQ(LoadMenuLines(dialogServer_, kDatabasePath, "CATALOG", "udc.mnu", lines), 1);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "0");
  EXPECT_EQ(lines.size() % 2, 0u);  // cut before "*****"
  QFile system(dir_.path() + "/system/sysmenu.mnu");
  ASSERT_TRUE(system.open(QIODevice::WriteOnly));
  system.write("x\r\n\xc8\xea\xf1\r\n*****\r\n");  // Windows-1251 text
  system.close();
  ASSERT_EQ(LoadMenuLines(dialogServer_, kSystemPath, "", "sysmenu.mnu", lines), 1);
  EXPECT_EQ(lines, (Lines{"x", "Икс"}));
}

TEST(MalformedAnswerTest, LinesWithoutNumbersOrPrefixEndThePortionQuietly) {
  test::FakeServer fake([](const test::Request& request) {
    return test::AnswerTo(request, {"0", "3#A=ONE", "garbage", "5#A=TWO", "#"});
  });
  ServerLink link;
  ScriptedPrompts prompts;
  RecordingProgramEnd end;
  link.SetPrompts(&prompts);
  link.SetProgramEnd(&end);
  link.SetHost("127.0.0.1");
  link.SetPort(fake.PortText());
  LinkDialogServer server(link);
  TermBrowser browser(server, 8, 3, false);
  browser.SetDatabase("CATALOG");
  browser.SetPrefix("A=");
  browser.InitBrowser();
  EXPECT_EQ(Rows(browser), Lines{"ONE"});
  EXPECT_TRUE(browser.EndReached());
  size_t asked = fake.Commands().size();
  browser.StepBrowser(TermBrowser::Step::kPageDown);
  EXPECT_EQ(fake.Commands().size(), asked);

  fake.SetScript([](const test::Request& request) { return test::AnswerTo(request, {"-1111"}); });
  browser.InitBrowser();
  EXPECT_EQ(browser.First(), -1);
  EXPECT_EQ(end.Calls(), 0);
}

}  // namespace
}  // namespace korva
