// The evaluator walks a prepared format token by token and writes the
// output. Its state is one evaluation's FormatContext; the scratch buffers it
// borrows belong to the engine.
//
// Output model: `out` is a buffer whose logical end is `pos`. Expressions and
// function arguments write their texts at `pos` and then move `pos` back, so
// the bytes stay in the buffer (text values on the stack point at them) until
// later output overwrites them. The buffer is cut to `pos` at the end.
//
// What has been written ends at `end` (text values never reach past it);
// the string itself is kept longer, at its capacity, so that a write is a
// copy into room already there and not a string append.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "format/engine.h"
#include "format/plan.h"
#include "format/scanner.h"
#include "format/tag_index.h"

namespace korva {

enum class ValueType { Number, Boolean, Text, None };

class Evaluator {
 public:
  // `plan`, when given, is the plan of `text`: what is recorded there is
  // used, and what is not yet is recorded.
  Evaluator(FormatEngine& engine, TDbRecord& record, std::string_view dbName, std::string_view text,
            std::string& out, FormatPlan* plan = nullptr);
  // Runs the whole format; returns the code. `out` holds the text written
  // (cut to the output position, without a terminating NUL).
  int Run();
  // Where in the text the error of Run() was found.
  size_t ErrorOffset() const { return sc_.errorPos; }

 private:
  // statements
  void StatementList(bool stopAtElse);
  void Statement();
  // Runs the recorded statements from the current token on, for as long as
  // there are some; the scanner then stands after the last one.
  void RunRecorded();
  void RunOp(const StatementOp& op);
  // Runs the statement at the current token and records it when its effect
  // is fixed by its text.
  void RecordStatement();
  void Condition();
  // The branches of a condition whose value is known, from the token after
  // "THEN" on (the condition has entered its nesting level).
  void Branches(bool taken);
  // A condition that only tests a field's presence, as recorded: the same
  // value and branches as Condition() without reading its tokens again.
  bool MatchPresenceCondition(StatementOp& op, Scanner& afterThen) const;
  void RunPresenceCondition(const StatementOp& op, const Scanner& afterThen);
  void SkipBranch(bool stopAtElse);
  void RepeatGroup();
  void Break();
  // fields
  using Selector = decltype(FieldItemPlan::selector);
  // selector -> ("V" | "G" | "D" | "N") tag ["^" code]; the current token
  // must be a selector.
  Selector ReadSelector();
  // Returns the plan run (null after an error).
  const FieldItemPlan* FieldItem();
  bool ParseFieldItem(FieldItemPlan& plan);
  void RunFieldItem(const FieldItemPlan& plan);
  // The entry numbers of tag's occurrences in `record` (the current or the
  // global record), kept until something may change them. The first tag
  // asked for in a record is found by a walk over its fields; a second one
  // indexes every tag. A catalogue card reads dozens of tags of a record, a
  // statistics element one: the index would cost it more than the walk.
  std::span<const uint32_t> Occurrences(const TDbRecord& record, int tag) {
    if (indexed_ == &record) return tags_.Find(tag);
    if (walked_ == &record && walkedTag_ == tag) return walkedOccurrences_;
    return FindOccurrences(record, tag);
  }
  std::span<const uint32_t> FindOccurrences(const TDbRecord& record, int tag);
  // After anything that may have changed a record (a function, REF).
  void ForgetOccurrences() {
    indexed_ = nullptr;
    walked_ = nullptr;
  }
  void OutputAffix(const AffixItem& item);
  // `plain`: the part holds nothing the punctuation of modes H and D
  // changes (false when that is not known).
  std::string_view SelectPart(std::string_view text, bool hasCode, char code, int64_t offset,
                              int64_t length, bool& plain) const;
  void WritePart(std::string_view part, bool highCodesLiteral);
  void CloseOccurrence();
  bool ReadIndentation(int& first);
  // layout
  void Newline();
  void WriteByte(char c) {
    if (pos_ < room_) {
      out_[pos_++] = c;
      if (pos_ > end_) end_ = pos_;
      return;
    }
    WriteByteSlow(c);
  }
  void WriteBytes(std::string_view bytes) {
    // The usual case: writing at the end, with room.
    if (pos_ == end_ && bytes.size() <= room_ - pos_) {
      CopyBytes(out_.data() + pos_, bytes);
      pos_ += bytes.size();
      end_ = pos_;
      return;
    }
    WriteBytesSlow(bytes);
  }
  // Literals and subfields are mostly a few bytes: copied in two
  // overlapping moves of a fixed size rather than by a call to memcpy.
  static void CopyBytes(char* to, std::string_view bytes) {
    const char* from = bytes.data();
    const size_t n = bytes.size();
    if (n >= 8 && n <= 16) {
      uint64_t head, tail;
      std::memcpy(&head, from, 8);
      std::memcpy(&tail, from + n - 8, 8);
      std::memcpy(to, &head, 8);
      std::memcpy(to + n - 8, &tail, 8);
    } else if (n >= 4 && n < 8) {
      uint32_t head, tail;
      std::memcpy(&head, from, 4);
      std::memcpy(&tail, from + n - 4, 4);
      std::memcpy(to, &head, 4);
      std::memcpy(to + n - 4, &tail, 4);
    } else if (n > 16) {
      std::memcpy(to, from, n);
    } else {
      for (size_t i = 0; i < n; ++i) to[i] = from[i];
    }
  }
  void WriteByteSlow(char c);
  void WriteBytesSlow(std::string_view bytes);
  // Makes the string at least `size` long (up to its capacity); false when
  // that passes the output limit.
  bool MakeRoom(size_t size);
  // The string cut to what has been written, as functions see it.
  void CutToEnd() {
    out_.resize(end_);
    room_ = std::min(out_.size(), kMaxOutput);
  }
  void WriteBlanks(int64_t n);
  void WriteLiteral(std::string_view literal) {
    if (static_cast<int64_t>(literal.size()) > width_) literal = literal.substr(0, width_);
    const int64_t length = static_cast<int64_t>(literal.size());
    if (column_ + length - 1 > width_) Newline();
    WriteBytes(literal);
    column_ += length;
  }
  void Spacing(char command, int64_t n);
  void EscapeLiteral(std::string_view literal);
  void ModeCommand(char mode, char caseLetter);
  void ApplyCaseRule();
  void Mfn(int64_t width);
  // expressions
  ValueType Expression();
  ValueType Conjunction();
  ValueType Relation();
  ValueType Sum();
  ValueType Term();
  ValueType Factor();
  // functions
  ValueType FunctionCall(bool asStatement);
  bool FormatArgument(std::string& text);
  ValueType NumberFunction(Fn fn);
  ValueType FormatNumber();
  ValueType PresenceTest(Fn fn);
  bool Present(const TDbRecord& record, int tag, bool hasCode, char code);
  ValueType Reference();
  ValueType TextFunction(Fn fn, bool asStatement, std::string_view name);
  bool HasSubfield(std::string_view text, char code) const;
  void WriteFunctionResult(std::string_view result, int indent);
  // value stack
  void Push(double v) { stack_.push_back(v); }
  void PushText(size_t start, size_t length) {
    stack_.push_back(static_cast<double>(start));
    stack_.push_back(static_cast<double>(length));
  }
  bool Pop(double& v);
  bool PopText(size_t& start, size_t& length);
  std::string_view TextAt(size_t start, size_t length) const {
    return std::string_view(out_).substr(start, length);
  }

