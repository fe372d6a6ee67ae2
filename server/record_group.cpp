/*
 * Works out which records a table or statistics request covers and hands them to callers a batch
 * at a time, in MFN order. GroupSpecFromRequest reads the request's parameters into a GroupSpec.
 * StartGroupWalk then turns the spec into a GroupWalk: either a plain MFN range (GroupRange), or a
 * sorted list built by GroupCandidates from the search, the bounds and the selection tail. It also
 * prepares the second format. Batches are read through ReadInBatches or BatchesOnTwoThreads, and
 * KeepChosen trims each batch before the caller's function sees it. ForEachGroupRecord is the
 * per-record form of ForEachGroupBatch.
 */
#include "server/record_group.h"

#include <algorithm>

#include "format/record_local.h"
#include "platform/text.h"
#include "server/parallel_batches.h"
#include "server/read_ahead.h"
#include "server/record_lines.h"
#include "server/search.h"
#include "server/term_index.h"

namespace korva::server {

namespace {

// Spaces are trimmed first, then the leading number is read; 0 when the text has none, so a blank
// or non-numeric parameter means "no bound".
int32_t Number(std::string_view text) {
  return LeadingDecimal(Trim(text, " ")).value_or(0);
}

std::string_view Trimmed(std::string_view text) {
  return Trim(text, kBlanksAndBreaks);
}

// "0 0 0" on one line: what the workstation sends with an expression and no list.
bool IsAllZeroLine(std::string_view line) {
  // A blank line is not an all-zero line. Both "0" and "0 0 0" are.
  line = Trimmed(line);
  if (line.empty()) return false;
  for (char c : line)
    if (c != '0' && c != ' ') return false;
  return true;
}

}  // namespace

GroupSpec GroupSpecFromRequest(const Request& request, size_t expressionIndex) {
  GroupSpec spec;
  spec.expression = std::string(Trimmed(request.Param(expressionIndex)));
  // Negative bounds become 0, which means no bound.
  spec.low = std::max(0, Number(request.Param(expressionIndex + 1)));
  spec.high = std::max(0, Number(request.Param(expressionIndex + 2)));
  spec.sequentialFormat = std::string(Trimmed(request.Param(expressionIndex + 3)));
  for (size_t i = expressionIndex + 4; i < request.params.size(); ++i)
    spec.tail.push_back(request.params[i]);
  while (!spec.tail.empty() && Trimmed(spec.tail.back()).empty()) spec.tail.pop_back();
  return spec;
}

std::vector<int32_t> GroupCandidates(Database& db, const GroupSpec& spec, int& code) {
  code = 0;
  std::vector<int32_t> mfns;
  int32_t low = spec.low, high = spec.high;
  bool except = false;
  std::vector<int32_t> listed;
  // The tail takes one of three forms. This one (none, or a single all-zero line) narrows nothing
  // beyond the bounds.
  if (spec.tail.empty() || (IsAllZeroLine(spec.tail[0]) && spec.tail.size() == 1)) {
    // all records (or the expression's)
  } else if (Trimmed(spec.tail[0]) == "0") {
    int32_t a = spec.tail.size() > 1 ? std::max(0, Number(spec.tail[1])) : 0;
    int32_t b = spec.tail.size() > 2 ? std::max(0, Number(spec.tail[2])) : 0;
    if (a > 0) low = std::max(low, a);
    // When the first tail line is "0", the next two lines tighten the bounds. With spec.low 10,
    // high 0 and tail "0","20","50", the group becomes 20..50. A b of 0 leaves high as it was.
    if (b > 0) high = high > 0 ? std::min(high, b) : b;
  } else {
    // Any other first line starts a list. A leading "-" turns the list into one of MFNs to
    // exclude, and the lines after it are the MFNs. Sorting and removing duplicates readies the
    // list for binary_search below.
    except = Trimmed(spec.tail[0]).substr(0, 1) == "-";
    for (size_t i = 1; i < spec.tail.size(); ++i) {
      int32_t mfn = Number(spec.tail[i]);
      if (mfn > 0) listed.push_back(mfn);
    }
    std::sort(listed.begin(), listed.end());
    listed.erase(std::unique(listed.begin(), listed.end()), listed.end());
  }
  // A search expression, when present, supplies the base set and replaces the tail list as that
  // base. A syntax error ends with no MFNs and the code set.
  if (!spec.expression.empty()) {
    SearchResult found = EvaluateSearch(
        spec.expression,
        [&db](std::string_view term, bool truncated) { return db.Lookup(term, truncated); });
    if (found.code != 0) {
      code = found.code;
      return {};
    }
    mfns = std::move(found.mfns);
  } else if (!listed.empty() && !except) {
    mfns = listed;
  } else {
    // With no expression and no include-list, every stored MFN is a candidate. They are sorted so
    // that output follows MFN order.
    mfns = db.Store().AllMfns();
    std::sort(mfns.begin(), mfns.end());
  }
  std::vector<int32_t> kept;
  kept.reserve(mfns.size());
  // The list filters only in the third tail form, the one that filled `listed`.
  bool useList = !spec.tail.empty() && !IsAllZeroLine(spec.tail[0]) && Trimmed(spec.tail[0]) != "0";
  for (int32_t mfn : mfns) {
    if (low > 0 && mfn < low) continue;
    if (high > 0 && mfn > high) continue;
    if (useList) {
      bool inList = std::binary_search(listed.begin(), listed.end(), mfn);
      // In include mode, a record missing from the list is skipped. In exclude mode (except true),
      // a listed record is skipped.
      if (inList == except) continue;
    }
    kept.push_back(mfn);
  }
  return kept;
}

int FormatFirstLine(WorkerContext& worker, Database& db, TDbRecord& record,
                    const std::string& prepared, std::string& line) {
  std::string output;
  int code = worker.engine.FormatRecord(record, db.Name(), {}, prepared, output);
  if (code != 0) return code;
  // With no line break, end is npos and substr keeps the whole output.
  size_t end = output.find_first_of("\r\n");
  line = std::string(Trimmed(std::string_view(output).substr(0, end)));
  return 0;
}

namespace {

// The MFN bounds of a group that nothing but bounds narrows (no
// expression, no list of MFNs): such a group is read as a range of the
// database, without listing its MFNs first. False for any other group.
bool GroupRange(Database& db, const GroupSpec& spec, int32_t& low, int32_t& high) {
  // This applies the same bound rules as GroupCandidates, but only to groups with no expression
  // and no MFN list. Any other group must be listed.
  if (!spec.expression.empty()) return false;
  low = spec.low;
  high = spec.high;
  if (!spec.tail.empty() && !(IsAllZeroLine(spec.tail[0]) && spec.tail.size() == 1)) {
    if (Trimmed(spec.tail[0]) != "0") return false;
    int32_t a = spec.tail.size() > 1 ? std::max(0, Number(spec.tail[1])) : 0;
    int32_t b = spec.tail.size() > 2 ? std::max(0, Number(spec.tail[2])) : 0;
    if (a > 0) low = std::max(low, a);
    if (b > 0) high = high > 0 ? std::min(high, b) : b;
  }
  // The range starts at MFN 1 at least and never passes the store's highest MFN. With no bounds
  // and MaxMfn 500, it is 1..500. A low above the top gives an empty range.
  low = std::max(low, 1);
  int32_t last = db.Store().MaxMfn();
  high = high > 0 ? std::min(high, last) : last;
  return true;
}

}  // namespace

namespace {

// The group's record numbers, counted out of a range or listed by the
// search and the tail, with the second format prepared.
struct GroupWalk {
  bool range = false;
  int32_t low = 0, high = 0;
  std::vector<int32_t> candidates;
  size_t total = 0;
  bool filtered = false;   // the group has a second format
  std::string sequential;  // that format, prepared

