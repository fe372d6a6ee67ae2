// The configuration file goes back to disk with the line ends it came with:
// a file edited on Linux must not come back with CR LF, nor a Windows one
// lose its CRs.
#include "app/ini_file.h"

#include <gtest/gtest.h>

namespace korva {
namespace {

TEST(IniFileTest, WritesBackWithTheFilesOwnLineEnds) {
  struct Case {
    const char* name;
    std::string text;
    std::string written;
  } cases[] = {
      {"LF", "; demo\n[Main]\nServerIP=host\n[MAIN]\nUserPassword=secret\n",
       "; demo\n[Main]\nServerIP=host\nPRINTLISTINDEX=2\n[MAIN]\nUserPassword=\n"},
      {"CR LF", "; demo\r\n[Main]\r\nServerIP=host\r\n[MAIN]\r\nUserPassword=secret\r\n",
       "; demo\r\n[Main]\r\nServerIP=host\r\nPRINTLISTINDEX=2\r\n[MAIN]\r\nUserPassword=\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IniFile config;
    config.Parse(c.text);
    config.WriteString("MAIN", "UserPassword", "");
    config.WriteInteger("Main", "PRINTLISTINDEX", 2);
    EXPECT_EQ(config.Text(), c.written);
  }
}

}  // namespace
}  // namespace korva
