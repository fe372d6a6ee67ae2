// A computed table: the sections of name + ".smf" are evaluated by the
// server into row searches, row captions and per-row mode texts; every row
// searches its records, every column format is summed over them, and each
// row with a sum is stored as a record of the work database "WORK" under
// the run's key. The server then prints those records with the output form
// of the table's name.
//
// The progress bar follows the rows. A Cancel ends the run after the
// request it is waiting for: the row being computed is not stored, the rows
// stored before stay in WORK under the run's key, and nothing is printed.
#pragma once

#include <string>
#include <vector>

#include "batch/list_output.h"
#include "batch/run_description.h"
#include "batch/smf_file.h"
#include "batch/table_services.h"

namespace korva {

class ServerLink;

inline constexpr char kComputedWorkDatabase[] = "WORK";
// WORK is only warned about above this many records; nothing is deleted.
inline constexpr int kWorkDatabaseWarnRecords = 50000;

// The whole run, from the file dialog (the file target chooses its file
// before the table is computed) to the destination. The table's code names
// its .smf file, its output form and its sub-field worksheet (code +
// ".WSS"); its diagnostics write the evaluated sections as files.
RunOutcome RunComputedTable(ServerLink& link, const OutputServices& services,
                            const TableServices& tables, const RunDescription& run,
                            const TableOutput& table, const std::vector<std::string>& smfLines,
                            std::string* writtenFile = nullptr);

// A run key of the work database: 0 .. 999998, as decimal text.
std::string NewRunKey();

// The prefix a format gets to see a value in global variable `tag`, in the
// encoding of `format`.
std::string GlobalPrefix(const std::string& tag, const std::string& value,
                         const std::string& format);

}  // namespace korva
