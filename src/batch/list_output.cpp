/*
 * Runs a list print. RunListOutput builds a PrintRequest for the list name and, for a "#" list,
 * asks its heading through the list's worksheet. RunPrintRequest then runs the optional pre-check,
 * the server's print call and the checks on the answer, and either leaves the document's lines or
 * tells the user why not. SendToDestination sends those lines to the word processor or to a chosen
 * file and maps the outcome to a RunOutcome. Every failure path shows its own message before
 * returning, so callers only need the returned value.
 */
#include "batch/list_output.h"

#include <QCoreApplication>

#include "batch/message_numbers.h"
#include "batch/worksheet_service.h"
#include "link/line_breaks.h"
#include "link/prompts.h"
#include "link/server_link.h"
#include "platform/text.h"

namespace korva {
namespace {

// Every notice of these runs appears under the error caption, though with an information icon.
void Inform(const OutputServices& services, const std::string& text) {
  services.prompts.ShowMessage(services.message(msg::kCaptionError), text,
                               PromptIcon::kInformation);
}

}  // namespace

bool AskListHeading(const OutputServices& services, const std::string& listName,
                    const std::string& database, std::string& heading) {
  // Cleared first, so a refusal or a missing worksheet service leaves no stale heading behind.
  heading.clear();
  if (!services.worksheets) return false;
  WorksheetQuestion question;
  question.file = listName + ".wss";
  question.database = database;
  question.tag = kListHeadingTag;
  // Only the first occurrence of field 100 is asked for.
  question.occurrence = 1;
  TDbRecord record;
  RecordInit(record);
  if (!services.worksheets->AskSubfieldWorksheet(question, record)) return false;
  // A record without field 100 leaves the heading empty, but the call still reports success.
  int field = RecordFindOccurrence(record, kListHeadingTag, 1);
  if (field > 0) heading = RecordFieldText(record, field);
  return true;
}

bool AnswerRefused(const OutputServices& services, const ResultList& result) {
  // A client the server has no registration for: it has been restarted
  // since the log-in. Message 571 ("no documents") would mislead.
  if (!result.empty() && ParseDecimal(result[0].text) == kNotRegistered) {
    Inform(services, QCoreApplication::translate("korva::ListOutput",
                                                 "Сервер не знает этого сеанса (он был "
                                                 "перезапущен?). Перезапустите программу.")
                         .toStdString());
    return true;
  }
  // A refusal in the return code: its answer is no document.
  if (result.empty() || DecimalOrZero(result[0].text) < 0 || result[0].text.rfind('-', 0) == 0) {
    Inform(services, services.message(msg::kPrintFailed));
    return true;
  }
  return false;
}

std::string ListNameOf(const std::string& listEntry) {
  // With no blank, find gives npos and the whole entry is the name; e.g. "ABC List of books" gives
  // "ABC".
  return listEntry.substr(0, listEntry.find(' '));
}

bool PrintPreCheck(ServerLink& link, const OutputServices& services, const std::string& database,
                   const RecordGroup& group) {
  // The pre-check runs only when there is a search expression and the selection list's first entry
  // is "0"; otherwise printing goes ahead at once.
  if (group.searchExpression.empty() || group.selectionList.empty() ||
      group.selectionList.front() != "0")
    return true;
  ResultList result;
  // A search with an empty format: only the answer's second line, read as a number, is looked at.
  int rc = link.SearchRecords(database, group.searchExpression, 0, 0, "", result);
  // A failed search, or an answer too short to judge, lets the run go on; only a valid count of
  // zero or less stops it.
  if (rc == ServerLink::kValid && result.size() > 1 && DecimalOrZero(result[1].text) <= 0) {
    Inform(services, group.searchExpression + ": " + services.message(msg::kPrintFailed));
    return false;
  }
  return true;
}

bool RunPrintRequest(ServerLink& link, const OutputServices& services, const PrintRequest& request,
                     std::vector<std::string>& document) {
  document.clear();
  const RecordGroup& group = request.group;
  // Callers set preCheck to false when the records are known to exist, which saves a search.
  if (request.preCheck && !PrintPreCheck(link, services, request.database, group)) return false;
  ResultList result;
  int rc = link.PrintTable(request.database, request.tableReference, request.parameterText,
                           request.headerText, group.searchExpression, group.sequential.firstNumber,
                           group.sequential.secondNumber, request.secondFormat, group.selectionList,
                           result);
  // A link-level failure and a refusal inside a valid answer end the same way: a message and no
  // document.
  if (rc != ServerLink::kValid) {
    Inform(services, services.message(msg::kPrintFailed));
    return false;
  }
  if (AnswerRefused(services, result)) return false;
  // The answer's first line is the return code, so the document starts at the second line.
  for (size_t i = 1; i < result.size(); ++i) document.emplace_back(result[i].text);
  std::string_view first = document.empty() ? std::string_view() : document.front();
  // Trailing CR and blanks are trimmed before the comparison; a line made only of them becomes
  // empty, since npos + 1 wraps to 0.
  first = first.substr(0, first.find_last_not_of("\r ") + 1);
  // A first line equal to the server's empty-search or empty-sort marker means a stop, not a
  // document.
  if (first == kSearchResultEmpty) {
    Inform(services, services.message(msg::kNoRecords));
    return false;
  }
  if (first == kSortResultEmpty) {
    Inform(services, QCoreApplication::translate("korva::ListOutput", "Пустой результат сортировки")
                         .toStdString());
    return false;
  }
  return true;
}

std::string ParameterText(const std::vector<std::string>& lines) {
  // No lines stand for three empty boxes: the call recurses with three empty strings, so it sends
  // the same text as three empty lines.
  if (lines.empty()) return ParameterText({"", "", ""});
  return EncodeLineBreaks(JoinCrLf(lines));
}

RunOutcome SendToDestination(const OutputServices& services, Destination destination,
                             int titleMessage, const std::string& workdir,
                             const std::vector<std::string>& document, std::string* writtenFile,
                             bool withSpreadsheets) {
  // Only kWordProcessor prints; every other destination saves a file under the dialog title taken
  // from titleMessage.
  OutputOutcome outcome = destination == Destination::kWordProcessor
                              ? OutputToWordProcessor(services, workdir, document)
                              : OutputToFile(services, services.message(titleMessage), workdir,
                                             document, writtenFile, withSpreadsheets);
  switch (outcome) {
    case OutputOutcome::kWritten:
    case OutputOutcome::kPrinted:
      return RunOutcome::kOutput;
    case OutputOutcome::kCancelled:
      return RunOutcome::kCancelled;
    case OutputOutcome::kFailed:
    // A failed write and a file kept only as RTF both stop the run; the output code has already
    // told the user.
    case OutputOutcome::kRtfOnly:
      break;
  }
  return RunOutcome::kStopped;
}

RunOutcome RunListOutput(ServerLink& link, const OutputServices& services,
                         const RunDescription& run, const RecordGroup& group,
                         const ListOutput& list, std::string* writtenFile) {
  const std::string& name = list.name;
  PrintRequest request;
  request.database = run.database;
  request.tableReference = "@" + name;
  request.parameterText = ParameterText(run.parameters);
  request.group = group;
  // The run's own search expression replaces whatever the group held.
  request.group.searchExpression = run.group.sexp;
  // A "#" list needs a heading: with no worksheet service the run stops, and a cancelled worksheet
  // cancels it.
  if (!name.empty() && name.front() == '#') {
    // Such a list prints under a heading chosen in its sub-field worksheet.
    if (!services.worksheets) {
      // Nobody here to answer it: better no list than one without its heading.
      services.prompts.ShowMessage(
          services.message(msg::kCaptionError),
          QCoreApplication::translate("korva::ListOutput",
                                      "Список %1 требует рабочего листа подполей, но ответить на "
                                      "него здесь некому.")
              .arg(QString::fromStdString(name))
              .toStdString(),
          PromptIcon::kWarning);
      return RunOutcome::kStopped;
    }
    // The service was checked just above, so a false here means the worksheet was cancelled.
    if (!AskListHeading(services, name, run.database, request.headerText))
      return RunOutcome::kCancelled;
  }
  std::vector<std::string> document;
  // RunPrintRequest has already shown any failure, so the run simply stops.
  if (!RunPrintRequest(link, services, request, document)) return RunOutcome::kStopped;
  return SendToDestination(services, run.destination, msg::kSaveListTitle, run.workdir, document,
                           writtenFile);
}

}  // namespace korva
