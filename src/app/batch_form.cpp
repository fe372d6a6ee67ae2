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
#include <QTextEdit>
#include <QVBoxLayout>
#include <filesystem>

#include "app/localize.h"
#include "batch/record_group.h"
#include "link/prompts.h"
#include "link/server_link.h"
#include "widgets/hint_combo_box.h"

namespace korva {
namespace {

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

template <class W>
W* Named(W* widget, const char* name) {
  widget->setObjectName(name);
  return widget;
}

QString Q(const std::string& utf8) {
  return QString::fromStdString(utf8);
}

}  // namespace

TBatchForm::TBatchForm(FormServices services, const std::string& configArgument,
                       std::string startDirectory)
    : services_(std::move(services)),
      formats_(services_.link, config_, settings_.workdir),
      core_(services_.link, Output()) {
  setObjectName("BatchForm");
  settings_.startDirectory = startDirectory.empty() ? CurrentStartDirectory() : startDirectory;
  if (settings_.startDirectory.back() != '/' && settings_.startDirectory.back() != '\\')
    settings_.startDirectory += '/';
  BuildComponents();
  FormCreate(configArgument);
}

TBatchForm::~TBatchForm() = default;

void TBatchForm::BuildComponents() {
  auto* layout = new QVBoxLayout(this);
  Label1 = Named(new QLabel(this), "Label1");
  Label2 = Named(new QLabel(this), "Label2");
  Label3 = Named(new QLabel(this), "Label3");
  layout->addWidget(Label1);
  layout->addWidget(Label2);
  layout->addWidget(Label3);

  Panel2 = Named(new QFrame(this), "Panel2");
  Panel2->setMinimumHeight(0);
  Panel2->installEventFilter(this);
  ModeRadioGroup =
      RadioGroup(Panel2, "ModeRadioGroup", "@319", {"@322", "@242", "@321", "@320"}, ModeButtons);
  auto* range = new QWidget(ModeRadioGroup);
  auto* rangeLayout = new QHBoxLayout(range);
  rangeLayout->setContentsMargins(0, 0, 0, 0);
  EditMin = Named(new QLineEdit(range), "EditMin");
  EditMax = Named(new QLineEdit(range), "EditMax");
  LabelS = Named(new QLabel("@323", range), "LabelS");
  for (QLineEdit* edit : {EditMin, EditMax}) {
    edit->setFixedWidth(50);
    edit->installEventFilter(this);
  }
  EditMin->setToolTip(tr("Нижняя граница номеров документов"));
  EditMax->setToolTip(tr("Верхняя граница номеров документов"));
  rangeLayout->addWidget(EditMin);
  rangeLayout->addWidget(LabelS);
  rangeLayout->addWidget(EditMax);
  rangeLayout->addStretch();
  ModeRadioGroup->layout()->addWidget(range);
  Panel2->setFixedHeight(ModeRadioGroup->sizeHint().height() + 10);
  layout->addWidget(Panel2);
  connect(ModeButtons, &QButtonGroup::idClicked, this, &TBatchForm::ModeRadioGroupClick);

  OptionPageControl = Named(new QTabWidget(this), "OptionPageControl");
  OptionPageControl->tabBar()->hide();
  PrintTabSheet = Named(new QWidget, "PrintTabSheet");
  StatTabSheet = Named(new QWidget, "StatTabSheet");
  OptionPageControl->addTab(PrintTabSheet, "PrintTabSheet");
  OptionPageControl->addTab(StatTabSheet, "StatTabSheet");
  layout->addWidget(OptionPageControl, 1);

  auto* printLayout = new QVBoxLayout(PrintTabSheet);
  PrintModePageControl = Named(new QTabWidget(PrintTabSheet), "PrintModePageControl");
  PrintTabTabSheet = Named(new QWidget, "PrintTabTabSheet");
  PrintListTabSheet = Named(new QWidget, "PrintListTabSheet");
  PrintModePageControl->addTab(PrintTabTabSheet, "@232");
  PrintModePageControl->addTab(PrintListTabSheet, "@230");
  printLayout->addWidget(PrintModePageControl);
  PrintTabComboBox = Named(new THSHintComboBox(PrintTabTabSheet), "PrintTabComboBox");
  PrintListComboBox = Named(new THSHintComboBox(PrintListTabSheet), "PrintListComboBox");
  Label6 = Named(new QLabel("@366", PrintTabTabSheet), "Label6");
  Label7 = Named(new QLabel("@366", PrintListTabSheet), "Label7");
  Label6->move(10, 4);
  Label7->move(10, 4);
  auto* params = new QWidget(PrintTabSheet);
  auto* paramLayout = new QHBoxLayout(params);
  LabelTab = Named(new QLabel("@563", params), "LabelTab");
  edittab1 = Named(new QLineEdit(params), "edittab1");
  Label4 = Named(new QLabel("@564", params), "Label4");
  edittab2 = Named(new QLineEdit(params), "edittab2");
  Label5 = Named(new QLabel("@565", params), "Label5");
  Edittab3 = Named(new QLineEdit(params), "Edittab3");
  for (QWidget* w :
       std::initializer_list<QWidget*>{LabelTab, edittab1, Label4, edittab2, Label5, Edittab3})
    paramLayout->addWidget(w);
  printLayout->addWidget(params);
  PrintModePageControl->setMinimumHeight(90);
  for (QWidget* sheet : {PrintTabTabSheet, PrintListTabSheet}) sheet->installEventFilter(this);

  auto* statLayout = new QHBoxLayout(StatTabSheet);
  StatListBox = Named(new QListWidget(StatTabSheet), "StatListBox");
  SortListBox = Named(new QListWidget(StatTabSheet), "SortListBox");
  StatStringGrid = Named(new QTableWidget(StatTabSheet), "StatStringGrid");
  StatStringGrid->horizontalHeader()->hide();
  StatStringGrid->verticalHeader()->hide();
  statLayout->addWidget(StatListBox);
  statLayout->addWidget(StatStringGrid, 2);
  statLayout->addWidget(SortListBox);

  PrintRichEdit = Named(new QTextEdit(this), "PrintRichEdit");
  PrintRichEdit->setReadOnly(true);
  layout->addWidget(PrintRichEdit);

  Panel1 = Named(new QFrame(this), "Panel1");
  Panel1->setFixedHeight(84);
  Panel1->installEventFilter(this);
  RunBitBtn = Named(new QPushButton("@47", Panel1), "RunBitBtn");
  CancelBitBtn = Named(new QPushButton("@92", Panel1), "CancelBitBtn");
  TargetRadioGroup =
      RadioGroup(Panel1, "TargetRadioGroup", "@327", {"@328", "@329"}, TargetButtons);
  ProgressBar1 = Named(new QProgressBar(Panel1), "ProgressBar1");
  ProgressBar1->setRange(0, 100);
  ProgressBar1->hide();
  for (QPushButton* b : {RunBitBtn, CancelBitBtn}) b->setGeometry(0, 20, 100, 30);
  TargetRadioGroup->setGeometry(0, 0, 200, 80);
  layout->addWidget(Panel1);
  connect(RunBitBtn, &QPushButton::clicked, this, [this] { RunBitBtnClick(); });
  connect(CancelBitBtn, &QPushButton::clicked, this, &TBatchForm::CancelBitBtnClick);

  StartTimer.setObjectName("StartTimer");
  StartTimer.setInterval(200);
  StartTimer.setSingleShot(true);
  connect(&StartTimer, &QTimer::timeout, this, &TBatchForm::StartTimerTimer);
}

void TBatchForm::FormCreate(const std::string& configArgument) {
  config_ = IniFile(ConfigurationPath(settings_.startDirectory, configArgument));
  settings_.messageFile =
      settings_.startDirectory + config_.ReadString("Main", "KorvaMsg", "KORVAMSG.TXT");
  messages_.Load(settings_.messageFile);
  ReadShellSettings(config_, settings_);
  LocalizeCaptions(this, messages_);
  ApplyFonts(this, settings_.fontName, settings_.fontCharSet);

  OptionPageControl->setCurrentIndex(settings_.option);
  std::error_code ec;
  std::filesystem::create_directories(settings_.workdir, ec);

  ModeButtons->button(settings_.marked > 0 ? kMarkedRecords : kAllRecords)->setChecked(true);
  EditMin->setText("1");
  EditMax->setText(QString::number(settings_.maxMfn));
  TargetButtons->button(0)->setChecked(true);
  TargetRadioGroup->setEnabled(settings_.paperable);

  caption_ = Q(Message(settings_.option == 0 ? 576 : 234)) + " - " +
             Q(Message(settings_.marked > 0 ? 242 : 574));
  Label1->setText(Q(Message(181)) + " - " + Q(settings_.dbname));
  Label2->setText(Q(Message(462)) + " - " + QString::number(settings_.maxMfn));
  Label3->setText(Q(Message(66)) + " " + QString::number(settings_.marked));
  panel2Height_ = Panel2->maximumHeight();
  formHeight_ = sizeHint().height();
  StartTimer.start();
}

void TBatchForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  FormShow();
}

