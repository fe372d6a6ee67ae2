// What the two worksheet windows (TWsForm, TWSSForm) share: a grid of
// prompts and values with the current row's value editor placed over its
// cell and the "..." entry button at the editor's right end, the radio menu
// of mode-7 rows, the help line under the grid, the keys of the value
// editor, and the entry button's pickers. The rules (rows, defaults, OK)
// are the worksheets' own (dialogs/worksheet.h, subfield_worksheet.h); the
// windows show them and forward their controls.
#pragma once

#include <QDate>
#include <QDialog>
#include <QPlainTextEdit>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/dialog_env.h"
#include "dialogs/worksheet.h"

class QButtonGroup;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTimer;
class QVBoxLayout;

namespace korva {

class TAdvEntryForm;
class TMultiMnuForm;
class TMultiTrmFormMy;
class TUnicodeForm;

// The sub-field worksheet's plain-text editor: grows in height with its
// text, and takes no more characters than its maximum length.
class GrowingTextEdit : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit GrowingTextEdit(QWidget* parent = nullptr);
  void SetMaxLength(int length) { maxLength_ = length; }
  int MaxLength() const { return maxLength_; }
  // The height its text needs, at least `minimum`.
  int WantedHeight(int minimum) const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void insertFromMimeData(const QMimeData* source) override;

 private:
  int maxLength_ = 1000;
};

// `MenuRadioGroup`: the panel WSVarPanel with its ten radio buttons.
class MenuRadioGroup : public QWidget {
  Q_OBJECT
 public:
  explicit MenuRadioGroup(QWidget* parent);
  // Shows the menu's entries and selects its chosen one.
  void Show(const RadioMenu& menu);
  const RadioMenu& Menu() const { return menu_; }
  QRadioButton* Button(int i) const { return buttons_[static_cast<size_t>(i)]; }
  // Entry i clicked: the chosen value becomes its code.
  std::function<void(int)> onClick;

 private:
  std::array<QRadioButton*, RadioMenu::kMaxEntries> buttons_{};
  QButtonGroup* group_;
  RadioMenu menu_;
};

class WorksheetWindow : public QDialog {
  Q_OBJECT

 public:
  ~WorksheetWindow() override;

  // Hooks for the dialogs the window opens, so that tests (and a caller
  // with other dialogs) can answer them: a picker's modal run (returns the
  // dialog's result code), the file-open dialog of mode 12 (the picked
  // files; none for Cancel) and today's date for Alt+L.
  std::function<int(QDialog&)> runDialog;
  std::function<QStringList(const QString& title, const QString& filter)> openFiles;
  std::function<QDate()> today;

  QTableWidget* Grid() const { return grid_; }
  MenuRadioGroup* RadioGroup() const { return radio_; }
  QPushButton* OKBitBtn() const { return ok_; }
  QPushButton* CancelBitBtn() const { return cancel_; }
  // The current row (from 0) and its value as the grid holds it.
  int CurrentRow() const;
  std::string CellValue(int row) const;
  // Moves to a row, as the keys and the mouse do; refused while a server
  // command runs.
  bool SelectRow(int row);
  // The value editor in use for the current row (null for a menu row).
  QWidget* ValueEditor() const;
  // The entry button shown on the current row (null for none).
  QPushButton* EntryButton() const;
  // The keys of the value editor; true when the key was used or swallowed.
  bool EditorKey(QKeyEvent* event);

  TAdvEntryForm& EntryForm();
  TMultiMnuForm& MultiMenuForm();
  TMultiTrmFormMy& MultiTermForm();
  TUnicodeForm& CharacterMap();

 protected:
  // `helpName`: the object name of the help line under the grid.
  WorksheetWindow(const DialogEnv& env, QWidget* parent, const char* gridName, int columns,
                  const char* helpName);

  // The controls that sit over the current value cell, made once by the
  // window: editors of a row's value and entry buttons. They take the
  // window's keys, and hide together when the current row changes; the
  // visible one is the row's ValueEditor or EntryButton.
  QLineEdit* AddLineEditor(const char* name);
  void AddValueEditor(QWidget* editor);
  QPushButton* AddEntryButton(const char* name);
  // The area of the value editor over `cell`: from the cell's left edge to
  // the grid's right one, less the width of `button` (when there is one),
  // which is shown at the right end.
  QRect PlaceEntryButton(const QRect& cell, QPushButton* button);

  // The rows' rules, from the worksheet the window shows.
  virtual int RowCount() const = 0;
  virtual int RowMode(int row) const = 0;
  virtual const std::string& RowLine(int row, int offset) const = 0;
  // The character that marks the row's part in the entry dialog's result.
  virtual std::string RowMark(int row) const = 0;
  // Places the editor of a non-menu row over the value cell.
  virtual void PlaceEditor(int row, const QRect& cell) = 0;
  void HideEditors();
  // The row being left; its value may change.
  virtual void LeavingRow(int /*row*/) {}
  // After the current row changed.
  virtual void RowEntered(int row) = 0;

  // The text of the current row's editor, and setting it (which copies it
  // into the cell).
  virtual QString EditorText() const = 0;
  virtual void SetEditorText(const QString& text) = 0;

  void SetCellValue(int row, const QString& text);
  // Fills the grid: one row per prompt (at least one row), values in column 1.
  void FillGrid(const std::vector<std::pair<std::string, std::string>>& rows);
  void PlaceCurrentEditor();
  void ShowWarning(const std::string& text);
  int RunDialog(QDialog& dialog);
  bool CommandRunning() const;
  std::string Message(int n) const { return env_.Message(n); }

  // The caption of every picker a row opens: message 315 and the prompt.
  QString EntryCaption(int row) const;
  // The entry button's common actions.
  // Modes 1, 2, 3 and 6: the entry dialog, its result spread over the rows.
  void RunEntryDialog(int row);
  // Mode 4: the entry dialog as a free-text editor on the value.
  void RunMemoDialog(int row);
  // The character map on the editor.
  void RunCharacterMap();

  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // Installs the window's key handling on an editor.
  void WatchEditor(QWidget* editor);

  const DialogEnv& env_;
  std::string database_;
  QTableWidget* grid_;
  MenuRadioGroup* radio_;
  QWidget* bottom_;
  QVBoxLayout* layout_;
  QPushButton* ok_;
  QPushButton* cancel_;
  QLabel* help_;
  bool filling_ = false;

 private:
  void CurrentCellChanged(int row, int column, int previousRow, int previousColumn);
  // The current row's prompt bold, every other one plain.
  void MarkCurrentPrompt(int row);
  void MenuClicked(int entry);

  std::vector<QWidget*> valueEditors_;
  std::vector<QPushButton*> entryButtons_;
  std::unique_ptr<TAdvEntryForm> entry_;
  std::unique_ptr<TMultiMnuForm> multiMenu_;
  std::unique_ptr<TMultiTrmFormMy> multiTerm_;
  std::unique_ptr<TUnicodeForm> charMap_;
};

}  // namespace korva
