// The worksheets' decisions without widgets: TWsForm's worksheet (one row
// per field, defaults evaluated as formats, answers written as fields on
// OK) and the radio menu of its mode-7 rows. The windows show a Worksheet
// and forward their controls to it; the batch mode fills one from an
// answers file, so a scheduled run answers exactly as a person would.
//
// Values and prompts are UTF-8; the worksheet file's own lines are kept as
// they came (UTF-8 or the workstation code page).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/menu_rules.h"
#include "format/record.h"

namespace korva {

class DialogServer;
class FormatEngine;

// Evaluates a format text (UTF-8) over a record and splits its output into
// lines; 0 or an error code, as the format language returns.
using WorksheetFormatter =
    std::function<int(TDbRecord& record, std::string_view format, std::vector<std::string>& lines)>;

// The workstation's format language over the database: a worksheet's
// texts are UTF-8, marked as such for the engine. The engine is borrowed.
WorksheetFormatter FormatterOver(FormatEngine& engine, std::string database);

// The warning for a worksheet file that is missing or empty: message 313
// (its text given), the database and the file.
std::string MissingWorksheetText(std::string_view message313, std::string_view database,
                                 std::string_view file);

// The line offsets of a field block that the worksheets read.
namespace block_line {
inline constexpr int kTag = 0;  // the tag, or the subfield code
inline constexpr int kPrompt = 1;
inline constexpr int kRepeat = 2;
inline constexpr int kMaxLength = 3;  // sub-field worksheet
inline constexpr int kMode = 4;
inline constexpr int kParameter = 5;
inline constexpr int kHelp = 7;
inline constexpr int kDefault = 8;
inline constexpr int kExtra = 9;
}  // namespace block_line

// The lines of a worksheet file, read by block and offset; a line beyond the
// end reads as empty.
class BlockLines {
 public:
  BlockLines() = default;
  BlockLines(std::vector<std::string> lines, int blockSize);
  const std::string& At(int block, int offset) const;
  void Set(int block, int offset, std::string text);
  int BlockSize() const { return blockSize_; }
  // Whether line `offset` of block `block` exists.
  bool Has(int block, int offset) const;
  bool Empty() const { return lines_.empty(); }

 private:
  std::vector<std::string> lines_;
  int blockSize_ = 10;
};

// A mode-7 row's choices: at most ten entries of a menu (code, text), the
// selected one and the value it gives.
struct RadioMenu {
  static constexpr size_t kMaxEntries = 10;
  std::vector<MenuRow> entries;
  int selected = -1;
  std::string chosen;
  // The caption of entry i: its text, or its code when the text is empty.
  const std::string& Caption(size_t i) const;
};

// The menu (its text with line breaks encoded, as preloaded) with the cell's
// value: the entry whose code equals the value, both trimmed, is selected;
// none matching, the first entry is, and its code becomes the value.
RadioMenu LoadRadioMenu(std::string_view menuText, std::string_view value);

// The file a menu reference names ("subjects.mnu", "lang.mnu\SYS"): a place
// with "SYS" is the system directory, anything else the database's.
struct MenuFileName {
  int path;
  std::string file;
};
MenuFileName MenuReferenceFile(std::string_view reference);

// Fetches the menus of the mode-7 blocks among the first `blockCount` in one
// request; each replaces its block's menu reference (line breaks encoded),
// so that from then on the block holds the menu itself.
void PreloadMenus(DialogServer& server, BlockLines& lines, int blockCount,
                  const std::string& database);

// A line of a worksheet file as it is shown: UTF-8 when it is, else the
// workstation code page.
std::string Shown(std::string_view line);

struct WorksheetRow {
  int block = 0;  // the field block, from 0
  int tag = 0;
  std::string prompt;
  std::string value;
};

struct WorksheetSetup {
  std::string file;
  std::string database;
  int defaultsTag = 100;  // the tag "@" defaults are stored under
  std::vector<std::string> previousAnswers;
  int blockSize = 10;  // DefFieldNumb
};

class Worksheet {
 public:
  // Fetches the worksheet from the database's directory, builds the rows
  // and preloads the mode-7 menus. False for a missing or empty file (the
  // caller warns); the worksheet is empty then.
  bool Load(DialogServer& server, const WorksheetSetup& setup, const TDbRecord& record,
            const WorksheetFormatter& format);

  // The rows from the file's lines. A block whose tag or repeat flag is no
  // number ends the building: the rows built so far stay.
  void Build(std::vector<std::string> lines, const WorksheetSetup& setup, const TDbRecord& record,
             const WorksheetFormatter& format);

  // Fetches the menus of the mode-7 blocks in one request; each replaces the
  // block's menu reference, so that from then on it holds the menu itself.
  void PreloadMenus(DialogServer& server, const std::string& database);

  // The file's first header line, the worksheet's own title (shown as
  // text; empty when the file has none).
  const std::string& Title() const { return title_; }
  std::vector<WorksheetRow>& Rows() { return rows_; }
  const std::vector<WorksheetRow>& Rows() const { return rows_; }
  // Line `offset` of row i's block (empty beyond the file).
  const std::string& RowLine(size_t row, int offset) const;
  int Mode(size_t row) const;
  // The help line shown under the grid (UTF-8), empty when there is none.
  std::string HelpLine(size_t row) const;

  // The answers of a run without a person, one per row in row order: a
  // non-empty answer replaces the row's value, an empty one leaves the
  // default or previous answer, as the window would.
  void TakeAnswers(const std::vector<std::string>& answers);

  // OK: the record becomes the worksheet record (with the fields the "@"
  // defaults added) and every non-empty value is appended as a field with
  // its row's tag, in row order.
  void WriteAnswers(TDbRecord& record) const;

  // The row Enter/Down and Up move to (rows counted from 0); the ends stay.
  int NextRow(int row) const;
  static int PreviousRow(int row) { return row > 0 ? row - 1 : row; }

 private:
  BlockLines lines_;
  std::vector<WorksheetRow> rows_;
  std::string title_;
  TDbRecord scratch_;  // the record the defaults were evaluated over
};

// A default value: "@" puts the text after it into the record under the
// defaults tag and evaluates that text; anything else is evaluated as it
// is. The first output line, or the text itself when the format fails or
// gives nothing.
std::string EvaluateDefault(std::string_view defaultText, int defaultsTag, TDbRecord& record,
                            const WorksheetFormatter& format);

}  // namespace korva
