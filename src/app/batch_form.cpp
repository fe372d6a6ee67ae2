/*
 * The dialog that sets up and starts a batch run over a database. The constructor begins the
 * session's run core, builds the widgets in code and sets their starting state. A single-shot
 * timer then logs in and loads the print or statistics menus. Run turns the controls into a
 * RunDescription and hands it to the core. A table run locks the other controls and pumps events
 * through ShowProgress, so that Cancel can set cancelRequested_, which the core reads through
 * TableProgressBar. Closing remembers the menu positions and logs out once.
 */
#include "app/batch_form.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/localize.h"
#include "batch/message_numbers.h"
#include "batch/record_group.h"
#include "link/prompts.h"
#include "link/server_link.h"
#include "link/wait_view.h"
#include "widgets/hint_combo_box.h"
#include "widgets/qt_text.h"
#include "widgets/statistics_grid.h"

namespace korva {
namespace {

// Each button's id is its item index, and its object name is the group's name with "Item" and that
// index, such as "ModeRadioGroupItem2". The button group is handed back through `buttons`.
QGroupBox* RadioGroup(QWidget* parent, const char* name, const QString& caption,
                      const QStringList& items, QButtonGroup*& buttons) {
  auto* box = new QGroupBox(caption, parent);
  box->setObjectName(name);
  auto* layout = new QVBoxLayout(box);
  buttons = new QButtonGroup(box);
  for (int i = 0; i < items.size(); ++i) {
    auto* radio = new QRadioButton(items[i], box);
    radio->setObjectName(QString("%1Item%2").arg(name).arg(i));
    buttons->addButton(radio, i);
    layout->addWidget(radio);
  }
  return box;
}

// Returns the widget, so creating and naming it fit in one expression.
template <class W>
W* Named(W* widget, const char* name) {
  widget->setObjectName(name);
  return widget;
}

// The wait of a table run's requests. The link waits in a nested loop and
// leaves the window enabled, so that Cancel reaches it while a request is
// out; the wait window still shows itself, without blocking, when an answer
// is slow. Restores the link's own wait when the run ends.
class TableRunWait : public WaitView {
 public:
  // Remembers the link's wait view and no-modal flag for the destructor. The link is pointed at
  // this object only when it had a view, because every call is forwarded to inner_.
  explicit TableRunWait(ServerLink& link)
      : link_(link), inner_(link.GetWaitView()), noModal_(link.WaitNoModal()) {
    link_.SetWaitNoModal(true);
    if (inner_) link_.SetWaitView(this);
  }
  ~TableRunWait() override {
    link_.SetWaitNoModal(noModal_);
    if (inner_) link_.SetWaitView(inner_);
  }
  // The exchange markers are not passed to the inner view; showing, progress and the modal calls
  // are.
  void BeginExchange() override {}
  void EndExchange() override {}
  void Shrink() override { inner_->Shrink(); }
  void Reveal(bool show) override { inner_->Reveal(show); }
  void SetProgress(int value) override { inner_->SetProgress(value); }
  void RunModal() override { inner_->RunModal(); }
  void EndModal() override { inner_->EndModal(); }
  void CloseWindow() override { inner_->CloseWindow(); }

