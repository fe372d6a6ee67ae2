#include "app/workstation.h"

#include "app/bar_form.h"
#include "app/localize.h"
#include "link/wait_form.h"

namespace korva {
namespace {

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
  for (const char* name : {"TWsForm", "TWSSForm", "TMultiTrmFormMy"}) {
    shells_.push_back(ShellWindow(name, *batchForm_));
    order_.push_back(shells_.back().get());
  }
}

Workstation::~Workstation() = default;

std::vector<QWidget*> Workstation::Windows() const {
  return order_;
}

}  // namespace korva
