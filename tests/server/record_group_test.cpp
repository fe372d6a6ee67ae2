// The records of a group, batch by batch, over more records than one batch
// holds: the store is read ahead on a helper thread, and what the caller
// sees must be exactly the sequential reading's: every record once, in
// order, through the second format, and a stop when the caller stops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/record_group.h"
#include "server_harness.h"

namespace korva::server::test {
namespace {

constexpr int kWritten = 700;  // close to three batches

std::string Kind(int i) { return std::string(1, static_cast<char>('a' + i % 3)); }

class RecordGroupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RawClient client(server_.Port());
    ASSERT_EQ(client.Register().at(0), "0");
    for (int i = 0; i < kWritten; ++i) {
      std::vector<std::string> answer =
          client.Send("D", {"TEST", "0", "1", NewRecordLine({{610, "common"}, {900, Kind(i)}})});
      ASSERT_EQ(answer.at(0), "0");
      const std::string& line = answer.at(1);  // "MFN#0"
      written_.push_back(std::stoi(line.substr(0, line.find('#'))));
    }
    db_ = server_.Core().Databases().Open("TEST", worker_.engine);
    ASSERT_NE(db_, nullptr);
  }

  // Every batch's record numbers, batch by batch.
  std::vector<std::vector<int32_t>> Batches(const GroupSpec& spec, int stopAt = 0,
                                            int* code = nullptr) {
    std::vector<std::vector<int32_t>> batches;
    int result = ForEachGroupBatch(*db_, worker_, spec, [&](std::vector<TDbRecord>& records) {
      batches.emplace_back();
      for (const TDbRecord& record : records) batches.back().push_back(RecordNumber(record));
      return static_cast<int>(batches.size()) == stopAt ? 77 : 0;
    });
    if (code) *code = result;
    return batches;
  }

  static std::vector<int32_t> Joined(const std::vector<std::vector<int32_t>>& batches) {
    std::vector<int32_t> all;
    for (const auto& batch : batches) all.insert(all.end(), batch.begin(), batch.end());
    return all;
  }

  DataCopy data_;
  ServerThread server_{data_.Path()};
  WorkerContext worker_{server_.Core().Data(), &server_.Core().Databases()};
  Database* db_ = nullptr;
  std::vector<int32_t> written_;
};

TEST_F(RecordGroupTest, EveryRecordOnceInOrderBatchByBatch) {
  const int32_t last = db_->Store().MaxMfn();
  std::vector<int32_t> all;
  for (int32_t mfn = 1; mfn <= last; ++mfn) all.push_back(mfn);

  std::vector<std::vector<int32_t>> byRange = Batches(GroupSpec{});
  EXPECT_GE(byRange.size(), 3u);
  for (const auto& batch : byRange) EXPECT_LE(batch.size(), 256u);
  EXPECT_EQ(Joined(byRange), all);

  GroupSpec bySearch;
  bySearch.expression = "K=COMMON";
  EXPECT_EQ(Joined(Batches(bySearch)), written_);

  GroupSpec bounded;
  bounded.low = written_[10];
  bounded.high = written_[600];
  EXPECT_EQ(Joined(Batches(bounded)),
            std::vector<int32_t>(written_.begin() + 10, written_.begin() + 601));
}

TEST_F(RecordGroupTest, TheSecondFormatChoosesAndTheCallerStops) {
  GroupSpec chosen;
  chosen.expression = "K=COMMON";
  chosen.sequentialFormat = "if v900='b' then '1' fi";
  std::vector<int32_t> expected;
  for (int i = 0; i < kWritten; ++i)
    if (Kind(i) == "b") expected.push_back(written_[static_cast<size_t>(i)]);
  EXPECT_EQ(Joined(Batches(chosen)), expected);

  // The caller's code ends the walk at once, the reading ahead with it.
  int code = 0;
  std::vector<std::vector<int32_t>> seen = Batches(GroupSpec{}, 2, &code);
  EXPECT_EQ(code, 77);
  EXPECT_EQ(seen.size(), 2u);
}

}  // namespace
}  // namespace korva::server::test
