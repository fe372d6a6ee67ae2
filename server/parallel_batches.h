// A long walk over records shared by two threads. Each thread takes the next
// batch of record numbers in turn, reads it from the store and works on it
// with its own function (and so its own format engine); what comes of the
// batches is then put together in record order by the caller.
//
// This is for work whose result for a record depends on that record alone
// (see FormatReadsOnlyItsRecord): it is then the same whichever thread did
// it. A request keeps to two threads, so that one long walk leaves the
// server's other cores to the other clients.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "format/record.h"
#include "server/answer.h"
#include "server/store.h"

namespace korva::server {

// Works on one batch of active records: `batch` is its place among the
// batches (from 0, in record order). Returns 0, or the code that ends the
// walk.
using BatchWork = std::function<int(size_t batch, std::vector<TDbRecord>& records)>;

// How many batches `count` record numbers make.
size_t BatchCount(size_t count);

// The active records of `count` record numbers (`mfnAt(i)` the i-th; called
// from both threads), kRecordBatch at a time: the calling thread works with
// `here`, one helper thread with `helper`. Returns what one thread working
// through the batches in order would: the code of the first batch that
// returned one, whose place `ended` receives (BatchCount when none did), or
// it throws again what the first batch to fail threw. Batches after that one
// may have been worked on too; the caller drops what came of them.
int BatchesOnTwoThreads(RecordStore& store, size_t count,
                        const std::function<int32_t(size_t)>& mfnAt, const BatchWork& here,
                        const BatchWork& helper, size_t* ended = nullptr);

// Turns one batch of active records into answer lines, one per record it
// got through, written to `lines`; returns 0, or the code that ends the list.
using BatchToLines = std::function<int(std::vector<TDbRecord>& records, LaidOutLines& lines)>;

// BatchesOnTwoThreads for a list of lines: appends to `out` the lines of
// every batch up to the first that returned a code other than 0, that
// batch's included, and returns the code.
int LinesInBatchesOnTwoThreads(RecordStore& store, size_t count,
                               const std::function<int32_t(size_t)>& mfnAt,
                               const BatchToLines& here, const BatchToLines& helper,
                               AnswerLines& out);

}  // namespace korva::server