 private:
  ServerLink& link_;
  WaitView* inner_;
  bool noModal_;
};

}  // namespace

// core_ comes from BeginCore in the initializer list, so session_.Begin has run before any widget
// is built.
TBatchForm::TBatchForm(FormServices services, RunSession& session)
    : services_(std::move(services)),
      session_(session),
      settings_(session.Settings()),
      core_(BeginCore()) {
  setObjectName("BatchForm");
  BuildComponents();
  FormCreate();
  // Hands the session the progress bridge, and a callback for a table run that leaves the marked
  // records aside.
  session_.SetTableServices(&tableProgress_, [this] { MarkedDropped(); });
}

RunCore& TBatchForm::BeginCore() {
  session_.Begin(Output());
  return session_.Core();
}

TBatchForm::~TBatchForm() = default;

void TBatchForm::BuildComponents() {
  auto* layout = new QVBoxLayout(this);
  BuildInfoLabels(layout);
  BuildGroupPanel(layout);
  BuildOptionPages(layout);
  BuildButtonPanel(layout);
  // FormCreate starts this timer. The log-in in StartTimerTimer therefore runs 200 ms later from
  // the event loop, after construction has finished.
  ui_.StartTimer = Named(new QTimer(this), "StartTimer");
  ui_.StartTimer->setInterval(200);
  ui_.StartTimer->setSingleShot(true);
  connect(ui_.StartTimer, &QTimer::timeout, this, &TBatchForm::StartTimerTimer);
}

// The database, its highest record number and the count of marked records.
void TBatchForm::BuildInfoLabels(QVBoxLayout* layout) {
  ui_.DatabaseLabel = Named(new QLabel(this), "DatabaseLabel");
  ui_.MaxMfnLabel = Named(new QLabel(this), "MaxMfnLabel");
  ui_.MarkedLabel = Named(new QLabel(this), "MarkedLabel");
  layout->addWidget(ui_.DatabaseLabel);
  layout->addWidget(ui_.MaxMfnLabel);
  layout->addWidget(ui_.MarkedLabel);
  // The search the calling workstation handed over, when it restricts the group.
  ui_.SearchLabel = Named(new QLabel(this), "SearchLabel");
  ui_.SearchLabel->setWordWrap(true);
  ui_.SearchLabel->hide();
  layout->addWidget(ui_.SearchLabel);
}

// The record group: the four items and the number range.
void TBatchForm::BuildGroupPanel(QVBoxLayout* layout) {
  ui_.GroupPanel = Named(new QFrame(this), "GroupPanel");
  ui_.GroupPanel->setMinimumHeight(0);
  // Through eventFilter, a resize of the panel re-lays the radio box inside it.
  ui_.GroupPanel->installEventFilter(this);
  ui_.ModeRadioGroup = RadioGroup(ui_.GroupPanel, "ModeRadioGroup", "@319",
                                  {"@322", "@242", "@321", "@320"}, ui_.ModeButtons);
  auto* range = new QWidget(ui_.ModeRadioGroup);
  auto* rangeLayout = new QHBoxLayout(range);
  rangeLayout->setContentsMargins(0, 0, 0, 0);
  ui_.EditMin = Named(new QLineEdit(range), "EditMin");
  ui_.EditMax = Named(new QLineEdit(range), "EditMax");
  ui_.RangeToLabel = Named(new QLabel("@323", range), "RangeToLabel");
  for (QLineEdit* edit : {ui_.EditMin, ui_.EditMax}) {
    edit->setFixedWidth(50);
    // The same filter makes a key in either box choose the number range and keeps all but digits
    // and Backspace out.
    edit->installEventFilter(this);
  }
  ui_.EditMin->setToolTip(tr("Нижняя граница номеров документов"));
  ui_.EditMax->setToolTip(tr("Верхняя граница номеров документов"));
  rangeLayout->addWidget(ui_.EditMin);
  rangeLayout->addWidget(ui_.RangeToLabel);
  rangeLayout->addWidget(ui_.EditMax);
  rangeLayout->addStretch();
  ui_.ModeRadioGroup->layout()->addWidget(range);
  // A first height from the unpolished box; FormShow measures it again once captions and fonts are
  // final.
  ui_.GroupPanel->setFixedHeight(ui_.ModeRadioGroup->sizeHint().height() + 10);
  layout->addWidget(ui_.GroupPanel);
  // idClicked comes only from the user and may be corrected by ModeRadioGroupClick. idToggled also
  // fires for setChecked calls from code.
  connect(ui_.ModeButtons, &QButtonGroup::idClicked, this, &TBatchForm::ModeRadioGroupClick);
  // The caption names the group chosen, whichever way it was chosen.
  connect(ui_.ModeButtons, &QButtonGroup::idToggled, this, [this](int, bool on) {
    if (on) ShowGroupChoices();
  });
  for (QLineEdit* edit : {ui_.EditMin, ui_.EditMax})
    connect(edit, &QLineEdit::textChanged, this, [this] { ShowGroupChoices(); });
}

// The two pages of which one is shown: tables and lists, or statistics.
void TBatchForm::BuildOptionPages(QVBoxLayout* layout) {
  ui_.OptionPageControl = Named(new QTabWidget(this), "OptionPageControl");
  // With the bar hidden, only FormCreate's setCurrentIndex chooses the page; the user cannot
  // switch.
  ui_.OptionPageControl->tabBar()->hide();
  ui_.PrintTabSheet = Named(new QWidget, "PrintTabSheet");
  ui_.StatTabSheet = Named(new QWidget, "StatTabSheet");
  ui_.OptionPageControl->addTab(ui_.PrintTabSheet, "PrintTabSheet");
  ui_.OptionPageControl->addTab(ui_.StatTabSheet, "StatTabSheet");
  layout->addWidget(ui_.OptionPageControl, 1);
  BuildPrintPage();
  BuildStatPage();
}

// The table and list tabs with their menus, and the three parameter boxes.
void TBatchForm::BuildPrintPage() {
  auto* printLayout = new QVBoxLayout(ui_.PrintTabSheet);
  ui_.PrintModePageControl = Named(new QTabWidget(ui_.PrintTabSheet), "PrintModePageControl");
  ui_.PrintTabTabSheet = Named(new QWidget, "PrintTabTabSheet");
  ui_.PrintListTabSheet = Named(new QWidget, "PrintListTabSheet");
  ui_.PrintModePageControl->addTab(ui_.PrintTabTabSheet, "@232");
  ui_.PrintModePageControl->addTab(ui_.PrintListTabSheet, "@230");
  printLayout->addWidget(ui_.PrintModePageControl);
  ui_.PrintTabComboBox = Named(new THSHintComboBox(ui_.PrintTabTabSheet), "PrintTabComboBox");
  ui_.PrintListComboBox = Named(new THSHintComboBox(ui_.PrintListTabSheet), "PrintListComboBox");
  ui_.TableChoiceLabel = Named(new QLabel("@366", ui_.PrintTabTabSheet), "TableChoiceLabel");
  ui_.ListChoiceLabel = Named(new QLabel("@366", ui_.PrintListTabSheet), "ListChoiceLabel");
  ui_.TableChoiceLabel->move(10, 4);
  ui_.ListChoiceLabel->move(10, 4);
  auto* params = new QWidget(ui_.PrintTabSheet);
  auto* paramLayout = new QHBoxLayout(params);
  ui_.Parameter1Label = Named(new QLabel("@563", params), "Parameter1Label");
  ui_.Parameter1Edit = Named(new QLineEdit(params), "Parameter1Edit");
  ui_.Parameter2Label = Named(new QLabel("@564", params), "Parameter2Label");
  ui_.Parameter2Edit = Named(new QLineEdit(params), "Parameter2Edit");
  ui_.Parameter3Label = Named(new QLabel("@565", params), "Parameter3Label");
  ui_.Parameter3Edit = Named(new QLineEdit(params), "Parameter3Edit");
  for (QWidget* w :
       std::initializer_list<QWidget*>{ui_.Parameter1Label, ui_.Parameter1Edit, ui_.Parameter2Label,
                                       ui_.Parameter2Edit, ui_.Parameter3Label, ui_.Parameter3Edit})
    paramLayout->addWidget(w);
  printLayout->addWidget(params);
  ui_.PrintModePageControl->setMinimumHeight(90);
  // Each sheet's resize re-centres its combo box.
  for (QWidget* sheet : {ui_.PrintTabTabSheet, ui_.PrintListTabSheet})
    sheet->installEventFilter(this);
}

// The statistics menu, the definition grid and the sort orders.
void TBatchForm::BuildStatPage() {
  auto* statLayout = new QVBoxLayout(ui_.StatTabSheet);
  statLayout->setContentsMargins(4, 4, 4, 4);
  // The grid owns its three widgets; ui_ only keeps pointers to reach them.
  ui_.StatGrid = new StatisticsGrid(ui_.StatTabSheet);
  statLayout->addWidget(ui_.StatGrid);
  ui_.StatStringGrid = ui_.StatGrid->StatStringGrid;
  ui_.StatListBox = ui_.StatGrid->StatListBox;
  ui_.SortListBox = ui_.StatGrid->SortListBox;
  // Any edit of the grid re-decides whether Run may be pressed.
  connect(ui_.StatStringGrid, &QTableWidget::itemChanged, this, [this] { ShowRunReadiness(); });
}

// Run and Cancel with the destination between them; under them, a row of
// its own for the progress of long runs, so that it covers no control.
void TBatchForm::BuildButtonPanel(QVBoxLayout* layout) {
  ui_.ButtonPanel = Named(new QFrame(this), "ButtonPanel");
  auto* panel = new QVBoxLayout(ui_.ButtonPanel);
  panel->setContentsMargins(10, 0, 10, 4);
  auto* buttons = new QHBoxLayout;
  ui_.RunBitBtn = Named(new QPushButton("@47", ui_.ButtonPanel), "RunBitBtn");
  ui_.CancelBitBtn = Named(new QPushButton("@92", ui_.ButtonPanel), "CancelBitBtn");
  ui_.TargetRadioGroup =
      RadioGroup(ui_.ButtonPanel, "TargetRadioGroup", "@327", {"@328", "@329"}, ui_.TargetButtons);
  for (QPushButton* b : {ui_.RunBitBtn, ui_.CancelBitBtn}) b->setMinimumSize(100, 30);
  buttons->addWidget(ui_.RunBitBtn, 0, Qt::AlignVCenter);
  buttons->addStretch(1);
  buttons->addWidget(ui_.TargetRadioGroup);
  buttons->addStretch(1);
  buttons->addWidget(ui_.CancelBitBtn, 0, Qt::AlignVCenter);
  panel->addLayout(buttons);
  auto* progress = new QHBoxLayout;
  ui_.ProgressLabel = Named(new QLabel(ui_.ButtonPanel), "ProgressLabel");
  ui_.TableProgressBar = Named(new QProgressBar(ui_.ButtonPanel), "TableProgressBar");
  ui_.TableProgressBar->setRange(0, 100);
  progress->addWidget(ui_.ProgressLabel);
  progress->addWidget(ui_.TableProgressBar, 1);
  // The row keeps its room when idle: the window does not jump when a run starts.
  for (QWidget* w : std::initializer_list<QWidget*>{ui_.ProgressLabel, ui_.TableProgressBar}) {
    QSizePolicy policy = w->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    w->setSizePolicy(policy);
    w->hide();
  }
  panel->addLayout(progress);
  layout->addWidget(ui_.ButtonPanel);
  // The clicked signal cannot use RunBitBtnClick's outcome, so the lambda drops it.
  connect(ui_.RunBitBtn, &QPushButton::clicked, this, [this] { RunBitBtnClick(); });
  connect(ui_.CancelBitBtn, &QPushButton::clicked, this, &TBatchForm::CancelBitBtnClick);
}

void TBatchForm::FormCreate() {
  // A statistics-page service opens the statistics page whatever the settings say.
  if (services_.statisticsPage) settings_.option = 1;
  // Captions such as "@319" stay as they are until this call hands the form and the session's
  // messages to LocalizeCaptions.
  LocalizeCaptions(this, session_.Messages());
  ApplyFonts(this, settings_.fontName, settings_.fontCharSet);

  ui_.OptionPageControl->setCurrentIndex(settings_.option);

  // When records are marked, the marked group is preselected; otherwise all records are.
  ui_.ModeButtons->button(settings_.marked > 0 ? kMarkedRecords : kAllRecords)->setChecked(true);
  ui_.EditMin->setText("1");
  ui_.EditMax->setText(QString::number(settings_.maxMfn));
  ui_.TargetButtons->button(0)->setChecked(true);
  // A destination can only be picked when the settings say the output may go to paper.
  ui_.TargetRadioGroup->setEnabled(settings_.paperable);

  ShowGroupChoices();
  ui_.DatabaseLabel->setText(Q(Message(msg::kDatabaseLabel)) + " - " + Q(settings_.dbname));
  ui_.MaxMfnLabel->setText(Q(Message(msg::kMaxMfnLabel)) + " - " +
                           QString::number(settings_.maxMfn));
  ui_.MarkedLabel->setText(Q(Message(msg::kMarkedCountLabel)) + " " +
                           QString::number(settings_.marked));
  formHeight_ = sizeHint().height();
  ui_.StartTimer->start();
}

void TBatchForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  FormShow();
}

