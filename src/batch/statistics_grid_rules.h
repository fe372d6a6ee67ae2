// The decisions of the statistics definition grid, apart from its widgets:
// what a key does, where the overlay and the drop-down lists go, how wide
// the last column must be to fill the grid. Rows and columns count as the
// grid shows them: row 0 and column 0 are the fixed header row and number
// column, definition rows start at 1, column 1 is the data element and
// column 4 the sort order.
#pragma once

#include <QRect>
#include <vector>

namespace korva {

inline constexpr int kStatColumnCount = 5;
inline constexpr int kStatElementColumn = 1;
inline constexpr int kStatFirstNumberColumn = 2;
inline constexpr int kStatSecondNumberColumn = 3;
inline constexpr int kStatSortColumn = 4;
// The grid as designed: column widths and the row height in pixels.
inline constexpr int kStatColumnWidths[kStatColumnCount] = {19, 218, 84, 93, 105};
inline constexpr int kStatRowHeight = 20;
// The small button that opens a cell's list.
inline constexpr int kStatButtonWidth = 20;
inline constexpr int kStatButtonHeight = 25;

// Whether a cell is edited through the overlay and a drop-down list (the
// element and the sort order) rather than by typing.
bool IsListColumn(int column);

enum class StatKey { kUp, kDown, kLeft, kRight, kF2, kOther };

struct StatKeyState {
  bool fromStatEdit = false;  // the key came from the overlay edit, not the grid
  int row = 1;
  int column = 1;
  int rowCount = 2;  // header row included
  bool lastRowElementEmpty = true;
};

struct StatKeyAction {
  enum Kind {
    kIgnore,     // not ours: the control handles the key itself
    kNothing,    // consumed, nothing changes
    kMove,       // the cell (row, column) becomes current
    kAppendRow,  // a row is appended and becomes current at (row, column)
    kOpenList,   // as a click on the small button
  };
  Kind kind = kIgnore;
  int row = 0;
  int column = 0;
  bool focusGrid = false;  // the grid takes the focus after the move
};

// StatStringGridKeyDown as a decision: every key it handles is consumed.
StatKeyAction DecideStatKey(StatKey key, const StatKeyState& state);

struct OverlayPlacement {
  QRect button;  // StatBitBtn: the right end of the cell, cut to the client area
  QRect edit;    // StatEdit: the rest of the cell, cut the same way
};

// Where the overlay goes over `cell`; `client` is the grid's client area in
// the same coordinates.
OverlayPlacement PlaceOverlay(const QRect& cell, const QRect& client,
                              int buttonWidth = kStatButtonWidth);

// Where a drop-down list opens: aligned with the overlay edit, (entries + 1)
// item heights tall cut to the room in `area`, below the cell, or above it
// when there is more room above than below.
QRect PlaceDropDown(const QRect& edit, const QRect& cell, const QRect& area, int entries,
                    int itemHeight);

// The width the last column needs so that every column, each with its grid
// line, fills `clientWidth` exactly; never below `minimum`.
int FillingLastColumnWidth(const std::vector<int>& widths, int gridLineWidth, int clientWidth,
                           int minimum = kStatButtonWidth);

}  // namespace korva