void TBatchForm::FormShow() {
  PrintRichEdit->hide();
  if (settings_.curMfn < 1) {
    Panel2->setFixedHeight(panel2Height_);
    Panel2->show();
    setWindowTitle(caption_);
  } else {
    Panel2->setFixedHeight(0);
    Panel2->hide();
    setWindowTitle(Q(Message(1269)));
  }
  Panel1Resize();
  Panel2Resize();
}

void TBatchForm::StartTimerTimer() {
  StartTimer.stop();
  LogInResult logIn = core_.LogIn(ReadLogInSettings(config_));
  if (logIn.kind == LogInResult::kNoAnswer) {
    cancelResult_ = true;
    return;
  }
  if (logIn.kind == LogInResult::kRefused) {
    close();
    return;
  }
  if (settings_.option == 0) {
    ShowPrintPage();
  } else if (settings_.option == 1) {
    ShowStatPage();
  }
}

void TBatchForm::ShowPrintPage() {
  bool complete = core_.LoadPrintPage(StartFilesFrom(config_, settings_));
  const PrintPage& page = core_.PrintMenus();
  settings_.upperCaseTable = page.upperCaseTable;
  formats_.SetUpperCaseTable(settings_.upperCaseTable);
  PrintTabComboBox->clear();
  if (!complete) return;
  for (const std::string& item : page.tableItems) PrintTabComboBox->addItem(Q(item));
  PrintTabComboBox->setCurrentIndex(page.tableIndex);
  PrintListComboBox->clear();
  for (const std::string& item : page.listItems) PrintListComboBox->addItem(Q(item));
  PrintListComboBox->setCurrentIndex(page.listIndex);
}