void TBatchForm::FormShow() {
  // A current MFN below 1 means there is no current record, so the group panel is shown. Otherwise
  // the run covers the current record, and the panel is collapsed to height 0.
  if (settings_.curMfn < 1) {
    // The captions and the font are the message file's and the
    // configuration's, known only now: the panel takes the box's full height.
    ui_.ModeRadioGroup->ensurePolished();
    groupPanelHeight_ = ui_.ModeRadioGroup->sizeHint().height() + 10;
    ui_.GroupPanel->setFixedHeight(groupPanelHeight_);
    ui_.GroupPanel->show();
    ShowGroupChoices();
  } else {
    ui_.GroupPanel->setFixedHeight(0);
    ui_.GroupPanel->hide();
    setWindowTitle(Q(Message(msg::kCurrentRecordCaption)));
  }
  // The radio box follows the panel's new width.
  GroupPanelResize();
}

void TBatchForm::StartTimerTimer() {
  ui_.StartTimer->stop();
  LogInResult logIn = session_.LogIn();
  // With no answer the form stays open and cancelResult_ is set; a refusal closes the form.
  if (logIn.kind == LogInResult::kNoAnswer) {
    cancelResult_ = true;
    return;
  }
  if (logIn.kind == LogInResult::kRefused) {
    close();
    return;
  }
  ShowHandedOverSearch();
  // Only the page chosen by option is loaded; any value other than 0 or 1 loads nothing.
  if (settings_.option == 0) {
    ShowPrintPage();
  } else if (settings_.option == 1) {
    ShowStatPage();
  }
}

