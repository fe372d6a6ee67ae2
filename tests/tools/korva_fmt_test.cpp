// korva-fmt's command-line contract: output lines on stdout, "error N" on
// stderr with exit status 1, @name formats from --formats.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct FmtRun {
  std::string out;
  std::string err;
  int status;
};

class KorvaFmt : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("korva-fmt-test-" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "formats");
    Write(dir_ / "rec.txt", "200#^aTitle^eSub\n700#^aSmith\n700#^aIvanov\n");
    Write(dir_ / "formats" / "Card.PFT", "v200^a,\" : \"v200^e /* comment\r\n#,v700^a+|; |\r\n");
  }
  void TearDown() override { fs::remove_all(dir_); }

  static void Write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }

  FmtRun Fmt(const std::string& args) {
    std::string command = std::string(KORVA_FMT_PATH) + " --record " + (dir_ / "rec.txt").string() +
                          " " + args + " 2>" + (dir_ / "err.txt").string();
    FmtRun run;
    FILE* pipe = popen(command.c_str(), "r");
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.out.append(buffer.data(), n);
    run.status = WEXITSTATUS(pclose(pipe));
    std::ifstream err(dir_ / "err.txt");
    run.err.assign(std::istreambuf_iterator<char>(err), {});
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
  EXPECT_EQ(r.err, "error 99\n");
  EXPECT_EQ(r.status, 1);
  // Without a server the format that needs one keeps its code.
  r = Fmt("'ref(3,v200)'");
  EXPECT_EQ(r.err, "error 999\n");
  EXPECT_EQ(r.status, 1);
}

TEST_F(KorvaFmt, RejectsBadUsage) {
  EXPECT_EQ(Fmt("").status, 2);
  EXPECT_EQ(Fmt("--mfn x v1").status, 2);
}

}  // namespace
