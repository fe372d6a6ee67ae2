// H and P (walk the dictionary forward and backward), I (postings of a
// term), K (search).
#include <algorithm>

#include "link/line_breaks.h"
#include "link/return_codes.h"
#include "link/wire.h"
#include "platform/text.h"
#include "server/record_output.h"
#include "server/search.h"
#include "server/server_core.h"

namespace korva::server {

namespace {

// A walk or a hit list asks for at most this many lines at once.
constexpr int32_t kMaxTermsPerRequest = 100000;

// One term line: "count#term"; with a result format other than "*", the
// term's block instead: "count#term", the MFN of the first record the term
// points to, and the format's output over that record, CR LF between them,
// encoded into one line.
std::string TermLine(Database& db, WorkerContext& worker, const TermCount& term,
                     const std::string& format) {
  std::string line = std::to_string(term.records) + "#" + term.term;
  if (format.empty() || format == "*") return line;
  std::vector<int32_t> mfns = db.Store().TermMfns(term.term);
  std::string block = line + "\r\n";
  if (!mfns.empty()) {
    block += std::to_string(mfns.front());
    if (std::optional<StoredRecord> stored = db.Store().Read(mfns.front())) {
      TDbRecord record = ToDbRecord(std::move(*stored));
      std::vector<std::string> lines;
      worker.engine.FormatToLines(record, db.Name(), format, lines);
      block += "\r\n" + JoinCrLf(lines);
    }
  }
  return EncodeLineBreaks(block);
}

// H / P: database, start term, count, optional format.
void WalkTerms(ServerCore& core, const Request& request, WorkerContext& worker, AnswerLines& out,
               bool forward) {
  Database* db = core.Databases().Open(request.Param(0), worker.engine);
  if (!db) {
    out.push_back(std::to_string(kErrNoDatabase));
    return;
  }
  std::optional<int32_t> count = ParseDecimal(request.Param(2));
  if (!count) {
    out.push_back(std::to_string(kErrBadParameters));
    return;
  }
  int32_t wanted = std::clamp<int32_t>(*count, 0, kMaxTermsPerRequest);
  std::string start = db->Upper().Upper(request.Param(1));
  std::vector<TermCount> terms =
      forward ? db->Store().TermsForward(start, wanted) : db->Store().TermsBackward(start, wanted);
  out.push_back(std::to_string(kOk));
  for (const TermCount& term : terms) out.push_back(TermLine(*db, worker, term, request.Param(3)));
}

void ReadTerms(ServerCore& core, const Request& request, WorkerContext& worker, AnswerLines& out) {
  WalkTerms(core, request, worker, out, true);
}

void ReadTermsBack(ServerCore& core, const Request& request, WorkerContext& worker,
                   AnswerLines& out) {
  WalkTerms(core, request, worker, out, false);
}

// I: database, first (from 1), count (0: all), an empty line, the term.
// Answer "0", then "MFN#tag#occurrence#position" per posting.
void ReadPostings(ServerCore& core, const Request& request, WorkerContext& worker,
                  AnswerLines& out) {
  Database* db = core.Databases().Open(request.Param(0), worker.engine);
  if (!db) {
    out.push_back(std::to_string(kErrNoDatabase));
    return;
  }
  std::optional<int32_t> first = ParseDecimal(request.Param(1));
  std::optional<int32_t> count = ParseDecimal(request.Param(2));
  if (!first || !count) {
    out.push_back(std::to_string(kErrBadParameters));
    return;
  }
  std::vector<Posting> postings = db->Store().Postings(db->Upper().Upper(request.Param(4)));
  out.push_back(std::to_string(kOk));
  size_t begin = static_cast<size_t>(std::max(1, *first) - 1);
  size_t end = postings.size();
  if (*count > 0) end = std::min(end, begin + static_cast<size_t>(*count));
  for (size_t i = begin; i < end; ++i) {
    const Posting& p = postings[i];
    out.push_back(std::to_string(p.mfn) + "#" + std::to_string(p.tag) + "#" +
                  std::to_string(p.occurrence) + "#" + std::to_string(p.position));
  }
}

// K: database, expression, count (0: all), first (0: the hit count alone;
// else from hit number first), format. Answer "0", the number of hits, then
// one line per listed hit: "MFN#output" with the output's line breaks
// encoded, or "MFN" without a format.
void SearchRecords(ServerCore& core, const Request& request, WorkerContext& worker,
                   AnswerLines& out) {
  Database* db = core.Databases().Open(request.Param(0), worker.engine);
  if (!db) {
    out.push_back(std::to_string(kErrNoDatabase));
    return;
  }
  std::optional<int32_t> count = ParseDecimal(request.Param(2));
  std::optional<int32_t> first = ParseDecimal(request.Param(3));
  if (!count || !first) {
    out.push_back(std::to_string(kErrBadParameters));
    return;
  }
  SearchResult found = EvaluateSearch(
      request.Param(1),
      [db](std::string_view term, bool truncated) { return db->Lookup(term, truncated); });
  if (found.code != 0) {
    out.push_back(std::to_string(found.code));
    return;
  }
  out.push_back(std::to_string(kOk));
  out.push_back(std::to_string(found.mfns.size()));
  if (*first <= 0) return;
  const std::string& format = request.Param(4);
  size_t begin = static_cast<size_t>(*first - 1);
  size_t end = found.mfns.size();
  if (*count > 0) end = std::min(end, begin + static_cast<size_t>(*count));
  if (format.empty()) {
    for (size_t i = begin; i < end; ++i) out.push_back(std::to_string(found.mfns[i]));
    return;
  }
  int32_t listed = 0;
  int code = AppendFormattedRecords(*db, worker, found.mfns, begin, end, format, out, listed);
  if (code != 0) out.assign(1, std::to_string(code));
}

}  // namespace

void RegisterTermCommands(ServerCore& core) {
  core.SetHandler('H', ReadTerms);
  core.SetHandler('P', ReadTermsBack);
  core.SetHandler('I', ReadPostings);
  core.SetHandler('K', SearchRecords);
}

}  // namespace korva::server
