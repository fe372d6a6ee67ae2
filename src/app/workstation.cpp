/*
 * Builds the workstation's objects in dependency order: the session first, then the batch form
 * holding it, the bar and wait windows, and the dialog environment the worksheet forms are made
 * over.
 */
#include "app/workstation.h"

#include "app/bar_form.h"
#include "app/localize.h"
#include "app/window_worksheets.h"
#include "batch/message_numbers.h"
#include "dialogs/dialog_env.h"
#include "dialogs/dialog_server.h"
#include "dialogs/ws_form.h"
#include "dialogs/wss_form.h"
#include "link/server_link.h"
#include "link/wait_form.h"

namespace korva {

Workstation::Workstation(FormServices services, const std::string& configArgument,
                         std::string startDirectory) {
  ServerLink& link = services.link;
  Prompts& prompts = services.prompts;
  session_ = std::make_unique<RunSession>(link, std::move(startDirectory), configArgument);
  RunSession& session = *session_;
  worksheets_ = std::make_unique<WindowWorksheets>();
  // Set before services is moved into the batch form, so its runs ask through these windows; they
  // answer false until the Attach at the end.
  services.worksheets = worksheets_.get();
  batchForm_ = std::make_unique<TBatchForm>(std::move(services), session);
  barForm_ = std::make_unique<TBarForm>();
  waitForm_ = std::make_unique<TWaitForm>(link);
  // The worksheet windows, with what every picker gets from the workstation.
  dialogServer_ = std::make_unique<LinkDialogServer>(link);
  dialogEnv_ = std::make_unique<DialogEnv>();
  dialogEnv_->server = dialogServer_.get();
  dialogEnv_->prompts = &prompts;
  dialogEnv_->message = session.MessageFunction();
  // Captures the session by reference; session_ is declared first, so it is destroyed after every
  // window that may call this.
  dialogEnv_->localize = [&session](QWidget* window) {
    LocalizeCaptions(window, session.Messages());
    ApplyFonts(window, session.Settings().fontName, session.Settings().fontCharSet);
  };
  dialogEnv_->dictionFast = session.Settings().dictionFast;
  wsForm_ = std::make_unique<TWsForm>(*dialogEnv_);
  wssForm_ = std::make_unique<TWSSForm>(*dialogEnv_);
  // The block size is the configuration's DefFieldNumb and the caption is message
  // kWorksheetCaption.
  worksheets_->Attach(wsForm_.get(), wssForm_.get(), &session.Formats(),
                      session.Settings().defFieldNumb, session.Message(msg::kWorksheetCaption));
}

Workstation::~Workstation() = default;

std::vector<QWidget*> Workstation::Windows() const {
  return {batchForm_.get(), barForm_.get(), waitForm_.get(), wsForm_.get(), wssForm_.get()};
}

}  // namespace korva
