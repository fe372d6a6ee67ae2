#include "app/batch_mode.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "app/batch_worksheets.h"
#include "app/gui_services.h"
#include "app/ini_file.h"
#include "app/message_table.h"
#include "app/settings.h"
#include "app/start_up.h"
#include "app/workstation_formats.h"
#include "batch/document_converter.h"
#include "batch/document_format.h"
#include "batch/run_core.h"
#include "dialogs/dialog_server.h"
#include "link/server_link.h"
#include "widgets/qt_text.h"

namespace korva {
namespace {

// The batch mode's own diagnostics: English, like the command line they
// answer, and translatable like every other text of the program.
QString Tr(const char* text) {
  return QCoreApplication::translate("korva::BatchMode", text);
}

void Fail(const QString& text) {
  std::fprintf(stderr, "korvatab: %s\n", text.toStdString().c_str());
}

// The menu's list names, for a run that named none of them.
std::string ListNames(const PrintPage& page) {
  std::string names;
  for (const std::string& entry : page.listItems)
    names += (names.empty() ? "" : ", ") + ListNameOf(entry);
  return names;
}

// The statistics menu's entry whose code (the text before " - ") is
// `code`, without regard to case; -1 when the menu has none.
int FindStatEntry(const StatPage& page, const std::string& code) {
  for (size_t i = 0; i < page.statItems.size(); ++i)
    if (UpperCode(ListNameOf(page.statItems[i])) == UpperCode(code)) return static_cast<int>(i);
  return -1;
}

std::string StatCodes(const StatPage& page) {
  std::string codes;
  for (const std::string& entry : page.statItems)
    codes += (codes.empty() ? "" : ", ") + ListNameOf(entry);
  return codes;
}

// The print page's files; the format language takes the upper-case table
// among them, as the window's does.
bool LoadPrintPage(RunCore& core, WorkstationFormats& formats, const StartFiles& files) {
  bool complete = core.LoadPrintPage(files);
  formats.SetUpperCaseTable(core.PrintMenus().upperCaseTable);
  return complete;
}

// The menu's table codes, for a run that named none of them.
std::string TableNames(const PrintPage& page) {
  std::string names;
  for (const std::string& code : page.tableCodes) names += (names.empty() ? "" : ", ") + code;
  return names;
}

}  // namespace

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

int RunBatchMode(ServerLink& link, const CommandLine& line, DocumentConverter* converter) {
  ShellSettings settings;
  settings.startDirectory = CurrentStartDirectory();
  // A script with a mistyped name would otherwise run with every default
  // and report an unreachable server (and leave a new, empty file behind).
  std::string configPath = ConfigurationPath(settings.startDirectory, line.config);
  if (!QFileInfo::exists(QString::fromStdString(configPath))) {
    Fail(Tr(QT_TRANSLATE_NOOP("korva::BatchMode", "no configuration file %1")).arg(Q(configPath)));
    return 1;
  }
  // What can be known before the log-in is checked before it: a script
  // learns at once that its output can never be written.
  QFileInfo output(QString::fromStdString(line.output));
  QFileInfo folder(output.absolutePath());
  if (!folder.exists()) {
    Fail(Tr(QT_TRANSLATE_NOOP("korva::BatchMode",
                              "--output %1: the folder %2 does not exist; create it or name "
                              "another"))
             .arg(Q(line.output), folder.absoluteFilePath()));
    return 1;
  }
  if (!folder.isDir() || !folder.isWritable()) {
    Fail(Tr(QT_TRANSLATE_NOOP("korva::BatchMode",
                              "--output %1: no permission to write in the folder %2"))
             .arg(Q(line.output), folder.absoluteFilePath()));
    return 1;
  }
  std::optional<DocumentFormat> format = FormatOfFileName(line.output);
  if (format && *format != DocumentFormat::kRtf && (!converter || !converter->Available())) {
    Fail(Tr(QT_TRANSLATE_NOOP("korva::BatchMode",
                              "--output %1: .%2 files are made by LibreOffice, which is not "
                              "installed; name an .rtf file, or install LibreOffice"))
             .arg(Q(line.output), Q(InfoOf(*format).extension)));
    return 1;
  }

  std::string externalPassword, error;
  if (!ExternalPassword(line.passwordFile, externalPassword, error)) {
    Fail(Q(error));
    return 1;
  }

  BatchAnswers answers;
  answers.field = line.field;
  if (line.answersFile) {
    answers.values.emplace();
    if (!ReadAnswersFile(*line.answersFile, *answers.values)) {
      Fail(Tr(QT_TRANSLATE_NOOP("korva::BatchMode", "cannot read the answers file %1"))
               .arg(Q(*line.answersFile)));
      return 1;
    }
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
  MessageText message = [&messages](int n) { return messages.Message(n); };
  WorkstationFormats formats(link, config, settings.workdir);
  LinkDialogServer dialogServer(link);
  BatchWorksheets worksheets(dialogServer, formats.Engine(), prompts, message,
                             settings.defFieldNumb, std::move(answers));
  OutputServices services{prompts, dialog, shell, nullptr, message, converter};
  services.worksheets = &worksheets;
  RunCore core(link, services);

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

  bool statistics = !line.stats.empty();
  bool ready = false;
  const PrintPage& page = core.PrintMenus();
  int listIndex = -1;
  int tableIndex = -1;
  if (statistics) {
    core.LoadStatPage(StartFilesFrom(config, settings));
    const StatPage& stat = core.StatMenus();
    StatisticsOutput output;
    for (const StatRow& given : line.stats) {
      int entry = FindStatEntry(stat, given.element);
      if (entry < 0) {
        Fail(stat.statItems.empty()
                 ? Tr(QT_TRANSLATE_NOOP("korva::BatchMode",
                                        "the database has no statistics menu (%1)"))
                       .arg(Q(StartFilesFrom(config, settings).sttMnu))
                 : Tr(QT_TRANSLATE_NOOP("korva::BatchMode",
                                        "no statistics element \"%1\" in the menu; it has: %2"))
                       .arg(Q(given.element), Q(StatCodes(stat))));
        output.rows.clear();
        break;
      }
      // The row as the grid holds it once the entry is chosen from the list.
      StatRow row = given;
      row.element = stat.statItems[static_cast<size_t>(entry)];
      output.rows.push_back(row);
    }
    run.output = output;
    ready = !output.rows.empty();
  } else if (!LoadPrintPage(core, formats, StartFilesFrom(config, settings))) {
    // The user has been told: no table menu.
  } else if (!line.table.empty()) {
    tableIndex = FindTableEntry(page, line.table);
    if (tableIndex < 0) {
      Fail(Tr(QT_TRANSLATE_NOOP("korva::BatchMode", "no table \"%1\" in the menu; it has: %2"))
               .arg(Q(line.table), Q(TableNames(page))));
    } else {
      TableOutput table;
      table.code = page.tableCodes[static_cast<size_t>(tableIndex)];
      table.dbnWork = settings.dbnWork;
      table.tagDbnList = settings.tagDbnList;
      table.diagnostics = settings.showGlobTask == 1;
      // No person to ask: a table that leaves the marked records aside runs.
      table.markedAnswer = true;
      run.output = table;
      ready = true;
    }
  } else if (page.listItems.empty()) {
    Fail(Tr(QT_TRANSLATE_NOOP("korva::BatchMode", "no lists in the menu")));
  } else if ((listIndex = line.list.empty() ? page.listIndex : FindListEntry(page, line.list)) <
             0) {
    Fail(Tr(QT_TRANSLATE_NOOP("korva::BatchMode", "no list \"%1\" in the menu; it has: %2"))
             .arg(Q(line.list), Q(ListNames(page))));
  } else {
    run.output = ListOutput{ListNameOf(page.listItems[static_cast<size_t>(listIndex)])};
    ready = true;
  }
  if (ready && line.group == kMarkedRecords && settings.marked <= 0) {
    Fail(Tr(QT_TRANSLATE_NOOP("korva::BatchMode", "--marked: the configuration marks no records")));
    ready = false;
  }

  int status = 1;
  if (ready) {
    run.database = settings.dbname;
    run.group = GroupChoiceFrom(config, settings, line.group, line.rangeLow, line.rangeHigh);
    if (line.search) {
      run.group.mode = 1;
      run.group.sexp = line.searchExpression;
    }
    run.destination = Destination::kRtfFile;
    run.workdir = settings.workdir;
    if (const auto* table = std::get_if<TableOutput>(&run.output)) {
      TableServices tables;
      tables.format = [&formats](TDbRecord& record, std::string_view database,
                                 std::string_view text, std::vector<std::string>& lines) {
        return formats.Engine().FormatToLines(record, database, text, lines);
      };
      core.SetTableServices(tables);
      // A table nothing describes or computes: the box has said so.
      if (!core.LookUpTable(table->code, run.database, run.group)) ready = false;
    }
  }
  if (ready) {
    RunOutcome outcome = core.Run(run);
    if (outcome == RunOutcome::kOutput && !core.WrittenFile().empty()) {
      std::printf("%s\n", core.WrittenFile().c_str());
      status = 0;
    } else if (prompts.messages.empty()) {
      Fail(Tr(QT_TRANSLATE_NOOP("korva::BatchMode", "nothing was printed")));
    }
  }
  // As the window does when it closes: the menu positions are remembered
  // (a statistics run has not loaded the print page and leaves them alone).
  if (!statistics) {
    config.WriteInteger("Main", "PRINTLISTINDEX", listIndex >= 0 ? listIndex : page.listIndex);
    config.WriteInteger("Main", "PRINTTABINDEX", tableIndex >= 0 ? tableIndex : page.tableIndex);
  }
  config.UpdateFile();
  core.LogOut();
  return status;
}

}  // namespace korva
