/*
 * Turns the statistics page's rows into the server's definition text, runs the statistics request
 * over the record group, and passes the answer's lines on to the run's destination.
 */
#include "batch/statistics.h"

#include "batch/message_numbers.h"
#include "link/line_breaks.h"
#include "link/server_link.h"
#include "platform/text.h"

namespace korva {

std::string StatDefinition(const StatRow& row) {
  // With element "AGE - Age in years", first "5", second "abc" and sort 2, the result is
  // "AGE,5,1000,2".
  std::string code = row.element.substr(0, row.element.find(' '));
  return code + "," + std::to_string(DecimalOr(row.first, kStatDefaultFirstNumber)) + "," +
         std::to_string(DecimalOr(row.second, kStatDefaultSecondNumber)) + "," +
         std::to_string(row.sortIndex);
}

std::string StatDefinitionsText(const std::vector<StatRow>& rows) {
  std::vector<std::string> definitions;
  for (const StatRow& row : rows)
    if (!row.element.empty()) definitions.push_back(StatDefinition(row));
  return EncodeLineBreaks(JoinCrLf(definitions));
}

bool StatisticsRunnable(const std::vector<StatRow>& rows) {
  return !rows.empty() && !rows.front().element.empty();
}

RunOutcome RunStatisticsOutput(ServerLink& link, const OutputServices& services,
                               const RunDescription& run, const RecordGroup& group,
                               const StatisticsOutput& statistics, std::string* writtenFile) {
  // Checked before any request, so a page that cannot run sends nothing and shows nothing.
  if (!StatisticsRunnable(statistics.rows)) return RunOutcome::kStopped;
  ResultList result;
  int rc =
      link.RunStatistics(run.database, StatDefinitionsText(statistics.rows), group.searchExpression,
                         group.sequential.firstNumber, group.sequential.secondNumber,
                         group.sequential.format, group.selectionList, result);
  if (rc != ServerLink::kValid) return RunOutcome::kStopped;
  if (AnswerRefused(services, result)) return RunOutcome::kStopped;
  std::vector<std::string> document;
  // The answer's first item is left out; the document is the text of every later item, in order.
  for (size_t i = 1; i < result.size(); ++i) document.emplace_back(result[i].text);
  return SendToDestination(services, run.destination, msg::kSaveStatisticsTitle, run.workdir,
                           document, writtenFile, true);
}

}  // namespace korva
