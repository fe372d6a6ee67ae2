/*
 * A dialog for picking characters from a Windows code page table. The grid's cells hold the
 * characters for bytes 32–255 of one page, taken from CodePageCells. The page comes either from
 * the language list or, with the keyboard box checked, from a timer that polls the keyboard locale
 * through keyboard_. Pressing a cell shows a zoomed copy that follows the mouse until release. The
 * copy button or a double click adds the cell's character to the buffer, and OK types the buffer
 * into target_ according to its widget type. done clears target_, stops the timer and hides the
 * zoom.
 */
#include "dialogs/unicode_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputMethod>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/text.h"

namespace korva {

// Index byte − 32 holds the character of that byte, so byte 192 is at index 160; the page is
// looked up by a name such as "windows-1251".
std::array<char32_t, 224> CodePageCells(int codePage) {
  CodePage page("windows-" + std::to_string(codePage));
  std::array<char32_t, 224> cells{};
  // Each byte of the range is converted alone through the page's ToUnicode.
  for (int byte = 32; byte < 256; ++byte)
    cells[static_cast<size_t>(byte - 32)] = page.ToUnicode(static_cast<unsigned char>(byte));
  return cells;
}

// 0 means no page in this list fits; RedrawFromList and KeyboardTimerTimer draw nothing for 0.
int KeyboardCodePage(const QLocale& locale) {
  switch (locale.language()) {
    case QLocale::Russian:
    case QLocale::Ukrainian:
    case QLocale::Belarusian:
    case QLocale::Bulgarian:
    case QLocale::Macedonian:
    case QLocale::Kazakh:
    case QLocale::Kyrgyz:
    case QLocale::Mongolian:
    case QLocale::Tatar:
      return 1251;
    case QLocale::Serbian:
      // Serbian in Latin script gets 1250; any other script gets 1251.
      return locale.script() == QLocale::LatinScript ? 1250 : 1251;
    case QLocale::Polish:
    case QLocale::Czech:
    case QLocale::Slovak:
    case QLocale::Hungarian:
    case QLocale::Slovenian:
    case QLocale::Croatian:
    case QLocale::Romanian:
    case QLocale::Albanian:
    case QLocale::Bosnian:
      return 1250;
    case QLocale::Lithuanian:
    case QLocale::Latvian:
    case QLocale::Estonian:
      return 1257;
    case QLocale::Greek:
      return 1253;
    case QLocale::Hebrew:
      return 1255;
    case QLocale::Arabic:
    case QLocale::Persian:
    case QLocale::Urdu:
      return 1256;
    case QLocale::Turkish:
    case QLocale::Azerbaijani:
      return 1254;
    case QLocale::Vietnamese:
      return 1258;
    case QLocale::Thai:
      return 874;
    case QLocale::English:
    case QLocale::German:
    case QLocale::French:
    case QLocale::Spanish:
    case QLocale::Italian:
    case QLocale::Portuguese:
    case QLocale::Dutch:
    case QLocale::Danish:
    case QLocale::Swedish:
    case QLocale::NorwegianBokmal:
    case QLocale::NorwegianNynorsk:
    case QLocale::Finnish:
    case QLocale::Icelandic:
    case QLocale::Catalan:
    case QLocale::Basque:
    case QLocale::Galician:
    case QLocale::Irish:
    case QLocale::Afrikaans:
    case QLocale::Indonesian:
    case QLocale::Malay:
    case QLocale::Swahili:
      return 1252;
    default:
      return 0;
  }
}

// Same order as the names in the constructor: item i of the list carries CodePages()[i] as its
// data.
const std::array<int, 7>& TUnicodeForm::CodePages() {
  static const std::array<int, 7> pages = {1251, 1252, 1250, 1257, 1253, 1255, 1256};
  return pages;
}

TUnicodeForm::TUnicodeForm(const DialogEnv& env, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TUnicodeForm"));
  setWindowTitle(QStringLiteral("@866"));
  // Polled by KeyBoardCheckBoxClick and the timer for the current keyboard locale.
  keyboard_ = [] { return QGuiApplication::inputMethod()->locale(); };

  auto* bufferLabel = new QLabel(tr("Буфер ввода"), this);
  bufferLabel->setObjectName(QStringLiteral("BufLabel"));
  buffer_ = new QLineEdit(this);
  buffer_->setObjectName(QStringLiteral("BufEdit"));
  bufferLabel->setBuddy(buffer_);
  copyCharButton_ = new QToolButton(this);
  copyCharButton_->setObjectName(QStringLiteral("CopyCharButton"));
  copyCharButton_->setArrowType(Qt::UpArrow);
  languages_ = new QComboBox(this);
  languages_->setObjectName(QStringLiteral("LanguageComboBox"));
  const char* names[] = {
      QT_TR_NOOP("Русский"),       QT_TR_NOOP("Западная Европа"), QT_TR_NOOP("Центральная Европа"),
      QT_TR_NOOP("Прибалтийские"), QT_TR_NOOP("Греческий"),       QT_TR_NOOP("Иврит"),
      QT_TR_NOOP("Арабский")};
  // names and CodePages() both have seven entries, paired by index.
  for (size_t i = 0; i < CodePages().size(); ++i) languages_->addItem(tr(names[i]), CodePages()[i]);
  // No page selected at first, so SelectedCodePage gives 0 until one is chosen.
  languages_->setCurrentIndex(-1);
  keyboardBox_ = new QCheckBox(tr("По клавиатуре"), this);
  keyboardBox_->setObjectName(QStringLiteral("KeyBoardCheckBox"));

  grid_ = new QTableWidget(kRows, kColumns, this);
  grid_->setObjectName(QStringLiteral("UnicodeStringGrid"));
  grid_->horizontalHeader()->hide();
  grid_->verticalHeader()->hide();
  grid_->horizontalHeader()->setMinimumSectionSize(kCellSize);
  grid_->verticalHeader()->setMinimumSectionSize(kCellSize);
  grid_->horizontalHeader()->setDefaultSectionSize(kCellSize);
  grid_->verticalHeader()->setDefaultSectionSize(kCellSize);
  grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Sized to show every cell exactly, since both scroll bars are off.
  grid_->setFixedSize(kColumns * kCellSize + 2 * grid_->frameWidth(),
                      kRows * kCellSize + 2 * grid_->frameWidth());
  // The items are created once; FillCells only changes their text.
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      auto* item = new QTableWidgetItem;
      item->setTextAlignment(Qt::AlignCenter);
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
      grid_->setItem(r, c, item);
    }
  // Mouse events arrive at the viewport, not the table, so the filter watches it.
  grid_->viewport()->installEventFilter(this);