  bool Enter();
  void Leave() { --depth_; }

  FormatEngine& engine_;
  TDbRecord* record_;  // the current record (REF switches it for its format)
  std::string_view dbName_;
  Scanner sc_;
  FormatPlan* plan_;        // null: nothing is recorded
  const char* formatText_;  // the scanned text (the scanner's moves on an error)
  const std::array<unsigned char, 256>& upper_;

  std::string& out_;
  size_t pos_ = 0;
  size_t end_ = 0;   // what has been written ends here (was the string's size)
  size_t room_ = 0;  // writes below this need no growth: the string's size, capped
  int64_t column_ = 1;
  int64_t width_ = kLineWidth;

  char mode_ = 'P';
  char case_ = 'L';
  size_t modeStart_ = 0;

  std::vector<double>& stack_;
  TagIndex& tags_;
  const TDbRecord* indexed_ = nullptr;  // what tags_ indexes; null: nothing
  // The one tag found by a walk, in walked_ (null: none).
  std::vector<uint32_t>& walkedOccurrences_;
  const TDbRecord* walked_ = nullptr;
  int walkedTag_ = 0;

  int iteration_ = 0;
  bool inGroup_ = false;
  bool repeat_ = false;
  int conditionDepth_ = 0;
  bool stopped_ = false;
  int depth_ = 0;

 public:
  static constexpr int64_t kLineWidth = 100000000;
  static constexpr int kMaxDepth = 500;
  static constexpr size_t kMaxOutput = size_t{64} << 20;
};

}  // namespace korva
