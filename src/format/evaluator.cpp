#include "format/evaluator.h"

#include <algorithm>

#include "platform/text.h"

namespace korva {

Evaluator::Evaluator(FormatEngine& engine, TDbRecord& record, std::string_view dbName,
                     std::string_view text, std::string& out, FormatPlan* plan)
    : engine_(engine),
      record_(&record),
      dbName_(dbName),
      plan_(plan),
      upper_(engine.UpperTable()),
      out_(out),
      stack_(engine.Buffers().stack),
      tags_(engine.Buffers().tags),
      walkedOccurrences_(engine.Buffers().walkedTag) {
  stack_.clear();
  // The string keeps its length from the last run: room to write into.
  room_ = std::min(out_.size(), kMaxOutput);
  sc_.Start(text, &upper_, plan ? &plan->tokens : nullptr);
  formatText_ = text.data();
}

int Evaluator::Run() {
  sc_.Next();
  StatementList(false);
  // A ")", "ELSE" or "FI" that no construct is waiting for.
  if (!sc_.Is(Tok::End)) sc_.Fail(kErrSyntax);
  ApplyCaseRule();
  out_.resize(pos_);
  end_ = pos_;
  room_ = std::min(out_.size(), kMaxOutput);
  return sc_.error;
}

bool Evaluator::Enter() {
  if (++depth_ > kMaxDepth) {
    sc_.Fail(kErrTooDeep);
    --depth_;
    return false;
  }
  return true;
}

bool Evaluator::Pop(double& v) {
  if (stack_.empty()) {
    sc_.Fail(kErrStackEmpty);
    v = 0;
    return false;
  }
  v = stack_.back();
  stack_.pop_back();
  return true;
}

bool Evaluator::PopText(size_t& start, size_t& length) {
  double s = 0, l = 0;
  if (!Pop(l) || !Pop(s)) {
    start = length = 0;
    return false;
  }
  start = static_cast<size_t>(s);
  length = static_cast<size_t>(l);
  // A text left behind by meaningless text arithmetic may point past what
  // is still in the buffer.
  if (start > end_) start = end_;
  if (length > end_ - start) length = end_ - start;
  return true;
}

// ---- statements -----------------------------------------------------------

void Evaluator::StatementList(bool stopAtElse) {
  for (;;) {
    const bool recording = plan_ != nullptr && sc_.text == formatText_;
    if (recording) RunRecorded();
    switch (sc_.kind) {
      case Tok::End:
      case Tok::Fi:
        return;
      case Tok::Else:
        if (stopAtElse) return;
        break;
      case Tok::Punct:
        if (sc_.IsPunct(')')) return;
        break;
      default:
        break;
    }
    if (recording && sc_.text == formatText_)
      RecordStatement();
    else
      Statement();
  }
}

void Evaluator::RunRecorded() {
  using Kind = StatementOp::Kind;
  StatementProgram& program = plan_->program;
  int32_t index = program.Find(sc_.tokStart);
  // A condition runs from RecordStatement(), with the scanner at its "IF".
  if (index == StatementProgram::kNone || program.Op(index).kind == Kind::Presence) return;
  for (;;) {
    const StatementOp& op = program.Op(index);
    sc_.tokStart = op.failAt;
    RunOp(op);
    if (sc_.error != 0) return;
    const int32_t next = program.Next(index);
    if (next == StatementProgram::kNone) {
      sc_ = program.After(index);
      return;
    }
    index = next;
  }
}

// The same effects as Statement() has for these statements.
void Evaluator::RunOp(const StatementOp& op) {
  using Kind = StatementOp::Kind;
  switch (op.kind) {
    case Kind::Nothing:
      return;
    case Kind::Literal:
      return WriteLiteral(std::string_view(formatText_ + op.value, static_cast<size_t>(op.length)));
    case Kind::Spacing:
      return Spacing(op.command, op.value);
    case Kind::Escape:
      return EscapeLiteral(
          std::string_view(formatText_ + op.value, static_cast<size_t>(op.length)));
    case Kind::Mode:
      return ModeCommand(op.command, op.caseLetter);
    case Kind::Page:
      WriteByte(op.command == 'C' ? '\x0B' : '\x0C');
      WriteByte(static_cast<char>(op.value & 0xFF));
      return;
    case Kind::Mfn:
      return Mfn(op.value);
    case Kind::Field:
      if (op.field->hasSelector) RunFieldItem(*op.field);
      return;
    case Kind::Presence:
      return;  // not reached: see RunRecorded()
  }
}

void Evaluator::RecordStatement() {
  using Kind = StatementOp::Kind;
  StatementOp op;
  const size_t start = sc_.tokStart;
  op.failAt = start;
  switch (sc_.kind) {
    case Tok::Field:
    case Tok::Global:
    case Tok::Dummy:
    case Tok::CondLit:
    case Tok::RepLit: {
      // The item's plan is kept by its field cache; the program points at it.
      const FieldItemPlan* field = FieldItem();
      if (field == nullptr || sc_.error != 0 || sc_.text != formatText_) return;
      op.kind = Kind::Field;
      op.field = field;
      op.failAt = field->after.tokStart;
      plan_->program.Store(start, op, field->after);
      return;
    }
    case Tok::UncondLit:
    case Tok::EscLit:
      op.kind = sc_.kind == Tok::UncondLit ? Kind::Literal : Kind::Escape;
      op.value = sc_.intValue;
      op.length = sc_.litLen;
      break;
    case Tok::Spacing:
      op.kind = Kind::Spacing;
      op.command = sc_.tokText[0];
      op.value = sc_.intValue;
      break;
    case Tok::Page:
      op.kind = Kind::Page;
      op.command = sc_.tokText[1];
      op.value = sc_.intValue;
      break;
    case Tok::Mfn:
      op.kind = Kind::Mfn;
      op.value = sc_.intValue;
      break;
    case Tok::Mode:
      op.kind = Kind::Mode;
      op.command = sc_.tokText[1];
      op.caseLetter = sc_.tokText[2];
      break;
    case Tok::Punct:
      if (!sc_.IsPunct(',')) return Statement();
      op.kind = Kind::Nothing;
      break;
    case Tok::If: {
      const StatementProgram& program = plan_->program;
      const int32_t index = program.Find(start);
      // The three levels the condition, its expression and the function
      // enter: deeper than that, the walk reports the nesting error.
      if (index != StatementProgram::kNone && depth_ + 3 <= kMaxDepth)
        return RunPresenceCondition(program.Op(index), program.After(index));
      Scanner afterThen;
      if (index == StatementProgram::kNone && MatchPresenceCondition(op, afterThen))
        plan_->program.Store(start, op, afterThen);
      return Statement();
    }
    default:
      return Statement();
  }
  Statement();
  if (sc_.error != 0 || stopped_ || sc_.text != formatText_) return;
  plan_->program.Store(start, op, sc_);
}

// statement -> field-item | "," | literal | function | spacing | escape | condition
//            | page | "MFN" | mode | "BREAK" | group
void Evaluator::Statement() {
  switch (sc_.kind) {
    case Tok::Field:
    case Tok::Global:
    case Tok::Dummy:
    case Tok::CondLit:
    case Tok::RepLit:
      FieldItem();
      return;
    case Tok::UncondLit:
      WriteLiteral(sc_.Literal());
      return sc_.Next();
    case Tok::Function:
      FunctionCall(true);
      return;
    case Tok::Spacing:
      Spacing(sc_.tokText[0], sc_.intValue);
      return sc_.Next();
    case Tok::EscLit:
      EscapeLiteral(sc_.Literal());
      return sc_.Next();
    case Tok::If:
      return Condition();
    case Tok::Page:
      WriteByte(sc_.tokText[1] == 'C' ? '\x0B' : '\x0C');
      WriteByte(static_cast<char>(sc_.intValue & 0xFF));
      return sc_.Next();
    case Tok::Mfn:
      Mfn(sc_.intValue);
      return sc_.Next();
    case Tok::Mode:
      ModeCommand(sc_.tokText[1], sc_.tokText[2]);
      return sc_.Next();
    case Tok::Break:
      return Break();
    case Tok::Punct:
      if (sc_.IsPunct(',')) return sc_.Next();
      if (sc_.IsPunct('(')) return RepeatGroup();
      return sc_.Fail(kErrSyntax);
    default:
      return sc_.Fail(kErrSyntax);
  }
}

void Evaluator::Break() {
  if (inGroup_ && conditionDepth_ > 0) {
    // Inside a condition of a repeat group, BREAK only ends the repetition:
    // the rest of this iteration still runs.
    repeat_ = false;
    return sc_.Next();
  }
  stopped_ = true;
  sc_.Fail(0);  // ends the scan without an error code
}

// condition -> "IF" expression "THEN" statements ["ELSE" statements] "FI"
void Evaluator::Condition() {
  if (!Enter()) return;
  sc_.Next();
  ValueType type = Expression();
  double value = 0;
  if (sc_.error == 0 && type != ValueType::Boolean) sc_.Fail(kErrWrongType);
  if (sc_.error == 0) Pop(value);
  if (sc_.error == 0 && !sc_.Is(Tok::Then)) sc_.Fail(kErrThenMissing);
  if (sc_.error != 0) return Leave();
  sc_.Next();
  Branches(value == 1.0);
}

void Evaluator::Branches(bool taken) {
  ++conditionDepth_;
  if (taken) {
    StatementList(true);
    if (sc_.Is(Tok::Else)) {
      sc_.Next();
      SkipBranch(false);
    }
  } else {
    SkipBranch(true);
    if (sc_.Is(Tok::Else)) {
      sc_.Next();
      StatementList(false);
    }
  }
  --conditionDepth_;
  Leave();
  if (stopped_ || sc_.error != 0) return;
  if (!sc_.Is(Tok::Fi)) return sc_.Fail(kErrFiMissing);
  sc_.Next();
}

// "IF" ["NOT"] ("P" | "A") "(" selector [subfield] ")" "THEN", read ahead on
// a copy of the scanner; false for any other condition.
bool Evaluator::MatchPresenceCondition(StatementOp& op, Scanner& afterThen) const {
  Scanner ahead = sc_;
  ahead.Next();
  op.negate = ahead.IsName("NOT");
  if (op.negate) ahead.Next();
  if (!ahead.Is(Tok::Function) || (ahead.function != Fn::P && ahead.function != Fn::A))
    return false;
  op.command = ahead.function == Fn::A ? 'A' : 'P';
  ahead.Next();
  if (!ahead.IsPunct('(')) return false;
  ahead.Next();
  if (!ahead.Is(Tok::Field) && !ahead.Is(Tok::Global)) return false;
  op.selector = ahead.kind;
  op.value = static_cast<int>(ahead.intValue);
  ahead.Next();
  if (ahead.Is(Tok::Subfield)) {
    op.hasCode = ahead.tokLen > 1;
    op.code = op.hasCode ? ahead.tokText[1] : 0;
    ahead.Next();
  }
  if (!ahead.IsPunct(')')) return false;
  ahead.Next();
  if (!ahead.Is(Tok::Then)) return false;
  ahead.Next();
  if (ahead.error != 0 || ahead.text != formatText_) return false;
  op.kind = StatementOp::Kind::Presence;
  afterThen = ahead;
  return true;
}

void Evaluator::RunPresenceCondition(const StatementOp& op, const Scanner& afterThen) {
  ++depth_;  // as Condition() enters
  const TDbRecord& record = op.selector == Tok::Global ? engine_.GlobalRecord() : *record_;
  bool value = Present(record, static_cast<int>(op.value), op.hasCode, op.code);
  if (op.command == 'A') value = !value;
  if (op.negate) value = !value;
  sc_ = afterThen;
  Branches(value);
}

// Reads the tokens of a branch that is not taken, up to its "FI" (or "ELSE"),
// counting nested conditions.
void Evaluator::SkipBranch(bool stopAtElse) {
  // Where a branch of the plan's text ends is kept once found.
  BranchEnds* ends = plan_ != nullptr && sc_.text == formatText_ ? &plan_->branchEnds : nullptr;
  const size_t start = sc_.tokStart;
  if (ends != nullptr) {
    if (const Scanner* end = ends->Find(start, stopAtElse)) {
      sc_ = *end;
      return;
    }
  }
  int nested = 0;
  while (!sc_.Is(Tok::End)) {
    if (sc_.Is(Tok::If)) {
      ++nested;
    } else if (sc_.Is(Tok::Fi)) {
      if (nested == 0) break;
      if (--nested < 0) return sc_.Fail(kErrSurplusFi);
    } else if (sc_.Is(Tok::Else) && nested == 0 && stopAtElse) {
      break;
    }
    sc_.Next();
  }
  if (sc_.Is(Tok::End)) {
    if (sc_.error == 0) sc_.Fail(kErrFiMissing);
    return;
  }
  if (ends != nullptr) ends->Store(start, stopAtElse, sc_);
}

// group -> "(" statements ")"
void Evaluator::RepeatGroup() {
  if (inGroup_) return sc_.Fail(kErrNestedGroup);
  sc_.Next();
  const Scanner bodyStart = sc_;
  const int outerConditions = conditionDepth_;
  inGroup_ = true;
  conditionDepth_ = 0;
  for (int n = 1;; ++n) {
    sc_ = bodyStart;
    repeat_ = false;
    iteration_ = n;
    StatementList(false);
    if (sc_.error != 0 || stopped_) break;
    if (!sc_.IsPunct(')')) {
      sc_.Fail(kErrParenMissing);
      break;
    }
    if (n == 5001) {
      sc_.Fail(kErrTooManyRepeats);
      break;
    }
    if (!repeat_) break;
  }
  inGroup_ = false;
  iteration_ = 0;
  repeat_ = false;
  conditionDepth_ = outerConditions;
  if (sc_.error == 0 && !stopped_) sc_.Next();
}

// ---- layout ---------------------------------------------------------------

bool Evaluator::MakeRoom(size_t size) {
  if (size > kMaxOutput) return false;
  // Grown in steps, so that a string left long by an earlier run is not
  // filled all over again: the string doubles its capacity by itself.
  const size_t target =
      std::min(kMaxOutput, std::max(size, end_ + std::max<size_t>(1024, end_ / 2)));
  if (target > out_.size()) out_.resize(target);
  room_ = std::min(out_.size(), kMaxOutput);
  return true;
}

void Evaluator::WriteByteSlow(char c) {
  if (end_ >= kMaxOutput || !MakeRoom(pos_ + 1)) return sc_.Fail(kErrOutputTooLarge);
  out_[pos_++] = c;
  if (pos_ > end_) end_ = pos_;
}

void Evaluator::WriteBytesSlow(std::string_view bytes) {
  if (pos_ + bytes.size() > kMaxOutput) return sc_.Fail(kErrOutputTooLarge);
  std::string copy;
  if (pos_ + bytes.size() > room_) {
    // Bytes from the string itself must survive its growing.
    if (bytes.data() >= out_.data() && bytes.data() < out_.data() + out_.size()) {
      copy.assign(bytes);
      bytes = copy;
    }
    MakeRoom(pos_ + bytes.size());
  }
  if (!bytes.empty()) std::memmove(out_.data() + pos_, bytes.data(), bytes.size());
  pos_ += bytes.size();
  if (pos_ > end_) end_ = pos_;
}

void Evaluator::WriteBlanks(int64_t n) {
  if (n <= 0) return;
  if (pos_ + static_cast<uint64_t>(n) > kMaxOutput) return sc_.Fail(kErrOutputTooLarge);
  if (pos_ + static_cast<size_t>(n) > room_) MakeRoom(pos_ + static_cast<size_t>(n));
  std::fill_n(out_.data() + pos_, static_cast<size_t>(n), ' ');
  pos_ += static_cast<size_t>(n);
  if (pos_ > end_) end_ = pos_;
}

void Evaluator::Newline() {
  WriteByte('\r');
  column_ = 1;
}

void Evaluator::Spacing(char command, int64_t n) {
  switch (command) {
    case '#':
      return Newline();
    case '/':
      if (column_ > 1) Newline();
      return;
    case '%':
      while (pos_ > 0 && out_[pos_ - 1] == '\r') --pos_;
      column_ = width_ + 1;
      return;
    case 'X':
      if (column_ + n <= width_) {
        WriteBlanks(n);
        column_ += n;
      } else {
        Newline();
      }
      return;
    case 'C': {
      int64_t target = n > width_ ? 1 : n;
      if (target < column_) Newline();
      if (column_ < target) {
        WriteBlanks(target - column_);
        column_ = target;
      }
      return;
    }
  }
}

void Evaluator::EscapeLiteral(std::string_view literal) {
  WriteByte('\x1B');
  WriteBytes(literal);
  WriteByte('\0');
}

void Evaluator::ModeCommand(char mode, char caseLetter) {
  ApplyCaseRule();
  mode_ = mode;
  case_ = caseLetter;
  modeStart_ = pos_;
}

void Evaluator::ApplyCaseRule() {
  if (case_ != 'U' || pos_ <= modeStart_ || modeStart_ >= end_) return;
  Utf8ToUpperInPlace(out_.data() + modeStart_, std::min(pos_, end_) - modeStart_);
}

// "MFN" [n]: the record number in n characters, padded with zeros.
void Evaluator::Mfn(int64_t n) {
  int64_t width = (n == 0 || n > 10) ? 10 : n;
  width = std::min(width, width_);
  // As "%0*d" writes it (the sign first, then zeros), cut to the width;
  // written by hand, as printf costs more than the rest of a short card.
  const int32_t mfn = RecordMfn(record_);
  uint32_t magnitude = mfn < 0 ? 0u - static_cast<uint32_t>(mfn) : static_cast<uint32_t>(mfn);
  char digits[32];
  char* end = digits + sizeof digits;
  char* at = end;
  do {
    *--at = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  const int64_t signWidth = mfn < 0 ? 1 : 0;
  while (end - at + signWidth < width) *--at = '0';
  if (mfn < 0) *--at = '-';
  const int64_t shown = std::max<int64_t>(0, std::min<int64_t>(width, end - at));
  WriteBytes(std::string_view(at, static_cast<size_t>(shown)));
  column_ += width;
}

}  // namespace korva
