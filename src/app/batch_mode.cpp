#include "app/batch_mode.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/gui_services.h"
#include "app/ini_file.h"
#include "app/message_table.h"
#include "app/settings.h"
#include "app/start_up.h"
#include "batch/run_core.h"
#include "link/server_link.h"

namespace korva {
namespace {

// The batch mode's own diagnostics: English, like the command line they
// answer, and translatable like every other text of the program.
QString Tr(const char* text) {
  return QCoreApplication::translate("korva::BatchMode", text);
}

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

void Fail(const QString& text) {
  std::fprintf(stderr, "korvatab: %s\n", text.toStdString().c_str());
}

bool SplitRange(const std::string& range, std::string& low, std::string& high) {
  size_t dash = range.find('-');
  if (dash == std::string::npos || dash == 0 || dash + 1 == range.size()) return false;
  low = range.substr(0, dash);
  high = range.substr(dash + 1);
  auto digits = [](const std::string& s) {
    return s.find_first_not_of("0123456789") == std::string::npos;
  };
  return digits(low) && digits(high);
}

// The menu's list names, for a run that named none of them.
std::string ListNames(const PrintPage& page) {
  std::string names;
  for (const std::string& entry : page.listItems)
    names += (names.empty() ? "" : ", ") + ListNameOf(entry);
  return names;
}

}  // namespace

const char kUsage[] =
    "usage: korvatab [config.ini]\n"
    "       korvatab --batch --output FILE.rtf [--list NAME]\n"
    "                [--all | --marked | --range LOW-HIGH | --search EXPR]\n"
    "                [--password-file FILE] [config.ini]\n";

bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& line) {
  int groupOptions = 0;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    bool hasValue = i + 1 < args.size();
    if (arg == "--batch") {
      line.batch = true;
    } else if (arg == "--all" || arg == "--marked") {
      ++groupOptions;
      line.group = arg == "--all" ? kAllRecords : kMarkedRecords;
    } else if (arg == "--range" && hasValue) {
      ++groupOptions;
      line.group = kNumberRange;
      if (!SplitRange(args[++i], line.rangeLow, line.rangeHigh)) return false;
    } else if (arg == "--search" && hasValue) {
      ++groupOptions;
      line.search = true;
      line.searchExpression = args[++i];
      if (line.searchExpression.empty()) return false;
    } else if ((arg == "--output" || arg == "--list" || arg == "--password-file") && hasValue) {
      std::string& value = arg == "--output" ? line.output
                           : arg == "--list" ? line.list
                                             : line.passwordFile;
      value = args[++i];
    } else if (!arg.empty() && arg[0] == '-' && arg.size() > 1) {
      return false;
    } else if (line.config.empty()) {
      line.config = arg;
    } else {
      return false;
    }
  }
  if (groupOptions > 1) return false;
  return !line.batch || !line.output.empty();
}

bool ExternalPassword(const std::string& passwordFile, std::string& password, std::string& error) {
  password.clear();
  if (passwordFile.empty()) {
    password = qEnvironmentVariable("KORVA_PASSWORD").toStdString();
    return true;
  }
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::file_status status = fs::status(passwordFile, ec);
  if (ec || !fs::is_regular_file(status)) {
    error = Tr(QT_TRANSLATE_NOOP("korva::BatchMode", "cannot read the password file %1"))
                .arg(Q(passwordFile))
                .toStdString();
    return false;
  }
  // Like ssh with its keys: a password others may read is no secret.
  if ((status.permissions() & (fs::perms::group_all | fs::perms::others_all)) != fs::perms::none) {
    error = Tr(QT_TRANSLATE_NOOP(
                   "korva::BatchMode",
                   "the password file %1 is open to group or others; make it private (chmod 600)"))
                .arg(Q(passwordFile))
                .toStdString();
    return false;
  }
  std::ifstream in(passwordFile, std::ios::binary);
  if (!in) {
    error = Tr(QT_TRANSLATE_NOOP("korva::BatchMode", "cannot read the password file %1"))
                .arg(Q(passwordFile))
                .toStdString();
    return false;
  }
  std::getline(in, password);
  if (!password.empty() && password.back() == '\r') password.pop_back();
  return true;
}

