// A statistics run: the definition rows of the statistics page become
// definition lines, the server counts them over the record group and
// answers with the finished RTF document, which goes to the run's
// destination. The counting is the server's; the program
// supplies the definitions, their defaults and the group.
#pragma once

#include <string>
#include <vector>

#include "batch/list_output.h"
#include "batch/record_group.h"
#include "batch/run_description.h"

namespace korva {

class ServerLink;

inline constexpr int kStatDefaultFirstNumber = 10;
inline constexpr int kStatDefaultSecondNumber = 1000;
// The sort list's entries (their index is what the server gets) by their
// message numbers.
inline constexpr int kStatSortMessages[] = {39, 666, 773, 774};

// "code,first,second,sort": the code is the element text before its first
// blank; numbers that are not numbers become 10 and 1000.
std::string StatDefinition(const StatRow& row);

// The definitions of every row with an element, joined with CR LF and with
// the line breaks encoded so that they travel as one request line.
std::string StatDefinitionsText(const std::vector<StatRow>& rows);

// A run needs the element of the first row; without it the run button does
// nothing at all.
bool StatisticsRunnable(const std::vector<StatRow>& rows);

// Sends the request and hands the answer to the destination (the file
// dialog titled with message 332). A request the link could not complete
// ends the run without a message of its own (the link has told the user);
// one the server refused is named before the run ends.
RunOutcome RunStatisticsOutput(ServerLink& link, const OutputServices& services,
                               const RunDescription& run, const RecordGroup& group,
                               const StatisticsOutput& statistics,
                               std::string* writtenFile = nullptr);

}  // namespace korva
