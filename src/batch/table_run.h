// A run of the table tab: an ordinary table printed by the server from its
// output form over a group of records the table's description prepares (a
// worksheet's answers, a search expression by the table's mode, a header,
// records gathered from several databases), or a computed table when the
// server has name + ".smf".
#pragma once

#include <string>
#include <vector>

#include "batch/list_output.h"
#include "batch/record_group.h"
#include "batch/run_description.h"
#include "batch/table_description.h"
#include "batch/table_services.h"

namespace korva {

class ServerLink;

// The table over the group: `description` is the lookup's for the table
// (a computed table needs none).
RunOutcome RunTableOutput(ServerLink& link, const OutputServices& services,
                          const TableServices& tables, const RunDescription& run,
                          const RecordGroup& group, const TableOutput& table,
                          const TableDescription& description, std::string* writtenFile = nullptr);

// The databases of a database list (a menu file's code lines up to the
// first line beginning "*****").
std::vector<std::string> DatabaseListNames(const std::vector<std::string>& lines);

// The texts of a search or formatting answer from line `first` on (the
// records' outputs, one term per output line), joined with "+"; empty unless
// the answer is a success. Empty outputs are left out: they would make the
// expression unreadable.
std::string JoinedHitTexts(const ResultList& answer, size_t first);

}  // namespace korva
