#include "app/workstation.h"

#include "app/bar_form.h"
#include "app/localize.h"
#include "app/window_worksheets.h"
#include "dialogs/dialog_env.h"
#include "dialogs/dialog_server.h"
#include "dialogs/ws_form.h"
#include "dialogs/wss_form.h"
#include "link/server_link.h"
#include "link/wait_form.h"

namespace korva {
namespace {

constexpr int kWorksheetCaption = 345;

std::unique_ptr<QDialog> ShellWindow(const char* name, const TBatchForm& main) {
  auto window = std::make_unique<QDialog>();
  window->setObjectName(name);
  LocalizeCaptions(window.get(), main.Messages());
  ApplyFonts(window.get(), main.Settings().fontName, main.Settings().fontCharSet);
  return window;
}

}  // namespace

Workstation::Workstation(FormServices services, const std::string& configArgument,
                         std::string startDirectory) {
  ServerLink& link = services.link;
  Prompts& prompts = services.prompts;
  worksheets_ = std::make_unique<WindowWorksheets>();
  services.worksheets = worksheets_.get();
  batchForm_ =
      std::make_unique<TBatchForm>(std::move(services), configArgument, std::move(startDirectory));
  order_.push_back(batchForm_.get());
  barForm_ = std::make_unique<TBarForm>();
  order_.push_back(barForm_.get());
  for (const char* name : {"TUnicodeForm", "TMultiMnuForm", "TAdvEntryForm", "TMultiTRMSelectForm",
                           "TMultiMNUSelectForm"}) {
    shells_.push_back(ShellWindow(name, *batchForm_));
    order_.push_back(shells_.back().get());
  }
  waitForm_ = std::make_unique<TWaitForm>(link);
  order_.push_back(waitForm_.get());
  // The worksheet windows, with what every picker gets from the workstation.
  const TBatchForm& main = *batchForm_;
  dialogServer_ = std::make_unique<LinkDialogServer>(link);
  dialogEnv_ = std::make_unique<DialogEnv>();
  dialogEnv_->server = dialogServer_.get();
  dialogEnv_->prompts = &prompts;
  dialogEnv_->message = [&main](int n) { return main.Messages().Message(n); };
  dialogEnv_->localize = [&main](QWidget* window) {
    LocalizeCaptions(window, main.Messages());
    ApplyFonts(window, main.Settings().fontName, main.Settings().fontCharSet);
  };
  dialogEnv_->dictionFast = main.Settings().dictionFast;
  wsForm_ = std::make_unique<TWsForm>(*dialogEnv_);
  order_.push_back(wsForm_.get());
  wssForm_ = std::make_unique<TWSSForm>(*dialogEnv_);
  order_.push_back(wssForm_.get());
  worksheets_->Attach(wsForm_.get(), wssForm_.get(), &batchForm_->Formats(),
                      main.Settings().defFieldNumb, main.Messages().Message(kWorksheetCaption));
  shells_.push_back(ShellWindow("TMultiTrmFormMy", *batchForm_));
  order_.push_back(shells_.back().get());
}

Workstation::~Workstation() = default;

std::vector<QWidget*> Workstation::Windows() const {
  return order_;
}

}  // namespace korva