void TBatchForm::ShowPrintPage() {
  bool complete = session_.LoadPrintPage();
  const PrintPage& page = core_.PrintMenus();
  ui_.PrintTabComboBox->clear();
  // After an incomplete load the table box stays empty, the list box keeps its old items and the
  // change handler is not connected.
  if (!complete) return;
  for (const std::string& item : page.tableItems) ui_.PrintTabComboBox->addItem(Q(item));
  ui_.PrintTabComboBox->setCurrentIndex(page.tableIndex);
  // The lookup runs once at start, then on every change of the table.
  if (ui_.PrintTabComboBox->currentIndex() >= 0) PrintTabComboBoxChange();
  connect(ui_.PrintTabComboBox, &QComboBox::currentIndexChanged, this,
          &TBatchForm::PrintTabComboBoxChange, Qt::UniqueConnection);
  ui_.PrintListComboBox->clear();
  for (const std::string& item : page.listItems) ui_.PrintListComboBox->addItem(Q(item));
  ui_.PrintListComboBox->setCurrentIndex(page.listIndex);
}

void TBatchForm::ShowStatPage() {
  session_.LoadStatPage();
  const StatPage& page = core_.StatMenus();
  QStringList elements;
  for (const std::string& item : page.statItems) elements << Q(item);
  QStringList sorts;
  for (const std::string& item : page.sortItems) sorts << Q(item);
  ui_.StatGrid->Reset({Q(Message(msg::kStatElementTitle)), Q(Message(msg::kStatFirstNumberTitle)),
                       Q(Message(msg::kStatSecondNumberTitle)), Q(Message(msg::kStatSortTitle))},
                      elements, sorts);
  ShowRunReadiness();
}

