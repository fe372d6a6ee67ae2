#include "batch/run_core.h"

#include <QCoreApplication>

#include "batch/message_numbers.h"
#include "batch/table_run.h"
#include "link/line_breaks.h"
#include "link/prompts.h"
#include "link/server_link.h"

namespace korva {

std::string ParameterText(const std::vector<std::string>& lines) {
  if (lines.empty()) return ParameterText({"", "", ""});
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += "\r\n";
    text += lines[i];
  }
  return EncodeLineBreaks(text);
}

RunCore::RunCore(ServerLink& link, OutputServices services)
    : link_(link), services_(std::move(services)) {}

LogInResult RunCore::LogIn(const LogInSettings& settings) {
  user_ = settings.user;
  logIn_ = korva::LogIn(link_, settings, services_.prompts, services_.message);
  return logIn_;
}

bool RunCore::LoadPrintPage(const StartFiles& files) {
  selTab_ = files.selTab;
  return korva::LoadPrintPage(link_, files, services_.prompts, services_.message, printPage_);
}

void RunCore::LoadStatPage(const StartFiles& files) {
  korva::LoadStatPage(link_, files, services_.message, statPage_);
}

RunOutcome RunCore::Run(const RunDescription& run) {
  RecordGroup group;
  if (!BuildRecordGroup(run.group, group)) {
    services_.prompts.ShowMessage(services_.message(msg::kCaptionError),
                                  services_.message(msg::kBadRange), PromptIcon::kError);
    return RunOutcome::kStopped;
  }
  if (const auto* list = std::get_if<ListOutput>(&run.output)) return RunList(run, group, *list);
  if (const auto* statistics = std::get_if<StatisticsOutput>(&run.output)) {
    StatisticsRunInput input;
    input.database = run.database;
    input.rows = statistics->rows;
    input.group = group;
    input.target = static_cast<int>(run.destination);
    input.workdir = run.workdir;
    return RunStatisticsOutput(link_, services_, input, &writtenFile_);
  }
  return RunTable(run, group, std::get<TableOutput>(run.output));
}

bool RunCore::LookUpTable(const std::string& name, const std::string& database,
                          const GroupChoice& group) {
  tableFound_ = korva::LookUpTable(link_, printPage_.tableParameterLines, name, database,
                                   group.sexp, group.marked, table_);
  if (tableFound_) return true;
  services_.prompts.ShowMessage(
      services_.message(msg::kCaptionWarning),
      QCoreApplication::translate("korva::TableOutput", "Таблица %1 не описана в %2")
          .arg(QString::fromStdString(name), QString::fromStdString(selTab_))
          .toStdString(),
      PromptIcon::kError);
  return false;
}

RunOutcome RunCore::RunTable(const RunDescription& run, const RecordGroup& group,
                             const TableOutput& table) {
  if (table_.name != table.code) LookUpTable(table.code, run.database, run.group);
  // The box has said why when the table changed.
  if (!tableFound_) return RunOutcome::kStopped;
  TableRunInput input;
  input.description = table_;
  input.code = table.code;
  input.database = run.database;
  input.choice = run.group;
  input.group = group;
  input.parameterText = ParameterText(run.parameters);
  input.target = static_cast<int>(run.destination);
  input.workdir = run.workdir;
  input.dbnWork = table.dbnWork;
  input.tagDbnList = table.tagDbnList;
  input.diagnostics = table.diagnostics;
  input.markedAnswer = table.markedAnswer;
  input.currentYear = table.currentYear;
  return RunTableOutput(link_, services_, tables_, input, &writtenFile_);
}

RunOutcome RunCore::RunList(const RunDescription& run, const RecordGroup& group,
                            const ListOutput& list) {
  ListRunInput input;
  input.listName = list.name;
  input.database = run.database;
  input.sexp = run.group.sexp;
  input.group = group;
  input.parameterText = ParameterText(run.parameters);
  input.target = static_cast<int>(run.destination);
  input.workdir = run.workdir;
  return RunListOutput(link_, services_, input, &writtenFile_);
}

void RunCore::LogOut() {
  if (!LoggedIn()) return;
  ResultList answer;
  link_.UnregisterClient(user_, answer);
  logIn_.kind = LogInResult::kNoAnswer;
}

RunOutcome RunCore::RunAlone(const RunDescription& run) {
  if (LogIn(run.logIn).kind != LogInResult::kLoggedIn) return RunOutcome::kStopped;
  RunOutcome outcome = Run(run);
  LogOut();
  return outcome;
}

}  // namespace korva
