// korvatab's command line read into its fields, and every refusal naming
// what is wrong; whether the window has a display to open on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/display_check.h"

namespace korva {
namespace {

// The fields a command line set, in one line to compare: a field at its
// default is left out.
std::string Fields(const CommandLine& line) {
  // Each part gets a leading space only once text is non-empty, so an untouched CommandLine gives
  // the empty string that the first case expects, and the order of the checks below is the order
  // every expected string is written in.
  std::string text;
  auto add = [&text](const std::string& part) { text += (text.empty() ? "" : " ") + part; };
  if (line.help) add("help");
  if (line.batch) add("batch");
  if (line.statisticsPage) add("statistics-page");
  if (!line.output.empty()) add("output=" + line.output);
  if (!line.list.empty()) add("list=" + line.list);
  if (!line.table.empty()) add("table=" + line.table);
  // A statistics row prints its four parts joined by "|", with the sort index as a number: "--stat
  // 101" shows as "101|||0" because the missing FIRST and SECOND stay empty and the sort index
  // stays 0.
  for (const StatRow& row : line.stats)
    add("stat=" + row.element + "|" + row.first + "|" + row.second + "|" +
        std::to_string(row.sortIndex));
  // Only two group values print anything, so a line with --all shows no group at all, as the
  // "--all" case's expected "batch output=x.rtf" relies on.
  if (line.group == kMarkedRecords) add("marked");
  // The range prints from its two text fields as LOW..HIGH, so "--range 10-20" reads
  // "range=10..20", and the largest accepted bound, 2147483647, comes through unchanged.
  if (line.group == kNumberRange) add("range=" + line.rangeLow + ".." + line.rangeHigh);
  // search is a flag of its own, separate from the expression text it guards.
  if (line.search) add("search=" + line.searchExpression);
  // answersFile and field are tested for presence and then dereferenced, so these two options are
  // present or absent rather than merely empty.
  if (line.answersFile) add("answers=" + *line.answersFile);
  if (line.field) add("field=" + *line.field);
  if (!line.passwordFile.empty()) add("password-file=" + line.passwordFile);
  if (!line.config.empty()) add("config=" + line.config);
  return text;
}

// Every case here must be accepted: a refusal stops the test with its message, and on success the
// error text has to stay empty.
TEST(CommandLine, EachOptionSetsItsField) {
  struct Case {
    std::vector<std::string> args;
    std::string fields;
  } cases[] = {
      {{}, ""},
      {{"run.ini"}, "config=run.ini"},
      {{"--statistics", "run.ini"}, "statistics-page config=run.ini"},
      {{"--batch", "--output", "x.rtf", "--list", "brief", "run.ini"},
       "batch output=x.rtf list=brief config=run.ini"},
      // Options after the configuration file are options still.
      {{"run.ini", "--batch", "--output", "x"}, "batch output=x config=run.ini"},
      {{"--batch", "--output", "t.xlsx", "--table", "INV", "--answers", "a.txt", "--field",
        "^a2023"},
       "batch output=t.xlsx table=INV answers=a.txt field=^a2023"},
      {{"--batch", "--output", "s.csv", "--stat", "700^a,10,20,1", "--stat", "101", "--stat",
        "675^a,,5"},
       "batch output=s.csv stat=700^a|10|20|1 stat=101|||0 stat=675^a||5|0"},
      {{"--batch", "--output", "x.rtf", "--all"}, "batch output=x.rtf"},
      {{"--batch", "--output", "x.rtf", "--marked"}, "batch output=x.rtf marked"},
      {{"--batch", "--output", "x.rtf", "--range", "10-20"}, "batch output=x.rtf range=10..20"},
      {{"--batch", "--output", "x.rtf", "--range", "7-7"}, "batch output=x.rtf range=7..7"},
      {{"--batch", "--output", "x.rtf", "--range", "1-2147483647"},
       "batch output=x.rtf range=1..2147483647"},
      {{"--batch", "--output", "x.rtf", "--search", "T=a$ + T=b$"},
       "batch output=x.rtf search=T=a$ + T=b$"},
      // A value may begin with "-" when it is no option of ours.
      {{"--batch", "--output", "-x.rtf", "--field", "-^aA"}, "batch output=-x.rtf field=-^aA"},
      {{"--batch", "--output", "x.rtf", "--password-file", "/home/l/.pw"},
       "batch output=x.rtf password-file=/home/l/.pw"},
      // --help wins over whatever else the line holds, a fault included.
      {{"--help"}, "help"},
      {{"-h"}, "help"},
      {{"--batch", "--bogus", "--help"}, "help"},
      {{"--batch", "--range", "9-3", "-h"}, "help"},
  };
  // The arguments joined with spaces label each case in a failure report; the trailing space is
  // only part of that label.
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string& arg : c.args) joined += arg + " ";
    SCOPED_TRACE(joined);
    CommandLine line;
    std::string error;
    // ASSERT rather than EXPECT, because Fields on a refused line would only add a second,
    // misleading failure.
    ASSERT_TRUE(ParseCommandLine(c.args, line, error)) << error;
    EXPECT_EQ(Fields(line), c.fields);
    EXPECT_EQ(error, "");
  }
}

