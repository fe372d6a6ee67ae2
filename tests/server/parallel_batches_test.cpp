// A long list worked on by two threads: whatever thread takes a batch, the
// lines come out as one thread working through the batches in order would
// give them, including where a batch ends the list or the store fails.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "server/parallel_batches.h"
#include "server/read_ahead.h"

namespace korva::server {
namespace {

// Records in memory, field 1 holding a word; an MFN listed in `failing`
// makes the read of its batch throw.
class MemoryStore : public RecordStore {
 public:
  std::map<int32_t, StoredRecord> records;
  std::vector<int32_t> failing;

  size_t ReadManyEncoded(const int32_t* mfns, size_t count,
                         std::vector<EncodedRecord>& out) override {
    size_t filled = 0;
    for (size_t i = 0; i < count; ++i) {
      for (int32_t bad : failing)
        if (mfns[i] == bad) throw StoreError("lost");
      auto it = records.find(mfns[i]);
      if (it == records.end()) continue;
      EncodedRecord& slot = NextEncodedSlot(out, filled);
      slot.mfn = it->second.mfn;
      slot.status = it->second.status;
      slot.version = it->second.version;
      slot.fields = EncodeFields(it->second.fields);
    }
    return filled;
  }
  int32_t RecordCount() override { return static_cast<int32_t>(records.size()); }
  int32_t MaxMfn() override { return records.empty() ? 0 : records.rbegin()->first; }
  std::optional<StoredRecord> Read(int32_t) override { return std::nullopt; }
  WriteStatus Write(StoredRecord&, int32_t, const Indexer&) override {
    return WriteStatus::kFailed;
  }
  bool RunInTransaction(const std::function<void()>&) override { return false; }
  bool Reindex(const Indexer&) override { return false; }
  std::optional<std::string> Meta(std::string_view) override { return std::nullopt; }
  void SetMeta(std::string_view, std::string_view) override {}
  std::vector<TermCount> TermsForward(std::string_view, int) override { return {}; }
  std::vector<TermCount> TermsBackward(std::string_view, int) override { return {}; }
  std::vector<std::string> TermsWithPrefix(std::string_view) override { return {}; }
  std::vector<Posting> Postings(std::string_view) override { return {}; }
  std::vector<int32_t> TermMfns(std::string_view) override { return {}; }
  std::vector<int32_t> AllMfns() override { return {}; }
  void ForEachRecord(const std::function<void(const StoredRecord&)>&) override {}
};

// Three and a half batches; every seventh record deleted.
constexpr int32_t kRecords = static_cast<int32_t>(kRecordBatch * 7 / 2);

class ParallelBatchesTest : public ::testing::Test {
 protected:
  void SetUp() override { Fill(); }
  void Fill() {
    store_.records.clear();
    list_.clear();
    for (int32_t mfn = 1; mfn <= kRecords; ++mfn) {
      StoredRecord& r = store_.records[mfn];
      r.mfn = mfn;
      r.status = mfn % 7 == 0 ? 1 : 0;
      r.fields.push_back({1, mfn == endsWith5_ ? "five" : mfn == endsWith7_ ? "seven" : "ok"});
    }
    // The list asks for the records backwards, and for one that is missing.
    for (int32_t mfn = kRecords + 1; mfn >= 1; --mfn) list_.push_back(mfn);
  }

  // "MFN#word" per record; a record whose word is "five" or "seven" ends
  // the list with that code, after the lines of the records before it.
  static int ToLines(std::vector<TDbRecord>& records, LaidOutLines& lines) {
    for (TDbRecord& record : records) {
      std::string word = RecordFieldCount(record) > 0 ? RecordFieldText(record, 1) : "";
      if (word == "five") return 5;
      if (word == "seven") return 7;
      lines.Current() += std::to_string(RecordNumber(record)) + "#" + word;
      lines.EndLine();
    }
    return 0;
  }

