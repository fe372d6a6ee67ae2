#include "format/engine.h"

#include <fstream>
#include <random>

#include "format/evaluator.h"
#include "format/markup.h"
#include "format/plan.h"
#include "format/umarci.h"
#include "platform/text.h"

namespace korva {

uint32_t FormatHost::Random(uint32_t bound) {
  static thread_local std::mt19937 rng{std::random_device{}()};
  if (bound == 0) return 0;
  return std::uniform_int_distribution<uint32_t>(0, bound - 1)(rng);
}

FormatEngine::FormatEngine(FormatHost* host)
    : host_(host),
      plans_(std::make_unique<PlanCache>()),
      scratchFieldPlan_(std::make_unique<FieldItemPlan>()) {
  BuildTables();
  RecordInit(globalRecord_);
  scratch_.stack.reserve(64);
}

FormatEngine::~FormatEngine() = default;

void FormatEngine::SetCodePage(std::string_view codePageName) {
  codePage_ = CodePage(codePageName);
  BuildTables();
}

void FormatEngine::BuildTables() {
  // Tokens were read through the old tables.
  plans_->Clear();
  upper_ = codePage_.UpperTable();
  for (int c = 0; c < 256; ++c)
    letter_[c] = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 128;
}

namespace {
template <typename T, typename Convert>
void ReplaceTable(std::array<T, 256>& table, std::string_view text, Convert convert) {
  for (size_t i = 0; i < text.size() && i < 255; ++i)
    table[i + 1] = convert(static_cast<unsigned char>(text[i]));
}
}  // namespace

void FormatEngine::ReplaceUpperTable(std::string_view table) {
  ReplaceTable(upper_, table, [](unsigned char c) { return c; });
  plans_->Clear();
}
void FormatEngine::ReplaceLetterTable(std::string_view table) {
  // A letter table marks word characters with any byte other than "0" or NUL.
  ReplaceTable(letter_, table, [](unsigned char c) { return c != 0 && c != '0'; });
}

void FormatEngine::CopyCharacterTables(const FormatEngine& other) {
  codePage_ = other.codePage_;
  upper_ = other.upper_;
  letter_ = other.letter_;
  plans_->Clear();
}

std::string& FormatEngine::ArgumentBuffer(int level) {
  if (level < 0) level = 0;
  if (scratch_.arguments.size() <= static_cast<size_t>(level)) scratch_.arguments.resize(level + 1);
  return scratch_.arguments[level];
}

std::string& FormatEngine::ResultBuffer(int level) {
  if (level < 0) level = 0;
  if (scratch_.results.size() <= static_cast<size_t>(level)) scratch_.results.resize(level + 1);
  return scratch_.results[level];
}

int FormatEngine::CallBuiltinFunction(FunctionCall& call) {
  call.result.clear();
  if (EqualsIgnoringAsciiCase(call.name, "UMARCI")) {
    RunUmarci(call);
    return 0;
  }
  return -1;
}

int FormatEngine::FormatRecord(TDbRecord& record, std::string_view dbName,
                               std::string_view formatName, std::string_view preparedText,
                               std::string& out) {
  postProcess_ = {};
  // The scanner needs a NUL after the text; a NUL inside it ends the format.
  // A format evaluated from inside another one (a function may do that)
  // scans its own copy, so that the outer one's cached text stays put.
  std::string_view format = preparedText.substr(0, preparedText.find('\0'));
  std::string nestedCopy;
  std::string_view scanned;
  FormatPlan* plan = nullptr;
  if (evaluating_ == 0) {
    plan = &plans_->Use(format);
    scanned = plan->tokens.Text();
  } else {
    nestedCopy.assign(format);
    scanned = std::string_view(nestedCopy.c_str(), format.size());
  }
  std::string formatCopy;
  int code;
  {
    ++evaluating_;
    Evaluator evaluator(*this, record, dbName, scanned, out, plan);
    code = evaluator.Run();
    if (--evaluating_ == 0) lastErrorOffset_ = code == kFormatOk ? 0 : evaluator.ErrorOffset();
  }
  // The delivered text ends at the first zero byte (escape literals write one).
  if (size_t nul = out.find('\0'); nul != std::string::npos) out.resize(nul);
  if (code == kErrServerNeeded) {
    formatCopy.assign(scanned);
    return ServerFallback(record, dbName, formatName, formatCopy, out);
  }
  if (code == kFormatOk) {
    // Markup is written between "[[" and "]]": most output has none.
    if (out.find("[[") != std::string::npos) ConvertMarkup(out, record);
    ApplyPostProcessing(out, postProcess_);
    postProcess_ = {};
  }
  return code;
}

int FormatEngine::ServerFallback(TDbRecord& record, std::string_view dbName,
                                 std::string_view formatName, std::string_view preparedText,
                                 std::string& out) {
  lastFallbackFile_.clear();
  if (!host_) return kErrServerNeeded;
  std::string format;
  if (!formatName.empty()) {
    format = "@";
    format.append(formatName);
  } else {
    format = "!";
    format.append(preparedText);
    // Kept for whoever needs to see what went to the server.
    std::string dir = host_->WorkDirectory();
    if (!dir.empty()) {
      std::string path = dir + "testtest.pft";
      std::ofstream file(path, std::ios::binary | std::ios::trunc);
      if (file && file.write(preparedText.data(), preparedText.size())) lastFallbackFile_ = path;
    }
  }
  std::vector<std::string> answer;
  int result = host_->FormatVirtualRecord(dbName, format, record, answer);
  if (result == FormatHost::kNoServer) return kErrServerNeeded;
  if (answer.size() > 1 && answer[0] == "0") {
    out.clear();
    for (size_t i = 1; i < answer.size(); ++i) {
      if (i > 1) out.append("\r\n");
      out.append(answer[i]);
    }
    return kFormatOk;
  }
  if (answer.empty()) return result;
  return LeadingDecimal(answer[0]).value_or(0);
}

int FormatEngine::FormatToLines(TDbRecord& record, std::string_view dbName,
                                std::string_view formatText, std::vector<std::string>& lines,
                                FormatReport* report) {
  // The same format over record after record is prepared once.
  // A format run from inside another one (a function may do that) is
  // prepared on its own: the outer one's kept preparation stays put.
  const bool keep = evaluating_ == 0 && PlanCache::CanKeepPrepared(formatText);
  const PreparedFormat* kept = keep ? plans_->FindPrepared(formatText) : nullptr;
  if (!kept) {
    std::string text(formatText);
    for (char& c : text)
      if (c == '\x1A') c = ',';
    FormatSource source;
    std::string prepared = PrepareFormat(dbName, text, &source);
    if (!keep) {
      PreparedFormat once{{}, std::move(prepared), std::move(source)};
      return FormatPreparedToLines(record, dbName, once, lines, report);
    }
    kept = &plans_->KeepPrepared(formatText, std::move(prepared), std::move(source));
  }
  return FormatPreparedToLines(record, dbName, *kept, lines, report);
}

int FormatEngine::FormatPreparedToLines(TDbRecord& record, std::string_view dbName,
                                        const PreparedFormat& prepared,
                                        std::vector<std::string>& lines, FormatReport* report) {
  // The outermost evaluation writes into a buffer kept between calls.
  std::string local;
  std::string& out = evaluating_ == 0 ? linesOutput_ : local;
  if (out.capacity() < 32000) out.reserve(32000);
  int code = FormatRecord(record, dbName, {}, prepared.text, out);
  lines = SplitLines(out);
  if (report) {
    report->missingFiles = prepared.source.missingFiles;
    report->place = code == kFormatOk
                        ? FormatErrorPlace{}
                        : LocateFormatError(prepared.source, prepared.text, lastErrorOffset_);
  }
  return code;
}

}  // namespace korva
