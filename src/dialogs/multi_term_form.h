// TMultiTrmFormMy: several terms of the database's dictionary picked at
// once. The term browser shows the terms of a prefix with a mark column;
// typing positions it, the scroll bar (or, in the fast mode, two auto-repeat
// buttons) moves it; a click on a mark marks or unmarks the term. On OK the
// marked values (the terms, or with a result format the formatted lines)
// are the answer, combined into one line when a combination rule is set.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dialogs/marking_picker.h"
#include "dialogs/term_browser.h"

class QScrollBar;

namespace korva {

class TLoopSpeedButtonEx;
class TMultiTRMSelectForm;
class TermBrowserView;

class TMultiTrmFormMy : public MarkingPicker {
  Q_OBJECT

 public:
  static constexpr int kVisibleRows = 15;
  static constexpr int kCountColumn = 1;
  static constexpr int kTermColumn = 2;

  explicit TMultiTrmFormMy(const DialogEnv& env, QWidget* parent = nullptr);
  ~TMultiTrmFormMy() override;

  // Set by the caller before showing, besides the rule and the database:
  // the mode parameter (database "," prefix "," result format) and the
  // current value.
  void SetModeParameter(std::string_view parameter);
  void SetCurrentValue(std::string value) { current_ = std::move(value); }
  // The answer after OK.
  const std::vector<std::string>& MarkedTerms() const { return Answer(); }

  // Handlers.
  void FormShow();
  void ToggleRow(int row) override;
  void KeyEditChange() override;
  void OKBitBtnClick() override;

  TermBrowser& Browser() { return *browser_; }
  TermBrowserView& View() { return *view_; }
  TMultiTRMSelectForm& SelectForm();
  QTableWidget* TRMStringGrid() const { return grid_; }
  QScrollBar* TRMScrollBar() const { return bar_; }
  TLoopSpeedButtonEx* TRMPrevButton() const { return prev_; }
  TLoopSpeedButtonEx* TRMNextButton() const { return next_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void MarksDeleted(const std::vector<std::string>& terms) override;

 private:
  std::string current_;
  TermParameter parameter_;
  std::unique_ptr<TermBrowser> browser_;
  TermBrowserView* view_;
  QScrollBar* bar_;
  TLoopSpeedButtonEx* prev_;
  TLoopSpeedButtonEx* next_;
};

}  // namespace korva
