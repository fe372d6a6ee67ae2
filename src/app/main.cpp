// korvatab [--statistics] [config.ini]
// korvatab --batch --output FILE [--list NAME | --stat DEFINITION ...]
//          [group option] [--password-file FILE] [config.ini]
//
// The window, or the batch mode (batch_mode.h) for scripts and scheduled
// runs: both hand their run to the same run core.
#include <QApplication>
#include <QLocale>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/batch_mode.h"
#include "app/busy_converter.h"
#include "app/gui_services.h"
#include "app/workstation.h"
#include "batch/document_converter.h"
#include "batch/libreoffice_word_basic.h"
#include "link/server_link.h"

int main(int argc, char** argv) {
  korva::CommandLine line;
  std::string error;
  std::vector<std::string> arguments(argv + 1, argv + argc);
  // The window's statistics page for a librarian who starts the program by
  // hand; a calling workstation chooses the page with Option.
  auto statistics = std::find(arguments.begin(), arguments.end(), "--statistics");
  bool statisticsPage = statistics != arguments.end();
  if (statisticsPage) arguments.erase(statistics);
  if (!korva::ParseCommandLine(arguments, line, error)) {
    // Read again with the program's translations, so that the refusal is
    // in the desktop's language like every later message.
    QCoreApplication app(argc, argv);
    korva::InstallProgramTranslations(QLocale::system());
    korva::ParseCommandLine(arguments, line, error);
    if (!error.empty()) std::fprintf(stderr, "korvatab: %s\n", error.c_str());
    std::fputs(korva::kUsage, stderr);
    return 2;
  }
  if (line.batch) {
    // Sockets and timers need an application object, not a display.
    QCoreApplication app(argc, argv);
    korva::InstallProgramTranslations(QLocale::system());
    if (statisticsPage) {
      std::fprintf(stderr, "korvatab: %s\n",
                   QCoreApplication::translate("korva::StartOptions",
                                               "--statistics выбирает страницу окна; пакетному "
                                               "режиму статистика задаётся ключом --stat")
                       .toLocal8Bit()
                       .constData());
      std::fputs(korva::kUsage, stderr);
      return 2;
    }
    korva::ServerLink link;
    korva::LibreOfficeConverter converter;
    return korva::RunBatchMode(link, line, &converter);
  }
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
  services.statisticsPage = statisticsPage;
  korva::Workstation workstation(std::move(services), line.config);
  workstation.BatchForm().show();
  return app.exec();
}
