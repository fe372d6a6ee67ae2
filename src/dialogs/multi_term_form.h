// TMultiTrmFormMy: several terms of the database's dictionary picked at
// once. The term browser shows the terms of a prefix with a mark column;
// typing positions it, the scroll bar (or, in the fast mode, two auto-repeat
// buttons) moves it; a click on a mark marks or unmarks the term. On OK the
// marked values (the terms, or with a result format the formatted lines)
// are the answer, combined into one line when a combination rule is set.
#pragma once

#include <QDialog>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/dialog_env.h"
#include "dialogs/menu_rules.h"
#include "dialogs/term_browser.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QTableWidget;

namespace korva {

class TLoopSpeedButtonEx;
class TMultiTRMSelectForm;
class TermBrowserView;

class TMultiTrmFormMy : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kVisibleRows = 15;
  static constexpr int kMarkColumn = 0;
  static constexpr int kCountColumn = 1;
  static constexpr int kTermColumn = 2;

  explicit TMultiTrmFormMy(const DialogEnv& env, QWidget* parent = nullptr);
  ~TMultiTrmFormMy() override;

  // Set by the caller before showing: the database, the mode parameter
  // (database "," prefix "," result format), the rule, the current value.
  void SetDatabase(std::string db) { db_ = std::move(db); }
  void SetModeParameter(std::string_view parameter);
  void SetCombinationRule(std::string rule) { rule_ = std::move(rule); }
  void SetCurrentValue(std::string value) { current_ = std::move(value); }
  MarkedValues& Marked() { return marked_; }
  // The answer after OK.
  const std::vector<std::string>& MarkedTerms() const { return marked_.Values(); }

  // Handlers.
  void FormShow();
  void ToggleRow(int row);
  void KeyEditChange();
  void SelectedBitBtnClick();
  void OKBitBtnClick();

  TermBrowser& Browser() { return *browser_; }
  TermBrowserView& View() { return *view_; }
  TMultiTRMSelectForm& SelectForm() { return *selectForm_; }
  QTableWidget* TRMStringGrid() const { return grid_; }
  QScrollBar* TRMScrollBar() const { return bar_; }
  TLoopSpeedButtonEx* TRMPrevButton() const { return prev_; }
  TLoopSpeedButtonEx* TRMNextButton() const { return next_; }
  QLineEdit* KeyEdit() const { return keyEdit_; }
  QPushButton* OKBitBtn() const { return ok_; }
  QPushButton* SelectedBitBtn() const { return selectedButton_; }

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void UpdateSelectedCaption();
  void RefreshMarks();

  const DialogEnv& env_;
  std::string db_;
  std::string rule_;
  std::string current_;
  TermParameter parameter_;
  MarkedValues marked_;
  std::unique_ptr<TermBrowser> browser_;
  TermBrowserView* view_;
  QTableWidget* grid_;
  QScrollBar* bar_;
  TLoopSpeedButtonEx* prev_;
  TLoopSpeedButtonEx* next_;
  QLabel* keyLabel_;
  QLineEdit* keyEdit_;
  QPushButton* ok_;
  QPushButton* selectedButton_;
  QPushButton* cancel_;
  TMultiTRMSelectForm* selectForm_;
};

}  // namespace korva
