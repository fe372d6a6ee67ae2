// FormatEngine: the format language of one process. It owns what the
// language keeps between evaluations — the character tables, the global
// variables, the scratch buffers, the post-processing requests, the function
// library — and evaluates formats over records.
//
// An engine is not re-entrant and must be used by one thread at a time. The
// workstation has one; the server has one per worker thread.
#pragma once

#include <array>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "format/format_error.h"
#include "format/format_host.h"
#include "format/record.h"
#include "format/scanner.h"
#include "format/tag_index.h"
#include "platform/text.h"

namespace korva {

class FormatEngine;
class PlanCache;
struct PreparedFormat;
struct FieldItemPlan;

// Error codes of format evaluation. 0 is success.
enum FormatCode : int {
  kFormatOk = 0,
  kErrNestedGroup = 2,
  kErrThenMissing = 8,
  kErrParenMissing = 19,
  kErrBadOperand = 20,
  kErrWrongType = 26,
  kErrBadRef = 28,
  kErrTooManyPrefixes = 51,
  kErrFiMissing = 53,
  kErrPlusWithoutLiteral = 54,
  kErrSurplusFi = 55,
  kErrSTooLong = 56,
  kErrTooManyRepeats = 57,
  kErrFNotNumeric = 58,
  kErrNotTextFunction = 60,
  kErrNotSelector = 61,
  kErrDivisionByZero = 62,
  kErrSyntax = 99,
  kErrStackEmpty = 102,
  kErrTooDeep = 103,         // conditions or parentheses nested deeper than 500
  kErrOutputTooLarge = 104,  // the output passed 64 MiB
  kErrServerNeeded = 999,
};

// What an "&" function receives. The result is written into `result`
// (emptied before the call); `output` is the format output written so far,
// which a few functions edit.
// Storage for a field item's prefix list, reused between evaluations.
struct AffixItemStorage {
  int kind;
  char command;
  char caseLetter;
  int64_t value;
  int32_t length;
};

struct FunctionCall {
  FormatEngine& engine;
  TDbRecord& record;
  std::string_view dbName;
  std::string_view name;      // upper case, without "&"
  std::string_view argument;  // the evaluated argument text
  int width = 0;
  int iteration = 0;  // current repeat-group iteration, 0 outside a group
  std::string& output;
  std::string& result;
};

// The "&" functions. The return value 999 sends the whole format to the
// server; every other value is treated alike.
class FunctionLibrary {
 public:
  virtual ~FunctionLibrary() = default;
  virtual int Call(FunctionCall& call) = 0;
};

// What FormatToLines tells besides the code, for a caller that shows its
// author what went wrong.
struct FormatReport {
  // Format files that could not be fetched (see FormatSource).
  std::vector<std::string> missingFiles;
  // Where the error was found; meaningful when the code is not 0.
  FormatErrorPlace place;
};

// Clean-up steps a function may request for the end of a successful evaluation.
struct PostProcessRequests {
  bool removeRtf = false;
  bool tidyPunctuation = false;
  bool removeBrackets = false;
};

class FormatEngine {
 public:
  // host may be null (no server, no files). The engine does not own it.
  explicit FormatEngine(FormatHost* host = nullptr);
  ~FormatEngine();
  FormatEngine(const FormatEngine&) = delete;
  FormatEngine& operator=(const FormatEngine&) = delete;

  // Evaluates a format text (as the rest of the program passes it: "@name",
  // "!utf8 text" or workstation code-page text) and splits the output into
  // lines. Returns 0 or an error code; on an error the lines hold the text
  // written before it. `report`, when given, receives the missing files and
  // the error's place.
  int FormatToLines(TDbRecord& record, std::string_view dbName, std::string_view formatText,
                    std::vector<std::string>& lines, FormatReport* report = nullptr);

  // Evaluates an already prepared format text into `out` (cleared first).
  // formatName, when not empty, is what the server fallback sends instead of
  // the text.
  int FormatRecord(TDbRecord& record, std::string_view dbName, std::string_view formatName,
                   std::string_view preparedText, std::string& out);

