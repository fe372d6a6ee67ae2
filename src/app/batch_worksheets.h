// The worksheets of a batch run, answered from the command line instead of
// a person: `--answers FILE` gives the parameter worksheet's values, one
// line per row in row order (an empty line leaves the row to its default or
// previous answer), and `--field TEXT` the sub-field worksheet's field text
// with its delimiters ("^a2020^b2024"). The worksheet is loaded, defaulted
// and written by the same rules as the windows'.
//
// What a person could not type is refused with a message rather than
// dropped: answers for rows the worksheet does not have, a mode-7 answer
// that is not a code of its menu, subfields the sub-field worksheet does not
// ask for, a value longer than its row takes, and values for a worksheet
// file that is missing.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "batch/answers_file.h"
#include "batch/output_services.h"
#include "batch/worksheet_service.h"
#include "dialogs/subfield_worksheet.h"
#include "dialogs/worksheet.h"

namespace korva {

class DialogServer;
class FormatEngine;
class Prompts;

struct BatchAnswers {
  std::optional<std::vector<std::string>> values;  // --answers, UTF-8
  std::optional<std::string> field;                // --field, UTF-8
};

class BatchWorksheets : public WorksheetService {
 public:
  // Everything is borrowed and must outlive this object.
  BatchWorksheets(DialogServer& server, FormatEngine& formats, Prompts& prompts,
                  MessageText message, int blockSize, BatchAnswers answers);

  bool AskWorksheet(const WorksheetQuestion& question, TDbRecord& record,
                    std::vector<std::string>& values) override;
  bool AskSubfieldWorksheet(const WorksheetQuestion& question, TDbRecord& record) override;

  // How often a sub-field worksheet file was fetched (once per file and
  // database, as the window does).
  const SubfieldWorksheet& Subfields() const { return subfields_; }

 private:
  void Refuse(const std::string& text);
  void WarnMissing(const WorksheetQuestion& question);

  DialogServer& server_;
  FormatEngine& formats_;
  Prompts& prompts_;
  MessageText message_;
  int blockSize_;
  BatchAnswers answers_;
  SubfieldWorksheet subfields_;
};

}  // namespace korva
