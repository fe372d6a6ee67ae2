/*
 * The shared part of the two worksheet windows keeps a grid that is never edited in place and lays
 * the current row's editor, entry button or radio group over the value cell. CurrentCellChanged
 * drives the work: it hides every registered control, lets the subclass leave the old row and
 * enter the new one, then PlaceCurrentEditor shows the radio group for a mode-7 row or hands the
 * cell's rectangle to the subclass's PlaceEditor. One event filter on the grid, its viewport and
 * every editor sends keys through EditorKey, so row moves work wherever the focus is. While
 * filling_ is set, cell changes and placement are ignored.
 */
#include "dialogs/worksheet_window.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTextBlock>
#include <QVBoxLayout>

#include "batch/message_numbers.h"
#include "dialogs/adv_entry_form.h"
#include "dialogs/dialog_server.h"
#include "dialogs/multi_menu_form.h"
#include "dialogs/multi_term_form.h"
#include "dialogs/unicode_form.h"
#include "dialogs/worksheet_entry.h"
#include "link/prompts.h"
#include "widgets/qt_text.h"

namespace korva {
namespace {

// Column 0 holds the prompts and column 1 the values. The constructor hides every column from 2
// on, so those can carry data the user never sees.
constexpr int kPromptColumn = 0;
constexpr int kValueColumn = 1;
constexpr int kPromptWidth = 240;
// The width in pixels that an entry button takes from the right end of the editor's area.
constexpr int kEntryButtonWidth = 24;

}  // namespace

// Scroll bars are always off and lines wrap at the widget's width, so the whole text must fit in
// the widget; WantedHeight gives the height that needs.
GrowingTextEdit::GrowingTextEdit(QWidget* parent) : QPlainTextEdit(parent) {
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// Counts the laid-out lines of each block, where a block without a layout counts as one line.
// Frame and document margin are added on both sides. Example: 3 lines at a spacing of 16, frame 1
// and margin 4 give 48 + 2 + 8 = 58, or `minimum` if that is larger.
int GrowingTextEdit::WantedHeight(int minimum) const {
  int lines = 0;
  for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
    lines += block.layout() ? std::max(1, block.layout()->lineCount()) : 1;
  int height = lines * fontMetrics().lineSpacing() + 2 * frameWidth() +
               static_cast<int>(2 * document()->documentMargin());
  return std::max(minimum, height);
}

// Only printable keys are held back. Arrows, Backspace and Delete carry empty or non-printable
// text, so they still work on a full value, and typing over a selection is allowed because it does
// not make the text longer.
void GrowingTextEdit::keyPressEvent(QKeyEvent* event) {
  // A value longer than its row takes cannot be typed.
  if (!event->text().isEmpty() && event->text()[0].isPrint() && !textCursor().hasSelection() &&
      toPlainText().size() >= maxLength_)
    return;
  QPlainTextEdit::keyPressEvent(event);
}

// Pastes only as many characters as there is room for, counting the selection that the paste
// replaces. Example: maximum 10, text 8, selection 2 gives room for 4, so pasting "abcdef" inserts
// "abcd". A negative room is raised to 0, and data without text is ignored.
void GrowingTextEdit::insertFromMimeData(const QMimeData* source) {
  if (!source->hasText()) return;
  QString room = source->text();
  qsizetype free = maxLength_ - toPlainText().size() + textCursor().selectedText().size();
  insertPlainText(room.left(std::max<qsizetype>(0, free)));
}

// Makes all kMaxEntries buttons once. Each button's id in the group is its index, and that id is
// what onClick receives; nothing is called while onClick is unset.
MenuRadioGroup::MenuRadioGroup(QWidget* parent) : QWidget(parent), group_(new QButtonGroup(this)) {
  setObjectName(QStringLiteral("WSVarPanel"));
  setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 2, 4, 2);
  layout->setSpacing(0);
  for (int i = 0; i < static_cast<int>(RadioMenu::kMaxEntries); ++i) {
    auto* button = new QRadioButton(this);
    button->setObjectName(QStringLiteral("MenuRadioButton%1").arg(i));
    group_->addButton(button, i);
    layout->addWidget(button);
    buttons_[static_cast<size_t>(i)] = button;
  }
  connect(group_, &QButtonGroup::idClicked, this, [this](int id) {
    if (onClick) onClick(id);
  });
}

// Keeps its own copy of the menu. Buttons beyond the menu's entries are hidden, and adjustSize
// fits the panel to the buttons that are left, so its size hint is right for placement.
void MenuRadioGroup::Show(const RadioMenu& menu) {
  menu_ = menu;
  for (size_t i = 0; i < buttons_.size(); ++i) {
    bool used = i < menu.entries.size();
    buttons_[i]->setVisible(used);
    if (used) buttons_[i]->setText(Q(menu.Caption(i)));
  }
  if (menu.selected >= 0) buttons_[static_cast<size_t>(menu.selected)]->setChecked(true);
  adjustSize();
}

// Values are never edited in the grid itself (NoEditTriggers); they change only through the
// controls placed over the current cell or through SetCellValue.
WorksheetWindow::WorksheetWindow(const DialogEnv& env, QWidget* parent, const char* gridName,
                                 int columns, const char* helpName)
    : QDialog(parent), env_(env) {
  grid_ = new QTableWidget(0, columns, this);
  grid_->setObjectName(gridName);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
  grid_->verticalHeader()->hide();
  // Tab leaves the grid for the buttons; rows move by Enter, Up and Down.
  grid_->setTabKeyNavigation(false);
  grid_->horizontalHeader()->setSectionsMovable(false);
  grid_->horizontalHeader()->setSectionResizeMode(kValueColumn, QHeaderView::Stretch);
  grid_->horizontalHeader()->setStyleSheet(
      QStringLiteral("QHeaderView::section { background-color: rgb(128,128,128); color: white; "
                     "font-weight: bold; padding-left: 4px; padding-top: 2px; }"));
  grid_->setColumnWidth(kPromptColumn, kPromptWidth);
  for (int c = 2; c < columns; ++c) grid_->setColumnHidden(c, true);

  // The group is a child of the viewport, so it is placed in cell coordinates. Its buttons are
  // watched like the editors so that Enter, Up and Down work from a menu.
  radio_ = new MenuRadioGroup(grid_->viewport());
  radio_->hide();
  radio_->onClick = [this](int entry) { MenuClicked(entry); };
  for (int i = 0; i < static_cast<int>(RadioMenu::kMaxEntries); ++i) WatchEditor(radio_->Button(i));

  bottom_ = new QWidget(this);
  bottom_->setObjectName(QStringLiteral("PanelBottom"));
  auto* buttons = new QHBoxLayout(bottom_);
  ok_ = new QPushButton(QStringLiteral("@311"), bottom_);
  ok_->setObjectName(QStringLiteral("OKBitBtn"));
  // Neither button is default or auto-default, so Enter in the dialog does not press OK and can
  // move between rows through EditorKey.
  ok_->setDefault(false);
  ok_->setAutoDefault(false);
  cancel_ = new QPushButton(QStringLiteral("@312"), bottom_);
  cancel_->setObjectName(QStringLiteral("CancelBitBtn"));
  cancel_->setAutoDefault(false);
  buttons->addStretch(1);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  buttons->addStretch(1);

  help_ = new QLabel(this);
  help_->setObjectName(QLatin1String(helpName));
  help_->setWordWrap(true);
  // Room for two lines of wrapped help text plus a few pixels for the frame.
  help_->setMinimumHeight(help_->fontMetrics().height() * 2 + 6);
  help_->setFrameShape(QFrame::StyledPanel);

  layout_ = new QVBoxLayout(this);
  layout_->addWidget(grid_, 1);
  layout_->addWidget(help_);
  layout_->addWidget(bottom_);

  // The viewport's filter catches resizes, and the grid's filter catches its keys.
  connect(grid_, &QTableWidget::currentCellChanged, this, &WorksheetWindow::CurrentCellChanged);
  grid_->viewport()->installEventFilter(this);
  // The grid's own keys would move its current cell by themselves (and a
  // typed letter would search the prompts): they take the editor's way.
  grid_->installEventFilter(this);
  // Scrolling moves the current cell under a control that stays put, so the control is placed
  // again.
  connect(grid_->verticalScrollBar(), &QScrollBar::valueChanged, this,
          [this] { PlaceCurrentEditor(); });
}

WorksheetWindow::~WorksheetWindow() = default;

// Each picker is made on first use and kept for the window's lifetime, so later runs reuse the
// same dialog.
TAdvEntryForm& WorksheetWindow::EntryForm() {
  if (!entry_) entry_ = std::make_unique<TAdvEntryForm>(env_, this);
  return *entry_;
}

TMultiMnuForm& WorksheetWindow::MultiMenuForm() {
  if (!multiMenu_) multiMenu_ = std::make_unique<TMultiMnuForm>(env_, this);
  return *multiMenu_;
}

TMultiTrmFormMy& WorksheetWindow::MultiTermForm() {
  if (!multiTerm_) multiTerm_ = std::make_unique<TMultiTrmFormMy>(env_, this);
  return *multiTerm_;
}

TUnicodeForm& WorksheetWindow::CharacterMap() {
  if (!charMap_) charMap_ = std::make_unique<TUnicodeForm>(env_, this);
  return *charMap_;
}

int WorksheetWindow::CurrentRow() const {
  return grid_->currentRow();
}

// An empty string when the row has no value item, for example a row outside the grid.
std::string WorksheetWindow::CellValue(int row) const {
  QTableWidgetItem* item = grid_->item(row, kValueColumn);
  return item ? item->text().toStdString() : std::string();
}

// Creates the value item if the row has none. The text is written only when it differs, so an
// unchanged value leaves the item untouched.
void WorksheetWindow::SetCellValue(int row, const QString& text) {
  QTableWidgetItem* item = grid_->item(row, kValueColumn);
  if (!item) {
    item = new QTableWidgetItem();
    grid_->setItem(row, kValueColumn, item);
  }
  if (item->text() != text) item->setText(text);
}

// filling_ keeps CurrentCellChanged and PlaceCurrentEditor quiet while rows are rebuilt. An empty
// list still gives one empty row, so there is always a row to stand on. Prompt items are only
// enabled, so they cannot be selected or edited, and each row's height is reset because a menu may
// have grown it.
void WorksheetWindow::FillGrid(const std::vector<std::pair<std::string, std::string>>& rows) {
  filling_ = true;
  HideEditors();
  grid_->clearContents();
  grid_->setRowCount(std::max<int>(1, static_cast<int>(rows.size())));
  for (int r = 0; r < grid_->rowCount(); ++r) {
    bool has = r < static_cast<int>(rows.size());
    auto* prompt = new QTableWidgetItem(has ? Q(rows[static_cast<size_t>(r)].first) : QString());
    prompt->setFlags(Qt::ItemIsEnabled);
    grid_->setItem(r, kPromptColumn, prompt);
    grid_->setItem(r, kValueColumn,
                   new QTableWidgetItem(has ? Q(rows[static_cast<size_t>(r)].second) : QString()));
    grid_->setRowHeight(r, grid_->verticalHeader()->defaultSectionSize());
  }
  // Clearing the current cell while filling_ is set makes the next call a real change. It then
  // signals row 0 with no previous row after filling_ is off, even when (0, 1) was already
  // current.
  grid_->setCurrentCell(-1, -1);
  filling_ = false;
  grid_->setCurrentCell(0, kValueColumn);
}

// False when the environment has no server.
bool WorksheetWindow::CommandRunning() const {
  return env_.server && env_.server->CommandRunning();
}

// Returns whether the grid really stands on `row` afterwards. It is false for an out-of-range row
// or while a command runs.
bool WorksheetWindow::SelectRow(int row) {
  if (CommandRunning() || row < 0 || row >= grid_->rowCount()) return false;
  grid_->setCurrentCell(row, kValueColumn);
  return grid_->currentRow() == row;
}

void WorksheetWindow::CurrentCellChanged(int row, int column, int previousRow, int) {
  if (filling_) return;
  // While a command runs, the blocked signals keep the restoring move from coming back into this
  // handler.
  if (CommandRunning()) {
    // No moving while the server is busy: back to where it was.
    QSignalBlocker block(grid_);
    grid_->setCurrentCell(previousRow, kValueColumn);
    return;
  }
  if (row < 0) return;
  // A click on a prompt is sent on to the value column. The nested signal then handles the row,
  // with the same row as its previous one.
  if (column != kValueColumn) {
    grid_->setCurrentCell(row, kValueColumn);
    return;
  }
  // The upper bound skips a previous row that a refill has removed.
  if (previousRow >= 0 && previousRow != row && previousRow < grid_->rowCount()) {
    LeavingRow(previousRow);
    // A menu row grew for its buttons; left, it is one line again.
    grid_->setRowHeight(previousRow, grid_->verticalHeader()->defaultSectionSize());
  }
  MarkCurrentPrompt(row);
  // The keyboard waits in the grid while the editors change places: a
  // focused editor that is hidden hands the focus on, and an item view
  // takes that as Tab and moves its current cell once more.
  if (QWidget* focus = QApplication::focusWidget(); focus && grid_->isAncestorOf(focus))
    grid_->setFocus(Qt::OtherFocusReason);
  // Hiding comes before RowEntered and placement, so the subclass starts the new row with no
  // control shown and PlaceCurrentEditor shows only the new row's control.
  HideEditors();
  RowEntered(row);
  PlaceCurrentEditor();
}

void WorksheetWindow::MarkCurrentPrompt(int row) {
  // Every prompt is set, not only the one left: a move that came back
  // through the prompt column names no row left, and would leave its bold.
  for (int r = 0; r < grid_->rowCount(); ++r) {
    QTableWidgetItem* prompt = grid_->item(r, kPromptColumn);
    if (!prompt || prompt->font().bold() == (r == row)) continue;
    QFont font = prompt->font();
    font.setBold(r == row);
    prompt->setFont(font);
  }
}

// Frameless, so it sits flush in the cell. Like every value editor it stays hidden until a row
// places it.
QLineEdit* WorksheetWindow::AddLineEditor(const char* name) {
  auto* editor = new QLineEdit(grid_->viewport());
  editor->setObjectName(QLatin1String(name));
  editor->setFrame(false);
  AddValueEditor(editor);
  return editor;
}

// Registration order matters, because ValueEditor returns the first visible editor in this list.
void WorksheetWindow::AddValueEditor(QWidget* editor) {
  editor->hide();
  WatchEditor(editor);
  valueEditors_.push_back(editor);
}

// Not auto-default, so Enter pressed while it has focus is not turned into a click.
QPushButton* WorksheetWindow::AddEntryButton(const char* name) {
  auto* button = new QPushButton(QStringLiteral("..."), grid_->viewport());
  button->setObjectName(QLatin1String(name));
  button->setAutoDefault(false);
  button->hide();
  // The row's keys work from its button too, which a click leaves focused.
  WatchEditor(button);
  entryButtons_.push_back(button);
  return button;
}

// Example: cell left 240, viewport 600 wide. The area runs from 240 for 360 pixels. With a button
// it shrinks to 336, ending at 575, and the button sits at 576, 24 wide, up to the viewport's edge
// at 599. The area covers the hidden columns too.
QRect WorksheetWindow::PlaceEntryButton(const QRect& cell, QPushButton* button) {
  QRect area(cell.left(), cell.top(), grid_->viewport()->width() - cell.left(), cell.height());
  if (button) {
    area.setWidth(area.width() - kEntryButtonWidth);
    button->setGeometry(area.right() + 1, area.top(), kEntryButtonWidth, area.height());
    button->show();
  }
  return area;
}

// Null when every editor is hidden, as on a menu row.
QWidget* WorksheetWindow::ValueEditor() const {
  for (QWidget* editor : valueEditors_)
    if (editor->isVisible()) return editor;
  return nullptr;
}

QPushButton* WorksheetWindow::EntryButton() const {
  for (QPushButton* button : entryButtons_)
    if (button->isVisible()) return button;
  return nullptr;
}

void WorksheetWindow::HideEditors() {
  radio_->hide();
  for (QWidget* editor : valueEditors_) editor->hide();
  for (QPushButton* button : entryButtons_) button->hide();
}

void WorksheetWindow::PlaceCurrentEditor() {
  int row = CurrentRow();
  if (filling_ || row < 0 || row >= RowCount()) return;
  QTableWidgetItem* item = grid_->item(row, kValueColumn);
  if (!item) return;
  QWidget* viewport = grid_->viewport();
  // A mode-7 row's menu is built from the row's parameter line and its current value.
  if (RowMode(row) == 7) {
    RadioMenu menu = LoadRadioMenu(RowLine(row, block_line::kParameter), CellValue(row));
    radio_->Show(menu);
    // No entry matched: the cell takes the group's choice.
    if (menu.selected >= 0) SetCellValue(row, Q(menu.chosen));
    // showGrid adds one pixel for the grid line when lines are drawn. The row only grows here;
    // CurrentCellChanged brings it back to the default height when it is left.
    int wanted = radio_->sizeHint().height() + grid_->showGrid();
    if (grid_->rowHeight(row) < wanted) grid_->setRowHeight(row, wanted);
    QRect cell = grid_->visualItemRect(item);
    // Clipped to the visible part of the viewport, and to zero for a cell scrolled out of view.
    int width = std::min(cell.width(), viewport->width() - cell.left());
    int height = std::min(wanted, viewport->height() - cell.top());
    radio_->setGeometry(cell.left(), cell.top(), std::max(0, width), std::max(0, height));
    radio_->show();
    radio_->raise();
    // Focus goes to the selected entry's button, or to the first one when nothing is selected.
    int selected = std::max(0, radio_->Menu().selected);
    if (!radio_->Menu().entries.empty()) radio_->Button(selected)->setFocus();
    return;
  }
  PlaceEditor(row, grid_->visualItemRect(item));
}

// Ids outside the menu's entries are ignored. The cell receives the entry's code, not its caption.
void WorksheetWindow::MenuClicked(int entry) {
  int row = CurrentRow();
  const RadioMenu& menu = radio_->Menu();
  if (row < 0 || entry < 0 || entry >= static_cast<int>(menu.entries.size())) return;
  SetCellValue(row, Q(menu.entries[static_cast<size_t>(entry)].code));
}

// Nothing is shown when the environment has no prompts.
void WorksheetWindow::ShowWarning(const std::string& text) {
  if (env_.prompts)
    env_.prompts->ShowMessage(Message(msg::kCaptionWarning), text, PromptIcon::kWarning);
}

int WorksheetWindow::RunDialog(QDialog& dialog) {
  // The runDialog hook replaces the modal exec, so tests can answer the picker.
  int result = runDialog ? runDialog(dialog) : dialog.exec();
  // Back from the picker the keyboard is the current row's again, not the
  // button's that opened it.
  if (QWidget* editor = ValueEditor()) editor->setFocus();
  return result;
}

// Every key is swallowed while a command runs, and so is Ctrl or Alt with a digit. Enter, Return
// and Down stop at the last row, and Up stops at the first. Returning false passes the key on to
// the widget it was meant for.
bool WorksheetWindow::EditorKey(QKeyEvent* event) {
  if (CommandRunning()) return true;
  int key = event->key();
  Qt::KeyboardModifiers mods = event->modifiers();
  int row = CurrentRow();
  if ((mods & (Qt::ControlModifier | Qt::AltModifier)) && key >= Qt::Key_0 && key <= Qt::Key_9)
    return true;
  if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) {
    if (row + 1 < RowCount()) SelectRow(row + 1);
    return true;
  }
  if (key == Qt::Key_Up) {
    if (row > 0) SelectRow(row - 1);
    return true;
  }
  QWidget* editor = ValueEditor();
  bool editorShown = editor && editor->isVisible();
  if (key == Qt::Key_L && (mods & Qt::AltModifier) && editorShown) {
    // Typed, one key at a time, as if the user had.
    QString date = (today ? today() : QDate::currentDate()).toString(QStringLiteral("yyyyMMdd"));
    for (QChar c : date) {
      // Qt::Key_0 plus the digit's value is that digit's key code, so the editor receives eight
      // ordinary digit keys: year, month and day.
      QKeyEvent press(QEvent::KeyPress, Qt::Key_0 + c.digitValue(), Qt::NoModifier, QString(c));
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_0 + c.digitValue(), Qt::NoModifier, QString(c));
      QCoreApplication::sendEvent(editor, &press);
      QCoreApplication::sendEvent(editor, &release);
    }
    return true;
  }
  if (key == Qt::Key_F2 && editorShown) {
    // F2 opens the row's picker, just as a click on its button would.
    if (QPushButton* button = EntryButton(); button && button->isVisible()) button->click();
    return true;
  }
  return false;
}

