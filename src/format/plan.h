// What a format text turns into as it runs, kept so that the next record
// runs it without scanning or parsing again: its tokens, its field items
// parsed, and its plain statements as a flat program the evaluator walks.
//
// Everything is recorded the first time the evaluator reaches it, not
// compiled ahead: a format's errors (an unknown character, a missing "FI")
// surface only where and when the evaluator gets there, and a part it never
// reaches may hold anything.
//
// Plans belong to one engine, which is used by one thread at a time; the
// server has an engine, and so a plan cache, per worker thread.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "format/engine.h"
#include "format/format_error.h"
#include "format/scanner.h"

namespace korva {

// One item of a field's prefix or suffix: the token kind with its number or
// literal span (command: '#', '%', '/', 'X', 'C' or the mode letter).
using AffixItem = AffixItemStorage;

// A field item as parsed: everything its output needs, and the scanner as it
// stands after the item.
struct FieldItemPlan {
  std::vector<AffixItem> prefix;
  bool hasRepeatable = false;
  bool repeatablePlus = false;
  AffixItem repeatable{};
  bool hasSelector = false;
  struct {
    Tok kind = Tok::End;
    char letter = 0;  // 'V', 'G', 'D' or 'N'
    int tag = 0;
    bool hasCode = false;
    char code = 0;
  } selector;
  int64_t offset = 0;
  int64_t length = -1;
  int indent = 0;
  bool sufRepeatable = false;
  bool sufPlus = false;
  bool sufConditional = false;
  std::string_view sufRepText;
  std::string_view sufCondText;
  Scanner after;
};

// Field item plans of one format text, by the scanner position of the item.
class FieldPlanCache {
 public:
  void Clear() {
    slot_.clear();
    plans_.clear();
  }
  const FieldItemPlan* Find(size_t pos) const {
    if (pos >= slot_.size() || slot_[pos] < 0) return nullptr;
    return &plans_[static_cast<size_t>(slot_[pos])];
  }
  const FieldItemPlan& Store(size_t pos, const FieldItemPlan& plan) {
    if (pos >= slot_.size()) slot_.resize(pos + 1, -1);
    slot_[pos] = static_cast<int32_t>(plans_.size());
    plans_.push_back(plan);
    return plans_.back();
  }

 private:
  std::vector<int32_t> slot_;
  std::deque<FieldItemPlan> plans_;  // stable addresses
};

// A statement whose effect is fixed by its text alone: a literal, a spacing,
// a mode, an escape, a page or MFN command, a comma, a field item. Conditions,
// groups, functions and BREAK are left to the evaluator's own walk.
//
// A condition that tests one field's presence ("IF [NOT] P|A(selector) THEN")
// is kept too, as its test: the branches it leads to are statement lists of
// their own.
struct StatementOp {
  enum class Kind : uint8_t { Nothing, Literal, Spacing, Escape, Mode, Page, Mfn, Field, Presence };
  Kind kind = Kind::Nothing;
  char command = 0;     // spacing command, mode letter, page letter; 'A' or 'P'
  char caseLetter = 0;  // mode
  // Presence: the selector (kind, tag in `value`, subfield) and "NOT".
  Tok selector = Tok::End;
  bool hasCode = false;
  char code = 0;
  bool negate = false;
  int32_t length = 0;  // literal length
  int64_t value = 0;   // literal start, spacing count, page number, MFN width
  const FieldItemPlan* field = nullptr;
  // Where the statement's own error (an output grown too large) is placed:
  // where the scanner stands when the evaluator's walk writes.
  size_t failAt = 0;
  // Where the next statement's first token starts, and the next statement
  // a walk runs on to once it is known (see StatementProgram::Next).
  size_t nextStart = 0;
  int32_t next = -2;
};

// The recorded statements of one format text, by the start of their first
// token: a flat program, each statement leading to the next by position.
class StatementProgram {
 public:
  static constexpr int32_t kNone = -1;
  static constexpr int32_t kStop = -3;
  void Clear() {
    slot_.clear();
    ops_.clear();
    after_.clear();
  }
  int32_t Find(size_t tokenStart) const {
    return tokenStart < slot_.size() ? slot_[tokenStart] : kNone;
  }
  const StatementOp& Op(int32_t index) const { return ops_[static_cast<size_t>(index)]; }
  // The statement a walk runs on to after statement `index`: kNone when
  // there is none recorded yet, or when it is a condition (which the walk
  // leaves to the evaluator).
  int32_t Next(int32_t index) {
    StatementOp& op = ops_[static_cast<size_t>(index)];
    if (op.next >= 0) return op.next;
    if (op.next == kStop) return kNone;
    const int32_t found = Find(op.nextStart);
    if (found == kNone) return kNone;
    const StatementOp& following = ops_[static_cast<size_t>(found)];
    if (following.kind == StatementOp::Kind::Presence) {
      op.next = kStop;
      return kNone;
    }
    if (following.kind == StatementOp::Kind::Nothing) {
      // A comma does nothing: the walk steps over it to the statement after
      // it once that one is linked (not before: the walk may have to stop
      // after the comma). Linked one step at a time, without recursion.
      if (following.next >= 0) {
        op.next = following.next;
        return op.next;
      }
      if (following.next != kStop) return found;  // linked on a later walk
    }
    op.next = found;
    return found;
  }
  // The scanner after statement `index`, with the next token read; for a
  // presence condition, after its "THEN".
  const Scanner& After(int32_t index) const { return after_[static_cast<size_t>(index)]; }
  void Store(size_t tokenStart, StatementOp op, const Scanner& after) {
    if (tokenStart >= slot_.size()) slot_.resize(tokenStart + 1, kNone);
    if (slot_[tokenStart] != kNone) return;
    // A condition continues into its branches, not to the next statement.
    slot_[tokenStart] = static_cast<int32_t>(ops_.size());
    op.nextStart = op.kind == StatementOp::Kind::Presence ? SIZE_MAX : after.tokStart;
    ops_.push_back(op);
    after_.push_back(after);
  }