  zoomPanel_ = new QLabel(this);
  zoomPanel_->setObjectName(QStringLiteral("ZoomPanel"));
  zoomPanel_->setFrameShape(QFrame::Box);
  zoomPanel_->setAlignment(Qt::AlignCenter);
  zoomPanel_->setAutoFillBackground(true);
  QFont big = zoomPanel_->font();
  // Three times the font in a panel of three by three cells.
  big.setPointSize(big.pointSize() * 3);
  zoomPanel_->setFont(big);
  zoomPanel_->resize(3 * kCellSize, 3 * kCellSize);
  zoomLabel_ = new QLabel(this);
  zoomLabel_->setObjectName(QStringLiteral("ZoomLabel"));
  zoomLabel_->setAutoFillBackground(true);
  timer_.setInterval(kTimerMs);

  ok_ = new QPushButton(tr("Ввод"), this);
  ok_->setObjectName(QStringLiteral("OKBitBtn"));
  ok_->setDefault(true);
  cancel_ = new QPushButton(tr("Отменить"), this);
  cancel_->setObjectName(QStringLiteral("CancelBitBtn"));

  auto* top = new QHBoxLayout;
  top->addWidget(bufferLabel);
  top->addWidget(buffer_, 1);
  top->addWidget(copyCharButton_);
  auto* choice = new QHBoxLayout;
  choice->addWidget(languages_, 1);
  choice->addWidget(keyboardBox_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(choice);
  layout->addWidget(grid_);
  layout->addLayout(buttons);

  connect(copyCharButton_, &QToolButton::clicked, this, &TUnicodeForm::InsertCurrentCell);
  connect(grid_, &QTableWidget::cellDoubleClicked, this, &TUnicodeForm::InsertCurrentCell);
  connect(buffer_, &QLineEdit::textChanged, this,
          [this](const QString& text) { ok_->setEnabled(!text.isEmpty()); });
  connect(languages_, &QComboBox::activated, this, &TUnicodeForm::RedrawFromList);
  connect(keyboardBox_, &QCheckBox::clicked, this, &TUnicodeForm::KeyBoardCheckBoxClick);
  connect(&timer_, &QTimer::timeout, this, &TUnicodeForm::KeyboardTimerTimer);
  connect(ok_, &QPushButton::clicked, this, &TUnicodeForm::OKBitBtnClick);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  env.Localize(this);
  zoomPanel_->hide();
  zoomLabel_->hide();
}

void TUnicodeForm::showEvent(QShowEvent* event) {
  // Runs before the base showEvent: each showing starts with an empty buffer and reapplies the
  // checkbox state.
  FormShow();
  QDialog::showEvent(event);
}

void TUnicodeForm::FormShow() {
  buffer_->clear();
  ok_->setEnabled(false);
  KeyBoardCheckBoxClick();
}

int TUnicodeForm::SelectedCodePage() const {
  return languages_->currentIndex() < 0 ? 0 : languages_->currentData().toInt();
}

void TUnicodeForm::KeyBoardCheckBoxClick() {
  if (keyboardBox_->isChecked()) {
    // findData gives -1 for page 0 or a page not listed, which leaves no selection.
    // lastKeyboardPage_ is reset so the next tick redraws for any known page.
    languages_->setCurrentIndex(languages_->findData(KeyboardCodePage(keyboard_())));
    languages_->setEnabled(false);
    timer_.start();
    lastKeyboardPage_ = 0;
    return;
  }
  languages_->setEnabled(true);
  timer_.stop();
  // On unchecking with nothing selected, the first page (1251) is selected and drawn.
  if (languages_->currentIndex() < 0 && languages_->count() > 0) {
    languages_->setCurrentIndex(0);
    RedrawFromList();
  }
}

void TUnicodeForm::RedrawFromList() {
  // No selection gives page 0, which draws nothing.
  if (int page = SelectedCodePage()) FillCells(page);
}

void TUnicodeForm::FillCells(int codePage) {
  std::array<char32_t, 224> cells = CodePageCells(codePage);
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      // CellByte gives the cell's byte; the −32 matches the indexing of CodePageCells.
      char32_t cp = cells[static_cast<size_t>(CellByte(r, c) - 32)];
      // A byte the code page leaves undefined shows an empty cell.
      grid_->item(r, c)->setText(cp == U'\uFFFD' ? QString() : QString::fromUcs4(&cp, 1));
    }
}

