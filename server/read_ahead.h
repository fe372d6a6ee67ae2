// ReadAhead: the records of a group read from the store and decoded one
// batch ahead, on a helper thread, while the caller works on the batch
// before. Statistics and printed tables spend about as long on their
// formats as on reading; overlapping the two lets a long run over a large
// catalogue take little more than the longer of them.
//
// The store is used from the helper thread as from any other worker (stores
// are shared by every worker of a server); the records come out in the
// order their numbers were given, and what reading throws is thrown again
// by Take.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "format/record.h"
#include "server/store.h"

namespace korva::server {

// Records are read and handed over this many at a time: enough that the
// hand-over between threads costs little beside a batch's work, few enough
// to keep several batches in memory at once, and the store is free for
// other requests between batches.
constexpr size_t kRecordBatch = 1024;

// Reads batches of records as the format language sees them. A reader
// keeps the storage of what it read last, and the records given to it are
// refilled in place: batch after batch costs no allocation once the first
// ones have made room.
class RecordReader {
 public:
  // The active records (status 0) of the numbers given, decoded into
  // `records` (whose size becomes their count).
  void ReadActive(RecordStore& store, const std::vector<int32_t>& mfns,
                  std::vector<TDbRecord>& records);

 private:
  std::vector<EncodedRecord> encoded_;
};

class ReadAhead {
 public:
  // Fills `mfns` with the next batch's record numbers; false when none are
  // left. Called on the helper thread only.
  using NextBatch = std::function<bool(std::vector<int32_t>& mfns)>;

  ReadAhead(RecordStore& store, NextBatch next);
  // Stops reading (a batch under way is finished and dropped) and waits.
  ~ReadAhead();
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // The next batch's active records, in order; false when all are taken.
  bool Take(std::vector<TDbRecord>& records);

 private:
  void Run();

  RecordStore& store_;
  RecordReader reader_;
  NextBatch next_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<TDbRecord> ready_;
  bool hasReady_ = false;  // ready_ holds a batch not yet taken
  bool finished_ = false;  // no batch will follow the one in ready_
  bool stop_ = false;
  std::exception_ptr error_;
  std::thread thread_;
};

// The active records of `count` record numbers (`mfnAt(i)` the i-th), in
// that order, handed to fn up to kRecordBatch at a time. More than one
// batch is read ahead on a helper thread while fn, on the calling thread,
// works on the batch before. Returns the first code other than 0 that fn
// returns, which ends the reading.
using RecordBatchFn = std::function<int(std::vector<TDbRecord>& records)>;
int ReadInBatches(RecordStore& store, size_t count, const std::function<int32_t(size_t)>& mfnAt,
                  const RecordBatchFn& fn);

}  // namespace korva::server
