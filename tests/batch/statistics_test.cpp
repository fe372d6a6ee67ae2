// Statistics definitions as the server gets them, the run against a
// scripted server, and the grid's geometry rules.
#include "batch/statistics.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>

#include "batch/statistics_grid_rules.h"
#include "link/program_end.h"
#include "link/prompts.h"
#include "link/server_link.h"
#include "support/fake_server.h"
#include "support/link_test.h"

namespace korva {
namespace {

using test::AnswerTo;
using test::FakeServer;
using test::Request;

// A definition line is element, first number, second number, sort index, where the element is the
// text before " - ". Each number is trimmed and may have a leading "+". Anything that is not a
// whole number in range falls back to 10 for the first and 1000 for the second: "много" gives 10,
// "" gives 1000, "1.5" gives 10 and "99999999999" gives 1000, while "-1" and "0" are kept.
TEST(StatDefinition, CodeNumbersAndSortIndex) {
  struct Case {
    StatRow row;
    const char* line;
  } cases[] = {
      {{"200 - Заглавие", "много", "", 0}, "200,10,1000,0"},
      {{"700^a", "20", "5", 2}, "700^a,20,5,2"},
      {{"210^d - Год издания", " 4 ", "0", 1}, "210^d,4,0,1"},
      {{"@years - По годам", "+3", "-1", 3}, "@years,3,-1,3"},
      {{"101 - Язык", "1.5", "99999999999", 0}, "101,10,1000,0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(StatDefinition(c.row), c.line);
  }
}

// The row with an empty element is skipped, and the rest are joined by the separator the expected
// text shows. Runnable depends on the first row: once it is erased, the new first row has no
// element and the result is false even though a later row has one. No rows gives false as well.
TEST(StatDefinition, RowsWithoutElementAreSkippedAndLinesTravelAsOne) {
  std::vector<StatRow> rows = {
      {"200 - Заглавие", "", "", 0},
      {"", "5", "7", 2},
      {"700^a - Автор", "", "", 1},
  };
  EXPECT_EQ(StatDefinitionsText(rows),
            "200,10,1000,0\x1F\x1E"
            "700^a,10,1000,1");
  EXPECT_TRUE(StatisticsRunnable(rows));
  rows.erase(rows.begin());
  EXPECT_FALSE(StatisticsRunnable(rows));
  EXPECT_FALSE(StatisticsRunnable({}));
}

// Every request gets the same answer. The first row's "x" and empty numbers fall back to 10 and
// 1000, as the expected definition text shows.
class StatisticsRunTest : public test::LinkTest {
 protected:
  void SetUp() override {
    Use(server);
    run.database = "CATALOG";
    statistics.rows = {{"700^a - Автор", "x", "", 0}, {"101 - Язык", "3", "50", 3}};
    group.selectionList = {"0", "5", "9"};
    group.searchExpression = "K=WAR";
    group.sequential = {"v920", 2, 40};
    run.workdir = dir.path().toStdString() + "/";
  }
  OutputServices Services() {
    return {prompts, dialog, shell, nullptr, [](int n) { return "m" + std::to_string(n); }};
  }
  std::string Path(const std::string& name) const { return dir.path().toStdString() + "/" + name; }

  std::vector<std::string> answer = {"0", "{\\rtf1\\ansi", "\\b 700^a\\b0\\par", "}"};
  FakeServer server{[this](const Request& r) { return AnswerTo(r, answer); }};
  ScriptedSaveDialog dialog;
  RecordingShellOpener shell;
  QTemporaryDir dir;
  RunDescription run;
  RecordGroup group;
  StatisticsOutput statistics;
};

// The parameter order is the database, the definitions as one line, the group's expression, the
// sequential spec's two numbers and then its format, and finally the three-line selection list.
TEST_F(StatisticsRunTest, SendsDefinitionsWithTheGroupAndSavesTheAnswer) {
  dialog.SetNextFileName(Path("stat.rtf"));
  std::string written;
  ASSERT_EQ(RunStatisticsOutput(link, Services(), run, group, statistics, &written),
            RunOutcome::kOutput);
  ASSERT_EQ(server.Commands().size(), 1u);
  Request request = server.Commands()[0];
  EXPECT_EQ(request.Code(), "2");
  EXPECT_EQ(request.Params(),
            (std::vector<std::string>{"CATALOG",
                                      "700^a,10,1000,0\x1F\x1E"
                                      "101,3,50,3",
                                      "K=WAR", "2", "40", "v920", "0", "5", "9"}));
  // The save dialog appears after the answer, titled with message 332.
  ASSERT_EQ(dialog.Shown().size(), 1u);
  EXPECT_EQ(dialog.Shown()[0].title, "m332");
  EXPECT_EQ(written, Path("stat.rtf"));
  EXPECT_TRUE(std::filesystem::exists(written));
}

// With the first row's element gone, the run stops before any request and shows nothing at all:
// the whole prompt log is empty, not only the messages.
TEST_F(StatisticsRunTest, NoFirstElementSendsNothing) {
  statistics.rows[0].element.clear();
  EXPECT_EQ(RunStatisticsOutput(link, Services(), run, group, statistics), RunOutcome::kStopped);
  EXPECT_TRUE(server.Commands().empty());
  EXPECT_TRUE(prompts.Log().empty());
}

// The refusal brings message 571, and no save dialog is shown, so no file name is asked for.
TEST_F(StatisticsRunTest, ARefusalIsNoDocument) {
  answer = {"-140"};
  dialog.SetNextFileName(Path("never.rtf"));
  EXPECT_EQ(RunStatisticsOutput(link, Services(), run, group, statistics), RunOutcome::kStopped);
  EXPECT_EQ(prompts.Messages(), std::vector<std::string>{"m571"});
  EXPECT_TRUE(dialog.Shown().empty());
}

// The list takes the edit's left edge and width, 198 here, and opens on the side with more room. A
// cell at 200 has 200 pixels above and 80 below, so its height-100 list ends at the cell's top. A
// cell at 100 has 180 below and 100 above, so twelve entries open below, cut to 180.
TEST(StatGridRules, DropDownOpensWhereThereIsMoreRoom) {
  const QRect area(0, 0, 500, 300);
  struct Case {
    const char* what;
    QRect cell;
    int entries;
    QRect list;
  } cases[] = {
      {"room below for all entries", {20, 20, 218, 20}, 4, {20, 40, 198, 100}},
      {"below, cut to the room", {20, 100, 218, 20}, 12, {20, 120, 198, 180}},
      {"more room above: above the cell", {20, 200, 218, 20}, 4, {20, 100, 198, 100}},
      {"above, cut to the room", {20, 260, 218, 20}, 20, {20, 0, 198, 260}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The edit is the cell minus the button's width on its right.
    QRect edit(c.cell.left(), c.cell.top(), c.cell.width() - kStatButtonWidth, c.cell.height());
    EXPECT_EQ(PlaceDropDown(edit, c.cell, area, c.entries, 20), c.list);
  }
}

// The button is the cell's last kStatButtonWidth pixels and the edit is the rest: a cell from 19,
// 218 wide, ends at 237, so the button starts at 217. The second cell ends at 310, past 300. Its
// button keeps its left edge at 290, only 10 pixels of it remain, and the edit ends where the
// button starts.
TEST(StatGridRules, OverlayCutToTheClientArea) {
  const QRect client(0, 0, 300, 200);
  OverlayPlacement inside = PlaceOverlay({19, 20, 218, 20}, client);
  EXPECT_EQ(inside.button, QRect(217, 20, 20, 20));
  EXPECT_EQ(inside.edit, QRect(19, 20, 198, 20));
  // A cell running past the right edge: the button is cut, not moved.
  OverlayPlacement cut = PlaceOverlay({200, 20, 110, 20}, client);
  EXPECT_EQ(cut.button, QRect(290, 20, 10, 20));
  EXPECT_EQ(cut.edit, QRect(200, 20, 90, 20));
}

// The last column gets the client width minus the other columns (414 here) and is never narrower
// than the button: 450 − 414 = 36. With the second argument 1, a further 5 is taken: 600 − 414 − 5
// = 181. At 300 the result would be negative, so it is kStatButtonWidth.
TEST(StatGridRules, LastColumnFillsTheClientWidth) {
  std::vector<int> widths = {19, 218, 84, 93, 105};
  EXPECT_EQ(FillingLastColumnWidth(widths, 1, 600), 600 - (19 + 218 + 84 + 93) - 5);
  EXPECT_EQ(FillingLastColumnWidth(widths, 0, 450), 36);
  EXPECT_EQ(FillingLastColumnWidth(widths, 0, 300), kStatButtonWidth);  // never gone
}

// Each case fixes the action and the row, column and grid focus it carries; where nothing happens,
// the position comes back unchanged. Up stops at row 1, and Down on the last row appends a row
// only when that row has an element. Left and Right stop at columns 1 and 4. F2 opens the list
// from the overlay and is left to the grid otherwise.
TEST(StatGridRules, KeysFromTheGridAndFromTheOverlay) {
  struct Case {
    const char* what;
    StatKey key;
    StatKeyState state;
    StatKeyAction::Kind kind;
    int row, column;
    bool focusGrid;
  } cases[] = {
      {"up on row 1 stays",
       StatKey::kUp,
       {true, 1, 1, 3, false},
       StatKeyAction::kNothing,
       1,
       1,
       false},
      {"up", StatKey::kUp, {false, 2, 3, 3, false}, StatKeyAction::kMove, 1, 3, false},
      {"down inside", StatKey::kDown, {true, 1, 4, 3, true}, StatKeyAction::kMove, 2, 4, false},
      {"down on last row with element",
       StatKey::kDown,
       {true, 2, 1, 3, false},
       StatKeyAction::kAppendRow,
       3,
       1,
       false},
      {"down on last row without element",
       StatKey::kDown,
       {false, 2, 2, 3, true},
       StatKeyAction::kNothing,
       2,
       2,
       false},
      {"left from the overlay stops at column 1",
       StatKey::kLeft,
       {true, 1, 1, 2, true},
       StatKeyAction::kMove,
       1,
       1,
       true},
      {"right from the overlay",
       StatKey::kRight,
       {true, 1, 1, 2, true},
       StatKeyAction::kMove,
       1,
       2,
       true},
      {"right stops at the last column",
       StatKey::kRight,
       {true, 1, 4, 2, true},
       StatKeyAction::kMove,
       1,
       4,
       true},
      {"arrows in the grid are its own",
       StatKey::kLeft,
       {false, 1, 3, 2, true},
       StatKeyAction::kIgnore,
       1,
       3,
       false},
      {"F2 on the overlay opens the list",
       StatKey::kF2,
       {true, 1, 4, 2, true},
       StatKeyAction::kOpenList,
       1,
       4,
       false},
      {"F2 in the grid edits the cell",
       StatKey::kF2,
       {false, 1, 2, 2, true},
       StatKeyAction::kIgnore,
       1,
       2,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StatKeyAction action = DecideStatKey(c.key, c.state);
    EXPECT_EQ(action.kind, c.kind);
    EXPECT_EQ(action.row, c.row);
    EXPECT_EQ(action.column, c.column);
    EXPECT_EQ(action.focusGrid, c.focusGrid);
  }
}

}  // namespace
}  // namespace korva
