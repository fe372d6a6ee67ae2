// The batch mode in the test process against a korva-server holding the
// demo catalogue: what a run leaves in the configuration for the next start.
#include <gtest/gtest.h>

#include "app/batch_mode.h"
#include "main_window_fixture.h"

namespace korva {
namespace {

// The remembered menu positions belong to the print page: a list run
// writes the list it printed and keeps the table's; a statistics run and a
// run whose log-in is refused never fill those menus and leave both as
// they were.
TEST(BatchModeTest, OnlyPrintRunsRememberMenuPositions) {
  test::DemoCatalogue demo;
  if (!demo.Available()) GTEST_SKIP() << "no demo database";
  struct Case {
    const char* name;
    std::string list;
    std::vector<StatRow> stats;
    std::string password;
    int status;
    std::string positions;
  } cases[] = {
      {"statistics", "", {{"101", "", "", 0}}, "secret", 0, "PRINTLISTINDEX=4 PRINTTABINDEX=1"},
      {"refused log-in", "card", {}, "wrong", 1, "PRINTLISTINDEX=4 PRINTTABINDEX=1"},
      {"list", "card", {}, "secret", 0, "PRINTLISTINDEX=2 PRINTTABINDEX=1"},
  };
  std::string config = demo.Scratch() + "run.ini";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::WriteDemoConfig(demo, config, "PRINTLISTINDEX=4\nPRINTTABINDEX=1", "", c.password);
    CommandLine line;
    line.batch = true;
    line.config = config;
    line.output = demo.Scratch() + c.name + ".rtf";
    line.list = c.list;
    line.stats = c.stats;
    ServerLink link;
    RecordingProgramEnd end;
    link.SetProgramEnd(&end);
    EXPECT_EQ(RunBatchMode(link, line, nullptr), c.status);
    std::string ini = test::ReadFileBytes(config);
    std::string positions;
    for (const char* key : {"PRINTLISTINDEX=", "PRINTTABINDEX="}) {
      size_t at = ini.find(key);
      if (!positions.empty()) positions += " ";
      positions +=
          at == std::string::npos ? "-" : ini.substr(at, ini.find_first_of("\r\n", at) - at);
    }
    EXPECT_EQ(positions, c.positions);
  }
}

}  // namespace
}  // namespace korva
