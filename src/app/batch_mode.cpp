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
#include "app/run_session.h"
#include "app/settings.h"
#include "batch/document_converter.h"
#include "batch/document_format.h"
#include "batch/program_texts.h"
#include "batch/run_core.h"
#include "dialogs/dialog_server.h"
#include "link/server_link.h"
#include "widgets/qt_text.h"

namespace korva {
namespace {

// The batch mode's own diagnostics (BatchModeText): English, like the
// command line they answer, and translatable like every other text of the
// program.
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
    error = BatchModeText(QT_TRANSLATE_NOOP("korva::BatchMode", "cannot read the password file %1"))
                .arg(Q(passwordFile))
                .toStdString();
    return false;
  }
  // Like ssh with its keys: a password others may read is no secret.
  if ((status.permissions() & (fs::perms::group_all | fs::perms::others_all)) != fs::perms::none) {
    error = BatchModeText(
                QT_TRANSLATE_NOOP(
                    "korva::BatchMode",
                    "the password file %1 is open to group or others; make it private (chmod 600)"))
                .arg(Q(passwordFile))
                .toStdString();
    return false;
  }
  std::ifstream in(passwordFile, std::ios::binary);
  if (!in) {
    error = BatchModeText(QT_TRANSLATE_NOOP("korva::BatchMode", "cannot read the password file %1"))
                .arg(Q(passwordFile))
                .toStdString();
    return false;
  }
  std::getline(in, password);
  if (!password.empty() && password.back() == '\r') password.pop_back();
  return true;
}

namespace {

// What can be known before the log-in is checked before it: a script
// learns at once that its output can never be written. False, with the
// reason on stderr, when the run cannot be made.
bool CheckBeforeLogIn(const CommandLine& line, const DocumentConverter* converter,
                      const std::string& configPath) {
  // A script with a mistyped name would otherwise run with every default
  // and report an unreachable server (and leave a new, empty file behind).
  if (!QFileInfo::exists(QString::fromStdString(configPath))) {
    Fail(BatchModeText(QT_TRANSLATE_NOOP("korva::BatchMode", "no configuration file %1"))
             .arg(Q(configPath)));
    return false;
  }
  QFileInfo output(QString::fromStdString(line.output));
  QFileInfo folder(output.absolutePath());
  if (!folder.exists()) {
    Fail(BatchModeText(QT_TRANSLATE_NOOP("korva::BatchMode",
                                         "--output %1: the folder %2 does not exist; create it "
                                         "or name another"))
             .arg(Q(line.output), folder.absoluteFilePath()));
    return false;
  }
  if (!folder.isDir() || !folder.isWritable()) {
    Fail(BatchModeText(QT_TRANSLATE_NOOP("korva::BatchMode",
                                         "--output %1: no permission to write in the folder %2"))
             .arg(Q(line.output), folder.absoluteFilePath()));
    return false;
  }
  std::optional<DocumentFormat> format = FormatOfFileName(line.output);
  if (format && *format != DocumentFormat::kRtf && (!converter || !converter->Available())) {
    Fail(BatchModeText(QT_TRANSLATE_NOOP("korva::BatchMode",
                                         "--output %1: .%2 files are made by LibreOffice, which "
                                         "is not installed; name an .rtf file, or install "
                                         "LibreOffice"))
             .arg(Q(line.output), Q(InfoOf(*format).extension)));
    return false;
  }
  return true;
}

// The worksheets' answers the command line gives; false when the answers
// file cannot be read.
bool ReadBatchAnswers(const CommandLine& line, BatchAnswers& answers) {
  answers.field = line.field;
  if (!line.answersFile) return true;
  answers.values.emplace();
  if (ReadAnswersFile(*line.answersFile, *answers.values)) return true;
  Fail(BatchModeText(QT_TRANSLATE_NOOP("korva::BatchMode", "cannot read the answers file %1"))
           .arg(Q(*line.answersFile)));
  return false;
}

// One batch run over a session: the output the command line names, looked
// up in the menus the session filled, over the group it names. No person
// is asked: questions get No, worksheets the command line's answers.
class BatchRun {
 public:
  BatchRun(ServerLink& link, const CommandLine& line, DocumentConverter* converter,
           BatchAnswers answers)
      : line_(line),
        session_(link, CurrentStartDirectory(), line.config),
        dialogServer_(link),
        worksheets_(dialogServer_, session_.Formats(), prompts_, session_.MessageFunction(),
                    session_.Settings().defFieldNumb, std::move(answers)) {
    link.SetPrompts(&prompts_);
    dialog_.SetNextFileName(
        QFileInfo(QString::fromStdString(line.output)).absoluteFilePath().toStdString());
    OutputServices services{prompts_, dialog_, shell_, nullptr, nullptr, converter};
    services.worksheets = &worksheets_;
    session_.Begin(std::move(services));
  }

  // The exit status.
  int Run(const std::string& password) {
    // The configuration's password is erased as it is read, so a scheduled
    // run brings its own from then on; it never goes back into the file.
    if (session_.LogIn(password).kind != LogInResult::kLoggedIn) {
      if (prompts_.messages.empty())
        Fail(BatchModeText(QT_TRANSLATE_NOOP("korva::BatchMode", "no log-in to the server")));
      return 1;
    }
    std::optional<RunDescription> run = Describe();
    int status = run ? Make(std::move(*run)) : 1;
    // As the window does when it closes.
    session_.RememberPositions(listIndex_, tableIndex_);
    session_.Core().LogOut();
    return status;
  }

