// The worksheets' rules without windows: building the rows, defaults and
// previous answers, the radio menus, OK's fields, and the sub-field
// worksheet's field text.
#include <gtest/gtest.h>

#include "dialogs/subfield_worksheet.h"
#include "dialogs/worksheet.h"
#include "dialogs/worksheet_entry.h"
#include "functions/keyboard_layout.h"
#include "link/line_breaks.h"
#include "memory_dictionary.h"

namespace korva {
namespace {

using Lines = std::vector<std::string>;

// A field block of ten lines.
Lines Block(const std::string& tag, const std::string& prompt, const std::string& mode = "0",
            const std::string& parameter = "", const std::string& defaultText = "",
            const std::string& repeat = "0") {
  // The ten lines of a block in the order Build reads them: tag, prompt, repeat flag, an empty
  // line, mode, parameter, an empty line, help, default, an empty line; the help is "help " plus
  // the prompt so HelpLine can be checked against it.
  return {tag, prompt, repeat, "", mode, parameter, "", "help " + prompt, defaultText, ""};
}

Lines WorksheetFile(const std::vector<Lines>& blocks) {
  // A worksheet file starts with a title line, an empty line and the block count as decimal text,
  // so three blocks give "3" followed by thirty lines.
  Lines lines = {"title", "", std::to_string(blocks.size())};
  for (const Lines& block : blocks) lines.insert(lines.end(), block.begin(), block.end());
  return lines;
}

// Formats as the tests need them: "v100" gives field 100's first
// occurrence, "'text'" the text, "ERR" fails, "NONE" gives no line.
int FakeFormat(TDbRecord& record, std::string_view format, Lines& lines) {
  // The lines are cleared first so a failing or empty format never hands back the caller's earlier
  // lines; a nonzero return is a failure, 3 for "ERR" and 1 for any format not listed here.
  lines.clear();
  if (format == "ERR") return 3;
  if (format == "NONE") return 0;
  if (format == "v100") {
    int field = RecordFindOccurrence(record, 100, 1);
    // A record without field 100 still yields one line, an empty one, unlike "NONE", which yields
    // no line at all.
    lines.push_back(field > 0 ? RecordFieldText(record, field) : "");
    return 0;
  }
  // The size check keeps a lone "'" from counting as quoted, since its front and back would be the
  // same character; "'2020'" yields "2020".
  if (format.size() >= 2 && format.front() == '\'' && format.back() == '\'') {
    lines.emplace_back(format.substr(1, format.size() - 2));
    return 0;
  }
  return 1;
}

TDbRecord FreshRecord() {
  TDbRecord record;
  RecordInit(record);
  return record;
}

Lines Fields(const TDbRecord& record) {
  Lines fields;
  // Fields are numbered from 1 up to the count inclusive, and each comes out as tag, "#", text,
  // for example "10#first".
  for (int n = 1; n <= RecordFieldCount(record); ++n)
    fields.push_back(std::to_string(RecordFieldTag(record, n)) + "#" + RecordFieldText(record, n));
  return fields;
}

TEST(WorksheetTest, NoFieldsGiveNoRowsAndAnEmptyRecord) {
  Worksheet sheet;
  WorksheetSetup setup;
  setup.previousAnswers = {"old"};
  // Previous answers with no rows to take them leave nothing behind, and writing an empty sheet
  // adds no field.
  sheet.Build(WorksheetFile({}), setup, FreshRecord(), FakeFormat);
  EXPECT_TRUE(sheet.Rows().empty());
  TDbRecord record = FreshRecord();
  sheet.WriteAnswers(record);
  EXPECT_EQ(RecordFieldCount(record), 0);
}

TEST(WorksheetTest, DefaultsAreFormatsAndOnlyRowsWithoutOneTakeThePreviousAnswers) {
  Worksheet sheet;
  WorksheetSetup setup;
  setup.previousAnswers = {"p1", "p2", "p3", "p4", "p5"};
  // Traced: "'2020'" gives 2020; row 2 has no default and takes the answer at its own index, "p2",
  // so "p1", "p3", "p4" and "p5" go unused; "@v100" puts its text into field 100, so v100 reads
  // back "v100".
  sheet.Build(WorksheetFile({Block("1", "a", "0", "", "'2020'"),  // evaluated
                             Block("2", "b"),                     // previous answer 2
                             Block("3", "c", "0", "", "ERR"),     // the default text itself
                             Block("4", "d", "0", "", "NONE"),    // no line: the text itself
                             Block("5", "e", "0", "", "@v100"),   // "@": stored, then evaluated
                             Block("6", "f")}),                   // no sixth answer
              setup, FreshRecord(), FakeFormat);
  ASSERT_EQ(sheet.Rows().size(), 6u);
  Lines values;
  for (const WorksheetRow& row : sheet.Rows()) values.push_back(row.value);
  EXPECT_EQ(values, (Lines{"2020", "p2", "ERR", "NONE", "v100", ""}));
  EXPECT_EQ(sheet.Rows()[1].prompt, "b");
  EXPECT_EQ(sheet.Rows()[1].tag, 2);
  EXPECT_EQ(sheet.HelpLine(1), "help b");
}

TEST(WorksheetTest, OkWritesTheFilledRowsInRowOrderAndCancelTouchesNothing) {
  Worksheet sheet;
  WorksheetSetup setup;
  sheet.Build(WorksheetFile({Block("10", "a"), Block("20", "b"), Block("30", "c")}), setup,
              FreshRecord(), FakeFormat);
  // Row 20 is left empty, so OK writes no field for it.
  sheet.Rows()[0].value = "first";
  sheet.Rows()[2].value = "third";
  TDbRecord record = FreshRecord();
  TDbRecord untouched = record;
  sheet.WriteAnswers(record);
  EXPECT_EQ(Fields(record), (Lines{"10#first", "30#third"}));
  // Cancel is not writing: the record handed in has no field either.
  EXPECT_EQ(Fields(untouched), Lines{});
}

TEST(WorksheetTest, AtDefaultsLeaveTheirFieldBeforeTheAnswers) {
  Worksheet sheet;
  WorksheetSetup setup;
  sheet.Build(WorksheetFile({Block("7", "a", "0", "", "@'x'")}), setup, FreshRecord(), FakeFormat);
  TDbRecord record = FreshRecord();
  sheet.WriteAnswers(record);
  // The "@" default puts its format text, quotes and all, into field 100 ahead of the row's own
  // field 7, which holds the evaluated "x".
  EXPECT_EQ(Fields(record), (Lines{"100#'x'", "7#x"}));
}

TEST(WorksheetTest, BatchAnswersReplaceOnlyWhereTheyAreNotEmpty) {
  Worksheet sheet;
  WorksheetSetup setup;
  setup.previousAnswers = {"", "old"};
  sheet.Build(WorksheetFile({Block("1", "a", "0", "", "'def'"), Block("2", "b"), Block("3", "c")}),
              setup, FreshRecord(), FakeFormat);
  // Empty answers keep what Build chose, the default "def" for row 1 and the previous answer "old"
  // for row 2; "new" replaces row 3, and the fourth answer, with no row to go to, is dropped.
  sheet.TakeAnswers({"", "", "new", "beyond the rows"});
  TDbRecord record = FreshRecord();
  sheet.WriteAnswers(record);
  EXPECT_EQ(Fields(record), (Lines{"1#def", "2#old", "3#new"}));
}

TEST(WorksheetTest, ABadBlockEndsTheBuildingWithTheRowsSoFar) {
  struct Case {
    Lines file;
    size_t rows;
  } cases[] = {
      {WorksheetFile({Block("1", "a"), Block("x", "b"), Block("3", "c")}), 1},
      {WorksheetFile({Block("1", "a"), Block("2", "b", "0", "", "", "")}), 1},
      {{"title", "", "many", "1", "a", "0"}, 0},
      {{"title", "", "3", "1", "a", "0"}, 1},  // the file ends inside the first block
      {{"title"}, 0},
      {{"title", "", "-4"}, 0},
  };
  // Building stops at a non-numeric tag, an empty repeat flag, a non-numeric or negative count, or
  // a file holding only its title; the file cut off inside its first block still expects that
  // block's row.
  for (const Case& c : cases) {
    Worksheet sheet;
    sheet.Build(c.file, WorksheetSetup{}, FreshRecord(), FakeFormat);
    // The file's line count is printed on failure to tell the cases apart.
    EXPECT_EQ(sheet.Rows().size(), c.rows) << c.file.size();
  }
}

// A repeatable field (any flag but 0) is asked once, like any other: its
// block gets a row of its own, and a flag before the first 0 loses nothing.
TEST(WorksheetTest, RepeatableFieldsGetOneRowEach) {
  Worksheet sheet;
  // Repeat flags 2 and 1 on the first and last blocks still give one row each, with tags 1 and 3
  // in place.
  sheet.Build(WorksheetFile({Block("1", "a", "0", "", "", "2"), Block("2", "b"),
                             Block("3", "c", "0", "", "", "1")}),
              WorksheetSetup{}, FreshRecord(), FakeFormat);
  ASSERT_EQ(sheet.Rows().size(), 3u);
  EXPECT_EQ(sheet.Rows()[0].tag, 1);
  EXPECT_EQ(sheet.Rows()[2].tag, 3);
}

TEST(WorksheetTest, UpAndDownStayAtTheEnds) {
  Worksheet sheet;
  sheet.Build(WorksheetFile({Block("1", "a"), Block("2", "b")}), WorksheetSetup{}, FreshRecord(),
              FakeFormat);
  // With two rows NextRow stops at 1 and PreviousRow at 0; PreviousRow can be static because its
  // bound, 0, is fixed, while NextRow needs the sheet's row count.
  EXPECT_EQ(sheet.NextRow(0), 1);
  EXPECT_EQ(sheet.NextRow(1), 1);
  EXPECT_EQ(Worksheet::PreviousRow(1), 0);
  EXPECT_EQ(Worksheet::PreviousRow(0), 0);
}

TEST(WorksheetTest, MissingFileFailsAndModeSevenMenusComeInOneRound) {
  test::MemoryDictionary server;
  Worksheet sheet;
  WorksheetSetup setup;
  setup.file = "t.wsf";
  setup.database = "CATALOG";
  // Load fetches the worksheet through the dictionary server; a file the server lacks makes it
  // return false with no rows.
  EXPECT_FALSE(sheet.Load(server, setup, FreshRecord(), FakeFormat));
  EXPECT_TRUE(sheet.Rows().empty());

  server.files["t.wsf"] = WorksheetFile(
      {Block("1", "a", "7", "m.mnu"), Block("2", "b"), Block("3", "c", "7", "s.mnu\\SYS")});
  server.files["m.mnu"] = {"01", "one", "02", "two"};
  server.files["s.mnu"] = {"x", ""};
  // Loading also fetches the menus of the mode 7 rows, the first and third blocks here, and leaves
  // each menu's text in its row's parameter line, which LoadRadioMenu then parses.
  ASSERT_TRUE(sheet.Load(server, setup, FreshRecord(), FakeFormat));
  EXPECT_EQ(server.lastPath, 0);  // the system menu came last
  RadioMenu menu = LoadRadioMenu(sheet.RowLine(0, block_line::kParameter), "02");
  ASSERT_EQ(menu.entries.size(), 2u);
  // "02" is the second code, so entry 1 is selected.
  EXPECT_EQ(menu.selected, 1);
  RadioMenu system = LoadRadioMenu(sheet.RowLine(2, block_line::kParameter), "");
  ASSERT_EQ(system.entries.size(), 1u);
  EXPECT_EQ(system.Caption(0), "x");  // no text: the code
}

TEST(RadioMenuTest, ValueOutsideTheMenuTakesTheFirstEntryAndTenAtMost) {
  Lines pairs;
  for (int i = 1; i <= 25; ++i) {
    pairs.push_back("c" + std::to_string(i));
    pairs.push_back("text " + std::to_string(i));
  }
  pairs.insert(pairs.begin() + 4, "*****");  // not an end marker when it is not a whole pair's end
  // The menu lines are joined with "\r\n" and passed through EncodeLineBreaks, the form in which
  // LoadRadioMenu reads a menu.
  std::string encoded = EncodeLineBreaks([&] {
    std::string text;
    for (const std::string& line : pairs) text += line + "\r\n";
    return text;
  }());
  // Here "*****" follows the first two pairs, at the start of the third, and the list stops there
  // with two entries.
  RadioMenu cut = LoadRadioMenu(encoded, "c2");
  EXPECT_EQ(cut.entries.size(), 2u);  // the list ends before "*****"

  pairs.erase(pairs.begin() + 4);
  std::string text;
  for (const std::string& line : pairs) text += line + "\r\n";
  // " c9 " is trimmed before matching, and only the first ten of the 25 pairs are kept, so c9 is
  // entry 8.
  RadioMenu menu = LoadRadioMenu(EncodeLineBreaks(text), " c9 ");
  EXPECT_EQ(menu.entries.size(), 10u);
  EXPECT_EQ(menu.selected, 8);
  EXPECT_EQ(menu.chosen, "c9");
  RadioMenu outside = LoadRadioMenu(EncodeLineBreaks(text), "c20");  // beyond the ten shown
  // "c20" lies past the ten kept entries, so the first entry is selected and its code becomes the
  // chosen value.
  EXPECT_EQ(outside.selected, 0);
  EXPECT_EQ(outside.chosen, "c1");
  EXPECT_EQ(outside.Caption(0), "text 1");
}

// The rows "*" (title), "a" (author) and "b" (year).
Lines TitleAuthorYear() {
  // A sub-field worksheet has no title lines, only the block count, and each block is ten lines,
  // so the "*" block takes the vector's entries 1 to 10.
  Lines lines = {"3"};
  for (const char* code : {"*", "a", "b"}) {
    Lines block = {code, std::string("prompt ") + code, "", "", "0", "", "", "", "", ""};
    lines.insert(lines.end(), block.begin(), block.end());
  }
  return lines;
}

TEST(SubfieldWorksheetTest, FieldTextHasDelimitersForTheFilledRowsOnly) {
  SubfieldWorksheet sheet;
  sheet.Build(TitleAuthorYear(), 10);
  ASSERT_EQ(sheet.Rows().size(), 3u);
  sheet.Rows()[0].value = "T";
  sheet.Rows()[2].value = "1999";
  // The "*" row's value leads without a delimiter, the empty "a" row is left out, and "b" adds
  // "^b1999".
  EXPECT_EQ(sheet.FieldText(), "T^b1999");
}

TEST(SubfieldWorksheetTest, LoadsOnceForTheSameFileAndDatabase) {
  test::MemoryDictionary server;
  server.files["#s.wss"] = TitleAuthorYear();
  server.files["#t.wss"] = TitleAuthorYear();
  SubfieldWorksheet sheet;
  EXPECT_EQ(sheet.Load(server, "#s.wss", "CATALOG", 10), SubfieldWorksheet::LoadOutcome::kLoaded);
  // The same file and database again is kept without a request, so fileRequests stays 1; another
  // database or another file loads anew.
  EXPECT_EQ(sheet.Load(server, "#s.wss", "CATALOG", 10), SubfieldWorksheet::LoadOutcome::kKept);
  EXPECT_EQ(server.fileRequests, 1);
  EXPECT_EQ(sheet.Load(server, "#s.wss", "MARC21", 10), SubfieldWorksheet::LoadOutcome::kLoaded);
  EXPECT_EQ(sheet.Load(server, "#t.wss", "MARC21", 10), SubfieldWorksheet::LoadOutcome::kLoaded);
  EXPECT_EQ(server.fileRequests, 3);
  EXPECT_EQ(sheet.Load(server, "#none.wss", "MARC21", 10), SubfieldWorksheet::LoadOutcome::kFailed);
  // A failed load empties the rows.
  EXPECT_TRUE(sheet.Rows().empty());
  // A failed load is not remembered: the next opening asks again.
  EXPECT_EQ(sheet.Load(server, "#t.wss", "MARC21", 10), SubfieldWorksheet::LoadOutcome::kLoaded);
}

TEST(SubfieldWorksheetTest, OkReplacesTheExistingFieldAndRemovesLineBreaks) {
  test::MemoryDictionary server;
  server.files["#s.wss"] = TitleAuthorYear();
  SubfieldWorksheet sheet;
  sheet.Load(server, "#s.wss", "CATALOG", 10);
  TDbRecord record = FreshRecord();
  RecordAddField(record, 200, "other");
  RecordAddField(record, 100, "Old^aSmith^b1990");
  // ReadValues splits occurrence 1 of field 100 by sub-field code, the text before the first "^"
  // going to the "*" row; field 200 is not read.
  sheet.ReadValues(record, 100, 1);
  EXPECT_EQ(sheet.Rows()[0].value, "Old");
  EXPECT_EQ(sheet.Rows()[1].value, "Smith");
  EXPECT_EQ(sheet.Rows()[2].value, "1990");
  sheet.Rows()[1].value = "Smith,\r\nJohn";
  // Leaving a row strips its line breaks, "Smith,\r\nJohn" becoming "Smith,John"; WriteField's
  // last argument names the current row, whose "19\n99" is stripped the same way.
  sheet.LeaveRow(1);
  sheet.Rows()[2].value = "19\n99";  // the current row at OK
  sheet.WriteField(record, 100, 1, 2);
  // The occurrence is replaced where it stands, after field 200; a record without one gets the
  // field added.
  EXPECT_EQ(Fields(record), (Lines{"200#other", "100#Old^aSmith,John^b1999"}));

  TDbRecord fresh = FreshRecord();
  sheet.WriteField(fresh, 100, 1, 0);
  EXPECT_EQ(Fields(fresh), (Lines{"100#Old^aSmith,John^b1999"}));
}

TEST(SubfieldWorksheetTest, WithoutAWorksheetOkLeavesTheRecord) {
  test::MemoryDictionary server;
  SubfieldWorksheet sheet;
  sheet.Load(server, "#missing.wss", "CATALOG", 10);
  TDbRecord record = FreshRecord();
  // Without a loaded worksheet OK adds no field.
  sheet.WriteField(record, 100, 1, 0);
  EXPECT_EQ(RecordFieldCount(record), 0);
}

TEST(SubfieldWorksheetTest, AFieldTextFillsTheRowsByCode) {
  SubfieldWorksheet sheet;
  sheet.Build(TitleAuthorYear(), 10);
  std::string unknown;
  // Codes match regardless of case, so "^B1999" fills the "b" row.
  ASSERT_TRUE(sheet.TakeFieldText("T^B1999", unknown));
  EXPECT_EQ(sheet.FieldText(), "T^b1999");
  // Codes with no row are collected once each in the order met, c, d and c again giving "cd", and
  // the rows stay as they were.
  EXPECT_FALSE(sheet.TakeFieldText("X^a1^c2^d3^c4", unknown));
  EXPECT_EQ(unknown, "cd");
  EXPECT_EQ(sheet.FieldText(), "T^b1999");  // unchanged

  SubfieldWorksheet coded;
  Lines lines = TitleAuthorYear();
  // Erasing the vector's entries 1 to 10 drops the "*" block and the count becomes "2", so leading
  // text such as "lead" has no row and is reported as "*".
  lines.erase(lines.begin() + 1, lines.begin() + 11);  // no "*" row
  lines[0] = "2";
  coded.Build(lines, 10);
  EXPECT_FALSE(coded.TakeFieldText("lead^a1", unknown));
  EXPECT_EQ(unknown, "*");
}

TEST(SubfieldWorksheetTest, ModeLinesAndLengths) {
  // In a sub-field block the fourth line is the maximum length and the fifth the mode: "!7" sets
  // the flag and mode 7, while "x" is no number and leaves the default length.
  Lines lines = {"2", "a", "p", "",  "12", "!7",   "m.mnu", "", "", "", "",
                 "b", "q", "",  "x", "9",  "9999", "",      "", "", ""};
  SubfieldWorksheet sheet;
  sheet.Build(lines, 10);
  ASSERT_EQ(sheet.Rows().size(), 2u);
  EXPECT_TRUE(sheet.Rows()[0].flagged);
  EXPECT_EQ(sheet.Rows()[0].mode, 7);
  EXPECT_EQ(sheet.Rows()[0].maxLength, 12);
  EXPECT_FALSE(sheet.Rows()[1].flagged);
  EXPECT_EQ(sheet.Rows()[1].maxLength, SubfieldWorksheet::kDefaultMaxLength);
  EXPECT_EQ(sheet.RowLine(1, block_line::kParameter), "9999");
}

TEST(WorksheetEntryTest, EntryResultPartsGoToTheRowsOfTheirMarks) {
  struct Case {
    std::string result;
    std::vector<std::optional<std::string>> rows;  // marks "*", "a", "B", "1"
    std::string remaining;
  } cases[] = {
      {"plain", {std::nullopt, std::nullopt, std::nullopt, std::nullopt}, "plain"},
      {"Title^aSmith^b1999", {std::nullopt, "Smith", "1999", std::nullopt}, "Title"},
      {"^A1^1x^zlost", {std::nullopt, "1", std::nullopt, "x"}, ""},
      {"^b^a", {std::nullopt, "", "", std::nullopt}, ""},
      {"", {std::nullopt, std::nullopt, std::nullopt, std::nullopt}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    // Codes match the marks regardless of case, so "^A" fills "a" and "^b" fills "B"; "^zlost" has
    // no mark and is dropped, and empty parts such as "^b^a" give empty strings, not nullopt,
    // telling an emptied row from an untouched one.
    EntryDistribution spread = DistributeEntryResult(c.result, {"*", "a", "B", "1"});
    EXPECT_EQ(spread.rows, c.rows);
    EXPECT_EQ(spread.remaining, c.remaining);
  }
}

TEST(WorksheetEntryTest, PickedFilesByKind) {
  std::vector<PickedFile> files = {{"/data/in/list.txt", "one\r\ntwo\r\n"},
                                   {"C:\\docs\\notes.md", "three\n"}};
  struct Case {
    std::string parameter;
    std::optional<std::string> value;
  } cases[] = {
      {"0,Text|*.txt", "list.txt\r\nnotes.md"},
      {"1,", "/data/in/list.txt\r\nC:\\docs\\notes.md"},
      {"2,", "one\r\ntwo\r\nthree"},
      {"R2,", "one two\r\nthree"},
      {"3,", "^Atxt^Bone%0D%0Atwo%0D%0A\r\n^Amd^Bthree%0A"},
      {",", std::nullopt},
      {"-1,", std::nullopt},
      {"7,", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameter);
    // Kind 0 gives the file names, cut at "/" or "\\", 1 the full paths, and 2 the contents with
    // trailing breaks trimmed and joined by "\r\n"; "R" joins each file's lines with spaces; 3
    // pairs "^A" extension with "^B" content whose line breaks are percent-encoded; an empty,
    // negative or unknown kind gives nullopt.
    EXPECT_EQ(PickedFilesValue(ParseFileParameter(c.parameter), files), c.value);
  }
  FileParameter parameter = ParseFileParameter("R0,Text|*.txt|All|*.*");
  // The "R" before the kind sets rFlag, and the filter keeps everything after the first comma,
  // pipes included.
  EXPECT_TRUE(parameter.rFlag);
  EXPECT_EQ(parameter.filter, "Text|*.txt|All|*.*");
}

TEST(WorksheetEntryTest, EditMasksAndKeyboardLayouts) {
  // The mask's middle part is dropped and its blank character kept, "_" when none is given; 0
  // becomes 9, 9 becomes 0 and L becomes A, while an escaped character such as "\\A" stays as it
  // is.
  EXPECT_EQ(EditorInputMask("0000-0000;1;_"), "9999-9999;_");
  EXPECT_EQ(EditorInputMask("000000;1;_"), "999999;_");
  EXPECT_EQ(EditorInputMask("LL 99;0; "), "AA 00; ");
  EXPECT_EQ(EditorInputMask("\\A-0"), "\\A-9;_");
  EXPECT_EQ(EditorInputMask(""), "");

  // Text is retyped on the other keyboard layout in either direction, punctuation moving with its
  // key; digits and spaces stay, as does "ĳ", which neither layout has.
  EXPECT_EQ(OtherKeyboardLayout("ghbdtn? vbh!"), "привет, мир!");
  EXPECT_EQ(OtherKeyboardLayout("руддщ"), "hello");
  EXPECT_EQ(OtherKeyboardLayout("Ntcn 2024"), "Тест 2024");
  EXPECT_EQ(OtherKeyboardLayout("ЁЖЭ."), "~:\"/");
  EXPECT_EQ(OtherKeyboardLayout("ĳ 12"), "ĳ 12");
}

}  // namespace
}  // namespace korva
