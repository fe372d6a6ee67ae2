// TWSSForm's decisions without widgets: one field edited subfield by
// subfield. The worksheet file gives a row per subfield code ("*" for the
// text before the first subfield); the values come from a field occurrence
// of a record, and OK writes the field back with its delimiters. The "#"
// lists of the batch mode fill the same rows from a field text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dialogs/worksheet.h"
#include "format/record.h"

namespace korva {

class DialogServer;

struct SubfieldRow {
  std::string code;  // one character, or "*"
  std::string prompt;
  int maxLength = 0;
  int mode = 0;
  bool flagged = false;  // the mode line began with "!"
  std::string value;
};

// Removes the line breaks of a typed value: CR LF pairs and, since the
// editors here end their lines with LF alone, single CR and LF too.
std::string RemoveLineBreaks(std::string_view text);

class SubfieldWorksheet {
 public:
  // A value longer than this cannot be typed when the file gives no
  // maximum of its own.
  static constexpr int kDefaultMaxLength = 1000;

  enum class LoadOutcome { kLoaded, kKept, kFailed };

  // Loads the file from the database's directory unless it is the file of
  // the last successful load. A missing or empty file fails (the caller
  // warns) and leaves no rows.
  LoadOutcome Load(DialogServer& server, const std::string& file, const std::string& database,
                   int blockSize);
  // The rows from the file's lines (the part the fuzz target drives).
  void Build(std::vector<std::string> lines, int blockSize);
  bool Loaded() const { return loaded_; }

  // Every row's value from field (tag, occurrence) of the record.
  void ReadValues(const TDbRecord& record, int tag, int occurrence);

  // A field text as the rows take it: the text before the first subfield
  // goes to the "*" row, each subfield to the row of its code (either case).
  // False, with the codes no row has in `unknown`, when the text holds a
  // part the worksheet does not ask for; the rows are left as they were.
  bool TakeFieldText(std::string_view fieldText, std::string& unknown);

  // Leaving a row: its value loses its line breaks.
  void LeaveRow(size_t row);

  // The field text the rows give: "^" and the code (nothing for "*") before
  // each non-empty value, in row order.
  std::string FieldText() const;

  // OK: the current row loses its line breaks; the field text replaces
  // field (tag, occurrence), or is appended as a new field with the tag
  // when there is none. Does nothing when no worksheet is loaded.
  void WriteField(TDbRecord& record, int tag, int occurrence, size_t currentRow);

  std::vector<SubfieldRow>& Rows() { return rows_; }
  const std::vector<SubfieldRow>& Rows() const { return rows_; }
  const std::string& RowLine(size_t row, int offset) const;
  std::string HelpLine(size_t row) const;
  int NextRow(int row) const;

 private:
  BlockLines lines_;
  std::vector<SubfieldRow> rows_;
  bool loaded_ = false;
  std::string file_;
  std::string database_;
};

}  // namespace korva
