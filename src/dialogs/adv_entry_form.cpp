/*
 * A dialog that picks one value for an entry field in one of five ways, each a page of a stacked
 * widget: a menu's rows, the server's dictionary terms, two trees built from a menu's codes, and
 * one line of free text. The mode_ chosen before showing selects the page. Each time the dialog is
 * shown, FormShow runs after the window appears, switches to that page and has
 * ModeNotebookPageChanged fill it from parameter_, db_ and current_. The key edit steers the menu
 * and dictionary pages, and OKBitBtnClick reads the current page's choice into result_ and accepts
 * the dialog.
 */
#include "dialogs/adv_entry_form.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "batch/message_numbers.h"
#include "dialogs/dialog_parts.h"
#include "dialogs/dialog_server.h"
#include "dialogs/term_grid.h"
#include "widgets/loop_speed_button.h"

namespace korva {

namespace {

// Each tree item keeps its code under this role in column 0, so OK reads the code from the item's
// data rather than from its shown text.
constexpr int kCodeRole = Qt::UserRole;

QTreeWidget* NewTree(QWidget* parent, const char* name) {
  auto* tree = new QTreeWidget(parent);
  tree->setObjectName(QLatin1String(name));
  tree->setColumnCount(2);
  tree->setHeaderHidden(true);
  tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // A double click chooses the code; the branch sign expands and collapses.
  tree->setExpandsOnDoubleClick(false);
  return tree;
}

}  // namespace

void OneLineMemo::keyPressEvent(QKeyEvent* event) {
  // Ctrl+J and any key whose text is CR or LF are refused as well as Return and Enter, so no key
  // can start a second line.
  bool lineFeed = event->key() == Qt::Key_J && (event->modifiers() & Qt::ControlModifier);
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || lineFeed ||
      event->text() == QLatin1String("\n") || event->text() == QLatin1String("\r")) {
    // Ignoring the key, rather than accepting it, lets it pass on to the dialog, where Return can
    // reach the default button.
    event->ignore();
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

void OneLineMemo::insertFromMimeData(const QMimeData* source) {
  // Pasted or dropped text has each CRLF, CR and LF turned into a blank. CRLF is replaced first so
  // that it gives one blank, not two.
  QString text = source->text();
  text.replace(QLatin1String("\r\n"), QLatin1String(" "));
  text.replace(QLatin1Char('\r'), QLatin1Char(' '));
  text.replace(QLatin1Char('\n'), QLatin1Char(' '));
  insertPlainText(text);
}

// Mode 5 and any unknown mode give -1, which FormShow treats as the free-text page.
int TAdvEntryForm::PageOfMode(int mode) {
  switch (mode) {
    case 1:
      return kMenuPage;
    case 2:
      return kTermPage;
    case 3:
      return kRubPage;
    case 4:
      return kMemoPage;
    case 6:
      return kTreePage;
    default:
      return -1;
  }
}

TAdvEntryForm::TAdvEntryForm(const DialogEnv& env, QWidget* parent) : QDialog(parent), env_(env) {
  setObjectName(QStringLiteral("TAdvEntryForm"));
  notebook_ = new QStackedWidget(this);
  notebook_->setObjectName(QStringLiteral("ModeNotebook"));

  // Page 0: the menu.
  auto* menuPage = new QWidget(notebook_);
  menuGrid_ = MakeRowGrid(0, 2, menuPage, "MNUStringGrid");
  menuGrid_->setHorizontalHeaderLabels(
      {QString::fromStdString(env_.Message(msg::kValueTitle)),
       QString::fromStdString(env_.Message(msg::kDescriptionTitle))});
  (new QVBoxLayout(menuPage))->addWidget(menuGrid_);

  // Page 1: the dictionary.
  auto* termPage = new QWidget(notebook_);
  // The grid has kTermRows - 1 rows, the same count the browser is built with below, so browser
  // rows and grid rows line up.
  termGrid_ = MakeRowGrid(kTermRows - 1, 3, termPage, "TRMStringGrid");
  termGrid_->setHorizontalHeaderLabels({QString::fromStdString(env_.Message(msg::kPostingsTitle)),
                                        QString::fromStdString(env_.Message(msg::kTermTitle)),
                                        QString()});
  // The grid never scrolls itself; the side panel's bar and its prev and next buttons page through
  // the dictionary.
  termGrid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  termGrid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  termGrid_->setColumnWidth(0, 70);
  termGrid_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  termGrid_->setColumnHidden(2, true);
  TermScrollPanel side = AddTermScrollPanel(termPage, termGrid_);
  termBar_ = side.bar;
  prev_ = side.prev;
  next_ = side.next;

  // Page 2: "RUB", the classification as a tree; page 3: free text; page 4: the tree.
  auto* rubPage = new QWidget(notebook_);
  rubTree_ = NewTree(rubPage, "RubTreeView");
  (new QVBoxLayout(rubPage))->addWidget(rubTree_);
  auto* memoPage = new QWidget(notebook_);
  memo_ = new OneLineMemo(memoPage);
  memo_->setObjectName(QStringLiteral("AdvMemo"));
  memo_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  (new QVBoxLayout(memoPage))->addWidget(memo_);
  auto* treePage = new QWidget(notebook_);
  tree_ = NewTree(treePage, "AdvTreeView");
  (new QVBoxLayout(treePage))->addWidget(tree_);
  for (QWidget* page : {menuPage, termPage, rubPage, memoPage, treePage})
    notebook_->addWidget(page);

  ControlPanel panel = AddControlPanel(this, notebook_, false);
  ok_ = panel.ok;
  keyLabel_ = panel.keyLabel;
  keyEdit_ = panel.keyEdit;
  cancel_ = panel.cancel;

  // The browser and its view exist before any page set-up, since SetUpTermPage, KeyEditChange and
  // OKBitBtnClick all use them.
  browser_ = std::make_unique<TermBrowser>(ServerOrNone(env_.server), kTermRows - 1,
                                           env_.dictionPortion, env_.dictionFast);
  view_ = new TermBrowserView(*browser_, termGrid_, termBar_, prev_, next_,
                              TermBrowserView::Columns{-1, 0, 1}, this);

  connect(ok_, &QPushButton::clicked, this, &TAdvEntryForm::OKBitBtnClick);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(keyEdit_, &QLineEdit::textChanged, this, &TAdvEntryForm::KeyEditChange);
  // A double click on either grid or on either tree chooses the value just as OK does.
  connect(menuGrid_, &QTableWidget::cellDoubleClicked, this, &TAdvEntryForm::OKBitBtnClick);
  connect(termGrid_, &QTableWidget::cellDoubleClicked, this, &TAdvEntryForm::OKBitBtnClick);
  for (QTreeWidget* tree : {rubTree_, tree_}) {
    connect(tree, &QTreeWidget::itemDoubleClicked, this, &TAdvEntryForm::OKBitBtnClick);
    // Expanding or collapsing an item redraws its icon as an open or a closed folder.
    connect(tree, &QTreeWidget::itemExpanded, this, &TAdvEntryForm::AdvTreeViewGetImageIndex);
    connect(tree, &QTreeWidget::itemCollapsed, this, &TAdvEntryForm::AdvTreeViewGetImageIndex);
  }
  env_.Localize(this);
  resize(520, 380);
}

TAdvEntryForm::~TAdvEntryForm() = default;

void TAdvEntryForm::SetMemoText(const std::string& text) {
  memo_->setPlainText(QString::fromStdString(text));
}

std::string TAdvEntryForm::MemoText() const {
  return memo_->toPlainText().toStdString();
}

void TAdvEntryForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The window appears first; the page's set-up (which may ask the server)
  // follows.
  QTimer::singleShot(0, this, &TAdvEntryForm::FormShow);
}

void TAdvEntryForm::FormShow() {
  // Every cell of the dictionary grid is emptied so that terms from an earlier showing are not
  // seen before the refill. takeItem hands each item to the caller, which deletes it.
  for (int r = 0; r < termGrid_->rowCount(); ++r)
    for (int c = 0; c < termGrid_->columnCount(); ++c) delete termGrid_->takeItem(r, c);
  // A dialog left minimised or maximised opens at its normal size.
  setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
  int page = PageOfMode(mode_);
  if (page < 0) page = kMemoPage;
  // Both branches set the page up exactly once, so it is filled anew on each showing with
  // parameter_, db_ and current_ as they are now.
  if (notebook_->currentIndex() == page) {
    ModeNotebookPageChanged();
  } else {
    notebook_->setCurrentIndex(page);
    ModeNotebookPageChanged();
  }
  // Set-up hides the key edit on the tree and free-text pages, so each page ends with its own
  // control focused. On an unsorted menu none of the three calls applies.
  if (keyEdit_->isVisible()) keyEdit_->setFocus();
  if (QTreeWidget* tree = CurrentTree()) tree->setFocus();
  if (notebook_->currentIndex() == kMemoPage) memo_->setFocus();
}

void TAdvEntryForm::ModeNotebookPageChanged() {
  // The wait cursor stays up while the set-up may load from the server; restoreOverrideCursor
  // below undoes this one push.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  switch (notebook_->currentIndex()) {
    case kMenuPage:
      SetUpMenuPage();
      break;
    case kTermPage:
      SetUpTermPage();
      break;
    case kRubPage:
      SetUpTreePage(rubTree_);
      break;
    case kTreePage:
      SetUpTreePage(tree_);
      break;
    // The free-text page has no key search.
    default:
      keyLabel_->hide();
      keyEdit_->hide();
      break;
  }
  QApplication::restoreOverrideCursor();
}

