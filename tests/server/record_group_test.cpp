// The records of a group, batch by batch, over more records than one batch
// holds: the store is read ahead on a helper thread, and what the caller
// sees must be exactly the sequential reading's: every record once, in
// order, through the second format, and a stop when the caller stops.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "link/line_breaks.h"
#include "server/read_ahead.h"
#include "server/record_group.h"
#include "server_harness.h"

namespace korva::server::test {
namespace {

// Two batches and a part of a third.
constexpr int kWritten = 2 * static_cast<int>(kRecordBatch) + 100;

std::string Kind(int i) {
  return std::string(1, static_cast<char>('a' + i % 3));
}

// A server on each store with the records written through it, and the
// group walked in the server's own core.
class RecordGroupTest : public StoreServerTest {
 protected:
  void SetUp() override {
    StoreServerTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    for (int i = 0; i < kWritten; ++i) {
      std::vector<std::string> answer =
          client_->Send("D", {"TEST", "0", "1", NewRecordLine({{610, "common"}, {900, Kind(i)}})});
      ASSERT_EQ(answer.at(0), "0");
      const std::string& line = answer.at(1);  // "MFN#0"
      written_.push_back(std::stoi(line.substr(0, line.find('#'))));
    }
    worker_ = std::make_unique<WorkerContext>(server_->Core().Data(), &server_->Core().Databases());
    db_ = server_->Core().Databases().Open("TEST", worker_->engine);
    ASSERT_NE(db_, nullptr);
  }

  // Every batch's record numbers, batch by batch.
  std::vector<std::vector<int32_t>> Batches(const GroupSpec& spec, int stopAt = 0,
                                            int* code = nullptr) {
    std::vector<std::vector<int32_t>> batches;
    int result = ForEachGroupBatch(*db_, *worker_, spec, [&](std::vector<TDbRecord>& records) {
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

  std::vector<int32_t> written_;
  std::unique_ptr<WorkerContext> worker_;
  Database* db_ = nullptr;
};

// Writing the records is the slow part, so one test per store walks them
// every way.
TEST_P(RecordGroupTest, EveryRecordOnceInOrderThroughTheSecondFormatUntilTheCallerStops) {
  const int32_t last = db_->Store().MaxMfn();
  std::vector<int32_t> all;
  for (int32_t mfn = 1; mfn <= last; ++mfn) all.push_back(mfn);

  std::vector<std::vector<int32_t>> byRange = Batches(GroupSpec{});
  EXPECT_GE(byRange.size(), 3u);
  for (const auto& batch : byRange) EXPECT_LE(batch.size(), kRecordBatch);
  EXPECT_EQ(Joined(byRange), all);

  GroupSpec bySearch;
  bySearch.expression = "K=COMMON";
  EXPECT_EQ(Joined(Batches(bySearch)), written_);

  GroupSpec bounded;
  bounded.low = written_[10];
  bounded.high = written_[kRecordBatch + 600];
  EXPECT_EQ(Joined(Batches(bounded)),
            std::vector<int32_t>(written_.begin() + 10, written_.begin() + kRecordBatch + 601));

  GroupSpec chosen;
  chosen.expression = "K=COMMON";
  chosen.sequentialFormat = "if v900='b' then '1' fi";
  std::vector<int32_t> kindB;
  for (int i = 0; i < kWritten; ++i)
    if (Kind(i) == "b") kindB.push_back(written_[static_cast<size_t>(i)]);
  EXPECT_EQ(Joined(Batches(chosen)), kindB);

  // The caller's code ends the walk at once, the reading ahead with it.
  int code = 0;
  std::vector<std::vector<int32_t>> seen = Batches(GroupSpec{}, 2, &code);
  EXPECT_EQ(code, 77);
  EXPECT_EQ(seen.size(), 2u);

  // A list longer than one batch, formatted through the server: the
  // answer's lines in the order asked for, each record once, all of them.
  std::vector<std::string> request = {"TEST", "v900", "2"};
  std::vector<std::string> formatted = {"0", std::to_string(kWritten)};
  // Backwards, so that the order is the list's and not the store's.
  for (int i = kWritten - 1; i >= 0; --i) {
    const std::string mfn = std::to_string(written_[static_cast<size_t>(i)]);
    request.push_back(mfn);
    formatted.push_back(mfn + "#" + Kind(i));
  }
  EXPECT_EQ(client_->Send("G", request), formatted);

  // The same with every line 3,000 bytes longer: an answer of megabytes,
  // more than the socket takes at once, written whole.
  const std::string tail(3000, 'z');
  request[1] = "v900,'" + tail + "'";
  for (size_t i = 2; i < formatted.size(); ++i) formatted[i] += tail;
  EXPECT_EQ(client_->Send("G", request), formatted);

  // A format that carries a value from record to record (a global variable
  // written by a function) sees the records one after another, on one
  // engine, across the batches: each line shows the record before.
  request[1] = "g1,'>',v900,&uf('+7W1#',v900)";
  std::string before;
  for (int i = kWritten - 1, line = 2; i >= 0; --i, ++line) {
    formatted[static_cast<size_t>(line)] =
        std::to_string(written_[static_cast<size_t>(i)]) + "#" + before + ">" + Kind(i);
    before = Kind(i);
  }
  EXPECT_EQ(client_->Send("G", request), formatted);

  // A format that fails on some records answers the code of the first such
  // record in the list's order, though a later batch fails otherwise: a "c"
  // in the second batch divides by zero (62), the "b" that follow in the
  // third and fourth take "f" of a text (58).
  request = {"TEST", "if v900='b' then f('a') fi,if v900='c' then if 1/0=1 then fi fi,v900", "2"};
  auto add = [&](int first) {
    for (int i = first; i < kWritten; i += 3)
      request.push_back(std::to_string(written_[static_cast<size_t>(i)]));
  };
  add(0);
  add(0);
  request.push_back(std::to_string(written_[2]));
  add(0);
  add(1);
  EXPECT_EQ(client_->Send("G", request), std::vector<std::string>{"62"});

  // Statistics over the three batches, the values in the order they first
  // appeared ("M00" to "M21", by the MFN's first digits): counted on two
  // threads, and again on one (the second format touches a global, so the
  // batches cannot be shared out). The documents are the same.
  const std::string definitions = EncodeLineBreaks("'M',mfn(4),3,1000,3\r\nv900,10,1000,3");
  auto statistics = [&](const std::string& secondFormat) {
    std::vector<std::string> answer =
        client_->Send("2", {"TEST", definitions, "", "0", "0", secondFormat, "0 0 0"});
    std::string text;
    for (const std::string& line : answer) text += line + "\n";
    return text;
  };
  const std::string shared = statistics("'1'");
  const std::string alone = statistics("'1',&uf('+7W1#x')");
  EXPECT_EQ(shared, alone);
  const size_t m00 = shared.find("M00"), m10 = shared.find("M10"), m21 = shared.find("M21");
  ASSERT_NE(m21, std::string::npos) << shared;
  EXPECT_LT(m00, m10);
  EXPECT_LT(m10, m21);
}

INSTANTIATE_TEST_SUITE_P(Stores, RecordGroupTest,
                         ::testing::Values(StoreKind::kEmbedded, StoreKind::kPostgres),
                         StoreKindName);

}  // namespace
}  // namespace korva::server::test
