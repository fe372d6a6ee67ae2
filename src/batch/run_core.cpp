/*
 * Holds one session with the server and sends each run to its output. Between calls it keeps the
 * log-in result, the user, the print and statistics pages and the table file's name, and every
 * output gets writtenFile_ for the name it writes. LogIn and the page loads come before Run;
 * RunAlone wraps log-in, one run and log-out. Every run first builds its record group and stops
 * with the bad-range message when the range is refused.
 */
#include "batch/run_core.h"

#include <QCoreApplication>

#include "batch/message_numbers.h"
#include "batch/program_texts.h"
#include "batch/statistics.h"
#include "batch/table_run.h"
#include "link/prompts.h"
#include "link/server_link.h"

namespace korva {

RunCore::RunCore(ServerLink& link, OutputServices services)
    : link_(link), services_(std::move(services)) {}

LogInResult RunCore::LogIn(const LogInSettings& settings) {
  // The user is kept for the unregistering in LogOut.
  user_ = settings.user;
  logIn_ = korva::LogIn(link_, settings, services_.prompts, services_.message);
  return logIn_;
}

bool RunCore::LoadPrintPage(const StartFiles& files) {
  // The table file's name is kept for the warning LookUpTable shows.
  selTab_ = files.selTab;
  return korva::LoadPrintPage(link_, files, services_.prompts, services_.message, printPage_);
}

void RunCore::LoadStatPage(const StartFiles& files) {
  korva::LoadStatPage(link_, files, services_.message, statPage_);
}

RunOutcome RunCore::Run(const RunDescription& run) {
  RecordGroup group;
  if (!BuildRecordGroup(run.group, group)) {
    Tell(services_, msg::kCaptionError, services_.message(msg::kBadRange), PromptIcon::kError);
    return RunOutcome::kStopped;
  }
  // Lists and statistics have their own routes; whatever is neither goes to the table route.
  if (const auto* list = std::get_if<ListOutput>(&run.output))
    return RunListOutput(link_, services_, run, group, *list, &writtenFile_);
  if (const auto* statistics = std::get_if<StatisticsOutput>(&run.output))
    return RunStatisticsOutput(link_, services_, run, group, *statistics, &writtenFile_);
  return RunTable(run, group, std::get<TableOutput>(run.output));
}

TableLookup RunCore::LookUpTable(const std::string& name, const std::string& database,
                                 const GroupChoice& group) {
  TableLookup lookup = korva::LookUpTable(link_, printPage_.tableParameterLines, name, database,
                                          group.sexp, group.marked);
  // Only a lookup that cannot run brings the warning, which names the table and the table file.
  if (lookup.runnable) return lookup;
  Tell(services_, msg::kCaptionWarning,
       TableOutputText(QT_TRANSLATE_NOOP("korva::TableOutput", "Таблица %1 не описана в %2"))
           .arg(QString::fromStdString(name), QString::fromStdString(selTab_))
           .toStdString(),
       PromptIcon::kError);
  return lookup;
}

// A face's lookup is reused only when it names the same table code; otherwise the table is looked
// up again here, and that lookup shows its own warning.
RunOutcome RunCore::RunTable(const RunDescription& run, const RecordGroup& group,
                             const TableOutput& table) {
  // A face that looked the table up has shown the box when it cannot run.
  TableLookup lookup = table.lookup && table.lookup->description.name == table.code
                           ? *table.lookup
                           : LookUpTable(table.code, run.database, run.group);
  if (!lookup.runnable) return RunOutcome::kStopped;
  return RunTableOutput(link_, services_, tables_, run, group, table, lookup.description,
                        &writtenFile_);
}

void RunCore::LogOut() {
  // Nothing is sent when not logged in. The unregistering's answer is not checked, and the log-in
  // kind is set to kNoAnswer whatever it says.
  if (!LoggedIn()) return;
  ResultList answer;
  link_.UnregisterClient(user_, answer);
  logIn_.kind = LogInResult::kNoAnswer;
}

RunOutcome RunCore::RunAlone(const RunDescription& run) {
  // A failed log-in stops without a log-out; once a run has been made, the log-out follows
  // whatever its outcome.
  if (LogIn(run.logIn).kind != LogInResult::kLoggedIn) return RunOutcome::kStopped;
  RunOutcome outcome = Run(run);
  LogOut();
  return outcome;
}

}  // namespace korva
