// The main window against a korva-server holding the demo catalogue, as the
// program starts it: a configuration file in the start directory, the
// workstation with its windows, and the start timer's log-in.
#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <fstream>
#include <memory>
#include <string>

#include "../batch/demo_catalogue.h"
#include "../dialogs/person_keys.h"
#include "app/workstation.h"
#include "link/program_end.h"
#include "link/prompts.h"
#include "link/server_link.h"
#include "support/link_test.h"

namespace korva::test {

// korvatab.ini for the demo's librarian: `main` goes into [Main], `extra`
// into [MAIN].
inline void WriteDemoConfig(const DemoCatalogue& demo, const std::string& path,
                            const std::string& main, const std::string& extra = "",
                            const std::string& password = "secret") {
  std::ofstream(path) << "[Main]\nServerIP=127.0.0.1\nServerPort=" << demo.Port()
                      << "\nMaxMfn=5200\n"
                      << main << "\n[MAIN]\nDbname=CATALOG\nUserName=LIBRARIAN\n"
                      << "UserPassword=" << password
                      << "\nTabMnu=tabw.mnu\nworkdir=" << demo.Scratch() << "work\n"
                      << extra;
}

class MainWindowTest : public test::LinkTest {
 protected:
  void SetUp() override {
    if (!demo.Available()) GTEST_SKIP() << "no demo database";
    QFile::copy(KORVA_MESSAGE_FILE, QString::fromStdString(demo.Scratch() + "KORVAMSG.TXT"));
  }

  std::string ConfigPath() const { return demo.Scratch() + "korvatab.ini"; }
  void WriteConfig(const std::string& main, const std::string& extra = "",
                   const std::string& password = "secret") {
    WriteDemoConfig(demo, ConfigPath(), main, extra, password);
  }
  // The workstation on the configuration written, once its start timer
  // has fired.
  std::unique_ptr<Workstation> Start(bool statisticsPage = false) {
    FormServices services{link, prompts, dialog, shell, nullptr};
    services.statisticsPage = statisticsPage;
    auto ws = std::make_unique<Workstation>(services, "", demo.Scratch());
    TBatchForm& form = ws->BatchForm();
    form.ControlsForTest().StartTimer->stop();
    form.StartTimerTimer();
    return ws;
  }
  // The window logged in and shown as the active one, as at start.
  std::unique_ptr<Workstation> Open(const std::string& main, const std::string& extra = "",
                                    bool statisticsPage = false) {
    WriteConfig(main, extra);
    auto ws = Start(statisticsPage);
    EXPECT_TRUE(ws->BatchForm().LoggedIn());
    EXPECT_TRUE(ShowActive(ws->BatchForm()));
    return ws;
  }

  DemoCatalogue demo;
  ScriptedSaveDialog dialog;
  RecordingShellOpener shell;
};

}  // namespace korva::test
