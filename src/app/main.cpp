// korvatab [config.ini]
// korvatab --batch --output FILE.rtf [--list NAME] [config.ini]
//
// The batch mode runs the same window without a person: it logs in, chooses
// the list (the remembered one without --list), prints it into FILE.rtf and
// answers every question with No. Exit status 0 when the document was
// written; otherwise 1, with the messages on stderr (a configuration file
// that does not exist is such a failure, before any connection).
#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QFileInfo>
#include <QLocale>
#include <QPrinterInfo>
#include <QTabWidget>
#include <cstdio>
#include <string>

#include "app/gui_services.h"
#include "app/settings.h"
#include "app/workstation.h"
#include "batch/document_converter.h"
#include "batch/libreoffice_word_basic.h"
#include "link/server_link.h"

namespace {

struct Options {
  bool batch = false;
  std::string output;
  std::string list;
  std::string config;
};

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--batch") {
      options.batch = true;
    } else if ((arg == "--output" || arg == "--list") && i + 1 < argc) {
      (arg == "--output" ? options.output : options.list) = argv[++i];
    } else if (!arg.empty() && arg[0] == '-' && arg.size() > 1) {
      return false;
    } else if (options.config.empty()) {
      options.config = arg;
    } else {
      return false;
    }
  }
  return !options.batch || !options.output.empty();
}

int RunBatch(korva::ServerLink& link, const Options& options) {
  // A script with a mistyped name would otherwise run with every default
  // and report an unreachable server (and leave a new, empty file behind).
  std::string config = korva::ConfigurationPath(korva::CurrentStartDirectory(), options.config);
  if (!QFileInfo::exists(QString::fromStdString(config))) {
    std::fprintf(stderr, "korvatab: no configuration file %s\n", config.c_str());
    return 1;
  }
  korva::BatchPrompts prompts;
  korva::ScriptedSaveDialog dialog;
  korva::RecordingShellOpener shell;
  link.SetPrompts(&prompts);
  dialog.SetNextFileName(
      QFileInfo(QString::fromStdString(options.output)).absoluteFilePath().toStdString());
  korva::Workstation workstation({link, prompts, dialog, shell, nullptr}, options.config);
  korva::TBatchForm& form = workstation.BatchForm();
  form.StartTimer.stop();
  form.StartTimerTimer();
  if (!form.LoggedIn()) {
    if (prompts.messages.empty()) std::fprintf(stderr, "korvatab: no log-in to the server\n");
    return 1;
  }
  if (!options.list.empty() && !form.SelectListByName(options.list)) {
    std::fprintf(stderr, "korvatab: no list \"%s\" in the menu\n", options.list.c_str());
    return 1;
  }
  form.PrintModePageControl->setCurrentWidget(form.PrintListTabSheet);
  form.TargetButtons->button(0)->setChecked(true);
  korva::RunOutcome outcome = form.RunBitBtnClick();
  if (!form.Closed()) form.close();
  if (outcome != korva::RunOutcome::kOutput || form.WrittenFile().empty()) {
    if (prompts.messages.empty()) std::fprintf(stderr, "korvatab: nothing was printed\n");
    return 1;
  }
  std::printf("%s\n", form.WrittenFile().c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: korvatab [config.ini]\n"
                 "       korvatab --batch --output FILE.rtf [--list NAME] [config.ini]\n");
    return 2;
  }
  if (options.batch && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  korva::InstallProgramTranslations(QLocale::system());
  korva::ServerLink link;
  if (options.batch) return RunBatch(link, options);

  korva::InstallQtTranslations(QLocale::system());
  korva::MessageBoxPrompts prompts;
  korva::FileSaveDialog dialog;
  korva::DesktopShellOpener shell;
  korva::LibreOfficeConverter converter;
  link.SetPrompts(&prompts);
  korva::Workstation workstation(
      {link, prompts, dialog, shell, korva::LibreOfficeWordBasic::Factory([] {
         return !QPrinterInfo::availablePrinterNames().isEmpty();
       }),
       &converter},
      options.config);
  workstation.BatchForm().show();
  return app.exec();
}
