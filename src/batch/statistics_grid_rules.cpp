/*
 * Pure decisions for the statistics grid: each function takes the grid's state or geometry as
 * plain values and returns an action or a rectangle for the widget code to apply.
 */
#include "batch/statistics_grid_rules.h"

#include <algorithm>

namespace korva {

bool IsListColumn(int column) {
  return column == kStatElementColumn || column == kStatSortColumn;
}

StatKeyAction DecideStatKey(StatKey key, const StatKeyState& state) {
  StatKeyAction action;
  action.row = state.row;
  action.column = state.column;
  int lastRow = state.rowCount - 1;
  switch (key) {
    case StatKey::kUp:
      // Row 1 is the first definition row, so Up there is consumed without moving into the header
      // row.
      action.kind = state.row > 1 ? StatKeyAction::kMove : StatKeyAction::kNothing;
      if (state.row > 1) --action.row;
      break;
    case StatKey::kDown:
      if (state.row < lastRow) {
        action.kind = StatKeyAction::kMove;
        ++action.row;
      } else if (!state.lastRowElementEmpty) {
        // A new row only under a row that says what to count.
        action.kind = StatKeyAction::kAppendRow;
        // The new row's index is the old row count: with rowCount 3 (rows 0..2) it is row 3, in
        // the same column.
        action.row = state.rowCount;
      } else {
        action.kind = StatKeyAction::kNothing;
      }
      break;
    case StatKey::kLeft:
    case StatKey::kRight:
      // From the grid itself the arrows are the grid's own navigation.
      if (!state.fromStatEdit) break;
      action.kind = StatKeyAction::kMove;
      // Clamped to columns 1..4, so Left never reaches the fixed number column.
      action.column = key == StatKey::kLeft ? std::max(kStatElementColumn, state.column - 1)
                                            : std::min(kStatColumnCount - 1, state.column + 1);
      action.focusGrid = true;
      break;
    case StatKey::kF2:
      if (state.fromStatEdit) action.kind = StatKeyAction::kOpenList;
      break;
    case StatKey::kOther:
      break;
  }
  return action;
}

OverlayPlacement PlaceOverlay(const QRect& cell, const QRect& client, int buttonWidth) {
  OverlayPlacement placement;
  // The button takes the cell's rightmost buttonWidth pixels (right() is inclusive, hence the +1),
  // and the edit never has a negative width.
  QRect button(cell.right() - buttonWidth + 1, cell.top(), buttonWidth, cell.height());
  QRect edit(cell.left(), cell.top(), std::max(0, cell.width() - buttonWidth), cell.height());
  placement.button = button & client;
  placement.edit = edit & client;
  return placement;
}

QRect PlaceDropDown(const QRect& edit, const QRect& cell, const QRect& area, int entries,
                    int itemHeight) {
  int wanted = (std::max(entries, 0) + 1) * itemHeight;
  int roomBelow = std::max(0, area.bottom() - cell.bottom());
  int roomAbove = std::max(0, cell.top() - area.top());
  // On a tie the list opens below.
  if (roomAbove > roomBelow) {
    int height = std::min(wanted, roomAbove);
    return QRect(edit.left(), cell.top() - height, edit.width(), height);
  }
  return QRect(edit.left(), cell.bottom() + 1, edit.width(), std::min(wanted, roomBelow));
}

int FillingLastColumnWidth(const std::vector<int>& widths, int gridLineWidth, int clientWidth,
                           int minimum) {
  if (widths.empty()) return minimum;
  int others = 0;
  for (size_t i = 0; i + 1 < widths.size(); ++i) others += widths[i] + gridLineWidth;
  return std::max(minimum, clientWidth - others - gridLineWidth);
}

}  // namespace korva
