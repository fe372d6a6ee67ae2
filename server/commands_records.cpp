// O (database information), D (store a record), G (format records).
#include <algorithm>

#include "link/line_breaks.h"
#include "link/return_codes.h"
#include "link/wire.h"
#include "server/record_lines.h"
#include "server/record_output.h"
#include "server/server_core.h"

namespace korva::server {

namespace {

// Leading digits of a selection line ("17", "0000000017", "17#..."); 0 when none.
int32_t LeadingNumber(std::string_view line) {
  int64_t value = 0;
  size_t i = 0;
  bool negative = !line.empty() && line[0] == '-';
  if (negative) ++i;
  for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
    value = value * 10 + (line[i] - '0');
    if (value > INT32_MAX) return 0;
  }
  return static_cast<int32_t>(negative ? -value : value);
}

// O: line 0 the number of records (which also reads as success), line 1
// the highest MFN given so far.
void DatabaseInfo(ServerCore& core, const Request& request, WorkerContext& worker,
                  AnswerLines& out) {
  Database* db = core.Databases().Open(request.Param(0), worker.engine);
  if (!db) {
    out.push_back(std::to_string(kErrNoDatabase));
    return;
  }
  out.push_back(std::to_string(db->Store().RecordCount()));
  out.push_back(std::to_string(db->Store().MaxMfn()));
}

// D: database, lock flag, actualise flag, the record as one line. The
// dictionary is brought up to date with every write whatever the actualise
// flag says: a stale dictionary would make searches miss the record.
void WriteRecord(ServerCore& core, const Request& request, WorkerContext& worker,
                 AnswerLines& out) {
  Database* db = core.Databases().Open(request.Param(0), worker.engine);
  if (!db) {
    out.push_back(std::to_string(kErrNoDatabase));
    return;
  }
  StoredRecord record;
  int32_t version = 0;
  if (request.params.size() < 4 || !ParseSentRecord(request.Param(3), record, version)) {
    out.push_back(std::to_string(kErrBadParameters));
    return;
  }
  switch (db->Store().Write(record, version, db->MakeIndexer(worker.engine))) {
    case RecordStore::WriteStatus::kOk: {
      // The record instance keeps its identity; one that came without gets a new one.
      std::string identity = SentIdentity(request.Param(3));
      if (identity.empty()) identity = NewGuid();
      out.push_back(std::to_string(kOk));
      out.push_back(std::to_string(record.mfn) + "#" + std::to_string(record.status));
      out.push_back(StoredRecordLine(record, identity));
      return;
    }
    case RecordStore::WriteStatus::kConflict:
      // The client keeps its four header entries and takes the stored
      // version and fields, so no identity line here.
      out.push_back(std::to_string(kErrVersionConflict));
      out.push_back(std::to_string(kErrVersionConflict) + "#" + std::to_string(record.status));
      out.push_back(StoredRecordLine(record, {}));
      return;
    case RecordStore::WriteStatus::kMissing:
      out.push_back(std::to_string(kErrNoRecord));
      return;
    case RecordStore::WriteStatus::kFailed:
      out.push_back(std::to_string(kErrStoreFailed));
      return;
  }
}

// The MFNs of a selection tail: "0", first, last (0 meaning the ends), or
// any other first line followed by one MFN per line.
std::vector<int32_t> SelectionMfns(const Request& request, size_t first, RecordStore& store) {
  std::vector<int32_t> mfns;
  if (request.Param(first) == "0") {
    int32_t low = std::max(1, LeadingNumber(request.Param(first + 1)));
    int32_t high = LeadingNumber(request.Param(first + 2));
    int32_t max = store.MaxMfn();
    if (high <= 0 || high > max) high = max;
    for (int32_t mfn : store.AllMfns())
      if (mfn >= low && mfn <= high) mfns.push_back(mfn);
    return mfns;
  }
  for (size_t i = first + 1; i < request.params.size(); ++i) {
    int32_t mfn = LeadingNumber(request.params[i]);
    if (mfn > 0) mfns.push_back(mfn);
  }
  return mfns;
}

// G: database, format, then "-2" and a record as one line (the virtual
// record: answer "0" and the output lines), or a selection tail (answer "0",
// the number of records formatted, then "MFN#output" per record with the
// output's line breaks encoded). A format error answers its code alone.
void FormatRecords(ServerCore& core, const Request& request, WorkerContext& worker,
                   AnswerLines& out) {
  Database* db = core.Databases().Open(request.Param(0), worker.engine);
  if (!db) {
    out.push_back(std::to_string(kErrNoDatabase));
    return;
  }
  const std::string& format = request.Param(1);
  std::vector<std::string> lines;
  if (request.Param(2) == "-2") {
    TDbRecord record = SentRecordAsDbRecord(request.Param(3));
    int code = worker.engine.FormatToLines(record, db->Name(), format, lines);
    out.push_back(std::to_string(code));
    if (code == 0) out.insert_back(lines.begin(), lines.end());
    return;
  }
  std::vector<int32_t> mfns = SelectionMfns(request, 2, db->Store());
  out.push_back(std::to_string(kOk));
  out.push_back("0");  // the count, once known
  int32_t count = 0;
  int code = AppendFormattedRecords(*db, worker, mfns, 0, mfns.size(), format, out, count);
  if (code != 0) {
    out.assign(1, std::to_string(code));
    return;
  }
  out[1] = std::to_string(count);
}

}  // namespace

void RegisterRecordCommands(ServerCore& core) {
  core.SetHandler('O', DatabaseInfo);
  core.SetHandler('D', WriteRecord);
  core.SetHandler('G', FormatRecords);
}

}  // namespace korva::server
