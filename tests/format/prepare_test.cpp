#include <gtest/gtest.h>

#include <filesystem>

#include "format_test_support.h"
#include "support/files.h"

namespace korva {
namespace {

TEST(Prepare, InlineTexts) {
  FormatEngine engine;
  struct Case {
    std::string in;
    std::string out;
  } cases[] = {
      {"v10 /* comment", "v10 "},
      {"'/* not a comment' v10", "'/* not a comment' v10"},
      {"|/*|/*cut", "|/*|"},
      {"`/*` quoted by backquote", "`"},
      {"-v10", ",v10"},
      {"!'\xD0\xB0'", "'\xD0\xB0'"},
      {"'\xE0'", "'\xD0\xB0'"},  // Windows-1251 "a" (Cyrillic) becomes UTF-8
      {"a\x1C"
       "b",
       "a,b"},
  };
  for (const Case& c : cases) EXPECT_EQ(engine.PrepareFormat("", c.in), c.out) << c.in;
}

TEST(Prepare, FilesAndIncludes) {
  test::FakeHost host;
  host.files["card.pft"] = "v10 /* title\r\n'x' /* more\r\n-'|/*|'\x1A\r\n\x1Cpart\x1D";
  host.files["part.pft"] = "!'\xD0\xB0' /* nested comment\r\n\x1Cloop\x1D";
  host.files["loop.pft"] = "\x1Cloop\x1D";
  host.files["other.fmt"] = "'other'";
  FormatEngine engine(&host);
  // The check stops at 22 bytes, just past part.pft's own text, because loop.pft keeps including
  // itself.
  std::string prepared = engine.PrepareFormat("IBIS", "@card");
  // Comments go line by line; CR and 0x1A become ","; an include that keeps
  // including itself stops after the round limit.
  EXPECT_EQ(prepared.substr(0, 22), "v10 'x' -'|/*|',,'\xD0\xB0' ");
  // A name with an extension is read as given, and one without gets ".pft". A missing file
  // prepares to nothing.
  EXPECT_EQ(engine.PrepareFormat("IBIS", "@other.fmt"), "'other'");
  EXPECT_EQ(engine.PrepareFormat("IBIS", "@missing"), "");

  TDbRecord record = test::MakeRecord({"10#T"});
  std::vector<std::string> lines;
  host.files["simple.pft"] = "v10,\r\n' end'\r\n";
  // The CR after "v10," becomes one more comma, not a line break, so the output is a single line.
  EXPECT_EQ(engine.FormatToLines(record, "IBIS", "@simple", lines), 0);
  EXPECT_EQ(lines, (std::vector<std::string>{"T end"}));
}

// Every byte of a prepared text maps back to the file, line and column it
// came from, through nested includes and the text after them.
TEST(Prepare, KeepsWhereEachPartCameFrom) {
  test::FakeHost host;
  host.files["outer.pft"] = "/* head */\r\nv1 \x1Cmid\x1D v2\r\nv3";
  host.files["mid.pft"] = "'m' \x1Cin\x1D 'n'";
  host.files["in.pft"] = "'i'\n\x1Cgone\x1D";
  FormatEngine engine(&host);
  FormatSource source;
  std::string text = engine.PrepareFormat("IBIS", "@outer", &source);
  // A bare LF in in.pft adds nothing, where a CR in outer.pft becomes ",". The missing gone.pft
  // adds nothing either.
  ASSERT_EQ(text, "v1 'm' 'i' 'n' v2,v3");
  struct Case {
    std::string at;  // the first place of this text in `text`
    std::string file;
    int line;
    int column;
  } cases[] = {
      {"v1", "outer.pft", 2, 1}, {"'m'", "mid.pft", 1, 1},   {"'i'", "in.pft", 1, 1},
      {"'n'", "mid.pft", 1, 10}, {"v2", "outer.pft", 2, 10}, {"v3", "outer.pft", 3, 1},
  };
  // Columns count the bytes of the include markers. In mid.pft, "'m' " takes bytes 1 to 4, the
  // marker with "in" takes 5 to 8, and after a blank "'n'" starts at byte 10.
  for (const Case& c : cases) {
    FormatErrorPlace place = LocateFormatError(source, text, text.find(c.at));
    EXPECT_EQ(place.file, c.file) << c.at;
    EXPECT_EQ(place.line, c.line) << c.at;
    EXPECT_EQ(place.column, c.column) << c.at;
  }
  EXPECT_EQ(source.missingFiles, (std::vector<std::string>{"gone.pft"}));
}

TEST(ServerFallback, SendsThePreparedFormatAndTakesTheAnswer) {
  test::FakeHost host;
  auto dir = std::filesystem::temp_directory_path() / "korva-fallback-test";
  std::filesystem::create_directories(dir);
  host.workDir = dir.string() + "/";
  host.serverResult = 1;
  // With host result 1, the first answer line is the code and the rest are the output lines.
  host.serverAnswer = {"0", "line one", "line two"};
  FormatEngine engine(&host);
  TDbRecord record = test::MakeRecord({"10#T"}, 5);
  std::vector<std::string> lines;
  EXPECT_EQ(engine.FormatToLines(record, "IBIS", "'a',ref(5,v10)", lines), 0);
  // The server gets the prepared text marked as UTF-8 by a leading "!".
  EXPECT_EQ(host.sentFormat, "!'a',ref(5,v10)");
  EXPECT_EQ(lines, (std::vector<std::string>{"line one", "line two"}));
  // The same text is also written, without its "!", to testtest.pft in the host's work directory.
  EXPECT_EQ(test::ReadFileBytes(dir / "testtest.pft"), "'a',ref(5,v10)");

  // A non-zero first answer line is returned as the code.
  host.serverAnswer = {"-140"};
  EXPECT_EQ(engine.FormatToLines(record, "IBIS", "ref(5,v10)", lines), -140);
  host.serverAnswer = {};
  // Host result 2 with no answer comes back as the code.
  host.serverResult = 2;
  EXPECT_EQ(engine.FormatToLines(record, "IBIS", "ref(5,v10)", lines), 2);

  std::string out;
  host.serverResult = 1;
  host.serverAnswer = {"0", "named"};
  // A named format is sent as "@" and its name, not as its text.
  EXPECT_EQ(engine.FormatRecord(record, "IBIS", "card", "ref(5,v10)", out), 0);
  EXPECT_EQ(host.sentFormat, "@card");
  EXPECT_EQ(out, "named");
  std::filesystem::remove_all(dir);
}

TEST(ServerFallback, WithoutAServerTheCodeStays999) {
  FormatEngine engine;
  TDbRecord record = test::MakeRecord({"10#T"});
  std::vector<std::string> lines;
  // With no host the code stays 999, and the text written before ref is kept.
  EXPECT_EQ(engine.FormatToLines(record, "IBIS", "'kept'ref(1,v10)", lines), 999);
  EXPECT_EQ(lines, (std::vector<std::string>{"kept"}));
}

}  // namespace
}  // namespace korva