// Each refusal says what is wrong and names the option, so that a user
// need not compare the line with the usage word by word.
TEST(CommandLine, ARefusalNamesTheOptionAndWhatIsWrong) {
  // Each case pairs a refused line with the start of the message it must produce; several give
  // only a prefix, such as "--stat 101,10,20,4: a", which pins the option and its value but not
  // the rest of the wording.
  struct Case {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"--bogus"}, "--bogus: there is no such option"},
      {{"--batch", "--output", "x.rtf", "-x"}, "-x: there is no such option"},
      {{"a.ini", "b.ini"}, "b.ini: a second configuration file after a.ini; a run reads one"},
      {{"--batch", "--output"}, "--output needs a value: --output FILE"},
      {{"--batch", "--output", "--list", "brief"}, "--output needs a value: --output FILE"},
      {{"--batch", "--output", "x.rtf", "--stat"}, "--stat needs a value: --stat DEFINITION"},
      {{"--batch", "--output", "x.rtf", "--range", "--all"},
       "--range needs a value: --range LOW-HIGH"},
      {{"--batch", "--output", "x.rtf", "--search"}, "--search needs a value: --search EXPR"},
      {{"--batch", "--output", "x.rtf", "--list"}, "--list needs a value: --list NAME"},
      {{"--batch", "--output", "x.rtf", "--table"}, "--table needs a value: --table NAME"},
      {{"--batch", "--output", "x.rtf", "--answers"}, "--answers needs a value: --answers FILE"},
      {{"--batch", "--output", "x.rtf", "--field"}, "--field needs a value: --field TEXT"},
      {{"--batch", "--output", "x.rtf", "--password-file"},
       "--password-file needs a value: --password-file FILE"},
      // The first fault is the one named.
      {{"--one", "--two"}, "--one: there is no such option"},
      // Ranges the run would refuse after the log-in.
      {{"--batch", "--output", "x.rtf", "--range", "9-3"},
       "--range 9-3: LOW is above HIGH; did you mean 3-9?"},
      {{"--batch", "--output", "x.rtf", "--range", "0-5"},
       "--range 0-5: records are numbered from 1; LOW must be at least 1"},
      {{"--batch", "--output", "x.rtf", "--range", "1-2147483648"},
       "--range 1-2147483648: a record number is at most 2147483647"},
      {{"--batch", "--output", "x.rtf", "--range", "10"},
       "--range 10: a range is LOW-HIGH, two record numbers such as 10-20"},
      {{"--batch", "--output", "x.rtf", "--range", "a-b"}, "--range a-b: a range is LOW-HIGH"},
      {{"--batch", "--output", "x.rtf", "--range", "-5"}, "--range -5: a range is LOW-HIGH"},
      {{"--batch", "--output", "x.rtf", "--range", "5-"}, "--range 5-: a range is LOW-HIGH"},
      {{"--batch", "--output", "x.rtf", "--range", "1-2-3"}, "--range 1-2-3: a range is LOW-HIGH"},
      {{"--batch", "--output", "x.rtf", "--range", " 1-5"}, "--range  1-5: a range is LOW-HIGH"},
      {{"--batch", "--output", "x.rtf", "--all", "--marked"},
       "--all and --marked: a run takes one group of records"},
      {{"--batch", "--output", "x.rtf", "--range", "1-5", "--search", "T=a$"},
       "--range and --search: a run takes one group of records"},
      {{"--batch", "--output", "x.rtf", "--search", ""}, "--search: the expression is empty"},
      {{"--batch", "--output", "x.rtf", "--answers", "a", "--answers", "b"},
       "--answers is given twice; a run takes one"},
      {{"--batch", "--output", "x.rtf", "--field", "^a1", "--field", "^a2"},
       "--field is given twice; a run takes one"},
      {{"--batch", "--output", "x.rtf", "--stat", "101,ten"},
       "--stat 101,ten: a definition is ELEMENT[,FIRST[,SECOND[,SORT]]]"},
      {{"--batch", "--output", "x.rtf", "--stat", "101,10,20,4"}, "--stat 101,10,20,4: a"},
      {{"--batch", "--output", "x.rtf", "--stat", "101,1,2,3,4"}, "--stat 101,1,2,3,4: a"},
      {{"--batch", "--output", "x.rtf", "--stat", "101 - Язык"}, "--stat 101 - Язык: a"},
      {{"--batch", "--output", "x.rtf", "--stat", "101", "--list", "brief"},
       "--stat and --list: one run makes either statistics or a list"},
      {{"--batch", "--output", "x.rtf", "--table", "INV", "--stat", "101"},
       "--table with --list or --stat: one run makes one output"},
      {{"--batch", "--statistics", "--output", "x.rtf", "--stat", "101"},
       "--statistics chooses the window's page; the batch mode takes statistics with --stat"},
      {{"--batch", "--list", "brief"}, "--batch needs --output FILE"},
      {{"--batch", "--output", "x.txt", "--list", "brief"},
       "--output x.txt: no document format has this extension; use one of .rtf, .pdf, .odt, "
       ".docx, .html (a name"},
      {{"--batch", "--output", "x.xls", "--stat", "101"},
       "--output x.xls: no document format has this extension; use one of .rtf, .pdf, .odt, "
       ".docx, .html, .ods, .xlsx, .csv (a name"},
      {{"--batch", "--output", "x.csv", "--list", "brief"},
       "--output x.csv: a list has no tables to make a spreadsheet of"},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string& arg : c.args) joined += arg + " ";
    SCOPED_TRACE(joined);
    CommandLine line;
    std::string error;
    EXPECT_FALSE(ParseCommandLine(c.args, line, error));
    // rfind starting at position 0 matches only when c.error is a prefix of error, so the expected
    // texts need not spell out the whole message.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
}

