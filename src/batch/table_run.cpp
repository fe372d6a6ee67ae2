#include "batch/table_run.h"

#include <QCoreApplication>

#include "batch/answers_file.h"
#include "batch/computed_table.h"
#include "batch/file_format_text.h"
#include "batch/message_numbers.h"
#include "batch/multi_database_collect.h"
#include "batch/output_destination.h"
#include "batch/table_dates.h"
#include "batch/worksheet_service.h"
#include "link/line_breaks.h"
#include "link/prompts.h"
#include "link/return_codes.h"
#include "link/server_link.h"

namespace korva {
namespace {

// The number the worksheet's "@" defaults are stored under.
constexpr int kWorksheetNumber = 100;

QString Tr(const char* text) {
  return QCoreApplication::translate("korva::TableOutput", text);
}

void Tell(const OutputServices& services, int caption, const std::string& text, PromptIcon icon) {
  services.prompts.ShowMessage(services.message(caption), text, icon);
}

const std::vector<std::string> kAllRecordsList = {"0", "0", "0"};

// The worksheet record's lines of a format evaluated on this side.
std::vector<std::string> FormatOverWorksheet(const TableServices& tables, TDbRecord& record,
                                             const std::string& database,
                                             const std::string& format) {
  std::vector<std::string> lines;
  if (format.empty() || record.entries.empty() || !tables.format) return lines;
  if (tables.format(record, database, FileFormatText(format), lines) != 0) lines.clear();
  return lines;
}

std::string Concatenated(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line;
  return text;
}

// The field text of occurrence 1 of `tag`, empty when there is none.
std::string FirstOccurrence(const TDbRecord& record, int tag) {
  int n = record.entries.empty() ? -1 : RecordFindOccurrence(record, tag, 1);
  return n > 0 ? RecordFieldText(record, n) : std::string();
}

}  // namespace

std::vector<std::string> DatabaseListNames(const std::vector<std::string>& lines) {
  std::vector<std::string> names;
  for (size_t i = 0; i < lines.size(); i += 2) {
    if (lines[i].compare(0, 5, "*****") == 0) break;
    names.push_back(lines[i]);
  }
  return names;
}

std::string JoinedHitTexts(const ResultList& answer, size_t first) {
  if (answer.size() <= 1 || answer[0].text != "0") return {};
  std::string joined;
  for (size_t i = first; i < answer.size(); ++i) {
    // A record's output of several lines gives a term per line.
    for (const std::string& term : SplitLines(DecodeLineBreaks(answer[i].text))) {
      if (term.empty()) continue;
      if (!joined.empty()) joined += "+";
      joined += term;
    }
  }
  return joined;
}

RunOutcome RunTableOutput(ServerLink& link, const OutputServices& services,
                          const TableServices& tables, const TableRunInput& input,
                          std::string* writtenFile) {
  const TableDescription& table = input.description;
  const std::string& name = table.name;
  const std::string& sexp = input.choice.sexp;

  std::vector<std::string> smf = FetchSmfLines(link, input.database, name);
  if (!smf.empty()) {
    ComputedTableInput computed;
    computed.name = name;
    computed.code = input.code;
    computed.database = input.database;
    computed.workdir = input.workdir;
    computed.diagnostics = input.diagnostics;
    computed.target = input.target;
    return RunComputedTable(link, services, tables, computed, smf, writtenFile);
  }

  // The marked records and the table's mode.
  if (input.choice.marked > 0 && table.mode == "1") {
    bool goOn = input.markedAnswer
                    ? *input.markedAnswer
                    : services.prompts.AskYesNo(
                          services.message(msg::kCaptionError),
                          Tr(QT_TRANSLATE_NOOP(
                                 "korva::TableOutput",
                                 "Таблица будет выполнена не на отмеченных записях. Продолжить?"))
                              .toStdString());
    if (!goOn) return RunOutcome::kCancelled;
    if (tables.markedDropped) tables.markedDropped();
  } else if (input.choice.marked <= 0 && table.mode == "2" && sexp.empty()) {
    Tell(services, msg::kCaptionError, services.message(msg::kNoMarkedForTable),
         PromptIcon::kError);
    return RunOutcome::kStopped;
  }

  // The worksheet: its answers become the worksheet record.
  TDbRecord worksheet;
  std::vector<std::string> answers;
  if (!table.worksheet.empty()) {
    if (!services.worksheets) {
      Tell(services, msg::kCaptionError,
           Tr(QT_TRANSLATE_NOOP("korva::TableOutput",
                                "Таблица %1 требует рабочего листа %2; в этой версии он не "
                                "поддерживается."))
               .arg(QString::fromStdString(name), QString::fromStdString(table.worksheet))
               .toStdString(),
           PromptIcon::kWarning);
      return RunOutcome::kStopped;
    }
    std::string answersFile = WorksheetAnswersFile(input.workdir, table.worksheet);
    WorksheetQuestion question;
    question.file = table.worksheet;
    question.database = input.database;
    question.tag = kWorksheetNumber;
    ReadAnswersFile(answersFile, question.previousAnswers);
    RecordInit(worksheet);
    if (!services.worksheets->AskWorksheet(question, worksheet, answers))
      return RunOutcome::kCancelled;
    WriteAnswersFile(answersFile, answers);
  }

  // The databases to gather from, named by the worksheet.
  std::vector<std::string> databases;
  std::string listFile = FirstOccurrence(worksheet, input.tagDbnList);
  if (!listFile.empty()) {
    if (listFile.find('.') == std::string::npos) listFile += ".mnu";
    std::vector<std::string> lines;
    link.GetTextResource(kDatabasePath, input.database, listFile, lines);
    databases = DatabaseListNames(lines);
    if (lines.empty())
      Tell(services, msg::kCaptionWarning,
           services.message(msg::kEmptyDatabaseList) + " " + listFile + "!", PromptIcon::kWarning);
  }

  // The search expression by the table's mode.
  RecordGroup group = input.group;
  std::string secondFormat = table.secondFormat;
  if (table.mode == "1") {
    std::vector<std::string> lines =
        FormatOverWorksheet(tables, worksheet, input.database, table.queryFormat);
    if (!table.queryFormat.empty() && !worksheet.entries.empty()) {
      group.searchExpression = Concatenated(lines);
      group.selectionList = kAllRecordsList;
    }
  } else if (table.mode == "2") {
    group.searchExpression.clear();
    if (!table.queryFormat.empty()) {
      ResultList answer;
      std::string format = FileFormatText(table.queryFormat);
      if (!sexp.empty()) {
        if (link.SearchRecords(input.database, sexp, 0, 1, format, answer) == ServerLink::kValid)
          group.searchExpression = JoinedHitTexts(answer, 2);
      } else if (link.FormatRecords(input.database, format, group.selectionList, answer) ==
                     ServerLink::kValid &&
                 answer.size() > 1 && answer[0].text == "0") {
        // After the return code: the count N, then one line per record.
        size_t count = static_cast<size_t>(std::max(answer[1].value, 0));
        answer.resize(std::min(answer.size(), count + 2));
        group.searchExpression = JoinedHitTexts(answer, 2);
      }
      group.selectionList = kAllRecordsList;
    } else if (!sexp.empty()) {
      group.searchExpression = sexp;
    }
  } else if (table.mode == "3") {
    std::vector<std::string> prefix =
        FormatOverWorksheet(tables, worksheet, input.database, table.queryFormat);
    // The period is the worksheet's first two answers: from and to.
    std::string from = answers.size() > 0 ? answers[0] : std::string();
    std::string to = answers.size() > 1 ? answers[1] : std::string();
    std::string expression =
        DatesExpression(prefix.empty() ? std::string() : prefix.front(), from, to,
                        input.currentYear > 0 ? input.currentYear : CurrentYear());
    if (!expression.empty()) {
      ResultList answer;
      group.searchExpression.clear();
      if (link.SearchRecords(input.database, expression, 0, 1, FileFormatText(secondFormat),
                             answer) == ServerLink::kValid)
        group.searchExpression = JoinedHitTexts(answer, 2);
    }
    secondFormat.clear();
  }

  // The header text.
  std::string headerText;
  {
    std::vector<std::string> lines =
        FormatOverWorksheet(tables, worksheet, input.database, table.headerFormat);
    if (lines.size() == 1) headerText = lines.front();
    if (lines.size() > 1) {
      for (size_t i = 0; i < lines.size(); ++i) headerText += (i ? "\r\n" : "") + lines[i];
      headerText = EncodeLineBreaks(headerText);
    }
  }

  if ((table.mode == "1" || table.mode == "3") && group.searchExpression.empty() &&
      secondFormat.empty()) {
    Tell(services, msg::kCaptionWarning,
         table.queryFormat + ": " + services.message(msg::kNoQueryExpression),
         PromptIcon::kInformation);
    return RunOutcome::kStopped;
  }
  if (!PrintPreCheck(link, services, input.database, group)) return RunOutcome::kStopped;

  std::string database = input.database;
  if (!databases.empty()) {
    CollectInput collect;
    collect.name = name;
    collect.database = input.database;
    collect.databases = databases;
    collect.headerText = headerText;
    collect.searchExpression = group.searchExpression;
    collect.workDatabase = input.dbnWork;
    collect.workdir = input.workdir;
    collect.diagnostics = input.diagnostics;
    CollectResult collected = MultiDatabaseCollect(link, services, tables, collect);
    if (collected.runEnds) return RunOutcome::kStopped;
    if (!collected.key.empty()) database = input.dbnWork;
    group.searchExpression = "\"" + collected.key + "\"";
    // The gathered records are the whole group, wherever they now are.
    group.selectionList = kAllRecordsList;
  }

  PrintRequest request;
  request.database = database;
  request.tableReference = "@" + name;
  request.parameterText = input.parameterText;
  request.headerText = headerText;
  request.secondFormat = secondFormat;
  request.group = group;
  request.preCheck = false;
  std::vector<std::string> document;
  if (!RunPrintRequest(link, services, request, document)) return RunOutcome::kStopped;
  return SendToDestination(services, input.target, msg::kSaveListTitle, input.workdir, document,
                           writtenFile, true);
}

}  // namespace korva
