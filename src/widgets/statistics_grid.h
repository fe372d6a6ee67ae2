// The statistics page's definition grid: StatStringGrid with its fixed
// header row and number column, one definition row per data element. The
// numbers are typed with the grid's own cell editor; the element and the
// sort order are chosen from drop-down lists through an overlay that sits
// over the current element or sort cell: the read-only edit StatEdit, which
// takes the keyboard, and the small button StatBitBtn, which opens the list
// (StatListBox for elements, SortListBox for sort orders).
//
// The decisions are in statistics_grid_rules.h; the handlers here read the
// controls, ask them and carry them out. A chosen cell keeps the entry's
// index as its attached value (Qt::UserRole); a cell without one counts as
// index 0.
#pragma once

#include <QStringList>
#include <QWidget>
#include <vector>

#include "batch/statistics.h"
#include "batch/statistics_grid_rules.h"

class QLineEdit;
class QListWidget;
class QTableWidget;
class QToolButton;

namespace korva {

class StatisticsGrid : public QWidget {
  Q_OBJECT

 public:
  explicit StatisticsGrid(QWidget* parent = nullptr);

  // The grid as at start: the header row with "n" and `captions` (the
  // element, the two numbers, the sort order) and definition row 1 with its
  // defaults. The lists get their entries.
  void Reset(const QStringList& captions, const QStringList& elements,
             const QStringList& sortEntries);

  // Definition rows 1 ... last as the run reads them.
  std::vector<StatRow> Rows() const;
  // The attached entry index of a cell, -1 when none was chosen.
  int CellIndex(int row, int column) const;
  QString CellText(int row, int column) const;

  // Room for all five columns as designed, the header and four rows,
  // without horizontal scrolling.
  QSize minimumSizeHint() const override;
  QSize sizeHint() const override;

  // --- handlers ---
  // Places the overlay over the current cell when it is an element or sort
  // cell in view, copies the cell's text into it and focuses it; hides it
  // otherwise.
  void StatStringGridDrawCell();
  void StatBitBtnClick();
  // Both lists. True when the key was handled.
  bool StatListBoxKeyDown(QListWidget* list, int key);
  void StatListBoxMouseDown(QListWidget* list, const QPoint& at);
  // The grid's and StatEdit's keys. True when the key was handled (and so
  // consumed).
  bool StatStringGridKeyDown(bool fromStatEdit, int key);
  // A press at `at` in the grid's viewport. True when it was handled.
  bool StatStringGridMouseDown(const QPoint& at);
  void StatStringGridSelectCell();
  void StatStringGridTopLeftChanged();
  void StatTabSheetResize();

  // --- components ---
  QTableWidget* StatStringGrid = nullptr;
  QLineEdit* StatEdit = nullptr;
  QToolButton* StatBitBtn = nullptr;
  QListWidget* StatListBox = nullptr;
  QListWidget* SortListBox = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void HideOverlayAndLists();
  void AppendRow();
  void FillLastColumn();
  void SetFixedCell(int row, int column, const QString& text);
  void SetCell(int row, int column, const QString& text, bool editable);
  QListWidget* ListOfColumn(int column) const;
  // The cell's rectangle and the grid's client area in this widget's
  // coordinates.
  QRect CellRect(int row, int column) const;
  QRect ClientRect() const;
};

}  // namespace korva
