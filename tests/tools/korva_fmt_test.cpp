// korva-fmt's command-line contract: output lines on stdout, "error N" on
// stderr with exit status 1 followed by the code's meaning and place,
// @name formats from --formats, the work directory from --config.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "support/files.h"

namespace {

namespace fs = std::filesystem;
using korva::test::ReadFileBytes;
using korva::test::WriteFile;

struct FmtRun {
  std::string out;
  std::string err;
  int status;
};

// One argument for the shell, whatever it holds.
std::string Quote(const std::string& arg) {
  std::string quoted = "'";
  for (char c : arg) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

class KorvaFmt : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("korva-fmt-test-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "formats");
    WriteFile(dir_ / "rec.txt", "200#^aTitle^eSub\n700#^aSmith\n700#^aIvanov\n");
    WriteFile(dir_ / "formats" / "Card.PFT",
              "v200^a,\" : \"v200^e /* comment\r\n#,v700^a+|; |\r\n");
  }
  void TearDown() override { fs::remove_all(dir_); }

  FmtRun Fmt(const std::string& args) {
    std::string command = std::string(KORVA_FMT_PATH) + " --record " + (dir_ / "rec.txt").string() +
                          " " + args + " 2>" + (dir_ / "err.txt").string();
    FmtRun run;
    FILE* pipe = popen(command.c_str(), "r");
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.out.append(buffer.data(), n);
    run.status = WEXITSTATUS(pclose(pipe));
    run.err = ReadFileBytes(dir_ / "err.txt");
    return run;
  }

  fs::path dir_;
};

TEST_F(KorvaFmt, PrintsLinesAndExitsZero) {
  FmtRun r = Fmt("'v200^a,#,v700^a+|, |'");
  EXPECT_EQ(r.out, "Title\nSmith, Ivanov\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(Fmt("--mfn 42 'mfn(5)'").out, "00042\n");
}

TEST_F(KorvaFmt, ReadsNamedFormatsFromTheFormatsDirectory) {
  FmtRun r = Fmt("--formats " + (dir_ / "formats").string() + " @card");
  EXPECT_EQ(r.out, "Title : Sub\nSmith; Ivanov\n");
  EXPECT_EQ(r.status, 0);
}

TEST_F(KorvaFmt, ReportsErrorCodes) {
  FmtRun r = Fmt("\"'before'#vx\"");
  EXPECT_EQ(r.out, "before\n");
  EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), "error 99\n");
  EXPECT_EQ(r.status, 1);
  // Without a server the format that needs one keeps its code.
  r = Fmt("'ref(3,v200)'");
  EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), "error 999\n");
  EXPECT_EQ(r.status, 1);
}

// The author of a format learns the code, what it means, the line and
// column in the text as written, and sees the text around the place.
TEST_F(KorvaFmt, ShowsWhereAndWhyAFormatFails) {
  // Comments, CR LF, a code-page line, includes (0x1C name 0x1D) and a
  // UTF-8 file all keep their own lines and columns.
  WriteFile(dir_ / "formats" / "two.pft", "/* a card */\r\nv200^a,\r\nif v700 then 'x' fi\r\n");
  WriteFile(dir_ / "formats" / "ansi.pft", "'\xcf\xf0\xe8\xe2\xe5\xf2', ~\n");  // 'Привет', ~
  WriteFile(dir_ / "formats" / "outer.pft", "v200^a,\n'<'\x1cinner\x1d'>',(v700 (v700))\n");
  WriteFile(dir_ / "formats" / "inner.pft", "v700^a,\n  f(v700)\n");
  WriteFile(dir_ / "formats" / "after.pft", "'<'\x1cok\x1d' ' if\n");
  WriteFile(dir_ / "formats" / "ok.pft", "v700^a\n");
  WriteFile(dir_ / "formats" / "utf8.pft", "!'Ёлка' 'ель',\n  )\n");
  struct Case {
    std::string format;
    int code;
    std::string place;    // the line after the meaning
    std::string context;  // the text and the caret under it
  } cases[] = {
      {"'before'#vx", 99, "  at line 1, column 10:", "    'before'#vx\n             ^\n"},
      {"!'Привет',mfn(", 19, "  at line 1, column 15:", "    'Привет',mfn(\n                 ^\n"},
      {"if p(v200) then 'x'", 53,
       "  at line 1, column 20:", "    if p(v200) then 'x'\n                       ^\n"},
      {"'a' f(3/0)", 62,
       "  at line 1, column 10:", "    'a' f(3/0)\n" + std::string(13, ' ') + "^\n"},
      {"@two", 26, "  at two.pft, line 3, column 9:",
       "    v200^a,,if v700 then 'x' fi,\n                    ^\n"},
      {"@ansi", 99, "  at ansi.pft, line 1, column 11:", "    'Привет', ~\n              ^\n"},
      {"@outer", 58, "  at inner.pft, line 2, column 9:",
       "    v200^a,'<'v700^a,  f(v700)'>',(v700 (v700))\n                             ^\n"},
      {"@after", 20,
       "  at after.pft, line 1, column 14:", "    '<'v700^a' ' if\n                   ^\n"},
      {"@utf8", 99,
       "  at utf8.pft, line 2, column 3:", "    'Ёлка' 'ель',  )\n                   ^\n"},
  };
  for (const Case& c : cases) {
    FmtRun r = Fmt("--formats " + (dir_ / "formats").string() + " " + Quote(c.format));
    EXPECT_EQ(r.status, 1) << c.format;
    std::string expected = "error " + std::to_string(c.code) + "\n";
    ASSERT_EQ(r.err.substr(0, expected.size()), expected) << c.format << "\n" << r.err;
    size_t meaningEnd = r.err.find('\n', expected.size());
    ASSERT_NE(meaningEnd, std::string::npos) << r.err;
    EXPECT_GT(meaningEnd, expected.size() + 2) << "a meaning for " << c.code;
    EXPECT_EQ(r.err.substr(meaningEnd + 1), c.place + "\n" + c.context) << c.format;
  }
}

