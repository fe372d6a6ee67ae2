/*
 * Builds the controls that the picker windows share and hands back pointers to them, so each
 * window can connect its own handlers. AddControlPanel stacks a window's body above a row of
 * buttons and the sort box. MakeRowGrid and ReadOnlyCell give grids and cells that the user can
 * select but not edit. FillMenuColumns fills two columns from menu rows and sizes them.
 * AddTermScrollPanel puts a column of button, scroll bar and button beside a term grid. Captions
 * are set as "@N" placeholders, so the window has to be localised after these calls for them to be
 * replaced.
 */
#include "dialogs/dialog_parts.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "widgets/loop_speed_button.h"

namespace korva {

// Every widget is parented to the panel, and the panel is parented to the dialog, so Qt deletes
// them with the dialog and the returned struct only borrows them. The dialog must not have a
// layout yet, because the QVBoxLayout below can only install itself on a dialog that has none.
ControlPanel AddControlPanel(QDialog* dialog, QWidget* body, bool withSelected) {
  ControlPanel p;
  p.panel = new QWidget(dialog);
  p.panel->setObjectName(QStringLiteral("CntPanel"));
  p.ok = new QPushButton(QStringLiteral("@311"), p.panel);
  p.ok->setObjectName(QStringLiteral("OKBitBtn"));
  // As the default button, OK is the one that Enter presses anywhere in the dialog.
  p.ok->setDefault(true);
  // Without withSelected, p.selected stays null and is left out of the row, so callers must test
  // it before use.
  if (withSelected) {
    p.selected = new QPushButton(p.panel);
    p.selected->setObjectName(QStringLiteral("SelectedBitBtn"));
  }
  p.keyLabel = new QLabel(QStringLiteral("@15"), p.panel);
  p.keyLabel->setObjectName(QStringLiteral("KeyLabel"));
  p.keyEdit = new QLineEdit(p.panel);
  p.keyEdit->setObjectName(QStringLiteral("KeyEdit"));
  p.keyEdit->setMaxLength(kKeyEditLength);
  // The buddy link makes the label's mnemonic move focus to the key edit.
  p.keyLabel->setBuddy(p.keyEdit);
  p.cancel = new QPushButton(QStringLiteral("@312"), p.panel);
  p.cancel->setObjectName(QStringLiteral("CancelBitBtn"));
  auto* row = new QHBoxLayout(p.panel);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(p.ok);
  if (p.selected) row->addWidget(p.selected);
  row->addWidget(p.keyLabel);
  // Stretch 1 gives the key edit all of the row's spare width, and the buttons keep their size
  // hints.
  row->addWidget(p.keyEdit, 1);
  row->addWidget(p.cancel);
  auto* layout = new QVBoxLayout(dialog);
  // The body takes all the height left over, and the panel keeps its own height.
  layout->addWidget(body, 1);
  layout->addWidget(p.panel);
  return p;
}

QTableWidget* MakeRowGrid(int rows, int columns, QWidget* parent, const char* name) {
  auto* grid = new QTableWidget(rows, columns, parent);
  grid->setObjectName(QLatin1String(name));
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->verticalHeader()->hide();
  return grid;
}

// Leaving out ItemIsEditable keeps the cell selectable but not editable, even if a grid's edit
// triggers are changed later.
QTableWidgetItem* ReadOnlyCell(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  return item;
}

void FillMenuColumns(QTableWidget* grid, const std::vector<MenuRow>& rows, int codeColumn,
                     int textColumn) {
  // The row count follows the vector exactly. With no rows the grid is emptied, and the widths
  // then come from the column titles alone.
  grid->setRowCount(static_cast<int>(rows.size()));
  QFontMetrics metrics(grid->font());
  auto title = [&](int column) {
    QTableWidgetItem* item = grid->horizontalHeaderItem(column);
    // A column that has no header item counts as 0 pixels wide.
    return item ? metrics.horizontalAdvance(item->text()) : 0;
  };
  int codeWidth = title(codeColumn);
  int textWidth = title(textColumn);
  for (size_t i = 0; i < rows.size(); ++i) {
    QString code = QString::fromStdString(rows[i].code);
    QString text = QString::fromStdString(rows[i].text);
    grid->setItem(static_cast<int>(i), codeColumn, ReadOnlyCell(code));
    grid->setItem(static_cast<int>(i), textColumn, ReadOnlyCell(text));
    codeWidth = std::max(codeWidth, metrics.horizontalAdvance(code));
    textWidth = std::max(textWidth, metrics.horizontalAdvance(text));
  }
  // The style's cell margins come on top of the texts' own width.
  int margins = 2 + 2 * grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 6;
  grid->setColumnWidth(codeColumn, codeWidth + margins);
  // The text column gets whatever width the other columns leave in the viewport. For example, a
  // 400-pixel viewport with a 60-pixel code column leaves 340, so a text needing 200 is still
  // widened to 340.
  int rest = grid->viewport()->width();
  for (int c = 0; c < grid->columnCount(); ++c)
    if (c != textColumn) rest -= grid->columnWidth(c);
  grid->setColumnWidth(textColumn, std::max(textWidth + margins, rest));
}

// The page must not have a layout yet, because the QHBoxLayout made here installs itself on it.
TermScrollPanel AddTermScrollPanel(QWidget* page, QTableWidget* grid) {
  TermScrollPanel p;
  p.panel = new QWidget(page);
  p.panel->setObjectName(QStringLiteral("PanelTRMScrollBar"));
  p.bar = new QScrollBar(Qt::Vertical, p.panel);
  p.bar->setObjectName(QStringLiteral("TRMScrollBar"));
  p.prev = new TLoopSpeedButtonEx(p.panel);
  p.prev->setObjectName(QStringLiteral("TRMPrevButton"));
  p.prev->setArrowType(Qt::UpArrow);
  p.next = new TLoopSpeedButtonEx(p.panel);
  p.next->setObjectName(QStringLiteral("TRMNextButton"));
  p.next->setArrowType(Qt::DownArrow);
  auto* side = new QVBoxLayout(p.panel);
  side->setContentsMargins(0, 0, 0, 0);
  side->addWidget(p.prev);
  side->addWidget(p.bar, 1);
  side->addWidget(p.next);
  auto* row = new QHBoxLayout(page);
  row->addWidget(grid, 1);
  row->addWidget(p.panel);
  return p;
}

}  // namespace korva
