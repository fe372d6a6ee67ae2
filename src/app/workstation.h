// The program's windows, created once at start in their fixed order, the
// main window first; each lives for the whole run and is shown when needed.
// The run session they share (configuration, messages, settings, formats)
// is the workstation's: every window takes its texts and fonts from it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/batch_form.h"
#include "app/run_session.h"

namespace korva {

class DialogServer;
class TBarForm;
class TWSSForm;
class TWaitForm;
class TWsForm;
class WindowWorksheets;
struct DialogEnv;

class Workstation {
 public:
  Workstation(FormServices services, const std::string& configArgument,
              std::string startDirectory = {});
  ~Workstation();

  RunSession& Session() { return *session_; }
  TBatchForm& BatchForm() { return *batchForm_; }
  TBarForm& BarForm() { return *barForm_; }
  TWsForm& WsForm() { return *wsForm_; }
  TWSSForm& WSSForm() { return *wssForm_; }
  // How the runs' worksheets are asked (the two windows above).
  WindowWorksheets& Worksheets() { return *worksheets_; }
  // The windows in the order they were created.
  std::vector<QWidget*> Windows() const;

 private:
  std::unique_ptr<RunSession> session_;
  std::unique_ptr<WindowWorksheets> worksheets_;
  std::unique_ptr<DialogServer> dialogServer_;
  std::unique_ptr<DialogEnv> dialogEnv_;
  std::unique_ptr<TBatchForm> batchForm_;
  std::unique_ptr<TBarForm> barForm_;
  std::unique_ptr<TWaitForm> waitForm_;
  std::unique_ptr<TWsForm> wsForm_;
  std::unique_ptr<TWSSForm> wssForm_;
};

}  // namespace korva
