// What a table run needs from the outside world beyond the output services:
// the two worksheets, the format language on this side of the link, the
// progress bar with its Cancel, and the window's reaction when a run gives
// up the marked records. The window fills them with its dialogs and
// widgets; the batch mode with the answers of its command line; tests with
// scripted stand-ins.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "format/record.h"

namespace korva {

// A worksheet of the table description, as the window shows it.
struct TableWorksheetRequest {
  std::string file;      // the worksheet file, in the database's directory
  std::string database;  // Dbname
  int number = 100;
  // The answers of the last run of this worksheet, one per row; empty rows
  // keep their defaults.
  std::vector<std::string> previousAnswers;
};

class TableDialogs {
 public:
  virtual ~TableDialogs() = default;
  // The worksheet. True for OK: `record` (cleared before) is then the
  // worksheet record and `answers` the grid's values, one per row in row
  // order, as they are to be kept for the next run.
  virtual bool ShowWorksheet(const TableWorksheetRequest& request, TDbRecord& record,
                             std::vector<std::string>& answers) = 0;
  // The sub-field worksheet `file` for field 100 of a fresh `record`. True
  // for OK.
  virtual bool ShowSubfieldWorksheet(const std::string& file, const std::string& database,
                                     TDbRecord& record) = 0;
};

// Evaluates a format text ("@name", "!" + UTF-8, or code-page text) over a
// record on this side of the link; 0 or the format's error code.
using ClientFormatter =
    std::function<int(TDbRecord& record, std::string_view database, std::string_view format,
                      std::vector<std::string>& lines)>;

// The progress bar of long table runs, and the Cancel that goes with it.
class TableProgress {
 public:
  virtual ~TableProgress() = default;
  // Shows the bar at `percent` (0..100) and lets pending events through,
  // so the window stays responsive and a Cancel can arrive.
  virtual void Step(int percent) = 0;
  virtual void Hide() = 0;
  // Whether the user asked to stop; the run then ends after the request
  // it is waiting for.
  virtual bool CancelRequested() = 0;
};

// A bar nobody sees that is never cancelled.
class SilentTableProgress : public TableProgress {
 public:
  void Step(int) override {}
  void Hide() override {}
  bool CancelRequested() override { return false; }
};

struct TableServices {
  TableDialogs* dialogs = nullptr;  // null: tables with a worksheet end before it
  ClientFormatter format;           // null: formats on this side give nothing
  TableProgress* progress = nullptr;
  // A run that was told to leave the marked records: the window shows no
  // marked records from then on (the group item, the label, the caption).
  std::function<void()> markedDropped;
};

}  // namespace korva