 private:
  std::optional<OutputChoice> ChooseOutput() {
    if (!line_.stats.empty()) return ChooseStatistics();
    // The user has been told when the table menu is missing.
    if (!session_.LoadPrintPage()) return std::nullopt;
    if (!line_.table.empty()) return ChooseTable();
    return ChooseList();
  }

  std::optional<OutputChoice> ChooseStatistics() {
    session_.LoadStatPage();
    const StatPage& stat = session_.Core().StatMenus();
    StatisticsOutput output;
    for (const StatRow& given : line_.stats) {
      int entry = FindStatEntry(stat, given.element);
      if (entry < 0) {
        Fail(stat.statItems.empty()
                 ? BatchModeText(QT_TRANSLATE_NOOP("korva::BatchMode",
                                                   "the database has no statistics menu (%1)"))
                       .arg(Q(session_.Files().sttMnu))
                 : BatchModeText(
                       QT_TRANSLATE_NOOP("korva::BatchMode",
                                         "no statistics element \"%1\" in the menu; it has: %2"))
                       .arg(Q(given.element), Q(StatCodes(stat))));
        return std::nullopt;
      }
      // The row as the grid holds it once the entry is chosen from the list.
      StatRow row = given;
      row.element = stat.statItems[static_cast<size_t>(entry)];
      output.rows.push_back(row);
    }
    return output;
  }

  std::optional<OutputChoice> ChooseTable() {
    const PrintPage& page = session_.Core().PrintMenus();
    int index = FindTableEntry(page, line_.table);
    if (index < 0) {
      Fail(BatchModeText(
               QT_TRANSLATE_NOOP("korva::BatchMode", "no table \"%1\" in the menu; it has: %2"))
               .arg(Q(line_.table), Q(TableNames(page))));
      return std::nullopt;
    }
    tableIndex_ = index;
    TableOutput table = session_.TableOutputFor(page.tableCodes[static_cast<size_t>(index)]);
    // No person to ask: a table that leaves the marked records aside runs.
    table.markedAnswer = true;
    return table;
  }

  std::optional<OutputChoice> ChooseList() {
    const PrintPage& page = session_.Core().PrintMenus();
    if (page.listItems.empty()) {
      Fail(BatchModeText(QT_TRANSLATE_NOOP("korva::BatchMode", "no lists in the menu")));
      return std::nullopt;
    }
    int index = line_.list.empty() ? page.listIndex : FindListEntry(page, line_.list);
    if (index < 0) {
      Fail(BatchModeText(
               QT_TRANSLATE_NOOP("korva::BatchMode", "no list \"%1\" in the menu; it has: %2"))
               .arg(Q(line_.list), Q(ListNames(page))));
      return std::nullopt;
    }
    listIndex_ = index;
    return ListOutput{ListNameOf(page.listItems[static_cast<size_t>(index)])};
  }

  // The run the command line describes, once its output is found in the
  // menus and its group can be taken.
  std::optional<RunDescription> Describe() {
    std::optional<OutputChoice> output = ChooseOutput();
    if (!output) return std::nullopt;
    if (line_.group == kMarkedRecords && session_.Settings().marked <= 0) {
      Fail(BatchModeText(
          QT_TRANSLATE_NOOP("korva::BatchMode", "--marked: the configuration marks no records")));
      return std::nullopt;
    }
    GroupChoice group =
        session_.Group(static_cast<GroupKind>(line_.group), line_.rangeLow, line_.rangeHigh);
    if (line_.search) {
      group.searchRestricts = true;
      group.sexp = line_.searchExpression;
    }
    return session_.Describe(std::move(*output), std::move(group));
  }

  // The output made and its path printed; the exit status.
  int Make(RunDescription run) {
    if (auto* table = std::get_if<TableOutput>(&run.output)) {
      session_.SetTableServices(nullptr, nullptr);
      // A table nothing describes or computes: the box has said so.
      table->lookup = session_.Core().LookUpTable(table->code, run.database, run.group);
      if (!table->lookup->runnable) return 1;
    }
    RunCore& core = session_.Core();
    if (core.Run(run) == RunOutcome::kOutput && !core.WrittenFile().empty()) {
      std::printf("%s\n", core.WrittenFile().c_str());
      return 0;
    }
    if (prompts_.messages.empty())
      Fail(BatchModeText(QT_TRANSLATE_NOOP("korva::BatchMode", "nothing was printed")));
    return 1;
  }

  const CommandLine& line_;
  BatchPrompts prompts_;
  ScriptedSaveDialog dialog_;
  RecordingShellOpener shell_;
  RunSession session_;
  LinkDialogServer dialogServer_;
  BatchWorksheets worksheets_;
  // The menu positions this run chose; -1 keeps the remembered ones.
  int listIndex_ = -1;
  int tableIndex_ = -1;
};

}  // namespace

int RunBatchMode(ServerLink& link, const CommandLine& line, DocumentConverter* converter) {
  std::string configPath = ConfigurationPath(CurrentStartDirectory(), line.config);
  if (!CheckBeforeLogIn(line, converter, configPath)) return 1;
  std::string externalPassword, error;
  if (!ExternalPassword(line.passwordFile, externalPassword, error)) {
    Fail(Q(error));
    return 1;
  }
  BatchAnswers answers;
  if (!ReadBatchAnswers(line, answers)) return 1;
  BatchRun run(link, line, converter, std::move(answers));
  return run.Run(externalPassword);
}

}  // namespace korva
