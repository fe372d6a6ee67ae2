// The batch mode's worksheets (--answers, --field) against korva-server on
// the demo data: the same loading, defaults and OK rules as the windows,
// and refusals where a person could not have typed the values.
#include "app/batch_worksheets.h"

#include <gtest/gtest.h>

#include "demo_worksheets.h"

namespace korva {
namespace {

using test::FreshRecord;
using test::Lines;

// Make wraps the fixture's dialog server, format engine and prompts. Its message text is "m"
// followed by the number, so messages can be matched exactly.
class BatchWorksheetsTest : public test::DemoWorksheets {
 protected:
  BatchWorksheets Make(BatchAnswers answers) {
    return BatchWorksheets(
        dialogServer_, formats_.Engine(), prompts, [](int n) { return "m" + std::to_string(n); },
        10, std::move(answers));
  }
  WorksheetQuestion Question(const std::string& file, Lines previous = {}) {
    WorksheetQuestion question;
    question.file = file;
    question.database = kDatabase;
    question.previousAnswers = std::move(previous);
    return question;
  }
};

// Rows 1 to 4 store under tags 11 to 14, and only rows with a value become fields. In the first
// case, row 1 takes its default 2024 instead of the previous "p1". In the second case, row 3 has
// neither an answer nor a previous value, so there is no field 13. The two empty answers beyond
// the four rows are accepted.
TEST_F(BatchWorksheetsTest, AnswersFillTheRowsAndOkWritesTheFilledOnesInRowOrder) {
  struct Case {
    const char* name;
    Lines answers;
    Lines previous;
    Lines values;  // every row's value
    Lines fields;  // the record
  } cases[] = {
      // Year has a default (a format), the others take the previous
      // answers; the menu rows keep theirs as they are.
      {"no answers",
       {},
       {"p1", "p2", "c3", "c7"},
       {"2024", "p2", "c3", "c7"},
       {"11#2024", "12#p2", "13#c3", "14#c7"}},
      // An empty line leaves the row to its default or previous answer.
      {"answers and empty lines",
       {"", "Отдел", "", "c10", "", ""},
       {"p1", "p2"},
       {"2024", "Отдел", "", "c10"},
       {"11#2024", "12#Отдел", "14#c10"}},
      {"a menu row's code",
       {"1999", "", "Физика"},
       {},
       {"1999", "", "Физика", ""},
       {"11#1999", "13#Физика"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BatchWorksheets sheets = Make({c.answers, std::nullopt});
    TDbRecord record = FreshRecord();
    Lines values;
    ASSERT_TRUE(sheets.AskWorksheet(Question("rows.wsf", c.previous), record, values));
    EXPECT_EQ(values, c.values);
    EXPECT_EQ(test::Fields(record), c.fields);
  }
  EXPECT_TRUE(prompts.Messages().empty());
}

// Each case starts from field 100 "old" and must leave it untouched. File names ending in ".wss"
// go to the subfield call. "T^aLonger" fails because "Longer" has 6 characters against the row's
// 5.
TEST_F(BatchWorksheetsTest, ValuesNobodyCouldHaveTypedAreRefused) {
  struct Case {
    const char* name;
    std::string file;
    BatchAnswers answers;
    std::string message;
  } cases[] = {
      {"more answers than rows",
       "rows.wsf",
       {Lines{"1", "2", "", "c1", "5"}, std::nullopt},
       "5 answers, but the worksheet rows.wsf has 4 rows"},
      {"a menu row answered outside its menu",
       "rows.wsf",
       {Lines{"", "", "", "c26"}, std::nullopt},
       "line 4 (Code) must be one of: c1, c2, c3, c4, c5, c6, c7, c8, c9, c10"},
      {"answers for a missing worksheet",
       "nosuch.wsf",
       {Lines{"1"}, std::nullopt},
       "the worksheet nosuch.wsf is missing"},
      {"a subfield the worksheet has no row for",
       "title.wss",
       {std::nullopt, "T^b1999^z1"},
       "has no rows for the subfields z"},
      {"a value longer than its row takes",
       "title.wss",
       {std::nullopt, "T^aLonger"},
       "the value of a (Author) is longer than its 5 characters"},
      {"a menu subfield outside its menu",
       "#subj.wss",
       {std::nullopt, "^bАстрономия"},
       "b (Тема) must be one of: История России, Русская литература"},
      {"a field for a missing worksheet",
       "nosuch.wss",
       {std::nullopt, "^aX"},
       "the sub-field worksheet nosuch.wss is missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prompts.ClearLog();
    BatchWorksheets sheets = Make(c.answers);
    TDbRecord record = FreshRecord();
    RecordAddField(record, 100, "old");
    Lines values;
    bool ok = c.file.ends_with(".wss") ? sheets.AskSubfieldWorksheet(Question(c.file), record)
                                       : sheets.AskWorksheet(Question(c.file), record, values);
    EXPECT_FALSE(ok);
    EXPECT_EQ(test::Fields(record), Lines{"100#old"});
    ASSERT_FALSE(prompts.Messages().empty());
    EXPECT_NE(prompts.Messages().back().find(c.message), std::string::npos)
        << prompts.Messages().back();
  }
}

// Without answers, each missing file gives message 313 with the database and the file, yet both
// calls return true and add no field.
TEST_F(BatchWorksheetsTest, MissingWorksheetWithoutValuesWarnsAndGoesOnAsOkWould) {
  BatchWorksheets sheets = Make({});
  TDbRecord record = FreshRecord();
  Lines values;
  EXPECT_TRUE(sheets.AskWorksheet(Question("nosuch.wsf", {"p"}), record, values));
  EXPECT_TRUE(sheets.AskSubfieldWorksheet(Question("nosuch.wss"), record));
  EXPECT_EQ(RecordFieldCount(record), 0);
  EXPECT_EQ(prompts.Messages(),
            (Lines{"m313 - CATALOG - nosuch.wsf", "m313 - CATALOG - nosuch.wss"}));
}

// The subfield code "B" is stored as "b", and the new field 100 goes after the existing field 200.
TEST_F(BatchWorksheetsTest, FieldTextBecomesTheFieldOnceLoadedAndReplacesTheOldOne) {
  BatchWorksheets sheets = Make({std::nullopt, "T^B1999"});
  TDbRecord record = FreshRecord();
  RecordAddField(record, 200, "other");
  ASSERT_TRUE(sheets.AskSubfieldWorksheet(Question("title.wss"), record));
  EXPECT_EQ(test::Fields(record), (Lines{"200#other", "100#T^b1999"}));
  // Asked again: the field is replaced, the file not fetched again.
  ASSERT_TRUE(sheets.AskSubfieldWorksheet(Question("title.wss"), record));
  EXPECT_EQ(test::Fields(record), (Lines{"200#other", "100#T^b1999"}));
  EXPECT_EQ(dialogServer_.Fetches("title.wss"), 1);

  // Line breaks go, as they do from the window's rows.
  BatchWorksheets broken = Make({std::nullopt, "Two\r\nlines^b19\n99"});
  TDbRecord fresh = FreshRecord();
  ASSERT_TRUE(broken.AskSubfieldWorksheet(Question("title.wss"), fresh));
  EXPECT_EQ(test::Fields(fresh), Lines{"100#Twolines^b1999"});
}

// The leading byte order mark is dropped, and both CRLF and LF end a line. The empty line is kept,
// and so is the last line, which has no line end. A missing file makes the read return false.
TEST(AnswersFileTest, LinesInUtf8WithoutTheByteOrderMarkAndLineEnds) {
  QTemporaryDir dir;
  std::string path = dir.path().toStdString() + "/answers.txt";
  std::ofstream(path, std::ios::binary) << "\xEF\xBB\xBF"
                                           "2024\r\n\r\nОтдел\nlast";
  Lines answers;
  ASSERT_TRUE(ReadAnswersFile(path, answers));
  EXPECT_EQ(answers, (Lines{"2024", "", "Отдел", "last"}));
  EXPECT_FALSE(ReadAnswersFile(dir.path().toStdString() + "/nosuch.txt", answers));
}

}  // namespace
}  // namespace korva