void TUnicodeForm::KeyboardTimerTimer() {
  QLocale locale = keyboard_();
  int page = KeyboardCodePage(locale);
  // The timer acts only when the keyboard's page changes.
  if (page == lastKeyboardPage_) return;
  lastKeyboardPage_ = page;
  // The layout as the language and the territory it is typed in.
  setWindowTitle(QStringLiteral("CodePage=%1 LauOut=%2/%3")
                     .arg(page)
                     .arg(static_cast<int>(locale.language()))
                     .arg(static_cast<int>(locale.territory())));
  // Page 0 keeps the current cells, and findData(0) clears the list's selection.
  if (page != 0) FillCells(page);
  languages_->setCurrentIndex(languages_->findData(page));
}

QString TUnicodeForm::CellText(int row, int column) const {
  QTableWidgetItem* item = grid_->item(row, column);
  return item ? item->text() : QString();
}

void TUnicodeForm::InsertCurrentCell() {
  QTableWidgetItem* item = grid_->currentItem();
  // Cells for undefined bytes are empty and insert nothing.
  if (item == nullptr || item->text().isEmpty()) return;
  buffer_->insert(item->text());
}

void TUnicodeForm::OKBitBtnClick() {
  QString text = buffer_->text();
  // The buffer goes in at the target's cursor according to its type; with a target of no listed
  // type, or none at all, the dialog only accepts.
  if (auto* edit = qobject_cast<QLineEdit*>(target_)) {
    edit->insert(text);
  } else if (auto* rich = qobject_cast<QTextEdit*>(target_)) {
    rich->textCursor().insertText(text);
  } else if (auto* memo = qobject_cast<QPlainTextEdit*>(target_)) {
    memo->textCursor().insertText(text);
  } else if (auto* table = qobject_cast<QTableWidget*>(target_)) {
    // Typed into the grid one character after another: the first opens the
    // cell's editor, the rest go to that editor.
    for (QChar ch : text) {
      QWidget* receiver = table;
      for (QLineEdit* editor : table->viewport()->findChildren<QLineEdit*>())
        if (editor->isVisible()) receiver = editor;
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(receiver, &press);
    }
  }
  accept();
}

