/*
 * Builds the statistics definition grid: a QTableWidget whose row 0 and column 0 are frame cells,
 * with a read-only edit, an arrow button and two hidden drop-down lists that float over it as
 * children of this widget. Key and mouse presses on the grid, its viewport, StatEdit and the lists
 * reach eventFilter, which routes them to the handlers. The handlers collect the current row,
 * column and row count, pass them to DecideStatKey, PlaceOverlay, PlaceDropDown or
 * FillingLastColumnWidth, and carry out the result. Changing the cell, scrolling or resizing first
 * hides the overlay and lists; StatStringGridDrawCell then shows the overlay again over an element
 * or sort cell.
 */
#include "widgets/statistics_grid.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace korva {
namespace {

// Only the arrows and F2 are told apart for the rules; any other key, Return and Tab included,
// arrives as kOther.
StatKey KeyOf(int key) {
  switch (key) {
    case Qt::Key_Up:
      return StatKey::kUp;
    case Qt::Key_Down:
      return StatKey::kDown;
    case Qt::Key_Left:
      return StatKey::kLeft;
    case Qt::Key_Right:
      return StatKey::kRight;
    case Qt::Key_F2:
      return StatKey::kF2;
    default:
      return StatKey::kOther;
  }
}

// The lists are plain children, not popups, so their geometry is set in this widget's coordinates
// and they are shown only by StatBitBtnClick.
QListWidget* DropDownList(QWidget* parent, const char* name) {
  auto* list = new QListWidget(parent);
  list->setObjectName(name);
  list->hide();
  return list;
}

}  // namespace

StatisticsGrid::StatisticsGrid(QWidget* parent) : QWidget(parent) {
  setObjectName("StatisticsGrid");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  StatStringGrid = new QTableWidget(this);
  StatStringGrid->setObjectName("StatStringGrid");
  StatStringGrid->horizontalHeader()->hide();
  StatStringGrid->horizontalHeader()->setMinimumSectionSize(1);
  StatStringGrid->verticalHeader()->hide();
  StatStringGrid->verticalHeader()->setDefaultSectionSize(kStatRowHeight);
  StatStringGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  StatStringGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  // Any key opens the cell editor, which is how the numbers are typed; element and sort cells lack
  // ItemIsEditable, so they never open it.
  StatStringGrid->setEditTriggers(QAbstractItemView::DoubleClicked |
                                  QAbstractItemView::EditKeyPressed |
                                  QAbstractItemView::AnyKeyPressed);
  StatStringGrid->setTabKeyNavigation(true);
  // The last column is stretched by FillLastColumn instead of scrolling sideways.
  StatStringGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Key presses arrive at the table itself, mouse presses at its viewport, so both are watched.
  StatStringGrid->installEventFilter(this);
  StatStringGrid->viewport()->installEventFilter(this);
  layout->addWidget(StatStringGrid);

  StatEdit = new QLineEdit(this);
  StatEdit->setObjectName("StatEdit");
  // The edit only shows the cell's text and takes the keyboard; the text changes only through a
  // list choice.
  StatEdit->setReadOnly(true);
  StatEdit->setFrame(false);
  StatEdit->setStyleSheet("QLineEdit { background: purple; color: white; border: none; }");
  QFont arial = StatEdit->font();
  arial.setFamily("Arial");
  StatEdit->setFont(arial);
  StatEdit->installEventFilter(this);
  StatEdit->hide();

  StatBitBtn = new QToolButton(this);
  StatBitBtn->setObjectName("StatBitBtn");
  StatBitBtn->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
  // Without focus the button leaves the keyboard with StatEdit when clicked.
  StatBitBtn->setFocusPolicy(Qt::NoFocus);
  StatBitBtn->resize(kStatButtonWidth, kStatButtonHeight);
  StatBitBtn->hide();

  StatListBox = DropDownList(this, "StatListBox");
  SortListBox = DropDownList(this, "SortListBox");
  for (QListWidget* list : {StatListBox, SortListBox}) {
    list->installEventFilter(this);
    list->viewport()->installEventFilter(this);
  }

  connect(StatBitBtn, &QToolButton::clicked, this, &StatisticsGrid::StatBitBtnClick);
  // Scrolling to the item emits valueChanged, which hides the overlay again, so the overlay is
  // drawn last.
  connect(StatStringGrid, &QTableWidget::currentCellChanged, this, [this] {
    StatStringGridSelectCell();
    if (QTableWidgetItem* current = StatStringGrid->currentItem())
      StatStringGrid->scrollToItem(current);
    StatStringGridDrawCell();
  });
  // Scrolling moves the cell from under the overlay, so the overlay is hidden rather than moved.
  for (QScrollBar* bar :
       {StatStringGrid->verticalScrollBar(), StatStringGrid->horizontalScrollBar()})
    connect(bar, &QScrollBar::valueChanged, this, &StatisticsGrid::StatStringGridTopLeftChanged);
}

