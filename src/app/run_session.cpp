/*
 * Builds one start in a fixed order: the start directory, then the configuration path that depends
 * on it, then the settings, the message file and the work directory. Begin must come before any
 * call that reaches the core, because core_ stays null until then. The format language holds
 * references to config_ and settings_.workdir from construction on, and it sees their values as
 * they are filled in afterwards.
 */
#include "app/run_session.h"

#include <filesystem>

#include "app/start_up.h"

namespace korva {

RunSession::RunSession(ServerLink& link, std::string startDirectory,
                       const std::string& configArgument)
    : link_(link), formats_(link, config_, settings_.workdir) {
  if (startDirectory.empty()) startDirectory = CurrentStartDirectory();
  // CurrentStartDirectory already ends with a separator, so back() is only reached on a non-empty
  // string.
  if (startDirectory.back() != '/' && startDirectory.back() != '\\') startDirectory += '/';
  settings_.startDirectory = std::move(startDirectory);
  config_ = IniFile(ConfigurationPath(settings_.startDirectory, configArgument));
  ReadShellSettings(config_, settings_);
  // A message file that cannot be read leaves the table empty, so window texts keep their "@N"
  // form.
  messages_.Load(settings_.messageFile);
  std::error_code ec;
  // Errors go to ec and are not acted on, so a work directory that cannot be made does not stop
  // the start.
  std::filesystem::create_directories(settings_.workdir, ec);
}

RunSession::~RunSession() = default;

void RunSession::Begin(OutputServices services) {
  services.message = MessageFunction();
  core_ = std::make_unique<RunCore>(link_, std::move(services));
}

MessageText RunSession::MessageFunction() const {
  return [this](int n) { return messages_.Message(n); };
}

StartFiles RunSession::Files() const {
  return StartFilesFrom(config_, settings_);
}

LogInResult RunSession::LogIn(const std::string& otherPassword) {
  LogInSettings logIn = ReadLogInSettings(config_);
  if (logIn.password.empty()) logIn.password = otherPassword;
  return core_->LogIn(logIn);
}

bool RunSession::LoadPrintPage() {
  bool complete = core_->LoadPrintPage(Files());
  // The upper-case table is taken even when the table menu was missing, but only a complete load
  // lets RememberPositions write the indices.
  settings_.upperCaseTable = core_->PrintMenus().upperCaseTable;
  formats_.SetUpperCaseTable(settings_.upperCaseTable);
  printMenusFilled_ = complete;
  return complete;
}

void RunSession::LoadStatPage() {
  core_->LoadStatPage(Files());
}

TableOutput RunSession::TableOutputFor(const std::string& code) const {
  TableOutput table;
  table.code = code;
  table.dbnWork = settings_.dbnWork;
  table.tagDbnList = settings_.tagDbnList;
  table.diagnostics = settings_.showGlobTask == 1;
  return table;
}

void RunSession::SetTableServices(TableProgress* progress, std::function<void()> markedDropped) {
  TableServices tables;
  tables.format = [this](TDbRecord& record, std::string_view database, std::string_view format,
                         std::vector<std::string>& lines) {
    return formats_.Engine().FormatToLines(record, database, format, lines);
  };
  tables.progress = progress;
  tables.markedDropped = std::move(markedDropped);
  core_->SetTableServices(std::move(tables));
}

GroupChoice RunSession::Group(GroupKind item, std::string low, std::string high) const {
  return GroupChoiceFrom(config_, settings_, item, std::move(low), std::move(high));
}

RunDescription RunSession::Describe(OutputChoice output, GroupChoice group) const {
  RunDescription run;
  run.database = settings_.dbname;
  run.group = std::move(group);
  run.output = std::move(output);
  run.workdir = settings_.workdir;
  return run;
}

void RunSession::RememberPositions(int listIndex, int tableIndex) {
  // Example: listIndex -1 with the page's list at 3 writes 3; if the page also holds -1, the key
  // is left untouched.
  if (printMenusFilled_) {
    const PrintPage& page = core_->PrintMenus();
    // -1 is no position: written, the next start would read it as the first.
    if (listIndex < 0) listIndex = page.listIndex;
    if (tableIndex < 0) tableIndex = page.tableIndex;
    if (listIndex >= 0) config_.WriteInteger("Main", "PRINTLISTINDEX", listIndex);
    if (tableIndex >= 0) config_.WriteInteger("Main", "PRINTTABINDEX", tableIndex);
  }
  config_.UpdateFile();
}

}  // namespace korva
