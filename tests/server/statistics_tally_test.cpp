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
      // The same further into longer texts: a NUL, markup, a break and
      // Cyrillic past their first eight bytes.
      MakeRecord({{700, "^aA rather long name\0hidden"s},
                  {700, "^aTwelve chars\r\nand a second line"},
                  {101, "long language text\0x"s}}),
      MakeRecord({{700, "^aLong enough text [[b]]x[[/b]]"}, {700, "^aSmith-Jones Иванов"}}),
      // Several subfields of one field, codes repeated, an empty first one.
      MakeRecord({{210, "^aCity^cPublisher^d1999"},
                  {210, "^d^d2001^cSecond^C third"},
                  {210, "^c  ^aTown^^x"},
                  {210, "no subfields^"}}),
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

// Cutting counts characters, and Windows-1251 bytes become UTF-8, wherever
// in a long value the first non-ASCII byte is.
TEST(StatisticsTally, LongValuesAreCutByCharacters) {
  using Values = std::vector<std::pair<std::string, size_t>>;
  Tally tally;
  CountValues("Smith-Jones \xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD\xD0\xBE\xD0\xB2", 14, tally);
  CountValues("  Long name \xC8\xE2\xE0\xED\xEE\xE2\r\nsecond line of it", 0, tally);
  EXPECT_EQ(tally.values,
            (Values{{"Smith-Jones Ив", 1}, {"Long name Иванов", 1}, {"second line of it", 1}}));
}

// Elements counted together, read from the fields in one walk over each
// record (several of one tag among them), count what each counted alone
// through the engine counts; formats between them split the walks.
TEST(StatisticsTally, ElementsCountedTogetherCountAsEachAlone) {
  const std::vector<StatisticsCounter::Element> elements = {
      {"700^a", 10}, {"700^b", 3},  {"700", 0},      {"101", 10},   {"210^d", 2},
      {"210^c", 0},  {"210^a", 10}, {"210", 10},     {"v700^a", 5}, {"210^C", 10},
      {"700^a", 1},  {"701^a", 10}, {"07000^a", 10}, {"210^x", 10}, {"700^*", 10},
  };
  FormatEngine engine;
  std::vector<TDbRecord> batch = TrickyRecords();
  std::vector<Tally> together(elements.size());
  StatisticsCounter counter(engine, "DB", elements);
  // Two batches: what a run keeps between records starts afresh.
  std::vector<TDbRecord> firstHalf(batch.begin(), batch.begin() + 4);
  std::vector<TDbRecord> secondHalf(batch.begin() + 4, batch.end());
  ASSERT_EQ(counter.CountBatch(firstHalf, together), 0);
  ASSERT_EQ(counter.CountBatch(secondHalf, together), 0);
  for (size_t i = 0; i < elements.size(); ++i) {
    const std::string& element = elements[i].element;
    const auto alone = CountAll(engine, element, elements[i].cut, true);
    EXPECT_EQ(together[i].values, alone) << element;
    size_t sum = 0;
    for (const auto& value : alone) sum += value.second;
    EXPECT_EQ(together[i].counted, sum) << element;
  }
}

// The code of a failing batch is the one counting element by element
// would stop at: the first failing element's, whatever record fails first.
TEST(StatisticsTally, ABatchFailsWithTheFirstFailingElementsCode) {
  std::vector<std::pair<int, std::string>> manyAuthors(5001, {700, "^aSame"});
  manyAuthors.push_back({998, "2"});
  const std::string divide = "f(1/val(v998),0,0)";
  struct Case {
    std::vector<std::string> elements;
    int code;
  };
  const Case cases[] = {
      {{"101", "700^a", divide}, kErrTooManyRepeats},
      {{divide, "101", "700^a"}, kErrDivisionByZero},
      {{"101", divide, "700^a"}, kErrDivisionByZero},
      {{"101", "v998"}, 0},
  };
  FormatEngine engine;
  for (const Case& c : cases) {
    // The repeat limit is passed on the first record, the division fails
    // on the second.
    std::vector<TDbRecord> batch = {MakeRecord(manyAuthors), MakeRecord({{101, "eng"}})};
    std::vector<StatisticsCounter::Element> elements;
    for (const std::string& e : c.elements) elements.push_back({e, 10});
    StatisticsCounter counter(engine, "DB", elements);
    std::vector<Tally> tallies(elements.size());
    EXPECT_EQ(counter.CountBatch(batch, tallies), c.code) << c.elements[0];
  }
}

TEST(StatisticsTally, ManyDistinctValuesKeepTheirCounts) {
  Tally tally;
  // Enough values to grow the table several times, each seen a different
  // number of times, some differing only in their last byte.
  for (int round = 0; round < 3; ++round)
    for (int i = 0; i < 5000; ++i)
      if (i % 3 >= round) tally.Add("value " + std::to_string(i));
  ASSERT_EQ(tally.values.size(), 5000u);
  size_t sum = 0;
  for (size_t i = 0; i < tally.values.size(); ++i) {
    EXPECT_EQ(tally.values[i].first, "value " + std::to_string(i));
    EXPECT_EQ(tally.values[i].second, static_cast<size_t>(i % 3 + 1)) << i;
    sum += tally.values[i].second;
  }
  EXPECT_EQ(tally.counted, sum);
}

// Batches counted apart, every other one into a second tally, and merged:
// the same values, counts and order of first appearance as one tally that
// counted every batch in turn. Values first seen in a later batch of the
// first tally must still come after those of an earlier batch of the second.
TEST(StatisticsTally, TalliesOfBatchesCountedApartMergeIntoOneInOrder) {
  auto valuesOf = [](int batch) {
    std::vector<std::string> values;
    for (int i = 0; i < 40; ++i)
      values.push_back("v" + std::to_string((batch * 7 + i * i) % (12 + batch * 9)));
    return values;
  };
  Tally whole, first, second;
  for (int batch = 0; batch < 6; ++batch) {
    Tally& apart = batch % 2 == 0 ? first : second;
    apart.StartBatch(static_cast<size_t>(batch));
    for (const std::string& value : valuesOf(batch)) {
      whole.Add(value);
      apart.Add(value);
    }
  }
  first.Merge(std::move(second));
  EXPECT_EQ(first.values, whole.values);
  EXPECT_EQ(first.counted, whole.counted);
  // Still a working tally after the merge.
  first.Add("v1");
  first.Add("new");
  whole.Add("v1");
  whole.Add("new");
  EXPECT_EQ(first.values, whole.values);

  Tally empty;
  Tally later;
  later.StartBatch(3);
  later.Add("x");
  empty.Merge(std::move(later));
  EXPECT_EQ(empty.values, (std::vector<std::pair<std::string, size_t>>{{"x", 1}}));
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
