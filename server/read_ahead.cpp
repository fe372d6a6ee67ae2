/*
 * Reads record batches on a background thread, one batch ahead of the consumer. Run asks next_ for
 * MFNs, reads the active records into its own vector, waits until the single slot ready_ is empty,
 * then swaps the batch in. Take waits for a batch or the end and swaps it out, which hands the
 * consumer's old vector back for reuse. An exception on the thread is stored and rethrown by Take
 * once no batch is left. ReadInBatches drives this and skips the thread when one batch holds
 * everything.
 */
#include "server/read_ahead.h"

#include "server/term_index.h"

#include <algorithm>

namespace korva::server {

ReadAhead::ReadAhead(RecordStore& store, NextBatch next) : store_(store), next_(std::move(next)) {
  thread_ = std::thread([this] { Run(); });
}

// stop_ makes Run return at its next wait. A read already under way finishes before join returns.
ReadAhead::~ReadAhead() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void RecordReader::ReadActive(RecordStore& store, const std::vector<int32_t>& mfns,
                              std::vector<TDbRecord>& records) {
  // May return fewer records than MFNs asked for. Records with a non-zero status are dropped,
  // elements of records are reused in place, and resize trims the rest.
  const size_t read = store.ReadManyEncoded(mfns.data(), mfns.size(), encoded_);
  size_t active = 0;
  for (size_t i = 0; i < read; ++i) {
    if (encoded_[i].status != 0) continue;
    if (active == records.size()) records.emplace_back();
    AssignDbRecord(encoded_[i], records[active++]);
  }
  records.resize(active);
}

void ReadAhead::Run() {
  std::vector<int32_t> mfns;
  std::vector<TDbRecord> read;
  for (;;) {
    bool more = false;
    std::exception_ptr error;
    try {
      more = next_(mfns);
      if (more) reader_.ReadActive(store_, mfns, read);
    } catch (...) {
      error = std::current_exception();
      more = false;
    }
    std::unique_lock lock(mutex_);
    // One batch waits at most: the reading keeps a batch ahead, no more.
    changed_.wait(lock, [this] { return !hasReady_ || stop_; });
    // Stopping wins over delivering a batch that was already read.
    if (stop_) return;
    if (!more) {
      error_ = error;
      finished_ = true;
      changed_.notify_all();
      return;
    }
    ready_.swap(read);
    hasReady_ = true;
    changed_.notify_all();
  }
}

bool ReadAhead::Take(std::vector<TDbRecord>& records) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return hasReady_ || finished_; });
  if (hasReady_) {
    records.swap(ready_);
    hasReady_ = false;
    changed_.notify_all();
    return true;
  }
  // An error is rethrown only after every batch read before it has been taken.
  if (error_) std::rethrow_exception(error_);
  return false;
}

int ReadInBatches(RecordStore& store, size_t count, const std::function<int32_t(size_t)>& mfnAt,
                  const RecordBatchFn& fn) {
  size_t done = 0;
  auto next = [&](std::vector<int32_t>& mfns) {
    mfns.clear();
    // done advances by up to kRecordBatch per call, and the call returns false once all count MFNs
    // have been handed out.
    const size_t n = std::min(kRecordBatch, count - done);
    for (size_t i = 0; i < n; ++i) mfns.push_back(mfnAt(done + i));
    done += n;
    return n > 0;
  };
  std::vector<TDbRecord> records;
  if (count <= kRecordBatch) {
    // One batch: nothing to overlap, and no thread to start.
    std::vector<int32_t> mfns;
    if (!next(mfns)) return 0;
    RecordReader().ReadActive(store, mfns, records);
    return records.empty() ? 0 : fn(records);
  }
  ReadAhead ahead(store, next);
  while (ahead.Take(records)) {
    // A batch whose records were all inactive is skipped without calling fn. A non-zero code from
    // fn returns at once, and destroying ahead then stops its thread.
    if (records.empty()) continue;
    if (int code = fn(records); code != 0) return code;
  }
  return 0;
}

}  // namespace korva::server
