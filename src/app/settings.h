// The values the workstation reads from its configuration at start and keeps
// for the whole run, and the paths it derives from them.
#pragma once

#include <string>

namespace korva {

class IniFile;

struct ShellSettings {
  std::string startDirectory;  // always ends with the separator
  std::string startDrive;      // up to and including the first ":" (empty on Linux)
  std::string messageFile;
  std::string fontName = "Arial";
  int fontCharSet = 204;
  int defFieldNumb = 10;
  bool dictionFast = false;
  int option = 0;
  std::string dbname;
  std::string nameCmpl = "CMPL";
  std::string selTab = "SelTabW.par";
  int mode = 0;
  int marked = 0;
  int maxMfn = 0;
  std::string sexp;  // line breaks decoded
  std::string workdir;
  int printListIndex = 0;
  int printTabIndex = 0;
  bool paperable = true;
  int curMfn = 0;
  int showGlobTask = 0;
  std::string dbnWork = "WORK";
  int tagDbnList = 1001;
  std::string upperCaseTable;
};

// Reads every key of the form's creation into `settings` (paths are made
// from settings.startDirectory, which the caller fills first).
void ReadShellSettings(const IniFile& config, ShellSettings& settings);

// The start directory: the current directory with a final separator.
std::string CurrentStartDirectory();
// The configuration file: "korvatab.ini" in the start directory, or the
// argument taken relative to the start directory; an absolute argument is
// used as it stands.
std::string ConfigurationPath(const std::string& startDirectory, const std::string& argument);
// The work directory for a configured value with a final separator. Windows
// paths are accepted as written: on other systems "\" is a separator too and
// a drive "X:" is placed under the user's data directory; an absent value
// gives the user's data directory's "zevazeza".
std::string WorkDirectoryFor(const std::string& configured, bool present);

}  // namespace korva