TEST_F(KorvaFmt, AMissingFormatFileIsNamedAndFails) {
  FmtRun r = Fmt("--formats " + (dir_ / "formats").string() + " @nosuch");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "korva-fmt: format file nosuch.pft not found\n");
  WriteFile(dir_ / "formats" / "host.pft", "'a'\x1cgone\x1d'b'\n");
  r = Fmt("--formats " + (dir_ / "formats").string() + " @host");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "korva-fmt: format file gone.pft not found\n");
}

TEST_F(KorvaFmt, FileFunctionsWorkInsideTheConfiguredWorkDirectoryOnly) {
  const fs::path work = dir_ / "work", outside = dir_ / "outside";
  fs::create_directories(outside);
  WriteFile(outside / "victim.tmp", "keep");
  WriteFile(dir_ / "rec.txt", "953#^Atxt^BHello%2C%20world\n");
  WriteFile(dir_ / "k.ini", "[MAIN]\nworkdir=" + work.string() + "\n");
  const std::string config = "--config " + (dir_ / "k.ini").string() + " ";

  // The work directory is made when missing, and +9D writes into it.
  FmtRun r = Fmt(config + Quote("&uf('+9Dnote#1')"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadFileBytes(work / "note.txt"), "Hello, world");
  WriteFile(work / "a.tmp", "x");
  EXPECT_EQ(Fmt(config + Quote("&uf('+9K*.tmp')")).status, 0);
  EXPECT_FALSE(fs::exists(work / "a.tmp"));
  EXPECT_TRUE(fs::exists(work / "note.txt"));

  // Nothing reaches outside: an absolute path, "..", a link.
  fs::create_symlink(outside, work / "link");
  for (const std::string& name :
       {(outside / "x").string(), std::string("../outside/x"), std::string("link/x")}) {
    r = Fmt(config + Quote("&uf('+9D" + name + "#1')"));
    EXPECT_EQ(r.out, "Format error &uf('+9D...\n") << name;
    r = Fmt(config + Quote("&uf('+9K" + name.substr(0, name.size() - 1) + "*.tmp')"));
    EXPECT_EQ(r.status, 0) << name;
  }
  EXPECT_FALSE(fs::exists(outside / "x.txt"));
  EXPECT_EQ(ReadFileBytes(outside / "victim.tmp"), "keep");

  // Without a configuration there is no work directory to write into.
  r = Fmt(Quote("&uf('+9Dother#1')"));
  EXPECT_EQ(r.out, "Format error &uf('+9D...\n");
  EXPECT_FALSE(fs::exists(work / "other.txt"));
  EXPECT_FALSE(fs::exists(fs::current_path() / "other.txt"));
}

TEST_F(KorvaFmt, RejectsBadUsage) {
  EXPECT_EQ(Fmt("").status, 2);
  EXPECT_EQ(Fmt("--mfn x v1").status, 2);
  EXPECT_EQ(Fmt("--config " + (dir_ / "none.ini").string() + " v1").status, 2);
}

}  // namespace