  // Every line of `out`, the laid-out ones cut at their line ends.
  static std::vector<std::string> AllLines(const AnswerLines& out) {
    std::vector<std::string> all = out.Lines();
    for (const LaidOutLines& block : out.LaidOut()) {
      std::string_view text = block.Text();
      for (size_t end; (end = text.find("\r\n")) != std::string_view::npos;
           text.remove_prefix(end + 2))
        all.emplace_back(text.substr(0, end));
      EXPECT_TRUE(text.empty()) << "a laid-out block ends with its last line's break";
    }
    EXPECT_EQ(all.size(), out.size());
    return all;
  }

  std::vector<std::string> RunOnTwo(int& code, const BatchToLines& here = ToLines,
                                    const BatchToLines& helper = ToLines) {
    AnswerLines out{"kept"};
    code = LinesInBatchesOnTwoThreads(
        store_, list_.size(), [this](size_t i) { return list_[i]; }, here, helper, out);
    return AllLines(out);
  }
  std::vector<std::string> RunOnOne(int& code) {
    AnswerLines out{"kept"};
    LaidOutLines lines;
    code = ReadInBatches(
        store_, list_.size(), [this](size_t i) { return list_[i]; },
        [&](std::vector<TDbRecord>& records) { return ToLines(records, lines); });
    out.AppendLaidOut(std::move(lines));
    return AllLines(out);
  }

  MemoryStore store_;
  std::vector<int32_t> list_;
  int32_t endsWith5_ = 0;
  int32_t endsWith7_ = 0;
};

TEST_F(ParallelBatchesTest, BothThreadsWorkAndTheLinesComeInTheListsOrder) {
  // The calling thread waits for the helper's first batch, so that both
  // surely take part.
  std::mutex mutex;
  std::condition_variable helped;
  bool helperWorked = false;
  auto here = [&](std::vector<TDbRecord>& records, LaidOutLines& lines) {
    std::unique_lock lock(mutex);
    helped.wait_for(lock, std::chrono::seconds(10), [&] { return helperWorked; });
    lock.unlock();
    return ToLines(records, lines);
  };
  auto helper = [&](std::vector<TDbRecord>& records, LaidOutLines& lines) {
    {
      std::lock_guard lock(mutex);
      helperWorked = true;
    }
    helped.notify_all();
    return ToLines(records, lines);
  };
  int codeOne = -1, codeTwo = -1;
  std::vector<std::string> one = RunOnOne(codeOne);
  std::vector<std::string> two = RunOnTwo(codeTwo, here, helper);
  ASSERT_EQ(codeOne, 0);
  ASSERT_EQ(codeTwo, 0);
  EXPECT_TRUE(helperWorked);
  EXPECT_EQ(two, one);
  EXPECT_EQ(two.size(), 1u + kRecords - kRecords / 7);
  EXPECT_EQ(two[0], "kept");
  EXPECT_EQ(two[1], std::to_string(kRecords - 1) + "#ok");  // kRecords is deleted
}

TEST_F(ParallelBatchesTest, TheFirstRecordInTheListThatEndsItGivesTheCode) {
  // The list runs backwards: "seven" comes in the second batch, "five" in
  // the fourth, so a thread may meet "five" first; "seven" still wins.
  endsWith7_ = kRecords - static_cast<int32_t>(kRecordBatch) - 20;
  endsWith5_ = 30;
  Fill();
  int codeOne = -1, codeTwo = -1;
  std::vector<std::string> one = RunOnOne(codeOne);
  std::vector<std::string> two = RunOnTwo(codeTwo);
  EXPECT_EQ(codeOne, 7);
  EXPECT_EQ(codeTwo, 7);
  EXPECT_EQ(two, one);
  EXPECT_GT(two.size(), kRecordBatch / 2);
}

TEST_F(ParallelBatchesTest, AStoreFailureIsThrownUnlessAnEarlierBatchEndedTheList) {
  store_.failing = {100};  // in the last batch of the backward list
  int code = -1;
  EXPECT_THROW(RunOnTwo(code), StoreError);

  endsWith5_ = kRecords - 3;  // in the first batch
  Fill();
  EXPECT_EQ(RunOnTwo(code), (std::vector<std::string>{"kept", std::to_string(kRecords - 1) + "#ok",
                                                      std::to_string(kRecords - 2) + "#ok"}));
  EXPECT_EQ(code, 5);
}

}  // namespace
}  // namespace korva::server