void StatisticsGrid::Reset(const QStringList& captions, const QStringList& elements,
                           const QStringList& sortEntries) {
  // Hidden first so no list or overlay stays open over rows that are about to go.
  HideOverlayAndLists();
  StatListBox->clear();
  StatListBox->addItems(elements);
  SortListBox->clear();
  SortListBox->addItems(sortEntries);

  // The blocker lasts until Reset returns, so even the setCurrentCell below emits no
  // currentCellChanged and Reset draws no overlay.
  QSignalBlocker quiet(StatStringGrid);
  // clear removes the items but keeps the counts; setRowCount(1) then drops the old definition
  // rows.
  StatStringGrid->clear();
  StatStringGrid->setColumnCount(kStatColumnCount);
  StatStringGrid->setRowCount(1);
  for (int c = 0; c < kStatColumnCount; ++c)
    StatStringGrid->setColumnWidth(c, kStatColumnWidths[c]);
  SetFixedCell(0, 0, "n");
  // Missing captions come back from value() as empty strings.
  for (int c = 1; c < kStatColumnCount; ++c) SetFixedCell(0, c, captions.value(c - 1));
  AppendRow();
  StatStringGrid->setCurrentCell(1, kStatElementColumn);
  FillLastColumn();
}

void StatisticsGrid::SetFixedCell(int row, int column, const QString& text) {
  auto* item = new QTableWidgetItem(text);
  // Neither chosen nor edited; drawn as the grid's frame.
  item->setFlags(Qt::NoItemFlags);
  item->setBackground(palette().button());
  item->setForeground(palette().buttonText());
  StatStringGrid->setItem(row, column, item);
}

void StatisticsGrid::SetCell(int row, int column, const QString& text, bool editable) {
  auto* item = new QTableWidgetItem(text);
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (editable) flags |= Qt::ItemIsEditable;
  item->setFlags(flags);
  StatStringGrid->setItem(row, column, item);
}

void StatisticsGrid::AppendRow() {
  int row = StatStringGrid->rowCount();
  StatStringGrid->insertRow(row);
  StatStringGrid->setRowHeight(row, kStatRowHeight);
  // The number column shows the row's own index, so row 1 reads "1".
  SetFixedCell(row, 0, QString::number(row));
  // An empty element on the last row is what StatStringGridKeyDown passes to the rules as
  // lastRowElementEmpty.
  SetCell(row, kStatElementColumn, "", false);
  SetCell(row, kStatFirstNumberColumn, QString::number(kStatDefaultFirstNumber), true);
  SetCell(row, kStatSecondNumberColumn, QString::number(kStatDefaultSecondNumber), true);
  // The first sort entry's text without an attached index: read as index 0.
  SetCell(row, kStatSortColumn, SortListBox->count() ? SortListBox->item(0)->text() : QString(),
          false);
}

// Stretches or shrinks the last column so that the columns fill the viewport width exactly.
void StatisticsGrid::FillLastColumn() {
  std::vector<int> widths;
  for (int c = 0; c < StatStringGrid->columnCount(); ++c)
    widths.push_back(StatStringGrid->columnWidth(c));
  int client = StatStringGrid->viewport()->width();
  int total = 0;
  for (int w : widths) total += w;
  // Qt draws each grid line inside its section, so no line width is added.
  if (!widths.empty() && client > 0 && total != client)
    StatStringGrid->setColumnWidth(static_cast<int>(widths.size()) - 1,
                                   FillingLastColumnWidth(widths, 0, client));
}

// Row 0 is the header and is skipped.
std::vector<StatRow> StatisticsGrid::Rows() const {
  std::vector<StatRow> rows;
  for (int r = 1; r < StatStringGrid->rowCount(); ++r) {
    StatRow row;
    row.element = CellText(r, kStatElementColumn).toStdString();
    row.first = CellText(r, kStatFirstNumberColumn).toStdString();
    row.second = CellText(r, kStatSecondNumberColumn).toStdString();
    // A sort cell never chosen has no index (-1) and counts as 0, giving for example
    // "101,10,1000,0".
    row.sortIndex = std::max(0, CellIndex(r, kStatSortColumn));
    rows.push_back(row);
  }
  return rows;
}

int StatisticsGrid::CellIndex(int row, int column) const {
  QTableWidgetItem* item = StatStringGrid->item(row, column);
  QVariant index = item ? item->data(Qt::UserRole) : QVariant();
  // Both a missing item and an item without a UserRole value give -1.
  return index.isValid() ? index.toInt() : -1;
}

