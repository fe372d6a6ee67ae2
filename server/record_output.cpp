#include "server/record_output.h"

#include <algorithm>

#include "link/line_breaks.h"

namespace korva::server {

namespace {

// Records are read a batch at a time so that other requests get at the
// store while this one formats.
constexpr size_t kReadBatch = 256;

}  // namespace

int AppendFormattedRecords(Database& db, WorkerContext& worker, const std::vector<int32_t>& mfns,
                           size_t begin, size_t end, const std::string& format,
                           std::vector<std::string>& out, int32_t& formatted) {
  formatted = 0;
  end = std::min(end, mfns.size());
  // The format is prepared once for the whole list (files read, code page
  // converted), as the engine would otherwise do for every record.
  std::string formatText(format);
  for (char& c : formatText)
    if (c == '\x1A') c = ',';
  const std::string prepared = worker.engine.PrepareFormat(db.Name(), formatText);
  std::string output;
  std::vector<std::string> lines;
  std::string text;
  for (size_t batch = begin; batch < end; batch += kReadBatch) {
    size_t n = std::min(kReadBatch, end - batch);
    for (StoredRecord& stored : db.Store().ReadMany(mfns.data() + batch, n)) {
      if (stored.status != 0) continue;
      const int32_t mfn = stored.mfn;
      TDbRecord record = ToDbRecord(std::move(stored));
      int code = worker.engine.FormatRecord(record, db.Name(), {}, prepared, output);
      if (code != 0) return code;
      lines = SplitLines(output);
      text = std::to_string(mfn);
      text += '#';
      for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += "\x1f\x1e";
        text += EncodeLineBreaks(lines[i]);
      }
      out.push_back(text);
      ++formatted;
    }
  }
  return 0;
}

}  // namespace korva::server
