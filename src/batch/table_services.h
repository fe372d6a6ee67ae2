// What a table run needs from the outside world beyond the output services
// (whose worksheet service asks the worksheets): the format language on
// this side of the link, the progress bar with its Cancel, and the window's
// reaction when a run gives up the marked records. The window fills them
// with its widgets; the batch mode and tests with stand-ins.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "format/record.h"

namespace korva {

// The records a table run writes into the work database (gathered lines,
// computed rows) carry the run's key in this field, so that the run's own
// search finds them and no other run's.
inline constexpr int kRunKeyTag = 920;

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
  ClientFormatter format;  // null: formats on this side give nothing
  TableProgress* progress = nullptr;
  // A run that was told to leave the marked records: the window shows no
  // marked records from then on (the group item, the label, the caption).
  std::function<void()> markedDropped;
};

}  // namespace korva