void TAdvEntryForm::SetUpMenuPage() {
  // The menu is parsed and loaded again on every set-up, so a changed parameter_ or db_ takes
  // effect on the next showing.
  menuSpec_ = ParseMenuSpec(parameter_);
  menuPath_ = EntryMenuPath(menuSpec_);
  std::vector<std::string> lines;
  LoadMenuLines(ServerOrNone(env_.server), menuPath_, db_, menuSpec_.file, lines);
  rows_ = MenuRows(lines, menuSpec_.sortColumn);
  FillMenuColumns(menuGrid_, rows_, 0, 1);
  // Selects the row of the current value, or the first row when FindCodeRow gives a negative
  // number.
  int current = FindCodeRow(rows_, current_);
  if (!rows_.empty()) menuGrid_->setCurrentCell(std::max(current, 0), 0);
  // Only a menu sorted by column 1 or 2 shows the key edit.
  bool sorted = menuSpec_.sortColumn == 1 || menuSpec_.sortColumn == 2;
  // Signals are blocked so that clearing the edit does not run KeyEditChange and move the row just
  // selected.
  keyEdit_->blockSignals(true);
  keyEdit_->clear();
  keyEdit_->blockSignals(false);
  keyLabel_->setVisible(sorted);
  keyEdit_->setVisible(sorted);
}

