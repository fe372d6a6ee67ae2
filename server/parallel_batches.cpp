#include "server/parallel_batches.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>

#include "server/read_ahead.h"

namespace korva::server {

namespace {

struct BatchOutcome {
  std::vector<std::string> lines;
  int code = 0;
  std::exception_ptr error;
};

}  // namespace

int LinesInBatchesOnTwoThreads(RecordStore& store, size_t count,
                               const std::function<int32_t(size_t)>& mfnAt,
                               const BatchToLines& here, const BatchToLines& helper,
                               std::vector<std::string>& out) {
  const size_t batches = (count + kRecordBatch - 1) / kRecordBatch;
  std::vector<BatchOutcome> outcomes(batches);
  std::atomic<size_t> nextBatch{0};
  // The first batch (in order) that ended the list: the batches after it
  // would be thrown away, so neither thread starts one.
  std::atomic<size_t> firstEnded{batches};

  auto work = [&](const BatchToLines& toLines) {
    RecordReader reader;
    std::vector<int32_t> mfns;
    std::vector<TDbRecord> records;
    for (;;) {
      const size_t batch = nextBatch.fetch_add(1);
      if (batch >= batches || batch > firstEnded.load()) return;
      BatchOutcome& outcome = outcomes[batch];
      try {
        const size_t first = batch * kRecordBatch;
        const size_t last = std::min(count, first + kRecordBatch);
        mfns.clear();
        for (size_t i = first; i < last; ++i) mfns.push_back(mfnAt(i));
        reader.ReadActive(store, mfns, records);
        if (!records.empty()) outcome.code = toLines(records, outcome.lines);
      } catch (...) {
        outcome.error = std::current_exception();
      }
      if (outcome.code != 0 || outcome.error) {
        size_t ended = firstEnded.load();
        while (batch < ended && !firstEnded.compare_exchange_weak(ended, batch)) {
        }
      }
    }
  };

  {
    std::jthread second([&] { work(helper); });
    work(here);
  }

  for (BatchOutcome& outcome : outcomes) {
    if (outcome.error) std::rethrow_exception(outcome.error);
    out.insert(out.end(), std::make_move_iterator(outcome.lines.begin()),
               std::make_move_iterator(outcome.lines.end()));
    if (outcome.code != 0) return outcome.code;
  }
  return 0;
}

}  // namespace korva::server
