// The command operations: one per server command, each a pass through the
// common frame with its own parameter lines and answer handling.
#include "link/server_link.h"

namespace korva {

namespace {

// Parameter lines joined by LF, the last one not ended.
class Params {
 public:
  // An LF goes before every line except the first one after construction or after Ended:
  // Line("a").Line("b") gives "a\nb".
  Params& Line(std::string_view text) {
    if (!first_) out_.push_back('\n');
    first_ = false;
    out_.append(text);
    return *this;
  }
  Params& Number(int64_t n) { return Line(std::to_string(n)); }
  // Ended by LF, as the print and statistics commands want theirs.
  Params& Ended(std::string_view text) {
    // Setting first_ keeps the next Line from adding a second LF: Line("a").Ended("b").Ended("c")
    // gives "a\nb\nc\n".
    Line(text);
    out_.push_back('\n');
    first_ = true;
    return *this;
  }
  Params& EndedNumber(int64_t n) { return Ended(std::to_string(n)); }
  // Appended with no separator and without touching first_, so a later Line would still put an LF
  // before itself.
  Params& Raw(std::string_view text) {
    out_.append(text);
    return *this;
  }
  const std::string& Text() const { return out_; }

 private:
  std::string out_;
  bool first_ = true;
};

}  // namespace

ServerLink::ServerLink(QObject* parent) : LinkExchange(parent) {
  // Each keep-alive tick sends a no-operation command.
  connect(this, &LinkExchange::KeepAliveDue, this, &ServerLink::TimerNoOperationTimer);
}

void ServerLink::TimerNoOperationTimer() {
  // The answer goes into OwnAnswer, not into a caller's list.
  NoOperation(OwnAnswer());
}

int ServerLink::RegisterClient(std::string_view user, std::string_view password,
                               std::string_view workstationCode, ResultList& result) {
  // While a command is pending, nothing is sent and kPending is returned. The registration starts
  // before the "A" command, whose lines are user, password and "0".
  if (BusyMarker() == kPending) return kPending;
  BeginRegistration(workstationCode, password, user);
  return RunCommand(
      "A", [&] { return Params().Line(user).Line(password).Line("0").Text(); }, result);
}

int ServerLink::ConnectAndRegister(std::string_view host, std::string_view port,
                                   std::string_view workstationCode, std::string_view user,
                                   std::string_view password, ResultList& result) {
  if (BusyMarker() == kPending) return kPending;
  // Host, port and workstation code are stored before RegisterClient runs, and that command uses
  // them.
  SetHost(std::string(host));
  SetPort(std::string(port));
  SetWorkstationCode(workstationCode);
  int rc = RegisterClient(user, password, workstationCode, result);
  // After a valid registration whose first line reads as 0 (or is not a number), the second line
  // is removed: {"0","x","y"} becomes {"0","y"}.
  if (rc == kValid && result.size() >= 2 && ParseDecimal(result[0].text).value_or(0) == 0)
    result.Erase(1);
  return rc;
}

int ServerLink::UnregisterClient(std::string_view user, ResultList& result) {
  // The user is the only parameter line.
  return RunCommand(
      "B", [&] { return std::string(user); }, result);
}

int ServerLink::RawCommand(std::string_view code, const std::vector<std::string>& params,
                           ResultList& result) {
  return RunCommand(
      code,
      [&] {
        Params lines;
        // Each parameter is sent as its own line, in the given order.
        for (const std::string& line : params) lines.Line(line);
        return lines.Text();
      },
      result);
}

int ServerLink::NoOperation(ResultList& result) {
  return RunCommand(
      "N", [] { return std::string(); }, result);
}

int ServerLink::DatabaseInfo(std::string_view db, ResultList& result) {
  return RunCommand(
      "O", [&] { return std::string(db); }, result);
}

int ServerLink::ReadTextFile(int path, std::string_view db, std::string_view file,
                             ResultList& result) {
  int rc = RunCommand(
      "L", [&] { return FileSpec(path, db, file); }, result);
  if (rc == kValid) {
    // Line breaks inside the first answer line are decoded, and the whole text is split again into
    // the result. An empty answer gives an empty result.
    std::string text = result.empty() ? std::string() : DecodeLineBreaks(result[0].text);
    result = ResultList::FromText(std::move(text));
  }
  return rc;
}

int ServerLink::ReadTextFiles(const std::vector<std::string>& specs,
                              std::vector<std::string>& texts) {
  ResultList result;
  int rc = RunCommand(
      "L",
      [&] {
        Params params;
        for (const std::string& spec : specs) params.Line(spec);
        return params.Text();
      },
      result);
  // The texts are taken whatever rc is, so the caller must check rc before using them.
  texts = result.Texts();
  return rc;
}

int ServerLink::WriteRecord(std::string_view db, int firstFlag, int secondFlag, TDbRecord& record,
                            ResultList& result) {
  // OwnAnswer is cleared before the status check, so even a refused write leaves it empty. A
  // record that is not writable gives kFailed without sending anything.
  OwnAnswer().Clear();
  if (RecordStatus(record) == kRecordNotWritable) return kFailed;
  int rc = RunCommand(
      "D",
      [&] {
        return Params()
            .Line(db)
            .Number(firstFlag)
            .Number(secondFlag)
            .Line(RecordAsOneLine(record))
            .Text();
      },
      result);
  // The answer changes the record only when the command succeeded.
  if (rc == kValid) ApplyWriteRecordAnswer(record, result);
  return rc;
}

int ServerLink::FormatRecords(std::string_view db, std::string_view format,
                              const std::vector<std::string>& selection, ResultList& result) {
  // The lines are database, format and the selection as built by SelectionTailFormat. A valid
  // answer is split with SplitLinesAtHash from index 1, as in the term walks; the search uses 2.
  int rc = RunCommand(
      "G",
      [&] { return Params().Line(db).Line(format).Line(SelectionTailFormat(selection)).Text(); },
      result);
  if (rc == kValid) SplitLinesAtHash(result, 1);
  return rc;
}

int ServerLink::FormatVirtualRecord(std::string_view db, std::string_view format,
                                    const TDbRecord& record, ResultList& result) {
  return RunCommand(
      "G",
      [&] {
        // "-2" takes the place of the selection line and is followed by the record as a single
        // line. The answer is not post-processed.
        return Params().Line(db).Line(format).Line("-2").Line(RecordAsOneLine(record)).Text();
      },
      result);
}

int ServerLink::ReadTerms(std::string_view db, std::string_view startTerm, int count,
                          std::optional<std::string_view> format, ResultList& result) {
  // Forward walk, code "H".
  return WalkTerms("H", db, startTerm, count, format, result);
}

int ServerLink::ReadTermsBack(std::string_view db, std::string_view startTerm, int count,
                              std::optional<std::string_view> format, ResultList& result) {
  // Backward walk, code "P".
  return WalkTerms("P", db, startTerm, count, format, result);
}

// The dictionary walks forward ("H") and backward ("P") differ only in the code.
int ServerLink::WalkTerms(std::string_view code, std::string_view db, std::string_view startTerm,
                          int count, std::optional<std::string_view> format, ResultList& result) {
  int rc = RunCommand(
      code,
      [&] {
        Params params;
        // The format line is sent only when a format is given. For example, db "X", start "A" and
        // count 10 with no format gives "X\nA\n10".
        params.Line(db).Line(startTerm).Number(count);
        if (format) params.Line(*format);
        return params.Text();
      },
      result);
  if (rc == kValid) SplitLinesAtHash(result, 1);
  return rc;
}

int ServerLink::ReadPostings(std::string_view db, std::string_view term, int first, int count,
                             ResultList& result) {
  int rc = RunCommand(
      "I", [&] { return Params().Line(db).Number(first).Number(count).Line("").Line(term).Text(); },
      result);
  // Posting lines are cut only when count is 0.
  if (rc == kValid && count == 0) CutPostingLines(result);
  return rc;
}

int ServerLink::SearchRecords(std::string_view db, std::string_view expression, int count,
                              int first, std::string_view format, ResultList& result) {
  int rc = RunCommand(
      "K",
      [&] {
        // Here count comes before first, in the order of the function's parameters.
        return Params().Line(db).Line(expression).Number(count).Number(first).Line(format).Text();
      },
      result);
  if (rc == kValid) SplitLinesAtHash(result, 2);
  return rc;
}

int ServerLink::PrintTable(std::string_view db, std::string_view tableReference,
                           std::string_view parameterText, std::string_view headerText,
                           std::string_view expression, int firstNumber, int secondNumber,
                           std::string_view secondFormat, const std::vector<std::string>& selection,
                           ResultList& result) {
  return RunCommand(
      "7",
      [&] {
        // Every field ends with LF, the numbers as decimals. The selection tail is appended raw
        // after the last field, so its layout comes from SelectionTailPrint alone.
        return Params()
            .Ended(db)
            .Ended(tableReference)
            .Ended(parameterText)
            .Ended(headerText)
            .Ended(expression)
            .EndedNumber(firstNumber)
            .EndedNumber(secondNumber)
            .Ended(secondFormat)
            .Raw(SelectionTailPrint(selection, expression))
            .Text();
      },
      result);
}

int ServerLink::RunStatistics(std::string_view db, std::string_view statisticsLines,
                              std::string_view expression, int firstNumber, int secondNumber,
                              std::string_view secondFormat,
                              const std::vector<std::string>& selection, ResultList& result) {
  return RunCommand(
      "2",
      [&] {
        // Same layout as the print command, without the table reference and header fields. The
        // statistics lines are sent as one LF-ended field.
        return Params()
            .Ended(db)
            .Ended(statisticsLines)
            .Ended(expression)
            .EndedNumber(firstNumber)
            .EndedNumber(secondNumber)
            .Ended(secondFormat)
            .Raw(SelectionTailPrint(selection, expression))
            .Text();
      },
      result);
}

}  // namespace korva
