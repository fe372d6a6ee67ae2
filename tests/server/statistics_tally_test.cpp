// Statistics read a tag's values straight from the fields; these tests hold
// that reading to what the format engine writes for the same element, on
// fields chosen where the two could part.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format/engine.h"
#include "format/record.h"
#include "server/statistics_tally.h"

namespace korva::server {
namespace {

using namespace std::string_literals;

TDbRecord MakeRecord(const std::vector<std::pair<int, std::string>>& fields) {
  TDbRecord record;
  RecordInit(record);
  for (const auto& [tag, text] : fields) RecordAddField(record, tag, text);
  return record;
}

// The records every element is counted over, one after the other.
std::vector<TDbRecord> TrickyRecords() {
  return {
      MakeRecord({{700, "^aSmith^bJohn"}, {701, "^aBrown"}, {101, "rus"}}),
      // Code case, a repeated code (the first counts), no code at all, empty parts.
      MakeRecord({{700, "^ASmith"},
                  {700, "^aFirst^aSecond"},
                  {700, "^bOnly b"},
                  {700, ""},
                  {700, "^a"},
                  {700, "^"},
                  {700, "plain text"}}),
      // Blanks around, line breaks inside, a value longer than the cut.
      MakeRecord({{700, "^a  padded  ^b x"},
                  {700, "^aone\rtwo\r\nthree\n"},
                  {700, "^aRather long author name"},
                  {101, " eng "}}),
      // Cyrillic in UTF-8 and in Windows-1251 bytes.
      MakeRecord(
          {{700, "^aИванов^bИ. И."}, {700, "^a\xC8\xE2\xE0\xED\xEE\xE2"}, {101, "\xF0\xF3\xF1"}}),
      // Markup the engine converts when the output is a document.
      MakeRecord({{700, "{\\rtf1 [[b]]bold[[/b]]}"}, {700, "^a[[i]]x[[/i]]"}}),
      // The engine's output ends at a NUL byte: later occurrences go unseen.
      MakeRecord({{700, "^aab\0cd"s}, {700, "^aAfter the NUL"}, {101, "ge\0r"s}}),
      // Tags the elements do not name, and a record without any field.
      MakeRecord({{7000, "^aSeven thousand"}, {70, "^aSeventy"}}),
      MakeRecord({}),
  };
}

// Every value with its count, in order of first appearance.
std::vector<std::pair<std::string, size_t>> CountAll(FormatEngine& engine,
                                                     const std::string& element, int cut,
                                                     bool useEngine, bool* readsFields = nullptr) {
  ElementCounter counter(engine, "DB", element, cut, useEngine);
  if (readsFields) *readsFields = counter.ReadsFields();
  Tally tally;
  std::vector<TDbRecord> records = TrickyRecords();
  for (TDbRecord& record : records) EXPECT_EQ(counter.Count(record, tally), 0) << element;
  size_t sum = 0;
  for (const auto& value : tally.values) sum += value.second;
  EXPECT_EQ(sum, tally.counted) << element;
  return tally.values;
}

TEST(StatisticsTally, FieldsReadDirectlyCountAsTheEngineDoes) {
  struct Case {
    const char* element;
    int cut;
    bool readsFields;
  };
  const Case cases[] = {
      {"700^a", 10, true},   {"700^A", 0, true},   {"700", 10, true},
      {"700^b", 3, true},    {"101", 10, true},    {"701^a", 1, true},
      {"07000^a", 10, true}, {"700^*", 10, false}, {"v700^a", 10, false},
  };
  FormatEngine engine;
  for (const Case& c : cases) {
    bool direct = false;
    auto read = CountAll(engine, c.element, c.cut, false, &direct);
    auto run = CountAll(engine, c.element, c.cut, true);
    EXPECT_EQ(direct, c.readsFields) << c.element;
    EXPECT_EQ(read, run) << c.element;
    EXPECT_FALSE(run.empty()) << c.element;
  }
}

TEST(StatisticsTally, ValuesOfOneRecord) {
  FormatEngine engine;
  ElementCounter counter(engine, "DB", "700^a", 3);
  Tally tally;
  TDbRecord record =
      MakeRecord({{700, "^aИванов"}, {700, "^a  Smith"}, {700, "^bnone"}, {700, "^aИв"}});
  ASSERT_EQ(counter.Count(record, tally), 0);
  using Values = std::vector<std::pair<std::string, size_t>>;
  EXPECT_EQ(tally.values, (Values{{"Ива", 1}, {"Smi", 1}, {"Ив", 1}}));
  EXPECT_EQ(tally.counted, 3u);
}

// A repeat group stops with an error past its limit; so does the count.
TEST(StatisticsTally, ARecordPastTheRepeatLimitFailsAsInTheEngine) {
  std::vector<std::pair<int, std::string>> fields(5001, {700, "^aSame"});
  FormatEngine engine;
  for (bool useEngine : {false, true}) {
    TDbRecord record = MakeRecord(fields);
    ElementCounter counter(engine, "DB", "700^a", 10, useEngine);
    Tally tally;
    EXPECT_EQ(counter.Count(record, tally), kErrTooManyRepeats) << useEngine;
  }
}

}  // namespace
}  // namespace korva::server
