// korvatab [--statistics] [config.ini]
// korvatab --batch --output FILE [--list NAME | --table NAME | --stat DEFINITION ...]
//          [--all | --marked | --range LOW-HIGH | --search EXPR]
//          [--answers FILE] [--field TEXT]
//          [--password-file FILE] [config.ini]
// korvatab --help
//
// The window, or the batch mode (batch_mode.h) for scripts and scheduled
// runs: both hand their run to the same run core.
//
// --statistics opens the window on its statistics page. --batch makes one
// run without a window into --output FILE: the list NAME (--list, or the one
// chosen last time), the table NAME of the table menu (--table), or
// statistics of the definitions given (--stat). --answers FILE answers a
// table's parameter worksheet line by line, --field TEXT the sub-field
// worksheet; --all, --marked, --range and --search choose the records;
// --password-file gives a scheduled run its password. --help prints this on
// stdout.
//
// config.ini (korvatab.ini when none is named) is taken relative to the
// start directory. Besides the server, user, database, group and menus it
// holds DefFieldNumb (how many lines make one row of a worksheet file, 10),
// DictionFast (the dictionary windows page from the first term without a
// scroll bar, sparing the look-up of the last term) and a calling
// workstation's CurMfn: above 0, the window offers no group choice, is
// captioned for the current record (message 1269), runs over the marked
// records when it was handed some and over all records otherwise, and looks
// a chosen table up in SelTabW.par only when the run starts, not as the
// table is chosen; the batch mode ignores it.
// docs/workstation.md lists every key.
//
// Exit statuses: 0 done (the batch mode prints the document's path, --help
// the usage), 1 not done (the reason on stderr), 2 a wrong command line, or
// the window without a display (what is wrong and the usage on stderr).
#include <QApplication>
#include <QCoreApplication>
#include <QLocale>
#include <cstdio>
#include <string>
#include <vector>

#include "app/batch_mode.h"
#include "app/batch_program_end.h"
#include "app/busy_converter.h"
#include "app/command_line.h"
#include "app/display_check.h"
#include "app/gui_services.h"
#include "app/workstation.h"
#include "batch/document_converter.h"
#include "batch/libreoffice_word_basic.h"
#include "link/server_link.h"

namespace {

void Say(const std::string& text) {
  std::fprintf(stderr, "korvatab: %s\n", text.c_str());
}

// Parsed again once the translations are in, so that the refusal is in
// the desktop's language like every later message.
int Refuse(const std::vector<std::string>& arguments) {
  korva::CommandLine line;
  std::string error;
  korva::ParseCommandLine(arguments, line, error);
  Say(error);
  std::fputs(korva::UsageText().c_str(), stderr);
  return 2;
}

int Help() {
  std::fputs(korva::UsageText().c_str(), stdout);
  return 0;
}

int NoDisplay() {
  Say(QCoreApplication::translate("korva::BatchMode",
                                  "no display to open the window on (neither DISPLAY nor "
                                  "WAYLAND_DISPLAY is set); for a run without a window, give "
                                  "--batch --output FILE")
          .toStdString());
  std::fputs(korva::UsageText().c_str(), stderr);
  return 2;
}

int BatchRun(const korva::CommandLine& line) {
  korva::ServerLink link;
  korva::BatchProgramEnd end(link);
  link.SetProgramEnd(&end);
  korva::LibreOfficeConverter converter;
  return korva::RunBatchMode(link, line, &converter);
}

int WindowRun(int& argc, char** argv, const korva::CommandLine& line) {
  QApplication app(argc, argv);
  korva::InstallProgramTranslations(QLocale::system());
  korva::ServerLink link;
  korva::InstallQtTranslations(QLocale::system());
  korva::MessageBoxPrompts prompts;
  korva::FileSaveDialog dialog;
  korva::DesktopShellOpener shell;
  korva::LibreOfficeConverter converter;
  link.SetPrompts(&prompts);
  // A conversion takes seconds: the window shows that it works meanwhile.
  korva::BusyConverter busyConverter(converter);
  korva::FormServices services{
      link, prompts, dialog, shell, korva::LibreOfficeWordBasic::Factory(), &busyConverter};
  // The window's statistics page for a librarian who starts the program by
  // hand; a calling workstation chooses the page with Option.
  services.statisticsPage = line.statisticsPage;
  korva::Workstation workstation(std::move(services), line.config);
  workstation.BatchForm().show();
  return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  korva::CommandLine line;
  std::string error;
  bool parsed = korva::ParseCommandLine(arguments, line, error);
  if (parsed && !line.help && !line.batch && !korva::DisplayMissing())
    return WindowRun(argc, argv, line);
  // Everything else writes to the terminal: an application object for the
  // translations, sockets and timers, no display.
  QCoreApplication app(argc, argv);
  korva::InstallProgramTranslations(QLocale::system());
  if (!parsed) return Refuse(arguments);
  if (line.help) return Help();
  if (!line.batch) return NoDisplay();
  return BatchRun(line);
}
