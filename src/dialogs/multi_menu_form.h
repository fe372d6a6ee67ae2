// TMultiMnuForm: several values of a menu file picked at once. The grid
// lists the menu's entries with a mark each; the user marks with the mouse
// (a double click anywhere counts as a click on the mark) or the Insert
// key, may jump by typing the beginning of a code or text when the menu is
// sorted, prunes the marked values in TMultiMNUSelectForm, and confirms.
// On OK the selected codes hold the answer: the codes in marking order, or
// one line combined by the combination rule.
#pragma once

#include <string>
#include <vector>

#include "dialogs/marking_picker.h"

namespace korva {

class TMultiMNUSelectForm;

class TMultiMnuForm : public MarkingPicker {
  Q_OBJECT

 public:
  explicit TMultiMnuForm(const DialogEnv& env, QWidget* parent = nullptr);
  ~TMultiMnuForm() override;

  // Set by the caller before showing, besides the rule and the database.
  void SetMenuSpec(std::string spec) { spec_ = std::move(spec); }
  MarkedValues& Selected() { return Marked(); }
  // The answer after OK.
  const std::vector<std::string>& SelectedCodes() const { return Answer(); }

  // Handlers (the widgets call them; tests may too).
  void FormShow();
  void ToggleRow(int row) override;
  void KeyEditChange() override;
  void OKBitBtnClick() override;

  // What FormShow read, for the caller and tests.
  const MenuSpec& Spec() const { return parsed_; }
  const std::vector<MenuRow>& Rows() const { return rows_; }
  TMultiMNUSelectForm& SelectForm();

  QTableWidget* MNUStringGrid() const { return grid_; }

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void MarksDeleted(const std::vector<std::string>& codes) override;

 private:
  std::string spec_;
  MenuSpec parsed_;
  std::vector<MenuRow> rows_;
};

}  // namespace korva
