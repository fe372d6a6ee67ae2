// The one core of a run, under the main window and the batch mode alike:
// the log-in, the start-up files, the record group, the output and its
// destination, through the link and the services for questions, the file
// dialog, the shell and the word processor. It knows no face: each face
// describes the run (RunDescription) and shows what the core found.
//
// The link and the services are borrowed and must outlive the core.
#pragma once

#include <string>

#include "batch/list_output.h"
#include "batch/log_in.h"
#include "batch/output_services.h"
#include "batch/run_description.h"
#include "batch/start_files.h"
#include "batch/table_description.h"
#include "batch/table_services.h"

namespace korva {

class ServerLink;

class RunCore {
 public:
  RunCore(ServerLink& link, OutputServices services);

  // Registers with the server; a refusal has been shown when this returns.
  LogInResult LogIn(const LogInSettings& settings);
  bool LoggedIn() const { return logIn_.kind == LogInResult::kLoggedIn; }
  const LogInResult& LogInOutcome() const { return logIn_; }

  // The start-up files of the print page (false when the table menu is
  // missing) or of the statistics page.
  bool LoadPrintPage(const StartFiles& files);
  void LoadStatPage(const StartFiles& files);
  const PrintPage& PrintMenus() const { return printPage_; }
  const StatPage& StatMenus() const { return statPage_; }

  // The table run's worksheets, format language, progress and window
  // reactions; borrowed, must outlive the core. Without them a table with a
  // worksheet ends before it.
  void SetTableServices(TableServices services) { tables_ = std::move(services); }

  // The lookup of the chosen table, at start and on every change of the
  // table. Not runnable, with the box shown, when the table is neither
  // described nor computed and the group has no search expression and no
  // marks.
  TableLookup LookUpTable(const std::string& name, const std::string& database,
                          const GroupChoice& group);

  // One output over a logged-in link. kOutput when the document reached
  // its destination; the window closes then.
  RunOutcome Run(const RunDescription& run);
  // The file a run wrote into (empty until one was written).
  const std::string& WrittenFile() const { return writtenFile_; }

  // Ends the registration ("B"), once, when there is one.
  void LogOut();

  // A whole run for a caller that is not logged in: log-in with the run's
  // settings, the output, log-out.
  RunOutcome RunAlone(const RunDescription& run);

 private:
  RunOutcome RunTable(const RunDescription& run, const RecordGroup& group,
                      const TableOutput& table);

  ServerLink& link_;
  OutputServices services_;
  LogInResult logIn_;
  std::string user_;
  PrintPage printPage_;
  StatPage statPage_;
  std::string selTab_ = "SelTabW.par";
  TableServices tables_;
  std::string writtenFile_;
};

}  // namespace korva
