// One start of the workstation, whichever face drives it: the configuration
// file and the settings read from it, the message file, the format
// language, the start-up files and the run core. The steps every face takes
// in the same order live here once — prepare (read, load, make the work
// directory), log in, fill a page's menus, describe a table output, and
// remember the menu positions at the end — so that the window and the batch
// mode only add what their faces show or are told.
//
// The link and the services given to Begin are borrowed and must outlive
// the session.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/ini_file.h"
#include "app/message_table.h"
#include "app/settings.h"
#include "app/workstation_formats.h"
#include "batch/output_services.h"
#include "batch/run_core.h"
#include "batch/start_files.h"
#include "batch/table_services.h"

namespace korva {

class ServerLink;

class RunSession {
 public:
  // Prepares the run: reads the configuration (`configArgument` taken
  // relative to `startDirectory`, which ends with a separator), its
  // settings and the message file, and makes the work directory.
  RunSession(ServerLink& link, std::string startDirectory, const std::string& configArgument);
  ~RunSession();

  // The services of the outputs; their message text is the session's.
  // Called once, before the core is used.
  void Begin(OutputServices services);
  RunCore& Core() { return *core_; }
  const RunCore& Core() const { return *core_; }

  IniFile& Config() { return config_; }
  const IniFile& Config() const { return config_; }
  const MessageTable& Messages() const { return messages_; }
  std::string Message(int n) const { return messages_.Message(n); }
  MessageText MessageFunction() const;
  ShellSettings& Settings() { return settings_; }
  const ShellSettings& Settings() const { return settings_; }
  FormatEngine& Formats() { return formats_.Engine(); }
  StartFiles Files() const;

  // Logs in with the configuration's settings (its password is erased from
  // the file as it is read); `otherPassword` is used when the
  // configuration holds none.
  LogInResult LogIn(const std::string& otherPassword = {});

  // The print page's menus through the core; the format language takes the
  // server's upper-case table. False when the table menu is missing.
  bool LoadPrintPage();
  void LoadStatPage();

  // The table output of menu code `code` with the configuration's work
  // database, database-list field and diagnostics.
  TableOutput TableOutputFor(const std::string& code) const;
  // The table runs' format language on this side of the link, with the
  // face's progress bar and reaction to dropped marks (either may be null).
  void SetTableServices(TableProgress* progress, std::function<void()> markedDropped);

  // The record group of ModeRadioGroup item `item` and the range texts,
  // with the search and the marked records the configuration hands over.
  GroupChoice Group(GroupKind item, std::string low, std::string high) const;
  // A run of this start: the output and the group with the database and
  // the work directory the configuration names.
  RunDescription Describe(OutputChoice output, GroupChoice group) const;

  // Writes the menu positions back into the configuration, when the print
  // page's menus were filled at this start; a negative index keeps the
  // position the start read. A start on the statistics page, or one that
  // never logged in, leaves them as they were. Then writes the file.
  void RememberPositions(int listIndex, int tableIndex);

 private:
  ServerLink& link_;
  IniFile config_;
  MessageTable messages_;
  ShellSettings settings_;
  WorkstationFormats formats_;
  std::unique_ptr<RunCore> core_;
  bool printMenusFilled_ = false;
};

}  // namespace korva
