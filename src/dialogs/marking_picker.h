// The frame the two multi-value pickers (TMultiMnuForm over a menu,
// TMultiTrmFormMy over the dictionary) are built alike: a grid whose first
// column shows each row's mark, the bottom panel (OK, the button that opens
// the marked values with their count, the key edit, Cancel), the marked
// values in marking order with the small window that prunes them, and their
// combination into one line on OK. A picker says what its rows are, how a
// row is marked and what its key edit does.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "dialogs/dialog_env.h"
#include "dialogs/dialog_parts.h"
#include "dialogs/menu_rules.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace korva {

class MarkedListForm;

class MarkingPicker : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kMarkColumn = 0;

  ~MarkingPicker() override;

  void SetCombinationRule(std::string rule) { rule_ = std::move(rule); }
  void SetDatabase(std::string db) { db_ = std::move(db); }
  // The marked values; a caller that wants a fresh choice empties them
  // before showing.
  MarkedValues& Marked() { return marked_; }
  // The answer after OK: the marked values in marking order, or the one
  // line the combination rule made of them.
  const std::vector<std::string>& Answer() const { return marked_.Values(); }

  // Handlers the frame's controls call; a picker marks rows by its own.
  virtual void ToggleRow(int row) = 0;
  virtual void KeyEditChange() = 0;
  virtual void OKBitBtnClick() = 0;
  void SelectedBitBtnClick();

  QLineEdit* KeyEdit() const { return controls_.keyEdit; }
  QLabel* KeyLabel() const { return controls_.keyLabel; }
  QPushButton* OKBitBtn() const { return controls_.ok; }
  QPushButton* SelectedBitBtn() const { return controls_.selected; }
  QPushButton* CancelBitBtn() const { return controls_.cancel; }

 protected:
  MarkingPicker(const DialogEnv& env, QWidget* parent);

  // Puts the frame together around the picker's grid: the mark column's
  // pictures and title, and `body` (the grid, or a panel that holds it)
  // above the bottom panel.
  void BuildFrame(QTableWidget* grid, QWidget* body);
  // The list window of the marked values, whose deletions come back
  // through MarksDeleted.
  void AttachSelectForm(MarkedListForm* selectForm);
  // The marked values the list window has just removed.
  virtual void MarksDeleted(const std::vector<std::string>& keys) = 0;

  // The mark cell of a row as marked ("1") or not ("0").
  void ShowMark(int row, bool on);
  void UpdateSelectedCaption();
  // With a combination rule, the marked values become the one line the rule
  // makes of them.
  void CombineMarked();

  // A press of the left button on a row's mark toggles it.
  bool eventFilter(QObject* watched, QEvent* event) override;

  const DialogEnv& env_;
  std::string rule_;
  std::string db_;
  MarkedValues marked_;
  QTableWidget* grid_ = nullptr;
  MarkedListForm* selectForm_ = nullptr;

 private:
  // Made by BuildFrame after the grid, so that the keyboard starts in the
  // grid and Tab goes on to the buttons.
  ControlPanel controls_;
};

}  // namespace korva
