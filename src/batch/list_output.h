// A list run: the records of the group printed by the server with the print
// format chosen in the list menu, and the result sent to its destination.
// Shared with ordinary tables: the print request with its checks.
#pragma once

#include <string>
#include <vector>

#include "batch/output_destination.h"
#include "batch/record_group.h"
#include "batch/run_description.h"
#include "link/request_params.h"

namespace korva {

class ServerLink;

struct PrintRequest {
  std::string database;
  std::string tableReference;  // "@" + name
  std::string parameterText;   // encoded lines; see ParameterText()
  std::string headerText;
  std::string secondFormat;
  // The selection list goes with the request as it is: the server prints
  // the chosen range or marked records, not the whole database.
  RecordGroup group;
  // A table that has searched already (or prints the records it has just
  // written) goes without the pre-check.
  bool preCheck = true;
};

// Whether a valid answer is a refusal: the server's return code is
// negative, or it no longer knows this session. The user is told why.
bool AnswerRefused(const OutputServices& services, const ResultList& result);

// The pre-check of a print run: an expression over the whole database (or a
// number range) that finds nothing stops the run with the expression and
// message 571. True when the run goes on.
bool PrintPreCheck(ServerLink& link, const OutputServices& services, const std::string& database,
                   const RecordGroup& group);

// The search pre-check, the print request and the empty-answer checks. On
// success `document` holds the answer's lines after the return code.
bool RunPrintRequest(ServerLink& link, const OutputServices& services, const PrintRequest& request,
                     std::vector<std::string>& document);

// The field of the sub-field worksheet record that holds a "#" list's
// heading.
inline constexpr int kListHeadingTag = 100;

// A "#" list's heading: the list's sub-field worksheet (list name + ".wss")
// is asked over a fresh record, and its field 100 becomes the heading.
// False when it was cancelled or there is no worksheet service.
bool AskListHeading(const OutputServices& services, const std::string& listName,
                    const std::string& database, std::string& heading);

// The list name: the entry's text before its first blank.
std::string ListNameOf(const std::string& listEntry);

// The list over the group; the caller's search expression (the run's Sexp,
// whatever Mode says) goes with the request.
RunOutcome RunListOutput(ServerLink& link, const OutputServices& services,
                         const RunDescription& run, const RecordGroup& group,
                         const ListOutput& list, std::string* writtenFile = nullptr);

// The parameter text of a print request: the lines joined with CR LF, with
// their line breaks encoded. Three empty boxes give two empty lines.
std::string ParameterText(const std::vector<std::string>& lines);

// Ends a run with an answer: the run's destination. `withSpreadsheets` for
// a document of tables (tables, statistics): the file may then be a
// spreadsheet too.
RunOutcome SendToDestination(const OutputServices& services, Destination destination,
                             int titleMessage, const std::string& workdir,
                             const std::vector<std::string>& document, std::string* writtenFile,
                             bool withSpreadsheets = false);

}  // namespace korva
