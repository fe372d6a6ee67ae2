// TWSSForm: one field edited subfield by subfield. It loads the sub-field
// worksheet file once per file and database, shows a row per subfield code
// ("*" for the text before the first subfield) with the value read from
// the record's field, edits each value by the row's mode, and on OK writes
// the whole field with its delimiters back into the record, replacing the
// occurrence or appending it.
//
// Keys of the value editor besides the worksheets' own: F9 turns the text
// typed with the wrong keyboard layout on (the selection, or the whole
// value) into what the same keys type in the other layout; F4 opens the
// character map on the editor.
#pragma once

#include <QTimer>
#include <string>

#include "dialogs/subfield_worksheet.h"
#include "dialogs/worksheet_window.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace korva {

class TWSSForm : public WorksheetWindow {
  Q_OBJECT

 public:
  explicit TWSSForm(const DialogEnv& env, QWidget* parent = nullptr);

  // Set by the caller before showing. The record is borrowed until the
  // window closes.
  void SetFileName(std::string file) { file_ = std::move(file); }
  void SetDatabase(std::string db) { database_ = std::move(db); }
  void SetTag(int tag) { tag_ = tag; }
  void SetOccurrence(int occurrence) { occurrence_ = occurrence; }
  void SetBlockSize(int size) { blockSize_ = size; }
  void SetRecord(TDbRecord* record) { record_ = record; }

  const SubfieldWorksheet& Sheet() const { return sheet_; }

  // Handlers.
  void FormActivate();
  void OKBitBtnClick();
  void WSSVarBitBtnClick();
  void WSSVarEditChange();
  void CharsetTimerTimer();
  // F9: the editor's selection (or whole text) in the other keyboard layout.
  void ConvertKeyboardLayout();

  GrowingTextEdit* WSSVarEdit() const { return edit_; }
  QLineEdit* WSSVarMask() const { return mask_; }
  QPushButton* WSSVarBitBtn() const { return button_; }
  QLabel* HelpLabel() const { return help_; }

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  int RowCount() const override { return static_cast<int>(sheet_.Rows().size()); }
  int RowMode(int row) const override;
  const std::string& RowLine(int row, int offset) const override {
    return sheet_.RowLine(static_cast<size_t>(row), offset);
  }
  std::string RowMark(int row) const override;
  void PlaceEditor(int row, const QRect& cell) override;
  void LeavingRow(int row) override;
  void RowEntered(int row) override;
  QString EditorText() const override;
  void SetEditorText(const QString& text) override;

 private:
  void ResizeEditor();

  std::string file_;
  int tag_ = 100;
  int occurrence_ = 1;
  int blockSize_ = 10;
  TDbRecord* record_ = nullptr;
  SubfieldWorksheet sheet_;
  GrowingTextEdit* edit_;
  QLineEdit* mask_;
  QString emptyMask_;
  QPushButton* button_;
  QTimer charsetTimer_;
};

}  // namespace korva
