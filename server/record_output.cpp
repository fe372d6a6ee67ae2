#include "server/record_output.h"

#include <algorithm>

#include "format/record_local.h"
#include "platform/text.h"
#include "server/parallel_batches.h"
#include "server/read_ahead.h"

namespace korva::server {

namespace {

// Appends a record's output as one answer line: its lines joined with the
// encoded line break, a break at the very end starting no further line. One
// pass without copying the lines apart: this runs for every record listed.
void AppendAsOneLine(std::string_view output, std::string& text) {
  bool pendingBreak = false;
  size_t i = 0;
  while (i < output.size()) {
    // Eight bytes at a time; find_first_of would look each byte up in its
    // set with a call.
    const size_t end = FindLineBreak(output, i);
    if (end > i) {
      if (pendingBreak) text += "\x1f\x1e";
      pendingBreak = false;
      text.append(output.substr(i, end - i));
    }
    if (end == output.size()) break;
    if (pendingBreak) text += "\x1f\x1e";
    pendingBreak = true;
    i = end + (output[end] == '\r' && end + 1 < output.size() && output[end + 1] == '\n' ? 2 : 1);
  }
}

}  // namespace

int AppendFormattedRecords(Database& db, WorkerContext& worker, const std::vector<int32_t>& mfns,
                           size_t begin, size_t end, const std::string& format, AnswerLines& out,
                           int32_t& formatted) {
  formatted = 0;
  end = std::min(end, mfns.size());
  if (begin >= end) return 0;
  // The format is prepared once for the whole list (files read, code page
  // converted), as the engine would otherwise do for every record.
  std::string formatText(format);
  for (char& c : formatText)
    if (c == '\x1A') c = ',';
  const std::string prepared = worker.engine.PrepareFormat(db.Name(), formatText);
  const size_t before = out.size();
  auto mfnAt = [&](size_t i) { return mfns[begin + i]; };
  auto formatBatch = [&db, &prepared](FormatEngine& engine, std::string& output,
                                      std::vector<TDbRecord>& records, LaidOutLines& lines) {
    for (TDbRecord& record : records) {
      int code = engine.FormatRecord(record, db.Name(), {}, prepared, output);
      if (code != 0) return code;
      // Room for the batch once the first record shows about how long a
      // line is; the text then seldom grows by copying.
      if (lines.Count() == 0) lines.Reserve(records.size() * (output.size() + 16));
      std::string& line = lines.Current();
      AppendDecimal(line, RecordNumber(record));
      line += '#';
      AppendAsOneLine(output, line);
      lines.EndLine();
    }
    return 0;
  };
  int code = 0;
  if (end - begin > kRecordBatch &&
      FormatReadsOnlyItsRecord(prepared, worker.engine.UpperTable())) {
    // Each record's output is its own: a second worker on a helper thread
    // takes batches in turn with this one, and a long list takes about half
    // as long on a server with a core to spare.
    std::unique_ptr<WorkerContext> second = worker.Sibling();
    std::string output, secondOutput;
    code = LinesInBatchesOnTwoThreads(
        db.Store(), end - begin, mfnAt,
        [&](std::vector<TDbRecord>& records, LaidOutLines& lines) {
          return formatBatch(worker.engine, output, records, lines);
        },
        [&](std::vector<TDbRecord>& records, LaidOutLines& lines) {
          return formatBatch(second->engine, secondOutput, records, lines);
        },
        out);
  } else {
    // Read a batch at a time (ahead, on a helper thread, for a long list),
    // so that other requests get at the store while this one formats.
    std::string output;
    LaidOutLines lines;
    code = ReadInBatches(db.Store(), end - begin, mfnAt, [&](std::vector<TDbRecord>& records) {
      return formatBatch(worker.engine, output, records, lines);
    });
    out.AppendLaidOut(std::move(lines));
  }
  formatted = static_cast<int32_t>(out.size() - before);
  return code;
}

}  // namespace korva::server
