/*
 * Tests the client-side &uf selectors that touch the file system or run outside code. +9K deletes
 * files by mask, +9D writes the percent-encoded contents of a 953 field to a file, +9J reads a
 * file back, +2 runs a program and +8 calls a function in a shared library. Each test gets its own
 * directory tree: a work directory the selectors may use and a sibling outside directory that must
 * stay untouched. Programs and libraries run only when the host configuration lists them.
 */
#include <filesystem>
#include <fstream>

#include "support/files.h"
#include "uf_test_support.h"

namespace korva::test {
namespace {
namespace fs = std::filesystem;

class ClientSelectors : public UfTest {
 protected:
  ClientSelectors() {
    // The process id and test name keep concurrent runs apart, and remove_all clears whatever an
    // earlier aborted run left behind.
    base = fs::temp_directory_path() /
           ("uf_client_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(base);
    work = base / "work";
    outside = base / "outside";
    fs::create_directories(work / "sub");
    fs::create_directories(outside);
    host.workDir = work.string() + "/";
  }
  ~ClientSelectors() override { fs::remove_all(base); }

  void Touch(const fs::path& p, const std::string& text = "x") { WriteFile(p, text); }

  fs::path base, work, outside;
};

TEST_F(ClientSelectors, DeletingFilesStaysInsideTheWorkDirectory) {
  Touch(work / "a.tmp");
  Touch(work / "B.TMP");
  Touch(work / "keep.txt");
  Touch(work / "sub" / "c.tmp");
  Touch(outside / "victim.tmp");
  fs::create_symlink(outside, work / "link");
  // The mask matches names regardless of case but does not descend into sub.
  Uf("+9K*.tmp");
  EXPECT_FALSE(fs::exists(work / "a.tmp"));
  EXPECT_FALSE(fs::exists(work / "B.TMP"));
  EXPECT_TRUE(fs::exists(work / "keep.txt"));
  EXPECT_TRUE(fs::exists(work / "sub" / "c.tmp"));
  // A backslash is taken as a path separator, so sub\*.tmp reaches the subdirectory.
  Uf("+9Ksub\\*.tmp");
  EXPECT_FALSE(fs::exists(work / "sub" / "c.tmp"));
  // Refused: absolute elsewhere, climbing out, through a link.
  for (std::string mask : {(outside / "*.tmp").string(), std::string("../outside/*.tmp"),
                           std::string("sub/../../outside/*"), std::string("link/*.tmp")}) {
    Uf("+9K" + mask);
    EXPECT_TRUE(fs::exists(outside / "victim.tmp")) << mask;
  }
  Uf("+9K" + (work / "keep.*").string());  // absolute inside is fine
  EXPECT_FALSE(fs::exists(work / "keep.txt"));
}

TEST_F(ClientSelectors, EmbeddedFilesWrittenAndReadBack) {
  record = MakeRecord({"953#^Atxt^BHello%2C%20%D0%BC%D0%B8%D1%80%0A", "953#^Abin^B%00%FF"});
  // note#1 writes occurrence 1 of field 953 to "note" plus the ^A extension, with ^B
  // percent-decoded into raw bytes.
  EXPECT_EQ(Uf("+9Dnote#1"), "");
  EXPECT_EQ(ReadFileBytes(work / "note.txt"), "Hello, мир\n");
  // With "*" the occurrence comes from the iteration, 2 here, and the file is written as data.raw.
  EXPECT_EQ(Uf("+9Ddata.raw#*", 2), "");
  EXPECT_EQ(ReadFileBytes(work / "data.raw"), std::string("\0\xff", 2));
  // Reading back re-encodes the file into the ^A/^B form; a mask that matches nothing gives "".
  EXPECT_EQ(Uf("+9Jnote.*"), "^Atxt^BHello%2C%20%D0%BC%D0%B8%D1%80%0A");
  EXPECT_EQ(Uf("+9Jnothing.*"), "");
  EXPECT_EQ(Uf("+9Dnote"), "");  // no "#": nothing happens
}

TEST_F(ClientSelectors, EmbeddedFilesAreNotWrittenOutside) {
  record = MakeRecord({"953#^Atxt^Bevil"});
  fs::create_symlink(outside / "target.txt", work / "dangling.txt");
  const std::string refused[] = {(outside / "x.txt").string() + "#1", "../outside/x.txt#1",
                                 "..\\outside\\x.txt#1", "dangling.txt#1"};
  for (const std::string& arg : refused) {
    // Every refused target yields the format-error text and writes nothing, including a dangling
    // link whose target lies outside.
    EXPECT_EQ(Uf("+9D" + arg), "Format error &uf('+9D...") << arg;
  }
  EXPECT_TRUE(fs::is_empty(outside));
  // With no work directory set, even a plain name is refused.
  host.workDir.clear();
  EXPECT_EQ(Uf("+9Dnote.txt#1"), "Format error &uf('+9D...");
  Touch(outside / "secret.txt", "secret");
  // Reading is confined as well: a file outside gives an empty result.
  EXPECT_EQ(Uf("+9J" + (outside / "secret.*").string()), "");
}

TEST_F(ClientSelectors, ProgramsRunOnlyWhenAllowed) {
  fs::path marker = work / "ran.txt";
  std::string command =
      std::string("\"") + KORVA_UF_TEST_PROGRAM + "\" " + marker.string() + " done";
  // Without Main/AllowPrograms the command does not run.
  EXPECT_EQ(Uf("+2" + command), "");
  EXPECT_FALSE(fs::exists(marker));
  // The allow list is split at ';' and compared against the full program path.
  host.config["Main/AllowPrograms"] = std::string("/bin/true; ") + KORVA_UF_TEST_PROGRAM;
  EXPECT_EQ(Uf("+2" + command), "");
  EXPECT_EQ(ReadFileBytes(marker), "done");               // the call waited for the program
  host.config["Main/AllowPrograms"] = "uf_test_program";  // a bare name is not the path
  fs::remove(marker);
  Uf("+2" + command);
  EXPECT_FALSE(fs::exists(marker));
}

TEST_F(ClientSelectors, LibrariesRunOnlyWhenAllowed) {
  std::string lib = KORVA_UF_TEST_LIBRARY;
  EXPECT_EQ(Uf("+8" + lib + ",Echo,text"), "");
  host.config["Main/AllowLibraries"] = lib;
  // Text after the second comma reaches the function whole, commas included.
  EXPECT_EQ(Uf("+8" + lib + ",Echo,some, text"), "echo:some, text");
  EXPECT_EQ(Uf("+8*" + lib + ",Echo,x"), "echo:x");
  // A result of 70000 characters comes back intact.
  EXPECT_EQ(Uf("+8" + lib + ",Large,"), std::string(70000, 'x'));
  EXPECT_EQ(Uf("+8" + lib + ",Missing,x"), "");
  EXPECT_EQ(Uf("+8" + lib + ",Echo"), "");
  // Repeated calls to the same library share one cache entry.
  EXPECT_EQ(library.State().libraryCache.size(), 1u);
  host.config["Main/AllowLibraries"] = "/nonexistent/lib.so";
  EXPECT_EQ(Uf("+8/nonexistent/lib.so,Echo,x"), "");
}

}  // namespace
}  // namespace korva::test