QString StatisticsGrid::CellText(int row, int column) const {
  QTableWidgetItem* item = StatStringGrid->item(row, column);
  return item ? item->text() : QString();
}

QSize StatisticsGrid::minimumSizeHint() const {
  int frame = 2 * StatStringGrid->frameWidth();
  // The vertical scroll bar comes with more rows than fit: its room is kept.
  int width = frame + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, StatStringGrid);
  for (int column : kStatColumnWidths) width += column;
  return {width, frame + 5 * kStatRowHeight};
}

QSize StatisticsGrid::sizeHint() const {
  QSize minimum = minimumSizeHint();
  // Three rows more than the minimum.
  return {minimum.width(), minimum.height() + 3 * kStatRowHeight};
}

QListWidget* StatisticsGrid::ListOfColumn(int column) const {
  if (column == kStatElementColumn) return StatListBox;
  if (column == kStatSortColumn) return SortListBox;
  return nullptr;
}

QRect StatisticsGrid::CellRect(int row, int column) const {
  QTableWidgetItem* item = StatStringGrid->item(row, column);
  if (item == nullptr) return {};
  QRect cell = StatStringGrid->visualItemRect(item);
  // visualItemRect is in viewport coordinates; shifting by the viewport's offset lets the overlay
  // children use it. No item gives an empty rect.
  return cell.translated(StatStringGrid->viewport()->mapTo(this, QPoint(0, 0)));
}

QRect StatisticsGrid::ClientRect() const {
  QWidget* viewport = StatStringGrid->viewport();
  return QRect(viewport->mapTo(this, QPoint(0, 0)), viewport->size());
}

void StatisticsGrid::HideOverlayAndLists() {
  // Read before hiding, because hiding a focused widget moves the focus away.
  bool hadFocus = StatEdit->hasFocus() || StatListBox->hasFocus() || SortListBox->hasFocus();
  for (QWidget* w : std::initializer_list<QWidget*>{StatEdit, StatBitBtn, StatListBox, SortListBox})
    w->hide();
  // The keyboard stays with the grid rather than wandering to the next
  // control of the window.
  if (hadFocus) StatStringGrid->setFocus();
}

void StatisticsGrid::StatStringGridDrawCell() {
  // Hidden first, so every early return leaves no overlay.
  StatEdit->hide();
  StatBitBtn->hide();
  int row = StatStringGrid->currentRow();
  int column = StatStringGrid->currentColumn();
  // Geometry is meaningless before the widget is shown; the header row and number cells get no
  // overlay.
  if (!isVisible() || row < 1 || !IsListColumn(column)) return;
  QRect cell = CellRect(row, column);
  QRect client = ClientRect();
  // A cell scrolled out of view gets no overlay.
  if (!cell.intersects(client)) return;
  OverlayPlacement placement = PlaceOverlay(cell, client);
  StatBitBtn->setGeometry(placement.button);
  StatEdit->setGeometry(placement.edit);
  StatBitBtn->show();
  StatEdit->show();
  StatBitBtn->raise();
  StatEdit->raise();
  StatEdit->setText(CellText(row, column));
  StatEdit->setFocus();
}

// Toggles the list of the current column: a second click closes it and gives the keyboard back to
// StatEdit.
void StatisticsGrid::StatBitBtnClick() {
  int row = StatStringGrid->currentRow();
  QListWidget* list = ListOfColumn(StatStringGrid->currentColumn());
  if (list == nullptr || row < 1) return;
  if (list->isVisible()) {
    list->hide();
    StatEdit->setFocus();
    return;
  }
  // An empty list has no row hint, so the font height stands in for the entry height.
  int itemHeight = list->count() > 0 ? list->sizeHintForRow(0) : list->fontMetrics().height();
  QRect cell = CellRect(row, StatStringGrid->currentColumn());
  list->setGeometry(PlaceDropDown(StatEdit->geometry(), cell, rect(), list->count(), itemHeight));
  // The list opens at the cell's own choice.
  int index = CellIndex(row, StatStringGrid->currentColumn());
  // A stored index of -1 or one beyond the list opens the list at entry 0.
  list->setCurrentRow(index >= 0 && index < list->count() ? index : 0);
  list->show();
  list->raise();
  list->setFocus();
}

bool StatisticsGrid::StatListBoxKeyDown(QListWidget* list, int key) {
  // Escape closes the list without touching the cell.
  if (key == Qt::Key_Escape) {
    list->hide();
    StatEdit->setFocus();
    return true;
  }
  // Other keys return false so the list itself moves its current row with the arrows.
  if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space) return false;
  int chosen = list->currentRow();
  QTableWidgetItem* cell = StatStringGrid->currentItem();
  // With no chosen entry or no current cell the key is still consumed, and nothing changes.
  if (chosen < 0 || cell == nullptr) return true;
  QString text = list->item(chosen)->text();
  StatEdit->setText(text);
  cell->setText(text);
  // The index goes beside the text; choosing the second sort entry makes CellIndex return 1 and
  // Rows report 1.
  cell->setData(Qt::UserRole, chosen);
  list->hide();
  StatEdit->setFocus();
  return true;
}

