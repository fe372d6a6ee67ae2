/*
 * Reads the log-in, start-file and record-group parts of a run from the configuration; start-file
 * values the session already holds come from ShellSettings, the rest are read afresh on each call.
 */
#include "app/start_up.h"

#include "app/ini_file.h"
#include "app/settings.h"

namespace korva {

LogInSettings ReadLogInSettings(IniFile& config) {
  LogInSettings logIn;
  logIn.waitNoModal = config.ReadBool("MAIN", "WaitNoModal", false);
  logIn.webServer = config.ReadBool("MAIN", "WebServer", false);
  logIn.webCgi = config.ReadString("MAIN", "WebCgi", "");
  logIn.password = config.ReadString("MAIN", "UserPassword", "");
  // The password is blanked and the file written before the remaining keys are read, so it leaves
  // the file even if the log-in that follows fails.
  config.WriteString("MAIN", "UserPassword", "");
  config.UpdateFile();
  logIn.user = config.ReadString("MAIN", "UserName", "");
  logIn.port = config.ReadString("Main", "ServerPort", "6666");
  logIn.host = config.ReadString("Main", "ServerIP", "");
  logIn.language = config.ReadString("Main", "DocLanguage", "");
  return logIn;
}

StartFiles StartFilesFrom(const IniFile& config, const ShellSettings& settings) {
  StartFiles files;
  files.database = settings.dbname;
  // Each read falls back to the StartFiles member's own initial value, so an absent key keeps that
  // default.
  files.ucTabName = config.ReadString("MAIN", "UCTabName", files.ucTabName);
  files.tabMnu = config.ReadString("MAIN", "TabMnu", files.tabMnu);
  files.pftMnu = config.ReadString("MAIN", "PftMnu", files.pftMnu);
  files.nameCmpl = settings.nameCmpl;
  files.selTab = settings.selTab;
  files.sttMnu = config.ReadString("MAIN", "SttMnu", files.sttMnu);
  files.hiddenListPrefix = config.ReadString("Main", "KKKPriz", files.hiddenListPrefix);
  files.printTabIndex = settings.printTabIndex;
  files.printListIndex = settings.printListIndex;
  return files;
}

GroupChoice GroupChoiceFrom(const IniFile& config, const ShellSettings& settings, GroupKind item,
                            std::string editMin, std::string editMax) {
  GroupChoice choice;
  choice.item = item;
  choice.editMin = std::move(editMin);
  choice.editMax = std::move(editMax);
  choice.searchRestricts = settings.mode == 1;
  choice.sexp = settings.sexp;
  choice.marked = settings.marked;
  // Example: marked 3 reads MFN0, MFN1 and MFN2, each "0" when absent; a zero or negative count
  // reads none.
  for (int i = 0; i < settings.marked; ++i)
    choice.markedMfns.push_back(config.ReadString("MAIN", "MFN" + std::to_string(i), "0"));
  return choice;
}

}  // namespace korva
