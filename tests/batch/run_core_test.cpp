// The run core against a korva-server holding the demo catalogue, with no
// window class anywhere: a run description in, a document out, holding
// exactly the records of the group the description chose.
#include "batch/run_core.h"

#include <gtest/gtest.h>

#include "demo_catalogue.h"
#include "link/program_end.h"
#include "link/prompts.h"
#include "link/server_link.h"
#include "support/link_test.h"

namespace korva {
namespace {

using test::DemoCatalogue;
using test::MfnRange;
using test::PrintedMfns;
using test::ReadFileBytes;

class RunCoreTest : public test::LinkTest {
 protected:
  void SetUp() override {
    if (!demo.Available()) GTEST_SKIP() << "no demo database";
    run.logIn = demo.LogIn();
    run.database = DemoCatalogue::kDatabase;
    run.output = ListOutput{test::kMfnList};
    run.workdir = demo.Scratch();
  }
  OutputServices Services() {
    return {prompts, dialog, shell, nullptr, [](int n) { return "m" + std::to_string(n); }};
  }
  // A whole run into `file`; the MFNs the document holds.
  std::set<int> PrintInto(const std::string& file) {
    dialog.SetNextFileName(demo.Scratch() + file);
    RunCore core(link, Services());
    EXPECT_EQ(core.RunAlone(run), RunOutcome::kOutput)
        << ::testing::PrintToString(prompts.Messages());
    EXPECT_EQ(core.WrittenFile(), demo.Scratch() + file);
    EXPECT_FALSE(core.LoggedIn());
    return PrintedMfns(ReadFileBytes(demo.Scratch() + file));
  }
  // The records the server finds for an expression.
  std::set<int> Found(const std::string& expression) {
    RunCore core(link, Services());
    EXPECT_EQ(core.LogIn(run.logIn).kind, LogInResult::kLoggedIn);
    ResultList hits;
    EXPECT_EQ(link.SearchRecords(DemoCatalogue::kDatabase, expression, 0, 1, "", hits),
              ServerLink::kValid);
    core.LogOut();
    std::set<int> mfns;
    for (size_t i = 2; i < hits.size(); ++i) mfns.insert(hits[i].value);
    return mfns;
  }

  DemoCatalogue demo;
  ScriptedSaveDialog dialog;
  RecordingShellOpener shell;
  RunDescription run;
};

TEST_F(RunCoreTest, EachGroupPrintsExactlyItsRecords) {
  std::set<int> all = PrintInto("all.rtf");
  ASSERT_GE(all.size(), 5000u);
  ASSERT_EQ(all, MfnRange(1, static_cast<int>(all.size())));
  std::set<int> marked = {17, 40, 4000};
  std::set<int> unmarked = all;
  for (int mfn : marked) unmarked.erase(mfn);
  std::set<int> year1980 = Found("G=1980");
  ASSERT_FALSE(year1980.empty());
  ASSERT_LT(year1980.size(), all.size());

  struct Case {
    const char* name;
    GroupKind item;
    std::string low, high, sexp;
    std::set<int> expected;
  } cases[] = {
      {"number range", kNumberRange, "10", "20", "", MfnRange(10, 20)},
      {"one record", kNumberRange, "5", "5", "", {5}},
      {"range past the end", kNumberRange, "5195", "9999", "", MfnRange(5195, *all.rbegin())},
      {"marked records", kMarkedRecords, "", "", "", marked},
      {"all but the marked records", kMarkedRecordsMinus, "", "", "", unmarked},
      {"search expression", kAllRecords, "", "", "G=1980", year1980},
      {"search within a range", kNumberRange, "1", "2000", "G=1980", {}},
  };
  // The last case's expectation: the year's records up to 2000.
  for (int mfn : year1980)
    if (mfn <= 2000) cases[6].expected.insert(mfn);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run.group = GroupChoice{};
    run.group.item = c.item;
    run.group.editMin = c.low;
    run.group.editMax = c.high;
    run.group.searchRestricts = true;
    run.group.sexp = c.sexp;
    run.group.marked = static_cast<int>(marked.size());
    for (int mfn : marked) run.group.markedMfns.push_back(std::to_string(mfn));
    EXPECT_EQ(PrintInto("group.rtf"), c.expected);
  }
}

// A refused range stops the run before anything is sent; a refused log-in
// ends a whole run before its output.
TEST_F(RunCoreTest, RefusalsEndTheRunWithoutADocument) {
  run.group.item = kNumberRange;
  run.group.editMin = "20";
  run.group.editMax = "10";
  dialog.SetNextFileName(demo.Scratch() + "never.rtf");
  RunCore core(link, Services());
  EXPECT_EQ(core.RunAlone(run), RunOutcome::kStopped);
  EXPECT_EQ(prompts.Messages(), std::vector<std::string>{"m489"});
  EXPECT_TRUE(dialog.Shown().empty());

  prompts.ClearLog();
  run.group.item = kAllRecords;
  run.logIn.password = "wrong";
  EXPECT_EQ(core.RunAlone(run), RunOutcome::kStopped);
  EXPECT_EQ(prompts.Messages(), std::vector<std::string>{"m944"});
  EXPECT_TRUE(dialog.Shown().empty());
  EXPECT_FALSE(std::filesystem::exists(demo.Scratch() + "never.rtf"));
}

}  // namespace
}  // namespace korva
