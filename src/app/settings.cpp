/*
 * Derives the start, configuration and work paths with Qt's directory helpers and fills
 * ShellSettings from the configuration, most keys falling back to the default the struct itself
 * declares.
 */
#include "app/settings.h"

#include <QDir>
#include <QStandardPaths>

#include "app/ini_file.h"
#include "link/line_breaks.h"

namespace korva {
namespace {

std::string WithSeparator(std::string path) {
  // An empty path gets just the native separator.
  if (path.empty() || (path.back() != '/' && path.back() != '\\'))
    path += QDir::separator().toLatin1();
  return path;
}

std::string DataDirectory() {
  QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  // Without a writable data location the home directory is used instead.
  if (base.isEmpty()) base = QDir::homePath();
  return QDir(base).filePath("korvatab").toStdString();
}

}  // namespace

std::string CurrentStartDirectory() {
  return WithSeparator(QDir::currentPath().toStdString());
}

std::string ConfigurationPath(const std::string& startDirectory, const std::string& argument) {
  if (argument.empty()) return startDirectory + "korvatab.ini";
  if (QDir::isAbsolutePath(QString::fromStdString(argument))) return argument;
  return startDirectory + argument;
}

std::string WorkDirectoryFor(const std::string& configured, bool present) {
#ifdef _WIN32
  return WithSeparator(present ? configured : std::string("c:\\zevazeza\\"));
#else
  // An empty value would put the work files at the file system's root.
  if (!present || configured.empty()) return WithSeparator(DataDirectory() + "/zevazeza");
  std::string path = configured;
  for (char& c : path)
    if (c == '\\') c = '/';
  // Example: "D:\Work\Tab" becomes "D:/Work/Tab", then the data directory's "d/Work/Tab/"; slashes
  // after the colon are dropped so no double slash follows the drive letter.
  if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) {
    std::string rest = path.substr(2);
    while (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
    path = DataDirectory() + "/" + static_cast<char>(std::tolower(path[0])) + "/" + rest;
  }
  return WithSeparator(path);
#endif
}

void ReadShellSettings(const IniFile& config, ShellSettings& s) {
  size_t colon = s.startDirectory.find(':');
  // Example: "C:\korva\" gives "C:"; a path with no colon gives an empty drive.
  s.startDrive = colon == std::string::npos ? std::string() : s.startDirectory.substr(0, colon + 1);
  // The configured name is always appended to the start directory.
  s.messageFile = s.startDirectory + config.ReadString("Main", "KorvaMsg", "KORVAMSG.TXT");
  s.fontName = config.ReadString("Main", "FontName", "Arial");
  // Only the low byte is kept: 460 (256 + 204) reads as 204.
  s.fontCharSet = config.ReadInteger("Main", "FontCharSet", 204) & 0xFF;
  s.defFieldNumb = config.ReadInteger("Main", "DefFieldNumb", 10);
  s.dictionFast = config.ReadBool("Main", "DictionFast", false);
  s.option = config.ReadInteger("MAIN", "Option", 0);
  s.dbname = config.ReadString("MAIN", "Dbname", "");
  s.nameCmpl = config.ReadString("MAIN", "NameCmpl", "CMPL");
  s.selTab = config.ReadString("MAIN", "SelTab", "SelTabW.par");
  s.mode = config.ReadInteger("MAIN", "Mode", 0);
  s.marked = config.ReadInteger("Main", "Marked", 0);
  s.maxMfn = config.ReadInteger("Main", "MaxMfn", 0);
  s.sexp = DecodeLineBreaks(config.ReadString("MAIN", "Sexp", ""));
  // Presence is passed apart from the value so an absent key and an empty one can be told apart.
  s.workdir = WorkDirectoryFor(config.ReadString("MAIN", "workdir", ""),
                               config.ValueExists("MAIN", "workdir"));
  s.printListIndex = config.ReadInteger("Main", "PRINTLISTINDEX", 0);
  s.printTabIndex = config.ReadInteger("Main", "PRINTTABINDEX", 0);
  s.paperable = config.ReadBool("MAIN", "Paperable", true);
  s.curMfn = config.ReadInteger("Main", "CurMfn", 0);
  s.showGlobTask = config.ReadInteger("Main", "show_glob_task", 0);
  s.dbnWork = config.ReadString("Main", "DbnWork", "WORK");
  s.tagDbnList = config.ReadInteger("Main", "TagDbnList", 1001);
}

}  // namespace korva
