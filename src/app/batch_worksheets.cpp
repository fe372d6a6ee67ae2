/*
 * Answers the parameter and sub-field worksheets of a batch run from the command line instead of a
 * person. Each Ask method loads its worksheet as the window does and checks every given value
 * against it. It then either writes the values into the record and returns true, or shows an error
 * through the prompts and returns false. A missing worksheet is only warned about unless values
 * were given for it. The sub-field worksheet is a member, so it lives across all questions of the
 * run.
 */
#include "app/batch_worksheets.h"

#include <QCoreApplication>

#include "batch/message_numbers.h"
#include "batch/program_texts.h"
#include "dialogs/dialog_server.h"
#include "functions/uf_helpers.h"
#include "link/prompts.h"
#include "widgets/qt_text.h"

namespace korva {
namespace {

// A menu row takes one of its codes, as the radio buttons do; `codes` lists
// them for the message when the value is none of them.
bool ChoosesFromMenu(std::string_view menuText, const std::string& value, std::string& codes) {
  // The value counts only when the menu loaded with it reports it as chosen, both compared
  // trimmed, so " b" matches a chosen "b".
  RadioMenu menu = LoadRadioMenu(menuText, value);
  if (Trim(menu.chosen) == Trim(value)) return true;
  codes.clear();
  // Codes a, b and c give "a, b, c": the separator goes in only once the list is non-empty.
  for (const MenuRow& entry : menu.entries) codes += (codes.empty() ? "" : ", ") + entry.code;
  return false;
}

}  // namespace

BatchWorksheets::BatchWorksheets(DialogServer& server, FormatEngine& formats, Prompts& prompts,
                                 MessageText message, int blockSize, BatchAnswers answers)
    : server_(server),
      formats_(formats),
      prompts_(prompts),
      message_(std::move(message)),
      blockSize_(blockSize),
      answers_(std::move(answers)) {}

void BatchWorksheets::Refuse(const std::string& text) {
  prompts_.ShowMessage(message_(msg::kCaptionError), text, PromptIcon::kError);
}

void BatchWorksheets::WarnMissing(const WorksheetQuestion& question) {
  prompts_.ShowMessage(
      message_(msg::kCaptionWarning),
      MissingWorksheetText(message_(msg::kMissingWorksheet), question.database, question.file),
      PromptIcon::kWarning);
}

bool BatchWorksheets::AskWorksheet(const WorksheetQuestion& question, TDbRecord& record,
                                   std::vector<std::string>& values) {
  values.clear();
  // A copy, so trimming trailing empty lines leaves answers_ as given; no --answers behaves as an
  // empty file.
  std::vector<std::string> answers = answers_.values.value_or(std::vector<std::string>());
  // Empty lines at the end answer nothing.
  while (!answers.empty() && answers.back().empty()) answers.pop_back();

  WorksheetSetup setup;
  setup.file = question.file;
  setup.database = question.database;
  setup.defaultsTag = question.tag;
  setup.previousAnswers = question.previousAnswers;
  setup.blockSize = blockSize_;
  Worksheet sheet;
  // A failed load with no answers lets the run go on, since nothing would be lost.
  if (!sheet.Load(server_, setup, record, FormatterOver(formats_, question.database))) {
    WarnMissing(question);
    if (!answers.empty()) {
      Refuse(BatchModeText(
                 QT_TRANSLATE_NOOP("korva::BatchMode",
                                   "--answers: the worksheet %1 is missing; its answers would be "
                                   "lost"))
                 .arg(Q(question.file))
                 .toStdString());
      return false;
    }
    // As OK on the window's empty grid.
    sheet.WriteAnswers(record);
    return true;
  }
  // Only more answers than rows is refused, e.g. 5 answers for a 4-row worksheet; fewer answers
  // are taken as they are.
  if (answers.size() > sheet.Rows().size()) {
    Refuse(
        BatchModeText(QT_TRANSLATE_NOOP("korva::BatchMode",
                                        "--answers: %1 answers, but the worksheet %2 has %3 rows"))
            .arg(answers.size())
            .arg(Q(question.file))
            .arg(sheet.Rows().size())
            .toStdString());
    return false;
  }
  for (size_t row = 0; row < answers.size(); ++row) {
    // Only non-empty answers to mode-7 rows are checked against their menus; the message numbers
    // rows from 1.
    if (answers[row].empty() || sheet.Mode(row) != 7) continue;
    std::string codes;
    if (ChoosesFromMenu(sheet.RowLine(row, block_line::kParameter), answers[row], codes)) continue;
    Refuse(BatchModeText(
               QT_TRANSLATE_NOOP("korva::BatchMode", "--answers: line %1 (%2) must be one of: %3"))
               .arg(row + 1)
               .arg(Q(sheet.Rows()[row].prompt), Q(codes))
               .toStdString());
    return false;
  }
  // Nothing is taken or written before every check has passed.
  sheet.TakeAnswers(answers);
  sheet.WriteAnswers(record);
  // values gets each row's value after the answers were taken, in row order.
  for (const WorksheetRow& row : sheet.Rows()) values.push_back(row.value);
  return true;
}

bool BatchWorksheets::AskSubfieldWorksheet(const WorksheetQuestion& question, TDbRecord& record) {
  // Empty when --field is absent; a given but empty --field is then not refused when the worksheet
  // is missing.
  const std::string field = answers_.field.value_or(std::string());
  if (subfields_.Load(server_, question.file, question.database, blockSize_) ==
      SubfieldWorksheet::LoadOutcome::kFailed) {
    WarnMissing(question);
    if (!field.empty()) {
      Refuse(BatchModeText(
                 QT_TRANSLATE_NOOP("korva::BatchMode",
                                   "--field: the sub-field worksheet %1 is missing; the field "
                                   "would be lost"))
                 .arg(Q(question.file))
                 .toStdString());
      return false;
    }
    return true;  // OK on the empty window leaves the record as it is
  }
  // Rows start from the record's field at this tag and occurrence; --field, when given, is taken
  // on top of them.
  subfields_.ReadValues(record, question.tag, question.occurrence);
  // Tested as an optional, so a given empty --field still reaches TakeFieldText.
  if (answers_.field) {
    std::string unknown;
    if (!subfields_.TakeFieldText(field, unknown)) {
      Refuse(
          BatchModeText(QT_TRANSLATE_NOOP("korva::BatchMode",
                                          "--field: the sub-field worksheet %1 has no rows for the "
                                          "subfields %2"))
              .arg(Q(question.file), Q(unknown))
              .toStdString());
      return false;
    }
  }
  // The window takes the line breaks out of every row a person leaves.
  for (size_t row = 0; row < subfields_.Rows().size(); ++row) subfields_.LeaveRow(row);
  // Menu checks run after LeaveRow, on the values as they will be written.
  for (size_t row = 0; row < subfields_.Rows().size(); ++row) {
    const SubfieldRow& subfield = subfields_.Rows()[row];
    if (subfield.mode != 7 || subfield.value.empty()) continue;
    std::string codes;
    if (ChoosesFromMenu(subfields_.RowLine(row, block_line::kParameter), subfield.value, codes))
      continue;
    Refuse(
        BatchModeText(QT_TRANSLATE_NOOP("korva::BatchMode", "--field: %1 (%2) must be one of: %3"))
            .arg(Q(subfield.code), Q(subfield.prompt), Q(codes))
            .toStdString());
    return false;
  }
  for (const SubfieldRow& row : subfields_.Rows()) {
    // The length is the size of Q's result, not the UTF-8 byte count; a value of exactly maxLength
    // passes.
    if (static_cast<int>(Q(row.value).size()) <= row.maxLength) continue;
    Refuse(BatchModeText(
               QT_TRANSLATE_NOOP("korva::BatchMode",
                                 "--field: the value of %1 (%2) is longer than its %3 characters"))
               .arg(Q(row.code), Q(row.prompt))
               .arg(row.maxLength)
               .toStdString());
    return false;
  }
  // Reached only when every row passed, so a refusal leaves the record's field as it was read.
  subfields_.WriteField(record, question.tag, question.occurrence, 0);
  return true;
}

}  // namespace korva