void TBatchForm::ShowStatPage() {
  core_.LoadStatPage(StartFilesFrom(config_, settings_));
  const StatPage& page = core_.StatMenus();
  StatListBox->clear();
  for (const std::string& item : page.statItems) StatListBox->addItem(Q(item));
  SortListBox->clear();
  for (const std::string& item : page.sortItems) SortListBox->addItem(Q(item));
  StatStringGrid->setColumnCount(5);
  StatStringGrid->setRowCount(2);
  QStringList titles = {"n", Q(Message(299)), Q(Message(324)), Q(Message(325)), Q(Message(326))};
  QStringList first = {"1", "", "10", "1000",
                       SortListBox->count() ? SortListBox->item(0)->text() : ""};
  for (int c = 0; c < 5; ++c) {
    StatStringGrid->setItem(0, c, new QTableWidgetItem(titles[c]));
    StatStringGrid->setItem(1, c, new QTableWidgetItem(first[c]));
  }
}

bool TBatchForm::SelectListByName(const std::string& name) {
  int index = FindListEntry(core_.PrintMenus(), name);
  if (index < 0 || index >= PrintListComboBox->count()) return false;
  PrintListComboBox->setCurrentIndex(index);
  PrintModePageControl->setCurrentWidget(PrintListTabSheet);
  return true;
}

OutputServices TBatchForm::Output() {
  return OutputServices{services_.prompts,
                        services_.saveDialog,
                        services_.shell,
                        services_.wordBasic,
                        [this](int n) { return Message(n); },
                        services_.converter};
}

std::vector<StatRow> TBatchForm::StatRows() const {
  auto cell = [this](int row, int column) {
    QTableWidgetItem* item = StatStringGrid->item(row, column);
    return item ? item->text() : QString();
  };
  std::vector<StatRow> rows;
  for (int r = 1; r < StatStringGrid->rowCount(); ++r) {
    StatRow row;
    row.element = cell(r, 1).toStdString();
    row.first = cell(r, 2).toStdString();
    row.second = cell(r, 3).toStdString();
    QList<QListWidgetItem*> sort = SortListBox->findItems(cell(r, 4), Qt::MatchExactly);
    row.sortIndex = sort.isEmpty() ? 0 : SortListBox->row(sort.front());
    rows.push_back(std::move(row));
  }
  return rows;
}