namespace korva {
namespace {

// A host that holds the database, as the server's does.
class DatabaseHost : public FormatHost {
 public:
  // Only record 7 can be read; any other MFN fails, and ref reports that as 999.
  bool ReadRecord(std::string_view, int mfn, TDbRecord& record) override {
    if (mfn != 7) return false;
    record = test::MakeRecord({"200#^aLinked title", "700#^aAuthor"}, 7);
    return true;
  }
  std::optional<int> LookupTerm(std::string_view, std::string_view term) override {
    // The count for a term is 12 for K=LIBRARY and 0 for any other term.
    return term == "K=LIBRARY" ? 12 : 0;
  }
};

TEST(ServerMode, ReferenceAndLookupUseTheHostsDatabase) {
  DatabaseHost host;
  FormatEngine engine(&host);
  TDbRecord record = test::MakeRecord({"200#^aOwn", "451#7"}, 3);
  struct Case {
    const char* format;
    const char* expected;
    int code;
  } cases[] = {
      {"v200^a' -> 'ref(val(v451),v200^a,' / 'mfn(1)) ' back: 'v200^a' 'mfn(1)",
       "Own -> Linked title / 7 back: Own 3", 0},
      {"if ref(7,v700^a)='Author' then 'same' fi", "same", 0},
      {"f(l('K=LIBRARY'),1,0)' 'f(l('K=NONE'),1,0)", "12 0", 0},
      {"ref(8,v200)", "", 999},
  };
  // Inside ref, mfn(1) reads the linked record and gives 7. After ref the own record is current
  // again and gives 3.
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(engine.FormatRecord(record, "IBIS", {}, c.format, out), c.code) << c.format;
    // Output is compared only on success; on 999 the written text is not checked.
    if (c.code == 0) {
      EXPECT_EQ(out, c.expected) << c.format;
    }
  }
}

}  // namespace
}  // namespace korva