void TAdvEntryForm::SetUpTermPage() {
  termParameter_ = ParseTermParameter(parameter_);
  // A database named in the parameter wins over the dialog's own db_.
  browser_->SetDatabase(termParameter_.database.empty() ? db_ : termParameter_.database);
  browser_->SetPrefix(termParameter_.prefix);
  view_->InitBrowser();
  keyLabel_->show();
  keyEdit_->show();
  // The key edit starts from the current value, cut to kKeyEditLength characters.
  QString start = QString::fromStdString(current_).left(kKeyEditLength);
  // setText emits textChanged only when the text differs, so an equal text calls KeyEditChange
  // directly. Either way the grid is shown from that key.
  if (start != keyEdit_->text()) {
    keyEdit_->setText(start);
  } else {
    KeyEditChange();
  }
  termGrid_->setCurrentCell(0, 1);
}

void TAdvEntryForm::SetUpTreePage(QTreeWidget* tree) {
  keyLabel_->hide();
  keyEdit_->hide();
  menuSpec_ = ParseMenuSpec(parameter_);
  menuPath_ = EntryMenuPath(menuSpec_);
  std::vector<std::string> lines;
  LoadMenuLines(ServerOrNone(env_.server), menuPath_, db_, menuSpec_.file, lines);
  // The trees ask MenuRows for sort column 0, whatever sort column the menu's own specification
  // names.
  rows_ = MenuRows(lines, 0);
  std::vector<CodeNode> nodes = BuildCodeTree(rows_);
  tree->clear();
  std::vector<QTreeWidgetItem*> items(nodes.size(), nullptr);
  QTreeWidgetItem* currentItem = nullptr;
  // Parents come before their children only when the menu lists them so;
  // the items are made first and placed after.
  for (size_t i = 0; i < nodes.size(); ++i) {
    items[i] = new QTreeWidgetItem(
        {QString::fromStdString(nodes[i].code), QString::fromStdString(nodes[i].text)});
    items[i]->setData(0, kCodeRole, QString::fromStdString(nodes[i].code));
    // The first node whose code equals current_ becomes the item to select.
    if (!currentItem && nodes[i].code == current_) currentItem = items[i];
  }
  // Roots go into the tree first. Each child is then attached to its parent, which may already be
  // in the tree or may be attached later.
  for (int root : CodeTreeRoots(nodes)) tree->addTopLevelItem(items[static_cast<size_t>(root)]);
  for (size_t i = 0; i < nodes.size(); ++i)
    for (int child : nodes[i].children) items[i]->addChild(items[static_cast<size_t>(child)]);
  // Icons are set only after every item is placed, because an item's icon depends on whether it
  // has children.
  for (QTreeWidgetItem* item : items) AdvTreeViewGetImageIndex(item);
  tree->resizeColumnToContents(0);
  if (currentItem != nullptr) {
    // Every ancestor of the current item is expanded so the item is visible when selected.
    for (QTreeWidgetItem* up = currentItem->parent(); up != nullptr; up = up->parent())
      up->setExpanded(true);
    tree->setCurrentItem(currentItem);
  } else if (tree->topLevelItemCount() > 0) {
    // Without a match, the first top-level item becomes current.
    tree->setCurrentItem(tree->topLevelItem(0));
  }
}

