// TWsForm: the parameter worksheet of a table. It loads the worksheet file
// from the database's directory, shows one row per field with its prompt
// and value (defaults evaluated, previous answers for the rest), lets the
// user type or pick each value by the row's input mode, and on OK appends
// the non-empty values to the worksheet record as fields, in row order.
// Cancel leaves the record as it was.
#pragma once

#include <QTimer>
#include <string>
#include <vector>

#include "dialogs/worksheet.h"
#include "dialogs/worksheet_window.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace korva {

class TWsForm : public WorksheetWindow {
  Q_OBJECT

 public:
  explicit TWsForm(const DialogEnv& env, QWidget* parent = nullptr);

  // Set by the caller before showing. The record is borrowed until the
  // window closes.
  void SetFileName(std::string file) { setup_.file = std::move(file); }
  void SetDatabase(std::string db) { setup_.database = database_ = std::move(db); }
  void SetDefaultsTag(int tag) { setup_.defaultsTag = tag; }
  void SetPreviousAnswers(std::vector<std::string> answers) {
    setup_.previousAnswers = std::move(answers);
  }
  void SetBlockSize(int size) { setup_.blockSize = size; }
  void SetMode(int mode) { mode_ = mode; }
  void SetRecord(TDbRecord* record) { record_ = record; }
  void SetFormatter(WorksheetFormatter format) { format_ = std::move(format); }

  // Every row's value as the grid holds it (what the answers file keeps).
  std::vector<std::string> Values() const;
  const Worksheet& Sheet() const { return sheet_; }

  // Handlers.
  void FormActivate();
  void OKBitBtnClick();
  void CancelBitBtnClick();
  void HelpLineTimerTimer();
  // The entry button's.
  void WSVarBitBtn0Click();
  void WSVarEditChange();

  QLineEdit* WSVarEdit() const { return edit_; }
  // The entry button of the rows that open a picker or a file dialog.
  QPushButton* WSVarEntryBitBtn() const { return entryButton_; }
  // Mode 5's button, which stands where the entry button would and does
  // nothing.
  QPushButton* WSVarIdleBitBtn() const { return idleButton_; }
  QLabel* PanelHelp() const { return help_; }
  QTimer& HelpLineTimer() { return helpLineTimer_; }

 protected:
  void showEvent(QShowEvent* event) override;
  int RowCount() const override { return static_cast<int>(sheet_.Rows().size()); }
  int RowMode(int row) const override { return sheet_.Mode(static_cast<size_t>(row)); }
  const std::string& RowLine(int row, int offset) const override {
    return sheet_.RowLine(static_cast<size_t>(row), offset);
  }
  std::string RowMark(int row) const override;
  void PlaceEditor(int row, const QRect& cell) override;
  void RowEntered(int row) override;
  QString EditorText() const override;
  void SetEditorText(const QString& text) override;

 private:
  void PickFiles(int row);

  WorksheetSetup setup_;
  int mode_ = 1;
  TDbRecord* record_ = nullptr;
  WorksheetFormatter format_;
  Worksheet sheet_;
  QLineEdit* edit_;
  QPushButton* entryButton_;
  QPushButton* idleButton_;
  QTimer helpLineTimer_;
};

}  // namespace korva
