// A statistics run: the definition rows of the statistics grid become
// definition lines, the server counts them over the record group and
// answers with the finished RTF document, which goes to the destination
// chosen in TargetRadioGroup. The counting is the server's; the program
// supplies the definitions, their defaults and the group.
#pragma once

#include <string>
#include <vector>

#include "batch/list_output.h"
#include "batch/record_group.h"

namespace korva {

class ServerLink;

inline constexpr int kStatDefaultFirstNumber = 10;
inline constexpr int kStatDefaultSecondNumber = 1000;
// The sort list's entries (their index is what the server gets) by their
// message numbers.
inline constexpr int kStatSortMessages[] = {39, 666, 773, 774};

// One definition row as the grid holds it.
struct StatRow {
  std::string element;  // the chosen element list entry: code, " - ", description
  std::string first;    // as typed
  std::string second;   // as typed
  int sortIndex = 0;    // the sort entry's index; 0 when none was chosen
};

// "code,first,second,sort": the code is the element text before its first
// blank; numbers that are not numbers become 10 and 1000.
std::string StatDefinition(const StatRow& row);

// The definitions of every row with an element, joined with CR LF and with
// the line breaks encoded so that they travel as one request line.
std::string StatDefinitionsText(const std::vector<StatRow>& rows);

// A run needs the element of the first row; without it the run button does
// nothing at all.
bool StatisticsRunnable(const std::vector<StatRow>& rows);

struct StatisticsRunInput {
  std::string database;
  std::vector<StatRow> rows;
  RecordGroup group;
  int target = 0;  // 0 RTF file, 1 word processor
  std::string workdir;
};

// Sends the request and hands the answer to the destination (the file
// dialog titled with message 332). A request the link could not complete
// ends the run without a message of its own (the link has told the user);
// one the server refused is named before the run ends.
RunOutcome RunStatisticsOutput(ServerLink& link, const OutputServices& services,
                               const StatisticsRunInput& input, std::string* writtenFile = nullptr);

}  // namespace korva