// The press moves the list to the entry under the pointer, then takes it as Return; a press
// outside any entry takes the current row.
void StatisticsGrid::StatListBoxMouseDown(QListWidget* list, const QPoint& at) {
  if (QListWidgetItem* item = list->itemAt(at)) list->setCurrentItem(item);
  StatListBoxKeyDown(list, Qt::Key_Return);
}

bool StatisticsGrid::StatStringGridKeyDown(bool fromStatEdit, int key) {
  StatKeyState state;
  state.fromStatEdit = fromStatEdit;
  state.row = StatStringGrid->currentRow();
  state.column = StatStringGrid->currentColumn();
  state.rowCount = StatStringGrid->rowCount();
  state.lastRowElementEmpty = CellText(state.rowCount - 1, kStatElementColumn).isEmpty();
  StatKeyAction action = DecideStatKey(KeyOf(key), state);
  // kIgnore returns false so the event goes on to the grid's own handling (cell editor,
  // navigation); kNothing consumes the key without moving.
  switch (action.kind) {
    case StatKeyAction::kIgnore:
      return false;
    case StatKeyAction::kNothing:
      return true;
    case StatKeyAction::kOpenList:
      StatBitBtnClick();
      return true;
    case StatKeyAction::kAppendRow:
      AppendRow();
      FillLastColumn();
      break;
    case StatKeyAction::kMove:
      break;
  }
  if (action.focusGrid) StatStringGrid->setFocus();
  // The target may be the row just appended.
  StatStringGrid->setCurrentCell(action.row, action.column);
  // Staying on the same cell changes nothing, yet the cell is drawn again
  // with the focus and gets its overlay back.
  if (action.row == state.row && action.column == state.column) StatStringGridDrawCell();
  return true;
}

bool StatisticsGrid::StatStringGridMouseDown(const QPoint& at) {
  QModelIndex index = StatStringGrid->indexAt(at);
  if (!index.isValid()) return false;
  int last = StatStringGrid->rowCount() - 1;
  bool handled = false;
  // A press on the last row's number cell acts as Down from that row, in the current column but at
  // least the element column; with rows 0–2 this appends row 3.
  if (index.column() == 0 && index.row() == last && last >= 1) {
    int column = std::max(kStatElementColumn, StatStringGrid->currentColumn());
    StatStringGrid->setCurrentCell(last, column);
    StatStringGridKeyDown(false, Qt::Key_Down);
    handled = true;
  }
  // The header row and the number column are not cells to choose.
  handled = handled || index.row() == 0 || index.column() == 0;
  // The press took the focus to the grid; the current cell, drawn again,
  // gives it back to its overlay.
  if (handled) StatStringGridDrawCell();
  return handled;
}

void StatisticsGrid::StatStringGridSelectCell() {
  HideOverlayAndLists();
}

void StatisticsGrid::StatStringGridTopLeftChanged() {
  HideOverlayAndLists();
}

// The cells move with a resize, so the overlay is hidden, the last column refitted and the overlay
// drawn at its new place.
void StatisticsGrid::StatTabSheetResize() {
  HideOverlayAndLists();
  FillLastColumn();
  StatStringGridDrawCell();
}

void StatisticsGrid::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  StatTabSheetResize();
}

bool StatisticsGrid::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    int key = static_cast<QKeyEvent*>(event)->key();
    // Keys from StatEdit are flagged so the rules can tell them from keys in the grid; true
    // consumes the key.
    if (watched == StatEdit) return StatStringGridKeyDown(true, key);
    if (watched == StatStringGrid) return StatStringGridKeyDown(false, key);
    if (watched == StatListBox || watched == SortListBox)
      return StatListBoxKeyDown(static_cast<QListWidget*>(watched), key);
  }
  if (event->type() == QEvent::Resize && watched == StatStringGrid->viewport()) {
    // Rows that bring or take away the scroll bar change the client width.
    FillLastColumn();
  }
  if (event->type() == QEvent::MouseButtonPress) {
    // The position is in the watched viewport's coordinates, which indexAt and itemAt expect.
    QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
    if (watched == StatStringGrid->viewport()) return StatStringGridMouseDown(at);
    for (QListWidget* list : {StatListBox, SortListBox}) {
      if (watched == list->viewport()) {
        StatListBoxMouseDown(list, at);
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace korva
