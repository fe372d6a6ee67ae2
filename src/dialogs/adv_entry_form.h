// TAdvEntryForm: one value entered in one of several ways, chosen by the
// caller's mode: picked from a menu file (1), from the database's
// dictionary (2), from a classification shown as a tree ("RUB", 3, and the
// tree, 6), or typed as one line of free text (4). On OK, Result() holds
// the value (UTF-8); the free-text page's caller reads MemoText().
#pragma once

#include <QDialog>
#include <QPlainTextEdit>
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
class QStackedWidget;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace korva {

class TLoopSpeedButtonEx;
class TermBrowserView;

// A memo that stays one line: Enter and line feed are swallowed, and line
// breaks in pasted text become spaces.
class OneLineMemo : public QPlainTextEdit {
  Q_OBJECT
 public:
  using QPlainTextEdit::QPlainTextEdit;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void insertFromMimeData(const QMimeData* source) override;
};

class TAdvEntryForm : public QDialog {
  Q_OBJECT

 public:
  enum Page { kMenuPage = 0, kTermPage = 1, kRubPage = 2, kMemoPage = 3, kTreePage = 4 };
  static constexpr int kTermRows = 9;  // the title row and eight term rows

  explicit TAdvEntryForm(const DialogEnv& env, QWidget* parent = nullptr);
  ~TAdvEntryForm() override;

  // Set by the caller before showing.
  void SetMode(int mode) { mode_ = mode; }
  void SetModeParameter(std::string parameter) { parameter_ = std::move(parameter); }
  void SetDatabase(std::string db) { db_ = std::move(db); }
  void SetCurrentValue(std::string value) { current_ = std::move(value); }
  void SetMemoText(const std::string& text);
  std::string MemoText() const;
  const std::string& Result() const { return result_; }

  // The page a mode shows; -1 for a mode without one.
  static int PageOfMode(int mode);

  // Handlers.
  void FormShow();
  void ModeNotebookPageChanged();
  void KeyEditChange();
  void OKBitBtnClick();

  // What the menu page read.
  const MenuSpec& MenuSpecification() const { return menuSpec_; }
  int MenuPath() const { return menuPath_; }
  const std::vector<MenuRow>& MenuRowsShown() const { return rows_; }
  TermBrowser& Browser() { return *browser_; }

  QStackedWidget* ModeNotebook() const { return notebook_; }
  QTableWidget* MNUStringGrid() const { return menuGrid_; }
  QTableWidget* TRMStringGrid() const { return termGrid_; }
  QScrollBar* TRMScrollBar() const { return termBar_; }
  QTreeWidget* RubTreeView() const { return rubTree_; }
  QTreeWidget* AdvTreeView() const { return tree_; }
  OneLineMemo* AdvMemo() const { return memo_; }
  QLineEdit* KeyEdit() const { return keyEdit_; }
  QLabel* KeyLabel() const { return keyLabel_; }
  QPushButton* OKBitBtn() const { return ok_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void SetUpMenuPage();
  void SetUpTermPage();
  void SetUpTreePage(QTreeWidget* tree);
  QTreeWidget* CurrentTree() const;
  void AdvTreeViewGetImageIndex(QTreeWidgetItem* item);

  const DialogEnv& env_;
  int mode_ = 1;
  std::string parameter_;
  std::string db_;
  std::string current_;
  std::string result_;
  MenuSpec menuSpec_;
  int menuPath_ = kDatabasePath;
  std::vector<MenuRow> rows_;
  TermParameter termParameter_;
  std::unique_ptr<TermBrowser> browser_;
  TermBrowserView* view_;
  QStackedWidget* notebook_;
  QTableWidget* menuGrid_;
  QTableWidget* termGrid_;
  QScrollBar* termBar_;
  TLoopSpeedButtonEx* prev_;
  TLoopSpeedButtonEx* next_;
  QTreeWidget* rubTree_;
  OneLineMemo* memo_;
  QTreeWidget* tree_;
  QLabel* keyLabel_;
  QLineEdit* keyEdit_;
  QPushButton* ok_;
  QPushButton* cancel_;
};

}  // namespace korva
