/*
 * Splits count record numbers into batches of kRecordBatch and lets two threads claim batch
 * indices from one shared atomic counter, each thread reading through its own RecordReader. Each
 * batch's code or exception goes into its own slot, and firstEnded keeps the lowest batch that
 * ended the walk. Once both threads are done, that gives the result an in-order walk would.
 */
#include "server/parallel_batches.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>

#include "server/read_ahead.h"

namespace korva::server {

size_t BatchCount(size_t count) {
  return (count + kRecordBatch - 1) / kRecordBatch;
}

int BatchesOnTwoThreads(RecordStore& store, size_t count,
                        const std::function<int32_t(size_t)>& mfnAt, const BatchWork& here,
                        const BatchWork& helper, size_t* ended) {
  struct Outcome {
    int code = 0;
    std::exception_ptr error;
  };
  const size_t batches = BatchCount(count);
  std::vector<Outcome> outcomes(batches);
  std::atomic<size_t> nextBatch{0};
  // The first batch (in order) that ended the walk: what comes of the
  // batches after it is dropped, so neither thread starts one.
  std::atomic<size_t> firstEnded{batches};

  auto work = [&](const BatchWork& fn) {
    RecordReader reader;
    std::vector<int32_t> mfns;
    std::vector<TDbRecord> records;
    for (;;) {
      const size_t batch = nextBatch.fetch_add(1);
      // Batches past the lowest ended one are skipped, but lower ones still run, since they come
      // first in order and may end the walk earlier.
      if (batch >= batches || batch > firstEnded.load()) return;
      Outcome& outcome = outcomes[batch];
      try {
        const size_t first = batch * kRecordBatch;
        const size_t last = std::min(count, first + kRecordBatch);
        mfns.clear();
        for (size_t i = first; i < last; ++i) mfns.push_back(mfnAt(i));
        reader.ReadActive(store, mfns, records);
        // A batch with no active records is not handed to fn and keeps code 0.
        if (!records.empty()) outcome.code = fn(batch, records);
      } catch (...) {
        outcome.error = std::current_exception();
      }
      if (outcome.code != 0 || outcome.error) {
        size_t seen = firstEnded.load();
        // Lowers firstEnded to this batch only if it is smaller. A failed compare_exchange reloads
        // seen, so the loop stops once the other thread has stored a lower index.
        while (batch < seen && !firstEnded.compare_exchange_weak(seen, batch)) {
        }
      }
    }
  };

  if (batches <= 1) {
    // One batch: nothing to share, and no thread to start.
    work(here);
  } else {
    // The jthread joins when this block ends, so every outcome is written before it is read below.
    std::jthread second([&] { work(helper); });
    work(here);
  }

  const size_t last = firstEnded.load();
  if (ended) *ended = last;
  if (last == batches) return 0;
  if (outcomes[last].error) std::rethrow_exception(outcomes[last].error);
  return outcomes[last].code;
}

int LinesInBatchesOnTwoThreads(RecordStore& store, size_t count,
                               const std::function<int32_t(size_t)>& mfnAt,
                               const BatchToLines& here, const BatchToLines& helper,
                               AnswerLines& out) {
  std::vector<LaidOutLines> lines(BatchCount(count));
  size_t ended = 0;
  const int code = BatchesOnTwoThreads(
      store, count, mfnAt,
      [&](size_t batch, std::vector<TDbRecord>& records) { return here(records, lines[batch]); },
      [&](size_t batch, std::vector<TDbRecord>& records) { return helper(records, lines[batch]); },
      &ended);
  // Lines up to and including the ending batch are kept; with none ended, ended equals the batch
  // count and every batch's lines go out.
  for (size_t batch = 0; batch < lines.size() && batch <= ended; ++batch)
    out.AppendLaidOut(std::move(lines[batch]));
  return code;
}

}  // namespace korva::server
