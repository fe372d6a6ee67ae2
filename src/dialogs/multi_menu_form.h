// TMultiMnuForm: several values of a menu file picked at once. The grid
// lists the menu's entries with a mark each; the user marks with the mouse
// (a double click anywhere counts as a click on the mark) or the Insert
// key, may jump by typing the beginning of a code or text when the menu is
// sorted, prunes the marked values in TMultiMNUSelectForm, and confirms.
// On OK the selected codes hold the answer: the codes in marking order, or
// one line combined by the combination rule.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "dialogs/dialog_env.h"
#include "dialogs/menu_rules.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace korva {

class TMultiMNUSelectForm;

class TMultiMnuForm : public QDialog {
  Q_OBJECT

 public:
  explicit TMultiMnuForm(const DialogEnv& env, QWidget* parent = nullptr);
  ~TMultiMnuForm() override;

  // Set by the caller before showing.
  void SetMenuSpec(std::string spec) { spec_ = std::move(spec); }
  void SetCombinationRule(std::string rule) { rule_ = std::move(rule); }
  void SetDatabase(std::string db) { db_ = std::move(db); }
  MarkedValues& Selected() { return selected_; }
  // The answer after OK.
  const std::vector<std::string>& SelectedCodes() const { return selected_.Values(); }

  // Handlers (the widgets call them; tests may too).
  void FormShow();
  void ToggleRow(int row);
  void KeyEditChange();
  void SelectedBitBtnClick();
  void OKBitBtnClick();

  // What FormShow read, for the caller and tests.
  const MenuSpec& Spec() const { return parsed_; }
  const std::vector<MenuRow>& Rows() const { return rows_; }
  TMultiMNUSelectForm& SelectForm() { return *selectForm_; }

  QTableWidget* MNUStringGrid() const { return grid_; }
  QLineEdit* KeyEdit() const { return keyEdit_; }
  QLabel* KeyLabel() const { return keyLabel_; }
  QPushButton* OKBitBtn() const { return ok_; }
  QPushButton* SelectedBitBtn() const { return selectedButton_; }
  QPushButton* CancelBitBtn() const { return cancel_; }

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void UpdateSelectedCaption();
  void SetMark(int row, bool on);

  const DialogEnv& env_;
  std::string spec_;
  std::string rule_;
  std::string db_;
  MenuSpec parsed_;
  std::vector<MenuRow> rows_;
  MarkedValues selected_;
  QTableWidget* grid_;
  QLabel* keyLabel_;
  QLineEdit* keyEdit_;
  QPushButton* ok_;
  QPushButton* selectedButton_;
  QPushButton* cancel_;
  TMultiMNUSelectForm* selectForm_;
};

}  // namespace korva
