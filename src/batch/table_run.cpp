#include "batch/table_run.h"

#include <QCoreApplication>
#include <optional>

#include "batch/answers_file.h"
#include "batch/computed_table.h"
#include "batch/file_format_text.h"
#include "batch/message_numbers.h"
#include "batch/multi_database_collect.h"
#include "batch/output_destination.h"
#include "batch/program_texts.h"
#include "batch/table_dates.h"
#include "batch/worksheet_service.h"
#include "link/line_breaks.h"
#include "link/prompts.h"
#include "link/return_codes.h"
#include "link/server_link.h"
#include "platform/text.h"

namespace korva {
namespace {

// The number the worksheet's "@" defaults are stored under.
constexpr int kWorksheetNumber = 100;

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

namespace {

// One ordinary table, phase by phase: the marked records against the
// table's mode, the worksheet, the databases to gather from, the search
// expression of the mode, the heading, the gathering and the print.
class TableRun {
 public:
  TableRun(ServerLink& link, const OutputServices& services, const TableServices& tables,
           const RunDescription& run, const RecordGroup& group, const TableOutput& table,
           const TableDescription& description)
      : link_(link),
        services_(services),
        tables_(tables),
        run_(run),
        table_(table),
        description_(description),
        group_(group),
        secondFormat_(description.secondFormat) {}

  RunOutcome Run(std::string* writtenFile) {
    if (std::optional<RunOutcome> end = ConfirmGroup()) return *end;
    if (std::optional<RunOutcome> end = AskWorksheet()) return *end;
    std::vector<std::string> databases = DatabasesToGather();
    SearchOfTheMode();
    std::string heading = Heading();
    if (!HasRecordsToPrint()) return RunOutcome::kStopped;
    std::string database = run_.database;
    if (!databases.empty() && !Gather(databases, heading, database)) return RunOutcome::kStopped;
    return Print(database, heading, writtenFile);
  }

 private:
  const std::string& Name() const { return description_.name; }
  const std::string& Sexp() const { return run_.group.sexp; }

  // Mode 1 does not work on the marked records: the user agrees (and the
  // marks are dropped) or the run ends; mode 2 needs marks or a search.
  // The outcome when the run ends here.
  std::optional<RunOutcome> ConfirmGroup() {
    if (run_.group.marked > 0 && description_.mode == TableMode::kQuery) {
      bool goOn = table_.markedAnswer
                      ? *table_.markedAnswer
                      : services_.prompts.AskYesNo(
                            services_.message(msg::kCaptionError),
                            TableOutputText(QT_TRANSLATE_NOOP("korva::TableOutput",
                                                              "Таблица будет выполнена не на "
                                                              "отмеченных записях. Продолжить?"))
                                .toStdString());
      if (!goOn) return RunOutcome::kCancelled;
      if (tables_.markedDropped) tables_.markedDropped();
    } else if (run_.group.marked <= 0 && description_.mode == TableMode::kAuthors &&
               Sexp().empty()) {
      Tell(services_, msg::kCaptionError, services_.message(msg::kNoMarkedForTable),
           PromptIcon::kError);
      return RunOutcome::kStopped;
    }
    return std::nullopt;
  }

  // The worksheet: its answers become the worksheet record. The outcome
  // when it was cancelled or cannot be asked (the user has been told).
  std::optional<RunOutcome> AskWorksheet() {
    if (description_.worksheet.empty()) return std::nullopt;
    if (!services_.worksheets) {
      Tell(services_, msg::kCaptionError,
           TableOutputText(QT_TRANSLATE_NOOP("korva::TableOutput",
                                             "Таблица %1 требует рабочего листа %2; в этой "
                                             "версии он не поддерживается."))
               .arg(QString::fromStdString(Name()), QString::fromStdString(description_.worksheet))
               .toStdString(),
           PromptIcon::kWarning);
      return RunOutcome::kStopped;
    }
    std::string answersFile = WorksheetAnswersFile(run_.workdir, description_.worksheet);
    WorksheetQuestion question;
    question.file = description_.worksheet;
    question.database = run_.database;
    question.tag = kWorksheetNumber;
    ReadAnswersFile(answersFile, question.previousAnswers);
    RecordInit(worksheet_);
    if (!services_.worksheets->AskWorksheet(question, worksheet_, answers_))
      return RunOutcome::kCancelled;
    WriteAnswersFile(answersFile, answers_);
    return std::nullopt;
  }

  // The databases to gather from, named by the worksheet.
  std::vector<std::string> DatabasesToGather() {
    std::string listFile = FirstOccurrence(worksheet_, table_.tagDbnList);
    if (listFile.empty()) return {};
    if (listFile.find('.') == std::string::npos) listFile += ".mnu";
    std::vector<std::string> lines;
    link_.GetTextResource(kDatabasePath, run_.database, listFile, lines);
    if (lines.empty())
      Tell(services_, msg::kCaptionWarning,
           services_.message(msg::kEmptyDatabaseList) + " " + listFile + "!", PromptIcon::kWarning);
    return DatabaseListNames(lines);
  }

  // The search expression by the table's mode.
  void SearchOfTheMode() {
    switch (description_.mode) {
      case TableMode::kQuery:
        QuerySearch();
        break;
      case TableMode::kAuthors:
        AuthorsSearch();
        break;
      case TableMode::kPeriod:
        PeriodSearch();
        break;
      case TableMode::kGroup:
      case TableMode::kNone:
        break;
    }
  }

  // Mode 1: the query format over the worksheet's answers.
  void QuerySearch() {
    std::vector<std::string> lines = Evaluated(description_.queryFormat);
    if (description_.queryFormat.empty() || worksheet_.entries.empty()) return;
    group_.searchExpression = Concatenated(lines);
    group_.selectionList = kAllRecordsList;
  }

