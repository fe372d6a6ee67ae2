// The worksheets a run may ask for before its request: the parameter
// worksheet of a table and the sub-field worksheet of a "#" list or a
// computed table. The window answers with its worksheet windows, the batch
// mode with the values of its command line; both load the file,
// evaluate its defaults and write the record through the same rules
// (dialogs/worksheet.h, dialogs/subfield_worksheet.h), so a scheduled run
// answers exactly as a person who typed the same values would.
#pragma once

#include <string>
#include <vector>

#include "format/record.h"

namespace korva {

struct WorksheetQuestion {
  std::string file;  // in the directory of the database
  std::string database;
  // The parameter worksheet: the tag its "@" defaults are stored under.
  // The sub-field worksheet: the tag of the field it edits.
  int tag = 100;
  int occurrence = 1;  // the sub-field worksheet's field occurrence
  // The parameter worksheet: the answers of the last run, one per row
  // (rows without a default take them).
  std::vector<std::string> previousAnswers;
};

class WorksheetService {
 public:
  virtual ~WorksheetService() = default;

  // The parameter worksheet. True for OK: `record` (fresh from the caller)
  // holds the non-empty answers as fields in row order, and `values` every
  // row's value, empty ones included (what the answers file keeps). False
  // for Cancel; the record is untouched then.
  virtual bool AskWorksheet(const WorksheetQuestion& question, TDbRecord& record,
                            std::vector<std::string>& values) = 0;

  // The sub-field worksheet. True for OK: field (tag, occurrence) of
  // `record` holds the edited field, replaced or appended. False for
  // Cancel; the record is untouched then.
  virtual bool AskSubfieldWorksheet(const WorksheetQuestion& question, TDbRecord& record) = 0;
};

}  // namespace korva