// A scroll area takes its keys and mouse clicks on its viewport, so the filter is installed there
// as well.
void WorksheetWindow::WatchEditor(QWidget* editor) {
  editor->installEventFilter(this);
  if (auto* area = qobject_cast<QAbstractScrollArea*>(editor))
    area->viewport()->installEventFilter(this);
}

// Keys on the grid go to EditorKey first. Printable text is sent to the current row's visible
// control, while paging, Home, End, Left and Right are swallowed so the grid cannot move its
// current cell by itself.
bool WorksheetWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (EditorKey(key)) return true;
    QWidget* editor = ValueEditor();
    // A menu row has no value editor, so the radio group takes the typed keys.
    if (!editor && RowMode(CurrentRow()) == 7) editor = radio_;
    bool typed = !key->text().isEmpty() && key->text()[0].isPrint();
    bool moves = key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown ||
                 key->key() == Qt::Key_Home || key->key() == Qt::Key_End ||
                 key->key() == Qt::Key_Left || key->key() == Qt::Key_Right;
    if (typed && editor && editor->isVisible()) {
      // Typed into the grid: the value editor of the current row takes it.
      editor->setFocus();
      QCoreApplication::sendEvent(editor, event);
      return true;
    }
    return typed || moves;
  }
  if (watched == grid_->viewport()) {
    // The scroll bar coming or going changes the cells' width.
    if (event->type() == QEvent::Resize) PlaceCurrentEditor();
    return QDialog::eventFilter(watched, event);
  }
  // On editors, radio buttons and entry buttons, a double-click clicks the row's entry button when
  // one is shown and no command runs.
  if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
    if (EditorKey(static_cast<QKeyEvent*>(event))) return true;
  } else if (event->type() == QEvent::MouseButtonDblClick) {
    QPushButton* button = EntryButton();
    if (!CommandRunning() && button && button->isVisible()) {
      button->click();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// The placement is redone after the base class has applied the new size.
void WorksheetWindow::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  PlaceCurrentEditor();
}

// The message text, a colon, then the row's prompt line in quotes.
QString WorksheetWindow::EntryCaption(int row) const {
  return Q(Message(msg::kEntryCaption) + ": \"" + Shown(RowLine(row, block_line::kPrompt)) + "\"");
}

// The dialog gets the row's mode, parameter line, the database and the editor's current text. Only
// an accepted dialog changes anything. Example: result "^Axx^Byy" with rows marked "A", "B", "C"
// gives xx to the first row, yy to the second and leaves the third as it was.
void WorksheetWindow::RunEntryDialog(int row) {
  TAdvEntryForm& form = EntryForm();
  form.setWindowTitle(EntryCaption(row));
  form.SetMode(RowMode(row));
  form.SetModeParameter(RowLine(row, block_line::kParameter));
  form.SetDatabase(database_);
  form.SetCurrentValue(EditorText().toStdString());
  if (RunDialog(form) != QDialog::Accepted) return;
  const std::string& result = form.Result();
  std::vector<std::string> marks;
  for (int r = 0; r < RowCount(); ++r) marks.push_back(RowMark(r));
  EntryDistribution spread = DistributeEntryResult(result, marks);
  for (int r = 0; r < RowCount(); ++r) {
    const std::optional<std::string>& part = spread.rows[static_cast<size_t>(r)];
    if (!part) continue;
    // The row the button was pressed on goes through its editor, which also updates the cell.
    // Other rows are written straight into their cells.
    if (r == row)
      SetEditorText(Q(*part));
    else
      SetCellValue(r, Q(*part));
  }
  // Written last, so a non-empty remaining text overrides the part that row may already have
  // received.
  if (!result.empty() && !spread.remaining.empty()) SetEditorText(Q(spread.remaining));
}

// Always runs in mode 4, whatever the row's own mode. Cancel leaves the value unchanged.
void WorksheetWindow::RunMemoDialog(int row) {
  TAdvEntryForm& form = EntryForm();
  form.setWindowTitle(EntryCaption(row));
  form.SetMode(4);
  form.SetModeParameter(RowLine(row, block_line::kParameter));
  form.SetDatabase(database_);
  form.SetMemoText(EditorText().toStdString());
  if (RunDialog(form) == QDialog::Accepted) SetEditorText(Q(form.MemoText()));
}

// Runs only when an editor is shown, because the map types into that editor.
void WorksheetWindow::RunCharacterMap() {
  QWidget* editor = ValueEditor();
  if (!editor || !editor->isVisible()) return;
  TUnicodeForm& map = CharacterMap();
  map.SetTarget(editor);
  RunDialog(map);
}

}  // namespace korva
