// korvatab [--statistics] [config.ini]
// korvatab --batch --output FILE [--list NAME | --table NAME | --stat DEFINITION ...]
//          [--all | --marked | --range LOW-HIGH | --search EXPR]
//          [--answers FILE] [--field TEXT]
//          [--password-file FILE] [config.ini]
// korvatab --help
//
// The window, or the batch mode (batch_mode.h) for scripts and scheduled
// runs: both hand their run to the same run core. config.ini (default
// korvatab.ini) is taken relative to the start directory and names the
// server, the user, the database and the menus; besides the keys of the
// run it holds the worksheets' DefFieldNumb (how many rows a repeated
// field shows at once) and the dictionary windows' DictionFast (paging
// buttons instead of a scroll bar), and a calling workstation's CurMfn
// (above 0: the window offers no group choice and is captioned for the
// current record; the run takes the marked records when there are any,
// else all, and a chosen table is not looked up in SelTabW.par).
// docs/workstation.md has every key and option.
//
// --statistics opens the window's statistics page; --batch makes one run
// without a window (--table a table, --stat statistics, --list or neither
// a list); --answers and --field answer the worksheets a run asks; the group
// options choose its records; --password-file gives a scheduled run its
// password. Exit statuses: 0 done (the batch mode prints the document's
// path), 1 not done (the reason on stderr), 2 a wrong command line, or no
// display for the window (what is wrong and the usage on stderr).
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
