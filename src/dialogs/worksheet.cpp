/*
 * Turns a worksheet file into rows, and the rows' answers back into record fields. Load fetches
 * the file's lines and hands them to Build. Build splits off three header lines, wraps the rest in
 * BlockLines and makes one row per field block, evaluating defaults over scratch_ through a
 * WorksheetFormatter. PreloadMenus then swaps each mode-7 block's menu reference for the menu
 * text, which LoadRadioMenu later reads. The window or a batch run changes the row values, through
 * TakeAnswers in batch. WriteAnswers starts from scratch_, so fields added by "@" defaults reach
 * the record ahead of the answers.
 */
#include "dialogs/worksheet.h"

#include <algorithm>

#include "dialogs/dialog_server.h"
#include "format/engine.h"
#include "functions/uf_helpers.h"
#include "link/line_breaks.h"
#include "link/wire.h"
#include "platform/text.h"

namespace korva {
namespace {

// The empty line that At and RowLine return by reference for any position outside the file, so
// callers never get a dangling reference.
const std::string kNoLine;

}  // namespace

WorksheetFormatter FormatterOver(FormatEngine& engine, std::string database) {
  // The engine is captured by reference and must outlive the formatter. The database is copied
  // into the lambda, and every format gets the "!" prefix before it reaches the engine.
  return [&engine, database = std::move(database)](TDbRecord& record, std::string_view format,
                                                   std::vector<std::string>& lines) {
    return engine.FormatToLines(record, database, "!" + std::string(format), lines);
  };
}

std::string MissingWorksheetText(std::string_view message313, std::string_view database,
                                 std::string_view file) {
  return std::string(message313) + " - " + std::string(database) + " - " + std::string(file);
}

std::string Shown(std::string_view line) {
  return DecodeForDisplay(line, CodePage::Windows1251());
}

BlockLines::BlockLines(std::vector<std::string> lines, int blockSize)
    : lines_(std::move(lines)), blockSize_(blockSize > 0 ? blockSize : 10) {}

bool BlockLines::Has(int block, int offset) const {
  // Computed in long long so that a large block times blockSize_ cannot overflow int before the
  // size check; negative block or offset is rejected separately.
  long long index = static_cast<long long>(block) * blockSize_ + offset;
  return block >= 0 && offset >= 0 && index < static_cast<long long>(lines_.size());
}

const std::string& BlockLines::At(int block, int offset) const {
  if (!Has(block, offset)) return kNoLine;
  return lines_[static_cast<size_t>(block) * blockSize_ + offset];
}

void BlockLines::Set(int block, int offset, std::string text) {
  if (Has(block, offset))
    lines_[static_cast<size_t>(block) * blockSize_ + offset] = std::move(text);
}

const std::string& RadioMenu::Caption(size_t i) const {
  return entries[i].text.empty() ? entries[i].code : entries[i].text;
}

RadioMenu LoadRadioMenu(std::string_view menuText, std::string_view value) {
  RadioMenu menu;
  // Line breaks come encoded, as PreloadMenus stores them, and are decoded before splitting.
  std::vector<std::string> lines = SplitLines(DecodeLineBreaks(menuText));
  // The list ends before the first "*****".
  auto end = std::find(lines.begin(), lines.end(), "*****");
  lines.erase(end, lines.end());
  for (std::string& line : lines) line = Shown(line);
  menu.entries = MenuRows(lines, 0);
  // Entries past the tenth are dropped before matching, so a value matching only the eleventh
  // entry falls back to the first.
  if (menu.entries.size() > RadioMenu::kMaxEntries) menu.entries.resize(RadioMenu::kMaxEntries);
  for (size_t i = 0; i < menu.entries.size(); ++i) {
    // The first entry whose trimmed code equals the trimmed value wins, so duplicate codes select
    // the earliest.
    if (Trim(menu.entries[i].code) == Trim(value)) {
      menu.selected = static_cast<int>(i);
      menu.chosen = menu.entries[i].code;
      return menu;
    }
  }
  if (!menu.entries.empty()) {
    menu.selected = 0;
    menu.chosen = menu.entries[0].code;
  } else {
    // With no entries the value passes through unchanged and selected stays -1.
    menu.chosen = std::string(value);
  }
  return menu;
}

MenuFileName MenuReferenceFile(std::string_view reference) {
  MenuSpec spec = ParseMenuSpec(reference);
  return {MultiMenuPath(spec), spec.file};
}

std::string EvaluateDefault(std::string_view defaultText, int defaultsTag, TDbRecord& record,
                            const WorksheetFormatter& format) {
  std::string_view formatText = defaultText;
  // For "@date" the record gets a field "date" under defaultsTag and the format evaluated is
  // "date". The field stays in the record even if the format then fails.
  if (!formatText.empty() && formatText.front() == '@') {
    formatText.remove_prefix(1);
    RecordAddField(record, defaultsTag, formatText);
  }
  std::vector<std::string> lines;
  // A missing formatter counts as a failure (-1), so the default falls back to its own text.
  int rc = format ? format(record, formatText, lines) : -1;
  if (rc == 0 && !lines.empty()) return lines.front();
  // The untouched input is returned, "@" included, when the format fails or yields no lines.
  return std::string(defaultText);
}

bool Worksheet::Load(DialogServer& server, const WorksheetSetup& setup, const TDbRecord& record,
                     const WorksheetFormatter& format) {
  std::vector<std::string> lines;
  server.GetTextResource(kDatabasePath, setup.database, setup.file, lines);
  if (lines.empty()) {
    // Every member is reset except scratch_, which takes the record. A later WriteAnswers then
    // writes back just that record.
    lines_ = BlockLines();
    rows_.clear();
    title_.clear();
    scratch_ = record;
    return false;
  }
  Build(std::move(lines), setup, record, format);
  PreloadMenus(server, setup.database);
  return true;
}

void Worksheet::Build(std::vector<std::string> lines, const WorksheetSetup& setup,
                      const TDbRecord& record, const WorksheetFormatter& format) {
  rows_.clear();
  scratch_ = record;
  title_ = lines.empty() ? std::string() : Shown(Trim(lines[0]));
  // Two header lines and the field count go; block k then begins at line
  // k × block size.
  std::optional<int32_t> count;
  // A third line that is not a number leaves count empty, and the worksheet gets a title but no
  // rows.
  if (lines.size() >= 3) count = ParseDecimal(Trim(lines[2]));
  // Clamped to the line count so that a one- or two-line file does not erase past the end.
  lines.erase(lines.begin(), lines.begin() + static_cast<long>(std::min<size_t>(lines.size(), 3)));
  lines_ = BlockLines(std::move(lines), setup.blockSize);
  if (!count) return;
  for (int k = 0; k < *count; ++k) {
    std::optional<int32_t> tag = ParseDecimal(Trim(lines_.At(k, block_line::kTag)));
    std::optional<int32_t> repeat = ParseDecimal(Trim(lines_.At(k, block_line::kRepeat)));
    if (!tag || !repeat) return;
    // A repeatable field (any flag but 0) is asked once like any other: one
    // value per row is all the window can take.
    WorksheetRow row;
    row.block = k;
    row.tag = *tag;
    row.prompt = Shown(lines_.At(k, block_line::kPrompt));
    const std::string& defaultText = lines_.At(k, block_line::kDefault);
    // A non-empty default wins over a previous answer. The previous answer is taken by block index
    // k, and both are ignored when the default is present.
    if (!defaultText.empty()) {
      // Defaults share scratch_, so a field put there by an earlier "@" default is visible to
      // later defaults.
      row.value = EvaluateDefault(Shown(defaultText), setup.defaultsTag, scratch_, format);
    } else if (static_cast<size_t>(k) < setup.previousAnswers.size()) {
      row.value = setup.previousAnswers[static_cast<size_t>(k)];
    }
    rows_.push_back(std::move(row));
  }
}

void PreloadMenus(DialogServer& server, BlockLines& lines, int blockCount,
                  const std::string& database) {
  std::vector<DialogServer::FileName> files;
  std::vector<int> blocks;
  for (int block = 0; block < blockCount; ++block) {
    // A mode line that is no number reads as -1 and is skipped, like any mode other than 7.
    if (ParseDecimalOr(Trim(lines.At(block, block_line::kMode)), -1) != 7) continue;
    MenuFileName name = MenuReferenceFile(lines.At(block, block_line::kParameter));
    // A menu from the system directory is requested without a database name.
    files.push_back({name.path, name.path == kSystemPath ? std::string() : database, name.file});
    blocks.push_back(block);
  }
  if (files.empty()) return;
  std::vector<std::vector<std::string>> texts;
  server.GetTextResources(files, texts);
  // Texts are matched to blocks by position. Blocks beyond the returned texts keep their
  // reference.
  for (size_t i = 0; i < blocks.size() && i < texts.size(); ++i) {
    // Every line ended, so that a last empty text stays a line.
    std::string joined;
    for (const std::string& line : texts[i]) joined += line + "\r\n";
    lines.Set(blocks[i], block_line::kParameter, EncodeLineBreaks(joined));
  }
}

void Worksheet::PreloadMenus(DialogServer& server, const std::string& database) {
  // Rows are built from block 0 upward with none skipped, so the row count is also the number of
  // leading blocks to scan.
  korva::PreloadMenus(server, lines_, static_cast<int>(rows_.size()), database);
}

const std::string& Worksheet::RowLine(size_t row, int offset) const {
  return row < rows_.size() ? lines_.At(rows_[row].block, offset) : kNoLine;
}

int Worksheet::Mode(size_t row) const {
  // An unparsable mode line reads as 0.
  return ParseDecimalOr(Trim(RowLine(row, block_line::kMode)), 0);
}

std::string Worksheet::HelpLine(size_t row) const {
  return Shown(RowLine(row, block_line::kHelp));
}

void Worksheet::TakeAnswers(const std::vector<std::string>& answers) {
  // Answers beyond the row count are ignored, and rows beyond the answers keep their values.
  for (size_t i = 0; i < answers.size() && i < rows_.size(); ++i)
    if (!answers[i].empty()) rows_[i].value = answers[i];
}

void Worksheet::WriteAnswers(TDbRecord& record) const {
  // Whatever the record held before is discarded, not merged.
  record = scratch_;
  // Appended after whatever the "@" defaults put there, in row order.
  for (const WorksheetRow& row : rows_)
    if (!row.value.empty()) RecordAddField(record, row.tag, row.value);
}

int Worksheet::NextRow(int row) const {
  // On the last row, or with no rows, the row passed in is returned unchanged.
  return row + 1 < static_cast<int>(rows_.size()) ? row + 1 : row;
}

}  // namespace korva
