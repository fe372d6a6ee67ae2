// Controls the picker windows build alike: the bottom panel with OK, the
// sort box and Cancel; a grid with row selection; a read-only cell; the
// code and text columns of a menu; the term grid's side panel with the
// scroll bar and the two auto-repeat buttons.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "dialogs/menu_rules.h"

class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QTableWidget;
class QTableWidgetItem;
class QWidget;

namespace korva {

class TLoopSpeedButtonEx;

inline constexpr int kKeyEditLength = 28;

// CntPanel: OKBitBtn ("@311", default), SelectedBitBtn when asked for,
// KeyLabel ("@15") with KeyEdit (28 characters), CancelBitBtn ("@312").
struct ControlPanel {
  QWidget* panel = nullptr;
  QPushButton* ok = nullptr;
  QPushButton* selected = nullptr;
  QLabel* keyLabel = nullptr;
  QLineEdit* keyEdit = nullptr;
  QPushButton* cancel = nullptr;
};
// The panel made for `dialog` and laid out under `body`, which takes the
// height that is left.
ControlPanel AddControlPanel(QDialog* dialog, QWidget* body, bool withSelected);

// A grid of whole-row selection that the user does not edit, without row
// numbers.
QTableWidget* MakeRowGrid(int rows, int columns, QWidget* parent, const char* name);
QTableWidgetItem* ReadOnlyCell(const QString& text);

// Fills the code and text columns of a menu grid from the rows and makes
// each column as wide as its widest text (title included) and 2 pixels;
// the text column at least as wide as the rest of the grid.
void FillMenuColumns(QTableWidget* grid, const std::vector<MenuRow>& rows, int codeColumn,
                     int textColumn);

// PanelTRMScrollBar: TRMPrevButton, TRMScrollBar and TRMNextButton, one above
// the other, laid out in `page` to the right of the term grid.
struct TermScrollPanel {
  QWidget* panel = nullptr;
  QScrollBar* bar = nullptr;
  TLoopSpeedButtonEx* prev = nullptr;
  TLoopSpeedButtonEx* next = nullptr;
};
TermScrollPanel AddTermScrollPanel(QWidget* page, QTableWidget* grid);

}  // namespace korva
