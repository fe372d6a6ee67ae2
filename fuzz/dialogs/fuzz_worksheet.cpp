// The worksheets' readers on arbitrary files: a parameter worksheet and a
// sub-field worksheet built from the input's lines (any field count, words
// where numbers belong, files that end inside a block), loaded through a
// server that hands out the input, with their menus, answers, OK and the
// entry button's rules run over what was built. Input: a first line
// choosing the block size ("w12", "s7"; "w"/"s" alone the default 10), then
// the file's lines.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/dialog_server.h"
#include "dialogs/subfield_worksheet.h"
#include "dialogs/worksheet.h"
#include "dialogs/worksheet_entry.h"
#include "format/record.h"
#include "functions/keyboard_layout.h"
#include "link/wire.h"

namespace {

using namespace korva;

// Hands out the input's lines for the worksheet and for every menu.
class InputServer : public DialogServer {
 public:
  explicit InputServer(const std::vector<std::string>& lines) : lines_(lines) {}
  int GetTextResource(int, std::string_view, std::string_view,
                      std::vector<std::string>& lines) override {
    lines = lines_;
    return 1;
  }
  int ReadTerms(bool, std::string_view, std::string_view, int, std::optional<std::string_view>,
                std::vector<TermLine>& lines) override {
    lines.clear();
    return 1;
  }
  bool CommandRunning() const override { return false; }

 private:
  const std::vector<std::string>& lines_;
};

// Echoes a format as its one line; formats beginning with "E" fail.
int EchoFormat(TDbRecord&, std::string_view format, std::vector<std::string>& lines) {
  lines.clear();
  if (!format.empty() && format.front() == 'E') return 3;
  lines.emplace_back(format);
  return 0;
}

void RunWorksheet(const std::vector<std::string>& lines, int blockSize) {
  InputServer server(lines);
  WorksheetSetup setup;
  setup.file = "fuzz.wsf";
  setup.database = "DB";
  setup.blockSize = blockSize;
  setup.previousAnswers = lines;
  TDbRecord record;
  RecordInit(record);
  Worksheet sheet;
  if (!sheet.Load(server, setup, record, EchoFormat)) return;
  std::vector<std::string> marks;
  for (size_t row = 0; row < sheet.Rows().size(); ++row) {
    (void)sheet.HelpLine(row);
    if (sheet.Mode(row) == 7)
      (void)LoadRadioMenu(sheet.RowLine(row, block_line::kParameter), sheet.Rows()[row].value);
    (void)PickedFilesValue(ParseFileParameter(sheet.RowLine(row, block_line::kExtra)),
                           {{sheet.Rows()[row].prompt, sheet.Rows()[row].value}});
    marks.push_back(sheet.RowLine(row, block_line::kTag).substr(0, 1));
    (void)sheet.NextRow(static_cast<int>(row));
  }
  for (const std::string& line : lines) (void)DistributeEntryResult(line, marks);
  sheet.TakeAnswers(lines);
  sheet.WriteAnswers(record);
}

void RunSubfieldWorksheet(const std::vector<std::string>& lines, int blockSize) {
  InputServer server(lines);
  SubfieldWorksheet sheet;
  if (sheet.Load(server, "fuzz.wss", "DB", blockSize) == SubfieldWorksheet::LoadOutcome::kFailed)
    return;
  TDbRecord record;
  RecordInit(record);
  for (const std::string& line : lines) RecordAddField(record, 100, line);
  sheet.ReadValues(record, 100, 1);
  for (size_t row = 0; row < sheet.Rows().size(); ++row) {
    (void)sheet.HelpLine(row);
    (void)EditorInputMask(sheet.RowLine(row, block_line::kParameter));
    (void)OtherKeyboardLayout(sheet.Rows()[row].value);
    sheet.LeaveRow(row);
  }
  std::string unknown;
  for (const std::string& line : lines) (void)sheet.TakeFieldText(line, unknown);
  (void)sheet.FieldText();
  sheet.WriteField(record, 100, 1, 0);
  sheet.WriteField(record, 100, 2, sheet.Rows().size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lines = SplitLines(input);
  if (lines.empty()) return 0;
  std::string choice = lines.front();
  lines.erase(lines.begin());
  int blockSize = choice.size() > 1 ? ParseDecimalOr(choice.substr(1, 2), 10) : 10;
  if (!choice.empty() && choice[0] == 's')
    RunSubfieldWorksheet(lines, blockSize);
  else
    RunWorksheet(lines, blockSize);
  return 0;
}