bool TBatchForm::SelectListByName(const std::string& name) {
  int index = FindListEntry(core_.PrintMenus(), name);
  // The index is also checked against the combo box, whose items may be fewer than the menus'
  // entries.
  if (index < 0 || index >= ui_.PrintListComboBox->count()) return false;
  ui_.PrintListComboBox->setCurrentIndex(index);
  ui_.PrintModePageControl->setCurrentWidget(ui_.PrintListTabSheet);
  return true;
}

OutputServices TBatchForm::Output() {
  return OutputServices{
      services_.prompts, services_.saveDialog, services_.shell,     services_.wordBasic,
      nullptr,           services_.converter,  services_.worksheets};
}

std::vector<StatRow> TBatchForm::StatRows() const {
  return ui_.StatGrid->Rows();
}

RunDescription TBatchForm::Description() const {
  OutputChoice output;
  // The output follows what is on screen. The statistics page gives statistics. The list tab gives
  // a list by its name. Anything else gives the chosen table, with the lookup kept from its last
  // change.
  if (ui_.OptionPageControl->currentIndex() == 1) {
    output = StatisticsOutput{StatRows()};
  } else if (ui_.PrintModePageControl->currentWidget() == ui_.PrintListTabSheet) {
    output = ListOutput{ListNameOf(ui_.PrintListComboBox->currentText().toStdString())};
  } else {
    TableOutput table = session_.TableOutputFor(ChosenTableCode());
    table.lookup = tableLookup_;
    output = std::move(table);
  }
  // The range texts are passed unparsed; the group kind is the checked mode button's id.
  RunDescription run = session_.Describe(
      std::move(output),
      session_.Group(static_cast<GroupKind>(ui_.ModeButtons->checkedId()),
                     ui_.EditMin->text().toStdString(), ui_.EditMax->text().toStdString()));
  for (QLineEdit* edit : {ui_.Parameter1Edit, ui_.Parameter2Edit, ui_.Parameter3Edit})
    run.parameters.push_back(edit->text().toStdString());
  // Button 1 sends the output to the word processor. Button 0, or no button checked (-1), gives an
  // RTF file.
  run.destination =
      ui_.TargetButtons->checkedId() == 1 ? Destination::kWordProcessor : Destination::kRtfFile;
  return run;
}

