#include "link/request_params.h"

#include "link/line_breaks.h"
#include "link/wire.h"

namespace korva {

namespace {

const std::string& LineOrEmpty(const std::vector<std::string>& lines, size_t i) {
  static const std::string kEmpty;
  // A short selection yields empty lines instead of reading past the vector. The static keeps the
  // returned reference valid.
  return i < lines.size() ? lines[i] : kEmpty;
}

std::string RangeTail(const std::vector<std::string>& selection) {
  // {"0","5","9"} gives "0\n5\n9"; {"0"} gives "0\n\n".
  return "0\n" + LineOrEmpty(selection, 1) + "\n" + LineOrEmpty(selection, 2);
}

}  // namespace

std::string SelectionTailFormat(const std::vector<std::string>& selection) {
  if (!selection.empty() && selection[0] == "0") return RangeTail(selection);
  // Any first line other than "0" becomes "2": {"1","7","12"} gives "2\n7\n12", and an empty
  // selection gives just "2".
  std::string tail = "2";
  for (size_t i = 1; i < selection.size(); ++i) tail.append("\n").append(selection[i]);
  return tail;
}

std::string SelectionTailPrint(const std::vector<std::string>& selection,
                               std::string_view expression) {
  // An expression without a list gives "0 0 0", while an empty selection without an expression
  // gives an empty tail.
  if (!expression.empty() && selection.empty()) return "0 0 0";
  if (selection.empty()) return {};
  if (selection[0] == "0") return RangeTail(selection);
  // Unlike the format tail, the first line is passed on as it stands.
  std::string tail = selection[0];
  for (size_t i = 1; i < selection.size(); ++i) tail.append("\n").append(selection[i]);
  return tail;
}

std::string RecordAsOneLine(const TDbRecord& record) {
  std::string out;
  // Entry 0 is skipped; only entries from 1 on are sent.
  for (size_t i = 1; i < record.entries.size(); ++i) {
    const RecordEntry& entry = record.entries[i];
    out.append(std::to_string(entry.value)).append("#").append(entry.text).append("\r\n");
  }
  // Encoding runs after the CR LF separators are appended, so those are encoded too. It works in
  // place on the same size, so the text's length does not change.
  EncodeLineBreaksInPlace(out.data(), out.size());
  return out;
}

ResultLine SplitAtHash(std::string_view line) {
  size_t hash = line.find('#');
  // Without "#", substr(size) gives an empty view at the line's end. "25" gives {"", 25}, "12#abc"
  // gives {"abc", 12} and "x#y" gives {"y", 0}.
  if (hash == std::string_view::npos) return {line.substr(line.size()), ParseDecimalOr(line, 0)};
  return {line.substr(hash + 1), ParseDecimalOr(line.substr(0, hash), 0)};
}

void SplitLinesAtHash(ResultList& list, size_t first) {
  for (size_t i = first; i < list.size(); ++i) {
    ResultLine split = SplitAtHash(list[i].text);
    list.SetText(i, split.text);
    list.SetValue(i, split.value);
  }
}

void CutPostingLines(ResultList& list) {
  for (size_t i = 1; i < list.size(); ++i) {
    std::string_view text = list[i].text;
    size_t hash = text.find('#');
    list.SetText(i, hash == std::string_view::npos ? "0" : text.substr(0, hash));
  }
}

namespace {

ResultList OneLine(std::string_view text) {
  ResultList list;
  list.Append(text);
  return list;
}

}  // namespace

void ApplyWriteRecordAnswer(TDbRecord& record, ResultList& result) {
  if (result.size() < 2) return;
  const std::string line1(result[1].text);
  size_t hash = line1.find('#');
  if (hash == std::string::npos) {
    // The header entries the answer fills are added to a record the caller
    // never initialised.
    SetRecordReturnCode(record, line1);
    result = OneLine(
        std::to_string(ParseDecimalOr(line1, ParseDecimal(kWrongHeaderAnswer).value_or(0))));
    return;
  }
  std::string status = line1.substr(hash + 1);
  int32_t mfn = ParseDecimalOr(std::string_view(line1).substr(0, hash), 0);

  // With two lines, the write succeeded and no record came back. Status and MFN are taken and the
  // return code becomes 0. The version goes up by one: "3" becomes "4", and a missing or
  // non-decimal version counts as 1, giving "2".
  if (result.size() == 2) {
    SetRecordStatus(record, status, mfn);
    SetRecordReturnCode(record, "0");
    int64_t version = ParseDecimalOr(RecordVersion(record), 1);
    SetRecordVersion(record, std::to_string(version + 1));
    return;
  }

  std::vector<std::string> decoded = SplitLines(DecodeLineBreaks(result[2].text));
  if (mfn != kErrVersionConflict) {
    StartRecordFromStatus(record, status, mfn);
  } else {
    // A version conflict keeps the record's header and takes the stored
    // record's fields.
    RecordClearFields(record);
    SetRecordReturnCode(record, std::to_string(kErrVersionConflict));
    // The record's own number is kept, because mfn here holds the conflict code rather than a
    // record number.
    SetRecordStatus(record, status, RecordNumber(record));
    result = OneLine(std::to_string(kErrVersionConflict));
  }
  for (const std::string& line : decoded) {
    ResultLine entry = SplitAtHash(line);
    RecordAppendSent(record, entry.text, entry.value);
  }
}

std::string RetryBody(std::string_view body, std::string_view sequenceNumber) {
  std::vector<std::string> lines = SplitLines(body);
  if (lines.size() < 9) lines.resize(9);
  lines[3] = sequenceNumber;
  lines[8] = "1";
  std::string out;
  for (const std::string& line : lines) out.append(line).append("\r\n");
  return out;
}

}  // namespace korva
