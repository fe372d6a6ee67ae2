// The group of records a printed table or a statistics run works on: the
// selection tail, the search expression, the MFN bounds and the sequential
// search format of the request (docs/server.md).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "server/database.h"
#include "server/request.h"
#include "server/server_core.h"

namespace korva::server {

struct GroupSpec {
  std::string expression;
  int32_t low = 0;   // 0: no bound
  int32_t high = 0;  // 0: no bound
  std::string sequentialFormat;
  std::vector<std::string> tail;  // the selection tail's lines
};

// Reads a "7" or "2" request from parameter `expressionIndex` on: the
// expression, the two numbers, the second format and the tail after them.
GroupSpec GroupSpecFromRequest(const Request& request, size_t expressionIndex);

// Calls fn for each record of the group, in MFN order. Returns 0, a search
// syntax code or the sequential format's error code.
using GroupRecordFn = std::function<int(TDbRecord& record, int32_t mfn)>;
int ForEachGroupRecord(Database& db, WorkerContext& worker, const GroupSpec& spec,
                       const GroupRecordFn& fn);

// The same records a batch at a time (up to kRecordBatch, in MFN order),
// for work that runs several formats over every record. A group larger than
// one batch is read ahead on a helper thread (read_ahead.h) while fn works
// on the batch before; fn itself runs on the calling thread.
using GroupBatchFn = std::function<int(std::vector<TDbRecord>& records)>;
int ForEachGroupBatch(Database& db, WorkerContext& worker, const GroupSpec& spec,
                      const GroupBatchFn& fn);

// The same batches shared by two threads (parallel_batches.h): `here` runs
// on the calling thread with `worker`, `helper` on a helper thread with
// `second` (a sibling of it); each gets the batch's place among the batches,
// and puts what it makes together with the other's in that order. Only for
// work whose result for a record depends on that record alone, and a group
// whose second format does too (GroupFilterReadsOnlyItsRecord). Returns
// what ForEachGroupBatch would; what came of batches after one that failed
// is the caller's to drop.
using GroupBatchWork = std::function<int(size_t batch, std::vector<TDbRecord>& records)>;
int ForEachGroupBatchOnTwoThreads(Database& db, WorkerContext& worker, WorkerContext& second,
                                  const GroupSpec& spec, const GroupBatchWork& here,
                                  const GroupBatchWork& helper);
// Whether the group has no second format, or one that reads only its record.
bool GroupFilterReadsOnlyItsRecord(Database& db, WorkerContext& worker, const GroupSpec& spec);

// The candidate MFNs of the group before the records are read (ascending).
// code is set to a search syntax error when the expression has one.
std::vector<int32_t> GroupCandidates(Database& db, const GroupSpec& spec, int& code);

// The first output line of a prepared format, trimmed; 0 or an error code.
int FormatFirstLine(WorkerContext& worker, Database& db, TDbRecord& record,
                    const std::string& prepared, std::string& line);

}  // namespace korva::server