 private:
  std::vector<int32_t> slot_;
  std::vector<StatementOp> ops_;
  std::vector<Scanner> after_;  // apart: needed only when the walk ends
};

// Where the branches of conditions not taken end ("ELSE" or "FI"), by the
// start of their first token.
class BranchEnds {
 public:
  const Scanner* Find(size_t tokenStart, bool stopAtElse) const {
    const size_t key = tokenStart * 2 + (stopAtElse ? 1 : 0);
    if (key >= slot_.size() || slot_[key] < 0) return nullptr;
    return &ends_[static_cast<size_t>(slot_[key])];
  }
  void Store(size_t tokenStart, bool stopAtElse, const Scanner& end) {
    const size_t key = tokenStart * 2 + (stopAtElse ? 1 : 0);
    if (key >= slot_.size()) slot_.resize(key + 1, -1);
    if (slot_[key] >= 0) return;
    slot_[key] = static_cast<int32_t>(ends_.size());
    ends_.push_back(end);
  }

 private:
  std::vector<int32_t> slot_;
  std::deque<Scanner> ends_;
};

// One format text with everything recorded about it.
struct FormatPlan {
  TokenCache tokens;
  FieldPlanCache fields;
  StatementProgram program;
  BranchEnds branchEnds;
};

// A format text as prepared for the scanner, with where its parts came from.
struct PreparedFormat {
  std::string format;  // as given
  std::string text;    // as prepared
  FormatSource source;
};

// The plans of the format texts an engine ran last, the most recent first.
// Bounded: a caller that runs one format per record over many records (a
// list, a table's columns, a print form's sort and group formats) finds its
// few formats here, and one that runs a new text each time costs nothing
// more than a scan.
//
// Beside them, the preparation of formats given as text that name no file:
// what they prepare to depends on the code page alone. A format that reads
// a file ("@name", an include) is prepared every time, since the file may
// have changed.
class PlanCache {
 public:
  static constexpr size_t kMaxPlans = 16;
  // The plan of `text` (prepared, without the NUL); made when missing.
  FormatPlan& Use(std::string_view text);

  static bool CanKeepPrepared(std::string_view format);
  // The preparation of `format`, when kept.
  const PreparedFormat* FindPrepared(std::string_view format);
  const PreparedFormat& KeepPrepared(std::string_view format, std::string text,
                                     FormatSource source);

  // Forgets everything (the code page or the character tables changed).
  void Clear() {
    plans_.clear();
    prepared_.clear();
  }

 private:
  std::vector<std::unique_ptr<FormatPlan>> plans_;
  std::vector<std::unique_ptr<PreparedFormat>> prepared_;
};

}  // namespace korva