int RunBatchMode(ServerLink& link, const CommandLine& line) {
  ShellSettings settings;
  settings.startDirectory = CurrentStartDirectory();
  // A script with a mistyped name would otherwise run with every default
  // and report an unreachable server (and leave a new, empty file behind).
  std::string configPath = ConfigurationPath(settings.startDirectory, line.config);
  if (!QFileInfo::exists(QString::fromStdString(configPath))) {
    Fail(Tr(QT_TRANSLATE_NOOP("korva::BatchMode", "no configuration file %1")).arg(Q(configPath)));
    return 1;
  }
  std::string externalPassword, error;
  if (!ExternalPassword(line.passwordFile, externalPassword, error)) {
    Fail(Q(error));
    return 1;
  }

  IniFile config(configPath);
  ReadShellSettings(config, settings);
  MessageTable messages;
  messages.Load(settings.messageFile);
  std::error_code ec;
  std::filesystem::create_directories(settings.workdir, ec);

  BatchPrompts prompts;
  ScriptedSaveDialog dialog;
  RecordingShellOpener shell;
  link.SetPrompts(&prompts);
  dialog.SetNextFileName(
      QFileInfo(QString::fromStdString(line.output)).absoluteFilePath().toStdString());
  RunCore core(link, OutputServices{prompts, dialog, shell, nullptr,
                                    [&messages](int n) { return messages.Message(n); }});

  RunDescription run;
  run.logIn = ReadLogInSettings(config);
  // The configuration's password is erased as it is read, so a scheduled
  // run brings its own from then on; it never goes back into the file.
  if (run.logIn.password.empty()) run.logIn.password = externalPassword;
  if (core.LogIn(run.logIn).kind != LogInResult::kLoggedIn) {
    if (prompts.messages.empty())
      Fail(Tr(QT_TRANSLATE_NOOP("korva::BatchMode", "no log-in to the server")));
    return 1;
  }

  int status = 1;
  const PrintPage& page = core.PrintMenus();
  int listIndex = -1;
  if (!core.LoadPrintPage(StartFilesFrom(config, settings))) {
    // The user has been told: no table menu.
  } else if (page.listItems.empty()) {
    Fail(Tr(QT_TRANSLATE_NOOP("korva::BatchMode", "no lists in the menu")));
  } else if ((listIndex = line.list.empty() ? page.listIndex : FindListEntry(page, line.list)) <
             0) {
    Fail(Tr(QT_TRANSLATE_NOOP("korva::BatchMode", "no list \"%1\" in the menu; it has: %2"))
             .arg(Q(line.list), Q(ListNames(page))));
  } else if (line.group == kMarkedRecords && settings.marked <= 0) {
    Fail(Tr(QT_TRANSLATE_NOOP("korva::BatchMode", "--marked: the configuration marks no records")));
  } else {
    run.database = settings.dbname;
    run.group = GroupChoiceFrom(config, settings, line.group, line.rangeLow, line.rangeHigh);
    if (line.search) {
      run.group.mode = 1;
      run.group.sexp = line.searchExpression;
    }
    run.output = ListOutput{ListNameOf(page.listItems[static_cast<size_t>(listIndex)])};
    run.destination = Destination::kRtfFile;
    run.workdir = settings.workdir;
    RunOutcome outcome = core.Run(run);
    if (outcome == RunOutcome::kOutput && !core.WrittenFile().empty()) {
      std::printf("%s\n", core.WrittenFile().c_str());
      status = 0;
    } else if (prompts.messages.empty()) {
      Fail(Tr(QT_TRANSLATE_NOOP("korva::BatchMode", "nothing was printed")));
    }
  }
  // As the window does when it closes: the menu positions are remembered.
  config.WriteInteger("Main", "PRINTLISTINDEX", listIndex >= 0 ? listIndex : page.listIndex);
  config.WriteInteger("Main", "PRINTTABINDEX", page.tableIndex);
  config.UpdateFile();
  core.LogOut();
  return status;
}

}  // namespace korva
