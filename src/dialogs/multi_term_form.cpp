/*
 * A multi-term dictionary picker built on the marking frame. The constructor owns a TermBrowser,
 * lays out a fixed fifteen-row grid beside a scroll panel, and hands both to a TermBrowserView,
 * which fills rows and marks as the browser moves. On each show, FormShow points the browser at
 * the database and prefix from the mode parameter, then positions it by the start of the current
 * value. A marked key is always the term text, while its value may be a line formatted by the
 * server.
 */
#include "dialogs/multi_term_form.h"

#include <QHeaderView>
#include <QLayout>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableWidget>

#include "batch/message_numbers.h"
#include "dialogs/dialog_parts.h"
#include "dialogs/dialog_server.h"
#include "dialogs/marked_list_form.h"
#include "dialogs/term_grid.h"
#include "widgets/loop_speed_button.h"

namespace korva {

namespace {

// The first characters of a UTF-8 text, at most `characters` of them.
std::string KeyStart(const std::string& value, int characters) {
  return QString::fromStdString(value).left(characters).toStdString();
}

}  // namespace

TMultiTrmFormMy::TMultiTrmFormMy(const DialogEnv& env, QWidget* parent)
    : MarkingPicker(env, parent) {
  setObjectName(QStringLiteral("TMultiTrmFormMy"));
  browser_ = std::make_unique<TermBrowser>(ServerOrNone(env_.server), kVisibleRows,
                                           env_.dictionPortion, env_.dictionFast);
  auto* termPanel = new QWidget(this);
  termPanel->setObjectName(QStringLiteral("TermPanel"));
  QTableWidget* grid = MakeRowGrid(kVisibleRows, 4, termPanel, "TRMStringGrid");
  grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid->setHorizontalHeaderItem(
      kCountColumn, new QTableWidgetItem(QString::fromStdString(env_.Message(msg::kCountTitle))));
  grid->setHorizontalHeaderItem(
      kTermColumn, new QTableWidgetItem(QString::fromStdString(env_.Message(msg::kTermTitle))));
  grid->setHorizontalHeaderItem(3, new QTableWidgetItem(QString()));
  // The count column gets a fixed width, and the term column stretches to take the rest.
  grid->setColumnWidth(kCountColumn, 70);
  grid->horizontalHeader()->setSectionResizeMode(kTermColumn, QHeaderView::Stretch);
  // The fourth column is not used.
  grid->setColumnHidden(3, true);

  TermScrollPanel side = AddTermScrollPanel(termPanel, grid);
  // Zero margins keep the grid and scroll panel flush inside the frame.
  termPanel->layout()->setContentsMargins(0, 0, 0, 0);
  bar_ = side.bar;
  prev_ = side.prev;
  next_ = side.next;
  BuildFrame(grid, termPanel);

  // These column numbers tell the view where it writes the mark, the count and the term of each
  // row.
  TermBrowserView::Columns columns{kMarkColumn, kCountColumn, kTermColumn};
  view_ = new TermBrowserView(*browser_, grid_, bar_, prev_, next_, columns, this);
  // Rows filled anew after a move show the marks of the terms marked before.
  view_->SetMarkLookup([this](const std::string& term) { return marked_.Contains(term); });
  AttachSelectForm(new TMultiTRMSelectForm(env_, marked_, this));

  env_.Localize(this);
  UpdateSelectedCaption();
  resize(560, 480);
}

TMultiTRMSelectForm& TMultiTrmFormMy::SelectForm() {
  return static_cast<TMultiTRMSelectForm&>(*selectForm_);
}

TMultiTrmFormMy::~TMultiTrmFormMy() = default;

void TMultiTrmFormMy::SetModeParameter(std::string_view parameter) {
  parameter_ = ParseTermParameter(parameter);
}

void TMultiTrmFormMy::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TMultiTrmFormMy::FormShow() {
  // An empty database in the mode parameter falls back to the database the caller set.
  browser_->SetDatabase(parameter_.database.empty() ? db_ : parameter_.database);
  browser_->SetPrefix(parameter_.prefix);
  view_->InitBrowser();
  UpdateSelectedCaption();
  QString start = QString::fromStdString(KeyStart(current_, kKeyEditLength));
  // setText emits no change signal when the text is unchanged, so in that case KeyEditChange is
  // called directly to position the browser.
  if (start != KeyEdit()->text()) {
    KeyEdit()->setText(start);
  } else {
    KeyEditChange();
  }
  if (grid_->currentRow() < 0) grid_->setCurrentCell(0, kTermColumn);
}

void TMultiTrmFormMy::KeyEditChange() {
  view_->ShowFromKey(KeyEdit()->text());
}

void TMultiTrmFormMy::ToggleRow(int row) {
  std::string term = view_->RowTermText(row);
  // Rows the browser has no term for are ignored, such as empty rows past the end of the
  // dictionary.
  if (browser_->RowTerm(row) == nullptr) return;
  grid_->setCurrentCell(row, kTermColumn);
  std::string value = term;
  std::string formatted;
  // The formatted line is fetched only when marking, and only with a format set. If the fetch
  // fails, the term itself becomes the value.
  if (!marked_.Contains(term) && !parameter_.format.empty() &&
      FetchFormattedTerm(ServerOrNone(env_.server), browser_->Database(), browser_->Prefix(), term,
                         parameter_.format, formatted))
    value = formatted;
  ShowMark(row, marked_.Toggle(term, value));
  UpdateSelectedCaption();
}

void TMultiTrmFormMy::MarksDeleted(const std::vector<std::string>&) {
  // The visible rows are re-read from the marked values instead of looking up each deleted term,
  // since only these fifteen rows have mark cells.
  for (int r = 0; r < kVisibleRows; ++r)
    if (const Term* term = browser_->RowTerm(r)) ShowMark(r, marked_.Contains(term->text));
}

void TMultiTrmFormMy::OKBitBtnClick() {
  // Unlike the menu picker, OK accepts even with nothing marked, and the answer is then empty.
  CombineMarked();
  accept();
}

}  // namespace korva
