// The table output's rules that need no server: the computed table's
// sections, the column values and sums, the expression by dates, the
// description lookup, the gathering key format and the database list.
#include <gtest/gtest.h>

#include "batch/answers_file.h"
#include "batch/computed_table.h"
#include "batch/multi_database_collect.h"
#include "batch/smf_file.h"
#include "batch/table_column_sum.h"
#include "batch/table_dates.h"
#include "batch/table_description.h"
#include "batch/table_run.h"

namespace korva {
namespace {

using Lines = std::vector<std::string>;

TEST(SmfTableTest, SectionsTakeTheirLinesByTheirOwnRules) {
  SmfTable table = ParseSmfTable({
      "before any section",
      "[ROWQRY]",
      "'\"A=1\"'",
      "",
      "[rowfmt]",
      "v1",
      "[fldmode1001]",
      "'01'",
      "[FLDTEXT]",
      "'one'",
      "[FLDSUM]",
      "// a comment",
      "'1'",
      "",
      "/* another */",
      "v2",
      "[UNKNOWN]",
      "v3",
      "[ROWQRY]",
      "'\"B=2\"'",
      "[ALTSUM]",
      "",
      "'v9'",
  });
  EXPECT_EQ(table.rowQueries.lines, (Lines{"'\"A=1\"'", ""}));
  EXPECT_EQ(table.rowFormats.lines, Lines{"v1"});
  EXPECT_TRUE(table.modes.present);
  EXPECT_EQ(table.modeTag, "1001");
  EXPECT_EQ(table.modes.lines, Lines{"'01'"});
  EXPECT_EQ(table.captions.lines, Lines{"'one'"});
  EXPECT_EQ(table.columns.lines, (Lines{"'1'", "v2"}));
  EXPECT_EQ(table.altColumns.lines, Lines{"'v9'"});
}

TEST(SmfTableTest, AbsentSectionsAndTheColumnLimit) {
  Lines lines = {"[FLDSUM]"};
  for (int i = 0; i < 1005; ++i) lines.push_back("'" + std::to_string(i) + "'");
  SmfTable table = ParseSmfTable(lines);
  EXPECT_FALSE(table.captions.present);
  EXPECT_FALSE(table.modes.present);
  EXPECT_FALSE(table.rowQueries.present);
  ASSERT_EQ(table.columns.lines.size(), kMaxTableColumns);
  EXPECT_EQ(table.columns.lines.back(), "'1000'");
}

TEST(ColumnSumTest, ValuesAndSums) {
  struct Case {
    const char* value;
    double number;
  } cases[] = {{"1.5", 1.5}, {"2", 2},   {"-", 0},      {"", 0},     {" 7 ", 7},
               {"3,5", 0},   {"12a", 0}, {"abc", 0},    {"-4", -4},  {"inf", 0},
               {"nan", 0},   {"+2", 2},  {"0.25", .25}, {"1e2", 100}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(ColumnValue(c.value), c.number) << c.value;

  // The answer after its return code: the count line, then one per record.
  ResultList answer = {{"0", 0}, {"", 3}, {"1.5", 10}, {"2", 11}, {"-", 12}};
  EXPECT_DOUBLE_EQ(ColumnSum(answer, 1), 3.5);
  EXPECT_EQ(SumText(ColumnSum(answer, 1)), "3.50");
  // A line without a record adds nothing, however it reads.
  answer.push_back({"100", -1});
  EXPECT_DOUBLE_EQ(ColumnSum(answer, 1), 3.5);
  // Only the first line of a value counts.
  EXPECT_DOUBLE_EQ(ColumnSum({{"4\x1F\x1E"
                               "5",
                               1}},
                             0),
                   4);
  EXPECT_DOUBLE_EQ(ColumnSum({{"0", 1}, {"0.00", 2}}, 0), 0);
  EXPECT_EQ(SumText(1234567.126), "1234567.13");
}

TEST(DatesExpressionTest, MonthsFromTheFromDateLessThoseAfterTheToDate) {
  auto month = [](int y, int m) {
    return "\"DP=" + std::to_string(y) + (m < 10 ? "0" : "") + std::to_string(m) + "$\"";
  };
  std::string march2023;
  for (int m = 3; m <= 12; ++m) march2023 += month(2023, m) + "+";
  EXPECT_EQ(DatesExpression("DP=", "202303", "", 2024), "(" + march2023 + "\"DP=2024$\")");
  EXPECT_EQ(DatesExpression("DP=", "202303  ", "", 2023),
            "(" + march2023.substr(0, march2023.size() - 1) + ")");
  // A whole year, and the months after a to-date taken out.
  EXPECT_EQ(DatesExpression("DP=", "2023", "202311", 2024),
            "(\"DP=2023$\"+\"DP=2024$\")^(" + month(2023, 12) + "+\"DP=2024$\")");
  EXPECT_EQ(DatesExpression("", "202412", "", 2024), "(\"202412$\")");
  EXPECT_EQ(DatesExpression("DP=", "", "", 2024), "");
  EXPECT_EQ(DatesExpression("DP=", "abc", "0", 2024), "");
  // A month out of range gives no month of that year.
  EXPECT_EQ(DatesExpression("DP=", "202313", "", 2024), "(\"DP=2024$\")");
}

TEST(TableDescriptionTest, FirstMatchingNameTakesTheNextFiveLines) {
  Lines lines = {"INV inventory", "4", "",         "",      "", "",       "*****SUBJ", "9",
                 "SUBJ books",    "1", "subj.wsf", "query", "", "header", "LAST",      "3",
                 "last.wsf"};
  TableDescription subj = FindTableDescription(lines, "subj");
  EXPECT_TRUE(subj.described);
  EXPECT_EQ(subj.mode, TableMode::kQuery);
  EXPECT_EQ(subj.worksheet, "subj.wsf");
  EXPECT_EQ(subj.queryFormat, "query");
  EXPECT_EQ(subj.secondFormat, "");
  EXPECT_EQ(subj.headerFormat, "header");
  // Lines missing at the end leave their values empty.
  TableDescription last = FindTableDescription(lines, "Last");
  EXPECT_TRUE(last.described);
  EXPECT_EQ(last.mode, TableMode::kPeriod);
  EXPECT_EQ(last.worksheet, "last.wsf");
  EXPECT_EQ(last.queryFormat, "");
  EXPECT_FALSE(FindTableDescription(lines, "NONE").described);
  EXPECT_EQ(FindTableDescription(lines, "NONE").mode, TableMode::kNone);
  EXPECT_FALSE(FindTableDescription(lines, "INVENTORY").described);
}

// The mode line as the description files write it: a digit, perhaps with
// blanks; anything else is no mode, and the table prints the group as it is.
TEST(TableDescriptionTest, ModeLines) {
  const std::pair<const char*, TableMode> cases[] = {
      {"1", TableMode::kQuery}, {" 2 ", TableMode::kAuthors}, {"3\t", TableMode::kPeriod},
      {"4", TableMode::kGroup}, {"", TableMode::kNone},       {"5", TableMode::kNone},
      {"12", TableMode::kNone}, {"x", TableMode::kNone},
  };
  for (const auto& [line, mode] : cases) EXPECT_EQ(TableModeOf(line), mode) << line;
}

TEST(TableFilesTest, KeyFormatDatabaseListAndAnswersFile) {
  EXPECT_EQ(SrwKeyFormat({"[Databases]", "A", "[KeyOptions]", ";", ";", "v200^a", "x"}), "v200^a");
  EXPECT_EQ(SrwKeyFormat({"[KeyOptions]", ";", ";"}), "");
  EXPECT_EQ(SrwKeyFormat({"v200^a"}), "");
  EXPECT_EQ(DatabaseListNames({"CATALOG", "Catalogue", "MARC21", "MARC", "*****", "", "LOST"}),
            (Lines{"CATALOG", "MARC21"}));
  EXPECT_EQ(WorksheetAnswersFile("/w/", "alldb.wsf"), "/w/alldb.txt");
  EXPECT_EQ(WorksheetAnswersFile("/w/", "plain"), "/w/plain.txt");
  ResultList hits = {{"0", 0}, {"3", 0}, {"\"A=x\"", 1}, {"", 2}, {"\"A=y\"\x1F\x1E\"A=z\"", 3}};
  EXPECT_EQ(JoinedHitTexts(hits, 2), "\"A=x\"+\"A=y\"+\"A=z\"");
  hits.SetText(0, "-300");
  EXPECT_EQ(JoinedHitTexts(hits, 2), "");
}

TEST(TablePrefixTest, WorksheetValueTravelsInTheFormatsEncoding) {
  EXPECT_EQ(GlobalPrefix("991", "^a2023", "!v1"), "&uf('+7W991#^a2023'),");
  // A code-page format gets the value in the code page.
  EXPECT_EQ(GlobalPrefix("1001", "май", "v1"), "&uf('+7W1001#\xEC\xE0\xE9'),");
  int key = std::stoi(NewRunKey());
  EXPECT_GE(key, 0);
  EXPECT_LT(key, 999999);
}

}  // namespace
}  // namespace korva