// The program reads a refused line a second time, with the desktop's
// translations, into the same fields: the second reading must find the
// same fault, not one of its own ("--answers is given twice").
TEST(CommandLine, ReadingALineAgainGivesTheSameAnswer) {
  // The only fault in this line is the .txt output after --stat; the same CommandLine is reused
  // for both readings, so anything the first reading leaves in it, such as the answers file, must
  // not make the second refuse for a different reason.
  std::vector<std::string> args = {"--batch", "--answers", "a.txt", "--stat",
                                   "101",     "--output",  "x.txt"};
  CommandLine line;
  std::string first, second;
  EXPECT_FALSE(ParseCommandLine(args, line, first));
  EXPECT_FALSE(ParseCommandLine(args, line, second));
  EXPECT_EQ(second, first);
  // The reported fault is the output name, checked as a prefix of the first message.
  EXPECT_EQ(first.rfind("--output x.txt:", 0), 0u) << first;
  // With an accepted extension the line passes twice into the same object, and one --stat must
  // still leave exactly one row rather than one per reading.
  args.back() = "x.rtf";
  ASSERT_TRUE(ParseCommandLine(args, line, first)) << first;
  ASSERT_TRUE(ParseCommandLine(args, line, second)) << second;
  EXPECT_EQ(line.stats.size(), 1u);
}

// Each option must appear in the usage with its placeholder word, checked by substring only, so
// the order and the surrounding wording are free.
TEST(CommandLine, TheUsageShowsEveryOption) {
  std::string usage = UsageText();
  for (const char* option :
       {"--statistics", "--batch", "--output FILE", "--list NAME", "--table NAME",
        "--stat DEFINITION", "--all", "--marked", "--range LOW-HIGH", "--search EXPR",
        "--answers FILE", "--field TEXT", "--password-file FILE", "--help", "config.ini"})
    EXPECT_NE(usage.find(option), std::string::npos) << option;
}

// By these cases a display counts as missing only when DISPLAY and WAYLAND_DISPLAY are both empty
// and every platform entry needs a display server (none given, xcb, wayland, wayland-egl); one
// entry that needs none, such as offscreen, minimal or vnc, with or without ":" options, is
// enough, even when it comes after wayland in a ";" list.
TEST(DisplayCheck, OnlyADisplayServerPlatformWithoutADisplayIsMissingOne) {
  struct Case {
    const char* display;
    const char* wayland;
    const char* platform;
    bool missing;
  } cases[] = {
      {"", "", "", true},
      {":0", "", "", false},
      {"", "wayland-0", "", false},
      {"", "", "xcb", true},
      {"", "", "wayland", true},
      {"", "", "wayland-egl", true},
      {"", "", "wayland;xcb", true},
      {"", "", "offscreen", false},
      {"", "", "minimal", false},
      {"", "", "offscreen:fontengine=freetype", false},
      {"", "", "vnc:size=800x600", false},
      {"", "", "wayland;offscreen", false},
      {":1", "", "xcb", false},
  };
  for (const Case& c : cases) {
    // The three inputs are joined with "|" so that an empty one shows as nothing between bars in
    // the trace.
    SCOPED_TRACE(std::string(c.display) + "|" + c.wayland + "|" + c.platform);
    // The arguments are passed as plain strings, so each case is checked without touching the test
    // process's own environment.
    EXPECT_EQ(DisplayMissing(c.display, c.wayland, c.platform), c.missing);
  }
}

}  // namespace
}  // namespace korva