RunDescription TBatchForm::Description() const {
  RunDescription run;
  run.database = settings_.dbname;
  run.group = GroupChoiceFrom(config_, settings_, ModeButtons->checkedId(),
                              EditMin->text().toStdString(), EditMax->text().toStdString());
  if (OptionPageControl->currentIndex() == 1) {
    run.output = StatisticsOutput{StatRows()};
  } else if (PrintModePageControl->currentWidget() == PrintListTabSheet) {
    run.output = ListOutput{ListNameOf(PrintListComboBox->currentText().toStdString())};
  } else {
    int table = PrintTabComboBox->currentIndex();
    const std::vector<std::string>& codes = core_.PrintMenus().tableCodes;
    run.output = TableOutput{table >= 0 && static_cast<size_t>(table) < codes.size()
                                 ? codes[static_cast<size_t>(table)]
                                 : std::string()};
  }
  for (QLineEdit* edit : {edittab1, edittab2, Edittab3})
    run.parameters.push_back(edit->text().toStdString());
  run.destination =
      TargetButtons->checkedId() == 1 ? Destination::kWordProcessor : Destination::kRtfFile;
  run.workdir = settings_.workdir;
  return run;
}

RunOutcome TBatchForm::RunBitBtnClick() {
  if (OptionPageControl->currentIndex() == 1) {
    QTableWidgetItem* cell = StatStringGrid->item(1, 1);
    if (cell == nullptr || cell->text().isEmpty()) return RunOutcome::kStopped;
  } else if (PrintTabComboBox->currentText().isEmpty()) {
    return RunOutcome::kStopped;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  RunOutcome outcome = core_.Run(Description());
  QApplication::restoreOverrideCursor();
  if (outcome == RunOutcome::kOutput) close();
  return outcome;
}

void TBatchForm::CancelBitBtnClick() {
  close();
}

void TBatchForm::ModeRadioGroupClick(int item) {
  int kept = ModeItemAfterClick(item, settings_.marked);
  if (kept != item) ModeButtons->button(kept)->setChecked(true);
}

bool TBatchForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize) {
    if (watched == PrintTabTabSheet) PrintTabTabSheetResize();
    if (watched == PrintListTabSheet) PrintListTabSheetResize();
    if (watched == Panel1) Panel1Resize();
    if (watched == Panel2) Panel2Resize();
  }
  if ((watched == EditMin || watched == EditMax) && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // EditMinKeyDown: any key in either box chooses the number range.
    ModeButtons->button(kNumberRange)->setChecked(true);
    // EditMinKeyPress: only digits and Backspace reach the box.
    QString text = key->text();
    if (key->key() == Qt::Key_Backspace) return false;
    if (!text.isEmpty() && !RangeKeyAccepted(text.at(0).unicode())) return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TBatchForm::closeEvent(QCloseEvent* event) {
  if (!closed_) FormClose();
  QWidget::closeEvent(event);
}

void TBatchForm::FormClose() {
  closed_ = true;
  config_.WriteInteger("Main", "PRINTLISTINDEX", PrintListComboBox->currentIndex());
  config_.WriteInteger("Main", "PRINTTABINDEX", PrintTabComboBox->currentIndex());
  config_.UpdateFile();
  // A refused or never answered log-in has no registration to end.
  core_.LogOut();
}

void TBatchForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Panel1Resize();
  Panel2Resize();
  PrintTabTabSheetResize();
  PrintListTabSheetResize();
}

void TBatchForm::Panel1Resize() {
  int width = Panel1->width();
  RunBitBtn->move(20, RunBitBtn->y());
  CancelBitBtn->move(width - CancelBitBtn->width() - 20, CancelBitBtn->y());
  int free = width - RunBitBtn->width() - CancelBitBtn->width() - TargetRadioGroup->width() - 40;
  TargetRadioGroup->move(RunBitBtn->width() + 20 + free / 2, TargetRadioGroup->y());
  ProgressBar1->move(TargetRadioGroup->x(), ProgressBar1->y());
}

void TBatchForm::Panel2Resize() {
  ModeRadioGroup->setGeometry(10, ModeRadioGroup->y(), Panel2->width() - 20,
                              ModeRadioGroup->sizeHint().height());
}

void TBatchForm::PrintTabTabSheetResize() {
  QWidget* sheet = PrintTabTabSheet;
  int height = PrintTabComboBox->sizeHint().height();
  PrintTabComboBox->setGeometry(edittab1->x(), (sheet->height() - height) / 2,
                                sheet->width() - 20 - edittab1->x(), height);
}

void TBatchForm::PrintListTabSheetResize() {
  QWidget* sheet = PrintListTabSheet;
  int height = PrintListComboBox->sizeHint().height();
  PrintListComboBox->setGeometry(edittab1->x(), (sheet->height() - height) / 2,
                                 sheet->width() - 20 - edittab1->x(), height);
}

}  // namespace korva