void TUnicodeForm::done(int result) {
  // target_ is cleared on every close, so each use must set it again. The zoom is hidden so that
  // its cursor override is restored.
  target_ = nullptr;
  timer_.stop();
  HideZoom();
  QDialog::done(result);
}

void TUnicodeForm::ShowZoom(int row, int column) {
  // An invalid index gives -1, and nothing is shown.
  if (row < 0 || column < 0) return;
  zoomPanel_->setText(CellText(row, column));
  zoomLabel_->setText(QString::number(CellByte(row, column)));
  QPoint cell = grid_->viewport()->mapTo(
      this, QPoint(grid_->columnViewportPosition(column), grid_->rowViewportPosition(row)));
  zoomLabel_->adjustSize();
  // Over the cell, kept inside the window at its edges.
  int x = std::clamp(cell.x() - grid_->columnWidth(column) / 2, 0,
                     std::max(0, width() - zoomPanel_->width()));
  int y = std::clamp(cell.y() - grid_->rowHeight(row) / 2, 0,
                     std::max(0, height() - zoomPanel_->height() - zoomLabel_->height()));
  zoomPanel_->move(x, y);
  zoomLabel_->move(x, y + zoomPanel_->height());
  // The cursor override is pushed only when the panel first appears, matching the single restore
  // in HideZoom.
  if (!zoomPanel_->isVisible()) QApplication::setOverrideCursor(Qt::BlankCursor);
  zoomPanel_->show();
  zoomPanel_->raise();
  zoomLabel_->show();
  zoomLabel_->raise();
}

void TUnicodeForm::HideZoom() {
  if (!zoomPanel_->isVisible()) return;
  zoomPanel_->hide();
  zoomLabel_->hide();
  QApplication::restoreOverrideCursor();
}

bool TUnicodeForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched != grid_->viewport()) return false;
  // Called only in the mouse cases, where the event is a QMouseEvent.
  auto position = [event] { return static_cast<QMouseEvent*>(event)->position().toPoint(); };
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      QModelIndex index = grid_->indexAt(position());
      if (index.isValid()) grid_->setCurrentCell(index.row(), index.column());
      ShowZoom(index.row(), index.column());
      // Returns false so the grid still handles the press itself.
      return false;
    }
    case QEvent::MouseMove:
      // The zoom follows the mouse only while a press keeps it visible; outside any cell it stays
      // on the last one.
      if (zoomPanel_->isVisible()) {
        QModelIndex index = grid_->indexAt(position());
        if (index.isValid()) {
          grid_->setCurrentCell(index.row(), index.column());
          ShowZoom(index.row(), index.column());
        }
      }
      return false;
    case QEvent::MouseButtonRelease:
      HideZoom();
      return false;
    default:
      return false;
  }
}

}  // namespace korva