  // Mode 2: the terms the query format gives for the caller's search, or
  // for the marked records.
  void AuthorsSearch() {
    group_.searchExpression.clear();
    if (description_.queryFormat.empty()) {
      if (!Sexp().empty()) group_.searchExpression = Sexp();
      return;
    }
    ResultList answer;
    std::string format = FileFormatText(description_.queryFormat);
    if (!Sexp().empty()) {
      if (link_.SearchRecords(run_.database, Sexp(), 0, 1, format, answer) == ServerLink::kValid)
        group_.searchExpression = JoinedHitTexts(answer, 2);
    } else if (link_.FormatRecords(run_.database, format, group_.selectionList, answer) ==
                   ServerLink::kValid &&
               answer.size() > 1 && answer[0].text == "0") {
      // After the return code: the count N, then one line per record.
      size_t count = static_cast<size_t>(std::max(answer[1].value, 0));
      answer.resize(std::min(answer.size(), count + 2));
      group_.searchExpression = JoinedHitTexts(answer, 2);
    }
    group_.selectionList = kAllRecordsList;
  }

  // Mode 3: the records entered in the worksheet's period, found by the
  // month terms of the query format's prefix.
  void PeriodSearch() {
    std::vector<std::string> prefix = Evaluated(description_.queryFormat);
    // The period is the worksheet's first two answers: from and to.
    std::string from = answers_.size() > 0 ? answers_[0] : std::string();
    std::string to = answers_.size() > 1 ? answers_[1] : std::string();
    std::string expression =
        DatesExpression(prefix.empty() ? std::string() : prefix.front(), from, to,
                        table_.currentYear > 0 ? table_.currentYear : CurrentYear());
    if (!expression.empty()) {
      ResultList answer;
      group_.searchExpression.clear();
      if (link_.SearchRecords(run_.database, expression, 0, 1, FileFormatText(secondFormat_),
                              answer) == ServerLink::kValid)
        group_.searchExpression = JoinedHitTexts(answer, 2);
    }
    secondFormat_.clear();
  }

  // The header format over the worksheet record: one line as it is,
  // several joined with their breaks encoded.
  std::string Heading() {
    std::vector<std::string> lines = Evaluated(description_.headerFormat);
    if (lines.size() == 1) return lines.front();
    if (lines.size() > 1) return EncodeLineBreaks(JoinCrLf(lines));
    return {};
  }

  // A mode that searches and found no expression prints nothing; neither
  // does a search that finds no record.
  bool HasRecordsToPrint() {
    bool searches =
        description_.mode == TableMode::kQuery || description_.mode == TableMode::kPeriod;
    if (searches && group_.searchExpression.empty() && secondFormat_.empty()) {
      Tell(services_, msg::kCaptionWarning,
           description_.queryFormat + ": " + services_.message(msg::kNoQueryExpression),
           PromptIcon::kInformation);
      return false;
    }
    return PrintPreCheck(link_, services_, run_.database, group_);
  }

  // The records found in each database gathered into the work database;
  // `database` becomes it when anything was gathered. False when the run
  // ends here.
  bool Gather(const std::vector<std::string>& databases, const std::string& heading,
              std::string& database) {
    CollectInput collect;
    collect.name = Name();
    collect.database = run_.database;
    collect.databases = databases;
    collect.headerText = heading;
    collect.searchExpression = group_.searchExpression;
    collect.workDatabase = table_.dbnWork;
    collect.workdir = run_.workdir;
    collect.diagnostics = table_.diagnostics;
    CollectResult collected = MultiDatabaseCollect(link_, services_, tables_, collect);
    if (collected.runEnds) return false;
    if (!collected.key.empty()) database = table_.dbnWork;
    group_.searchExpression = "\"" + collected.key + "\"";
    // The gathered records are the whole group, wherever they now are.
    group_.selectionList = kAllRecordsList;
    return true;
  }

  RunOutcome Print(const std::string& database, const std::string& heading,
                   std::string* writtenFile) {
    PrintRequest request;
    request.database = database;
    request.tableReference = "@" + Name();
    request.parameterText = ParameterText(run_.parameters);
    request.headerText = heading;
    request.secondFormat = secondFormat_;
    request.group = group_;
    request.preCheck = false;
    std::vector<std::string> document;
    if (!RunPrintRequest(link_, services_, request, document)) return RunOutcome::kStopped;
    return SendToDestination(services_, run_.destination, msg::kSaveListTitle, run_.workdir,
                             document, writtenFile, true);
  }

  std::vector<std::string> Evaluated(const std::string& format) {
    return FormatOverWorksheet(tables_, worksheet_, run_.database, format);
  }

  ServerLink& link_;
  const OutputServices& services_;
  const TableServices& tables_;
  const RunDescription& run_;
  const TableOutput& table_;
  const TableDescription& description_;
  RecordGroup group_;
  std::string secondFormat_;
  TDbRecord worksheet_;
  std::vector<std::string> answers_;
};

}  // namespace

RunOutcome RunTableOutput(ServerLink& link, const OutputServices& services,
                          const TableServices& tables, const RunDescription& run,
                          const RecordGroup& group, const TableOutput& table,
                          const TableDescription& description, std::string* writtenFile) {
  std::vector<std::string> smf = FetchSmfLines(link, run.database, table.code);
  if (!smf.empty()) return RunComputedTable(link, services, tables, run, table, smf, writtenFile);
  TableRun tableRun(link, services, tables, run, group, table, description);
  return tableRun.Run(writtenFile);
}

}  // namespace korva
