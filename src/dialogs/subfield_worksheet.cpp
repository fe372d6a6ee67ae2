/*
 * Holds the rows of a subfield worksheet. Load reads the worksheet's lines through the dialog
 * server, and Build turns the count line and the blocks after it into one row per subfield.
 * ReadValues and TakeFieldText fill the row values from a record field or from a raw field text,
 * and LeaveRow strips line breaks as the user moves on. FieldText and WriteField join the rows
 * back into one field with "^" delimiters. WriteField acts only after a successful Load has set
 * loaded_.
 */
#include "dialogs/subfield_worksheet.h"

#include "dialogs/dialog_server.h"
#include "functions/uf_helpers.h"
#include "link/wire.h"

namespace korva {
namespace {

// What RowLine returns by reference for a row out of range; a namespace-scope object, so the
// reference stays valid.
const std::string kNoLine;
// The code of the row for the text before the first subfield; FieldText writes no "^" delimiter in
// front of it.
constexpr char kLeadingText[] = "*";

// Folds only the bytes A–Z, so single-character codes match in either case; any other byte,
// including non-ASCII, must match exactly.
char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

// Drops every CR and LF byte wherever it stands, so "a\r\nb" and "a\nb" both give "ab".
std::string RemoveLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != '\r' && c != '\n') out += c;
  return out;
}

SubfieldWorksheet::LoadOutcome SubfieldWorksheet::Load(DialogServer& server,
                                                       const std::string& file,
                                                       const std::string& database, int blockSize) {
  // Reopening the same file for the same database keeps the rows and their typed values; a failed
  // load has cleared loaded_, so the next call reads the file again.
  if (loaded_ && file == file_ && database == database_) return LoadOutcome::kKept;
  std::vector<std::string> lines;
  server.GetTextResource(kDatabasePath, database, file, lines);
  // An empty result means a missing or empty file; the block lines are cleared too, so RowLine and
  // HelpLine give empty lines afterwards.
  if (lines.empty()) {
    rows_.clear();
    lines_ = BlockLines();
    loaded_ = false;
    return LoadOutcome::kFailed;
  }
  Build(std::move(lines), blockSize);
  // Runs after Build because it is given the block lines and the row count that Build has just
  // set.
  PreloadMenus(server, lines_, static_cast<int>(rows_.size()), database);
  loaded_ = true;
  file_ = file;
  database_ = database;
  return LoadOutcome::kLoaded;
}

void SubfieldWorksheet::Build(std::vector<std::string> lines, int blockSize) {
  rows_.clear();
  // The first line is the row count, and an unreadable count gives 0. It is erased so that block 0
  // starts at the second line.
  int count = lines.empty() ? 0 : ParseDecimalOr(Trim(lines.front()), 0);
  if (!lines.empty()) lines.erase(lines.begin());
  lines_ = BlockLines(std::move(lines), blockSize);
  // A count beyond the file gives the rows the file has blocks for; a
  // negative or unreadable count gives none.
  for (int k = 0; k < count && lines_.Has(k, block_line::kTag); ++k) {
    SubfieldRow row;
    row.code = std::string(Trim(lines_.At(k, block_line::kTag)));
    row.prompt = Shown(lines_.At(k, block_line::kPrompt));
    // A zero, negative or unreadable maximum falls back to kDefaultMaxLength, so "0" gives 1000.
    int maxLength = ParseDecimalOr(Trim(lines_.At(k, block_line::kMaxLength)), 0);
    row.maxLength = maxLength > 0 ? maxLength : kDefaultMaxLength;
    std::string mode(Trim(lines_.At(k, block_line::kMode)));
    // A leading "!" sets flagged and is also removed from the held mode line, so RowLine gives the
    // bare number: "!3" gives flagged with mode 3.
    if (!mode.empty() && mode.front() == '!') {
      mode.erase(0, 1);
      row.flagged = true;
      lines_.Set(k, block_line::kMode, mode);
    }
    row.mode = ParseDecimalOr(mode, 0);
    rows_.push_back(std::move(row));
  }
}

void SubfieldWorksheet::ReadValues(const TDbRecord& record, int tag, int occurrence) {
  // A result of 0 or below means there is no such occurrence, and then every row's value is
  // emptied.
  int field = RecordFindOccurrence(record, tag, occurrence);
  for (SubfieldRow& row : rows_) {
    // A row without a code would read the whole field.
    row.value = field > 0 && !row.code.empty() ? RecordFieldText(record, field, row.code) : "";
  }
}

bool SubfieldWorksheet::TakeFieldText(std::string_view fieldText, std::string& unknown) {
  unknown.clear();
  auto hasRow = [this](char code) {
    for (const SubfieldRow& row : rows_)
      if (row.code.size() == 1 && LowerAscii(row.code[0]) == LowerAscii(code)) return true;
    return false;
  };
  bool leadingRow = false;
  for (const SubfieldRow& row : rows_) leadingRow = leadingRow || row.code == kLeadingText;
  size_t first = fieldText.find('^');
  // Text before the first '^' (the whole text when there is no '^') needs a "*" row; without one,
  // "*" is reported as unknown.
  if (first != 0 && !fieldText.substr(0, first).empty() && !leadingRow) unknown += kLeadingText;
  for (size_t i = first; i != std::string_view::npos && i + 1 < fieldText.size();
       i = fieldText.find('^', i + 1)) {
    char code = fieldText[i + 1];
    // Each unknown code is listed once, in order of first appearance. A '^' at the very end has no
    // code and ends the loop.
    if (!hasRow(code) && unknown.find(code) == std::string::npos) unknown += code;
  }
  if (!unknown.empty()) return false;
  // The same reading as the window's opening over an existing field.
  TDbRecord record;
  // A scratch record with the text as occurrence 1 of tag 1, so TakeFieldText splits subfields
  // exactly as ReadValues does.
  RecordInit(record);
  RecordAddField(record, 1, fieldText);
  ReadValues(record, 1, 1);
  return true;
}

void SubfieldWorksheet::LeaveRow(size_t row) {
  if (row < rows_.size()) rows_[row].value = RemoveLineBreaks(rows_[row].value);
}

std::string SubfieldWorksheet::FieldText() const {
  std::string text;
  for (const SubfieldRow& row : rows_) {
    // A row with an empty value writes nothing, not even its delimiter: "*"="x", "a"="", "b"="y"
    // gives "x^by".
    if (row.value.empty()) continue;
    if (row.code != kLeadingText) text += "^" + row.code;
    text += row.value;
  }
  return text;
}

void SubfieldWorksheet::WriteField(TDbRecord& record, int tag, int occurrence, size_t currentRow) {
  if (!loaded_) return;
  // The current row may still hold line breaks, because LeaveRow otherwise runs only when the user
  // leaves a row.
  LeaveRow(currentRow);
  std::string text = FieldText();
  int field = RecordFindOccurrence(record, tag, occurrence);
  if (field <= 0)
    RecordInsertField(record, tag, 0, text);
  else
    RecordSetField(record, field, text);
}

const std::string& SubfieldWorksheet::RowLine(size_t row, int offset) const {
  return row < rows_.size() ? lines_.At(static_cast<int>(row), offset) : kNoLine;
}

std::string SubfieldWorksheet::HelpLine(size_t row) const {
  return Shown(RowLine(row, block_line::kHelp));
}

int SubfieldWorksheet::NextRow(int row) const {
  // Stays on the last row: with 3 rows, row 2 gives 2.
  return row + 1 < static_cast<int>(rows_.size()) ? row + 1 : row;
}

}  // namespace korva