  // Turns a format text into the text that is scanned: files, comments,
  // includes, code page. `source`, when given, learns where each part of
  // the result came from.
  std::string PrepareFormat(std::string_view dbName, std::string_view formatText,
                            FormatSource* source = nullptr);

  // Where in its prepared text the last FormatRecord (called from outside
  // an evaluation) found its error; 0 after success.
  size_t LastErrorOffset() const { return lastErrorOffset_; }

  // The function library that "&" calls reach. Without one set, only the
  // record-structure function UMARCI is known.
  void SetFunctionLibrary(FunctionLibrary* library) { library_ = library; }
  FunctionLibrary* Library() const { return library_; }
  // The built-in dispatch used when no library is set; a library may call it.
  int CallBuiltinFunction(FunctionCall& call);

  FormatHost* Host() const { return host_; }
  void SetHost(FormatHost* host) { host_ = host; }

  TDbRecord& GlobalRecord() { return globalRecord_; }
  PostProcessRequests& PostProcess() { return postProcess_; }

  // The character tables (built from Windows-1251 unless replaced).
  const std::array<unsigned char, 256>& UpperTable() const { return upper_; }
  const std::array<bool, 256>& LetterTable() const { return letter_; }
  // Rebuilds the tables for another single-byte code page.
  void SetCodePage(std::string_view codePageName);
  // Replaces a table with a 255-byte text (byte i is the entry for i + 1);
  // a shorter text replaces as many entries as it has.
  void ReplaceUpperTable(std::string_view table);
  void ReplaceLetterTable(std::string_view table);
  // Makes this engine read and write text as `other` does: its code page
  // and its tables, replaced entries included.
  void CopyCharacterTables(const FormatEngine& other);
  const std::string& CodePageName() const { return codePage_.Name(); }
  const CodePage& WorkstationCodePage() const { return codePage_; }

  // Where the server fallback stores the format it sends ("testtest.pft" in
  // the host's work directory). Empty when it was not written.
  const std::string& LastFallbackFile() const { return lastFallbackFile_; }

  // Scratch state shared by evaluations (reused to avoid allocations).
  struct Scratch {
    std::string field;
    std::string argument;
    std::string result;
    std::string text;
    std::vector<double> stack;
    // One buffer per nesting level. A deque: a deeper level added while an
    // outer function still holds its own buffer must not move that buffer.
    std::deque<std::string> arguments;
    std::deque<std::string> results;
    std::vector<AffixItemStorage> affixes;
    TagIndex tags;
    std::vector<uint32_t> walkedTag;  // one tag's occurrences, found by a walk
  };
  Scratch& Buffers() { return scratch_; }
  // Where a field item is parsed when its plan is not kept.
  FieldItemPlan& ScratchFieldPlan() { return *scratchFieldPlan_; }
  // One argument buffer per nesting level of function calls.
  std::string& ArgumentBuffer(int level);
  std::string& ResultBuffer(int level);

 private:
  friend class Evaluator;
  void BuildTables();
  int FormatPreparedToLines(TDbRecord& record, std::string_view dbName,
                            const PreparedFormat& prepared, std::vector<std::string>& lines,
                            FormatReport* report);
  int ServerFallback(TDbRecord& record, std::string_view dbName, std::string_view formatName,
                     std::string_view preparedText, std::string& out);

  FormatHost* host_;
  FunctionLibrary* library_ = nullptr;
  TDbRecord globalRecord_;
  PostProcessRequests postProcess_;
  std::array<unsigned char, 256> upper_{};
  std::array<bool, 256> letter_{};
  CodePage codePage_;
  std::string lastFallbackFile_;
  size_t lastErrorOffset_ = 0;
  Scratch scratch_;
  // The plans of the formats run last, by their prepared text.
  std::unique_ptr<PlanCache> plans_;
  std::unique_ptr<FieldItemPlan> scratchFieldPlan_;
  std::string linesOutput_;
  int evaluating_ = 0;
};

}  // namespace korva
