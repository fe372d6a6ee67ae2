// A long list of records worked on by two threads at once. Each thread takes
// the next batch of record numbers in turn, reads it from the store and turns
// its records into answer lines with its own function (and so its own format
// engine); the batches' lines are then joined in record order.
//
// This is for work whose result for a record depends on that record alone
// (see FormatReadsOnlyItsRecord): it is then the same whichever thread did
// it. A request keeps to two threads, so that one long list leaves the
// server's other cores to the other clients.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "format/record.h"
#include "server/store.h"

namespace korva::server {

// Turns one batch of active records into answer lines, one per record it got
// through, appended to `lines`; returns 0, or the code that ends the list.
using BatchToLines =
    std::function<int(std::vector<TDbRecord>& records, std::vector<std::string>& lines)>;

// The active records of `count` record numbers (`mfnAt(i)` the i-th; called
// from both threads), kRecordBatch at a time: the calling thread works with
// `here`, one helper thread with `helper`. Appends to `out` what one thread
// working through the batches in order would have: the lines of every batch
// up to the first that returned a code other than 0, that batch's included,
// and returns the code. What reading or the work throws is thrown again here,
// if no batch before it ended the list.
int LinesInBatchesOnTwoThreads(RecordStore& store, size_t count,
                               const std::function<int32_t(size_t)>& mfnAt,
                               const BatchToLines& here, const BatchToLines& helper,
                               std::vector<std::string>& out);

}  // namespace korva::server