RunOutcome TBatchForm::RunBitBtnClick() {
  // The table runs let events through between their requests.
  if (running_) return RunOutcome::kStopped;
  if (ui_.OptionPageControl->currentIndex() == 1) {
    // On the statistics page a run needs an element in the first grid row; on the print page it
    // needs text in the table box.
    if (ui_.StatGrid->CellText(1, kStatElementColumn).isEmpty()) return RunOutcome::kStopped;
  } else if (ui_.PrintTabComboBox->currentText().isEmpty()) {
    return RunOutcome::kStopped;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  running_ = true;
  cancelRequested_ = false;
  RunDescription run = Description();
  RunOutcome outcome;
  if (std::holds_alternative<TableOutput>(run.output)) {
    // Only Cancel takes input while a table runs.
    TableRunWait wait(services_.link);
    std::vector<QWidget*> locked = {ui_.GroupPanel, ui_.OptionPageControl, ui_.RunBitBtn,
                                    ui_.TargetRadioGroup};
    for (QWidget* control : locked) control->setEnabled(false);
    // Busy until the run has a figure to show: the first answer may take a while.
    ShowProgress(-1);
    outcome = core_.Run(run);
    for (QWidget* control : locked) control->setEnabled(true);
    // Enabling every locked control would also enable the destination box, so its paperable rule
    // is applied again.
    ui_.TargetRadioGroup->setEnabled(settings_.paperable);
  } else {
    outcome = core_.Run(run);
  }
  running_ = false;
  // Hide also clears progressShown_, so the next run writes the label afresh.
  tableProgress_.Hide();
  QApplication::restoreOverrideCursor();
  // Only an outcome that produced output closes the form; any other leaves it open for another
  // run.
  if (outcome == RunOutcome::kOutput) close();
  return outcome;
}

void TBatchForm::CancelBitBtnClick() {
  // During a run Cancel only sets the flag. The core sees it through
  // TableProgressBar::CancelRequested at its next step.
  if (running_) {
    cancelRequested_ = true;
    return;
  }
  close();
}

std::string TBatchForm::ChosenTableCode() const {
  int table = ui_.PrintTabComboBox->currentIndex();
  const std::vector<std::string>& codes = core_.PrintMenus().tableCodes;
  // A current index of -1, or one past the codes, gives an empty code.
  return table >= 0 && static_cast<size_t>(table) < codes.size() ? codes[static_cast<size_t>(table)]
                                                                 : std::string();
}

void TBatchForm::PrintTabComboBoxChange() {
  // Cleared first, so a skipped lookup leaves no lookup rather than a stale one.
  tableLookup_.reset();
  std::string code = ChosenTableCode();
  // Only without a current record. Description() is built here just for the group the controls now
  // describe.
  if (settings_.curMfn == 0 && !code.empty())
    tableLookup_ = core_.LookUpTable(code, settings_.dbname, Description().group);
}

// A table run left the marked records aside: from now on there are none.
void TBatchForm::MarkedDropped() {
  settings_.marked = 0;
  ui_.ModeButtons->button(kAllRecords)->setChecked(true);
  ui_.MarkedLabel->setText(Q(Message(msg::kMarkedCountLabel)) + " 0");
  ShowGroupChoices();
}

void TBatchForm::ShowRunReadiness() {
  bool statPage = ui_.OptionPageControl->currentIndex() == 1;
  // The print page is always ready; the statistics page needs an element in row 1.
  bool ready = !statPage || !ui_.StatGrid->CellText(1, kStatElementColumn).isEmpty();
  // Run would do nothing yet; it says why rather than ignoring the press.
  ui_.RunBitBtn->setEnabled(ready && !running_);
  ui_.RunBitBtn->setToolTip(ready ? QString()
                                  : tr("Выберите элемент данных в первой строке таблицы"));
}

void TBatchForm::ShowProgress(int percent) {
  if (!progressShown_) {
    progressShown_ = true;
    // The label names Cancel by its caption with the "&" shortcut marker removed, so "&Cancel"
    // reads "Cancel".
    ui_.ProgressLabel->setText(tr("Таблица строится; «%1» прерывает построение.")
                                   .arg(ui_.CancelBitBtn->text().remove('&')));
    ui_.ProgressLabel->show();
    ui_.TableProgressBar->show();
  }
  if (percent < 0) {
    // No figure yet: the bar moves to show the work goes on.
    ui_.TableProgressBar->setRange(0, 0);
  } else {
    ui_.TableProgressBar->setRange(0, 100);
    ui_.TableProgressBar->setValue(percent);
  }
  // This is where clicks and repaints get through while core_.Run is still on the stack.
  // CancelBitBtnClick, closeEvent and a second Run press can all run here.
  QCoreApplication::processEvents();
}

// TableProgressBar is the bridge the constructor hands to the session; its calls reach the form's
// own state.
void TBatchForm::TableProgressBar::Step(int percent) {
  form_.ShowProgress(percent);
}

void TBatchForm::TableProgressBar::Hide() {
  form_.progressShown_ = false;
  form_.ui_.TableProgressBar->hide();
  form_.ui_.ProgressLabel->hide();
}

bool TBatchForm::TableProgressBar::CancelRequested() {
  return form_.cancelRequested_;
}

void TBatchForm::ModeRadioGroupClick(int item) {
  // ModeRidioGroupClick is not involved here: ModeItemAfterClick may choose another item for the
  // given marked count, and that item is then checked instead.
  int kept = ModeItemAfterClick(item, settings_.marked);
  if (kept != item) ui_.ModeButtons->button(kept)->setChecked(true);
}

bool TBatchForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize) {
    if (watched == ui_.PrintTabTabSheet) PrintTabTabSheetResize();
    if (watched == ui_.PrintListTabSheet) PrintListTabSheetResize();
    if (watched == ui_.GroupPanel) GroupPanelResize();
  }
  if ((watched == ui_.EditMin || watched == ui_.EditMax) && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // EditMinKeyDown: any key in either box chooses the number range.
    ui_.ModeButtons->button(kNumberRange)->setChecked(true);
    // EditMinKeyPress: only digits and Backspace reach the box.
    QString text = key->text();
    // Backspace always passes. Keys with no text, such as the arrows, pass too; otherwise the
    // first character must pass RangeKeyAccepted.
    if (key->key() == Qt::Key_Backspace) return false;
    if (!text.isEmpty() && !RangeKeyAccepted(text.at(0).unicode())) return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TBatchForm::closeEvent(QCloseEvent* event) {
  // A close during a run becomes a cancel request. The event is ignored, so the window stays until
  // it is closed again after the run.
  if (running_) {
    // The run ends first, after the request it waits for.
    cancelRequested_ = true;
    event->ignore();
    return;
  }
  // closed_ makes FormClose, and with it the log-out, happen only once.
  if (!closed_) FormClose();
  QWidget::closeEvent(event);
}

void TBatchForm::FormClose() {
  closed_ = true;
  // Both combo positions are stored in the session for the next time the form opens.
  session_.RememberPositions(ui_.PrintListComboBox->currentIndex(),
                             ui_.PrintTabComboBox->currentIndex());
  // A refused or never answered log-in has no registration to end.
  core_.LogOut();
}

void TBatchForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  GroupPanelResize();
  PrintTabTabSheetResize();
  PrintListTabSheetResize();
}