  int32_t At(size_t i) const {
    // In range mode the MFN is computed rather than stored: the i-th is low + i, added in 64 bits.
    return range ? static_cast<int32_t>(low + static_cast<int64_t>(i)) : candidates[i];
  }
};

int StartGroupWalk(Database& db, WorkerContext& worker, const GroupSpec& spec, GroupWalk& walk) {
  walk.range = GroupRange(db, spec, walk.low, walk.high);
  if (walk.range) {
    // The count is taken in 64 bits, so a wide range cannot overflow. A range of 1..500 gives 500;
    // high below low gives 0.
    walk.total = walk.high >= walk.low ? static_cast<size_t>(int64_t{walk.high} - walk.low) + 1 : 0;
  } else {
    int code = 0;
    walk.candidates = GroupCandidates(db, spec, code);
    if (code != 0) return code;
    walk.total = walk.candidates.size();
  }
  walk.filtered = !spec.sequentialFormat.empty();
  if (walk.filtered)
    walk.sequential =
        worker.engine.PrepareFormat(db.Name(), FormatForEngine(spec.sequentialFormat));
  return 0;
}

// Keeps the records of a batch that the second format chooses ("1").
int KeepChosen(WorkerContext& worker, Database& db, const GroupWalk& walk,
               std::vector<TDbRecord>& records, std::string& line) {
  // Without a second format, every record read is kept.
  if (!walk.filtered) return 0;
  // The batch is compacted in place and keeps its order. `line` is scratch space the caller reuses
  // from batch to batch.
  size_t kept = 0;
  for (size_t i = 0; i < records.size(); ++i) {
    int code = FormatFirstLine(worker, db, records[i], walk.sequential, line);
    if (code != 0) return code;
    // Only a first output line of exactly "1", after trimming, chooses the record.
    if (line != "1") continue;
    // A record moved onto itself would be left empty.
    if (kept != i) records[kept] = std::move(records[i]);
    ++kept;
  }
  records.resize(kept);
  return 0;
}

}  // namespace

int ForEachGroupBatch(Database& db, WorkerContext& worker, const GroupSpec& spec,
                      const GroupBatchFn& fn) {
  GroupWalk walk;
  if (int code = StartGroupWalk(db, worker, spec, walk); code != 0) return code;
  // The scratch line outlives the batches so its storage is reused.
  std::string line;
  return ReadInBatches(
      db.Store(), walk.total, [&](size_t i) { return walk.At(i); },
      [&](std::vector<TDbRecord>& records) {
        if (int code = KeepChosen(worker, db, walk, records, line); code != 0) return code;
        // A batch that the filter emptied is not passed to fn, and reading goes on.
        return records.empty() ? 0 : fn(records);
      });
}

bool GroupFilterReadsOnlyItsRecord(Database& db, WorkerContext& worker, const GroupSpec& spec) {
  if (spec.sequentialFormat.empty()) return true;
  const std::string prepared =
      worker.engine.PrepareFormat(db.Name(), FormatForEngine(spec.sequentialFormat));
  return FormatReadsOnlyItsRecord(prepared, worker.engine.UpperTable());
}

int ForEachGroupBatchOnTwoThreads(Database& db, WorkerContext& worker, WorkerContext& second,
                                  const GroupSpec& spec, const GroupBatchWork& here,
                                  const GroupBatchWork& helper) {
  GroupWalk walk;
  if (int code = StartGroupWalk(db, worker, spec, walk); code != 0) return code;
  // Each thread gets its own wrapper, with its own WorkerContext and its own scratch line held in
  // the mutable capture, so the two threads share no scratch state. Both only read db and walk.
  auto on = [&db, &walk](WorkerContext* context, const GroupBatchWork* fn) {
    return [&db, &walk, context, fn, line = std::string()](
               size_t batch, std::vector<TDbRecord>& records) mutable {
      if (int code = KeepChosen(*context, db, walk, records, line); code != 0) return code;
      return records.empty() ? 0 : (*fn)(batch, records);
    };
  };
  return BatchesOnTwoThreads(
      db.Store(), walk.total, [&](size_t i) { return walk.At(i); }, on(&worker, &here),
      on(&second, &helper));
}

int ForEachGroupRecord(Database& db, WorkerContext& worker, const GroupSpec& spec,
                       const GroupRecordFn& fn) {
  return ForEachGroupBatch(db, worker, spec, [&fn](std::vector<TDbRecord>& records) {
    for (TDbRecord& record : records) {
      // The MFN passed to fn comes from the record itself. The first nonzero code from fn stops
      // the walk and is returned.
      int code = fn(record, RecordNumber(record));
      if (code != 0) return code;
    }
    return 0;
  });
}

}  // namespace korva::server
