// One run of the workstation as plain values: who logs in, which records,
// which output and where the document goes. The main window fills it from
// its controls, the batch mode from its command line; RunCore does the run
// and hands the description down to the output as it is.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "batch/log_in.h"
#include "batch/record_group.h"
#include "batch/table_description.h"

namespace korva {

enum class RunOutcome {
  kStopped,    // a check, a refused request or a message ended the run; the window stays
  kCancelled,  // a question or dialog was cancelled; the window stays
  kOutput,     // an output was made; the window closes
};

// A list printed with a print format of the list menu.
struct ListOutput {
  std::string name;  // the menu entry's text before its first blank
};

// A table of the table menu.
struct TableOutput {
  std::string code;  // the entry's code, upper case; the table's name
  std::string dbnWork = "WORK";
  int tagDbnList = 1001;
  bool diagnostics = false;  // show_glob_task
  // The answer a run without a person gives to "not on the marked
  // records?"; unset: the user is asked.
  std::optional<bool> markedAnswer;
  int currentYear = 0;  // 0: the clock's
  // The lookup's answer when the face looked the table up already (at
  // start and on every change of the table); unset: the run looks it up.
  std::optional<TableLookup> lookup;
};

// One definition row of the statistics, as the page holds it.
struct StatRow {
  std::string element;  // the chosen element list entry: code, " - ", description
  std::string first;    // as typed
  std::string second;   // as typed
  int sortIndex = 0;    // the sort entry's index; 0 when none was chosen
};

// Statistics defined row by row.
struct StatisticsOutput {
  std::vector<StatRow> rows;
};

using OutputChoice = std::variant<ListOutput, TableOutput, StatisticsOutput>;

// Where the document goes.
enum class Destination { kRtfFile, kWordProcessor };

struct RunDescription {
  // Used by a run that logs in itself (RunCore::RunAlone); a face that is
  // logged in already leaves it empty.
  LogInSettings logIn;
  std::string database;
  GroupChoice group;
  OutputChoice output = ListOutput{};
  // The print page's three parameter boxes; the print request carries them
  // as its parameter text, one line each.
  std::vector<std::string> parameters;
  Destination destination = Destination::kRtfFile;
  std::string workdir;  // ends with a separator
};

}  // namespace korva