void TBatchForm::GroupPanelResize() {
  // The box keeps its own y, starts 10 pixels in, and is 20 narrower than the panel.
  ui_.ModeRadioGroup->setGeometry(10, ui_.ModeRadioGroup->y(), ui_.GroupPanel->width() - 20,
                                  ui_.ModeRadioGroup->sizeHint().height());
}

void TBatchForm::PrintTabTabSheetResize() {
  QWidget* sheet = ui_.PrintTabTabSheet;
  int height = ui_.PrintTabComboBox->sizeHint().height();
  // The combo box lines up with the first parameter box, is centred vertically, and keeps 20
  // pixels free on the right. A sheet 60 high with a combo box 24 high puts it at y 18.
  ui_.PrintTabComboBox->setGeometry(ui_.Parameter1Edit->x(), (sheet->height() - height) / 2,
                                    sheet->width() - 20 - ui_.Parameter1Edit->x(), height);
}

void TBatchForm::PrintListTabSheetResize() {
  QWidget* sheet = ui_.PrintListTabSheet;
  int height = ui_.PrintListComboBox->sizeHint().height();
  ui_.PrintListComboBox->setGeometry(ui_.Parameter1Edit->x(), (sheet->height() - height) / 2,
                                     sheet->width() - 20 - ui_.Parameter1Edit->x(), height);
}

}  // namespace korva