void TAdvEntryForm::AdvTreeViewGetImageIndex(QTreeWidgetItem* item) {
  // A leaf gets the file icon; an item with children gets an open or closed folder, according to
  // its state.
  QStyle::StandardPixmap picture = QStyle::SP_FileIcon;
  if (item->childCount() > 0)
    picture = item->isExpanded() ? QStyle::SP_DirOpenIcon : QStyle::SP_DirClosedIcon;
  item->setIcon(0, style()->standardIcon(picture));
}

QTreeWidget* TAdvEntryForm::CurrentTree() const {
  if (notebook_->currentIndex() == kRubPage) return rubTree_;
  if (notebook_->currentIndex() == kTreePage) return tree_;
  return nullptr;
}

void TAdvEntryForm::KeyEditChange() {
  if (notebook_->currentIndex() == kTermPage) {
    // On the dictionary page the view shows the terms from the typed key on.
    view_->ShowFromKey(keyEdit_->text());
    return;
  }
  if (notebook_->currentIndex() != kMenuPage || rows_.empty()) return;
  int row = FindKeyRow(rows_, menuSpec_.sortColumn, keyEdit_->text().toStdString());
  // Typed beyond every entry: the last one, the nearest there is.
  if (row < 0) row = static_cast<int>(rows_.size()) - 1;
  menuGrid_->setCurrentCell(row, 0);
}

void TAdvEntryForm::OKBitBtnClick() {
  // A value read while the server answers another command would be stale.
  if (ServerOrNone(env_.server).CommandRunning()) return;
  switch (notebook_->currentIndex()) {
    case kMenuPage: {
      int row = menuGrid_->currentRow();
      // With no row, or a row beyond rows_, nothing is chosen and the dialog stays open.
      if (row < 0 || row >= static_cast<int>(rows_.size())) return;
      result_ = rows_[static_cast<size_t>(row)].code;
      break;
    }
    case kTermPage: {
      int row = termGrid_->currentRow();
      // A null term means the selected row holds no term; nothing is chosen then.
      const Term* term = browser_->RowTerm(row);
      if (term == nullptr) return;
      result_ = term->text;
      std::string formatted;
      // With a format in the parameter, the term's formatted text replaces it. If the fetch fails,
      // the plain term stays.
      if (!termParameter_.format.empty() &&
          FetchFormattedTerm(ServerOrNone(env_.server), browser_->Database(), browser_->Prefix(),
                             term->text, termParameter_.format, formatted))
        result_ = formatted;
      break;
    }
    case kRubPage:
    case kTreePage: {
      // CurrentTree is not null here, because the current page is one of the two tree pages.
      QTreeWidgetItem* item = CurrentTree()->currentItem();
      if (item == nullptr) return;
      result_ = item->data(0, kCodeRole).toString().toStdString();
      break;
    }
    default:
      // The free-text page, and any other page, takes the memo's text as it stands.
      result_ = MemoText();
      break;
  }
  // Reached only after result_ was set; every path without a value has returned earlier.
  accept();
}

}  // namespace korva
