// TUnicodeForm: the character map. It shows the 224 characters (bytes 32 to
// 255) of one of seven single-byte code pages, chosen from a list or
// following the keyboard's language; the user collects characters in a
// buffer and confirms, and the buffer is inserted into the target control
// the caller named (a line edit, a text edit or a grid).
#pragma once

#include <QDialog>
#include <QLocale>
#include <QPointer>
#include <QTimer>
#include <array>
#include <functional>

#include "dialogs/dialog_env.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace korva {

// The characters of bytes 32 … 255 of a Windows code page, the cell in row
// r and column c standing for byte 32 × (r + 1) + c.
std::array<char32_t, 224> CodePageCells(int codePage);
inline int CellByte(int row, int column) {
  return 32 * (row + 1) + column;
}

// The Windows code page a keyboard language types in (1251 for Cyrillic
// languages, 1250 for Central European, ...); 0 for a language without one.
int KeyboardCodePage(const QLocale& locale);

class TUnicodeForm : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kColumns = 32;
  static constexpr int kRows = 7;
  static constexpr int kCellSize = 16;
  static constexpr int kTimerMs = 10;

  explicit TUnicodeForm(const DialogEnv& env, QWidget* parent = nullptr);

  // The control the buffer goes to (QLineEdit, QTextEdit, QPlainTextEdit or
  // QTableWidget); forgotten when the window closes.
  void SetTarget(QWidget* target) { target_ = target; }
  QWidget* Target() const { return target_; }
  // Where the keyboard's language is read (Qt's input-method locale unless
  // a test puts another source here).
  void SetKeyboardLocaleSource(std::function<QLocale()> source) { keyboard_ = std::move(source); }

  // The code pages of the list, in its order.
  static const std::array<int, 7>& CodePages();
  // The selected code page; 0 with no selection.
  int SelectedCodePage() const;

  // Handlers.
  void FormShow();
  void KeyBoardCheckBoxClick();
  void RedrawFromList();
  void KeyboardTimerTimer();
  void InsertCurrentCell();
  void OKBitBtnClick();

  QString CellText(int row, int column) const;
  QLineEdit* BufEdit() const { return buffer_; }
  QComboBox* LanguageComboBox() const { return languages_; }
  QCheckBox* KeyBoardCheckBox() const { return keyboardBox_; }
  QTableWidget* UnicodeStringGrid() const { return grid_; }
  QLabel* ZoomPanel() const { return zoomPanel_; }
  QLabel* ZoomLabel() const { return zoomLabel_; }
  QPushButton* OKBitBtn() const { return ok_; }
  const QTimer& KeyboardTimer() const { return timer_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FillCells(int codePage);
  void ShowZoom(int row, int column);
  void HideZoom();

  QPointer<QWidget> target_;
  std::function<QLocale()> keyboard_;
  int lastKeyboardPage_ = 0;
  QLineEdit* buffer_;
  QToolButton* copyCharButton_;
  QComboBox* languages_;
  QCheckBox* keyboardBox_;
  QTableWidget* grid_;
  QLabel* zoomPanel_;
  QLabel* zoomLabel_;
  QTimer timer_;
  QPushButton* ok_;
  QPushButton* cancel_;
};

}  // namespace korva
