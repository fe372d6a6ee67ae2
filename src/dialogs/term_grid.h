// TermBrowserView: shows a TermBrowser in a window's term grid and forwards
// the scroll bar, the previous and next buttons and the grid's keys to it.
// The window owns the widgets; the view only fills and moves rows.
#pragma once

#include <QObject>
#include <functional>
#include <string>

#include "dialogs/term_browser.h"

class QScrollBar;
class QTableWidget;
class QAbstractButton;

namespace korva {

class TermBrowserView : public QObject {
  Q_OBJECT

 public:
  struct Columns {
    int mark = -1;  // -1: no mark column
    int count = 0;
    int term = 1;
  };

  // The grid has one row per visible row of the browser (its title is the
  // horizontal header). In fast mode the buttons are shown and the bar is
  // hidden, otherwise the reverse.
  TermBrowserView(TermBrowser& browser, QTableWidget* grid, QScrollBar* bar, QAbstractButton* prev,
                  QAbstractButton* next, Columns columns, QObject* parent = nullptr);

  // Whether a term is marked (the mark column shows "1" for it).
  void SetMarkLookup(std::function<bool(const std::string&)> lookup) {
    marked_ = std::move(lookup);
  }

  void InitBrowser();
  void ShowFromKey(const QString& typed);
  void Step(TermBrowser::Step step, int position = 0);
  // Fills the rows after the browser moved (shifted where it can).
  void ShowRows();
  // The term of a grid row (without the prefix), empty for an empty row.
  std::string RowTermText(int row) const;
  const Columns& GridColumns() const { return columns_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FillRow(int row);
  void ScrollBarAction(int action);
  void SyncBar();

  TermBrowser& browser_;
  QTableWidget* grid_;
  QScrollBar* bar_;
  Columns columns_;
  std::function<bool(const std::string&)> marked_;
};

}  // namespace korva
