// TBatchForm: the workstation's main window, the face a person sees of the
// run session (app/run_session.h), which has read the configuration and the
// message file. The window logs in through the session when its start timer
// fires, shows the menus the session filled, and on the run button
// describes the run from its controls and hands it to the session's core.
// One output per start: a run that reaches its output closes the window,
// the session remembers the menu positions, and the program ends.
//
// The batch mode is the other face of the same session and core. The
// session and the services are borrowed and must outlive the window.
#pragma once

#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "app/run_session.h"
#include "batch/output_services.h"
#include "batch/run_core.h"
#include "widgets/hint_combo_box.h"

class QButtonGroup;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QVBoxLayout;

namespace korva {

class Prompts;
class StatisticsGrid;
class ServerLink;

struct FormServices {
  ServerLink& link;
  Prompts& prompts;
  SaveDialog& saveDialog;
  ShellOpener& shell;
  WordBasicFactory wordBasic;
  DocumentConverter* converter = nullptr;  // null: files in RTF only
  WorksheetService* worksheets = nullptr;  // null: runs that need one stop
  // The statistics page whatever the configuration's Option says: a
  // librarian who starts the program by hand (korvatab --statistics).
  bool statisticsPage = false;
};

class TBatchForm : public QWidget {
  Q_OBJECT

 public:
  // The session has read the configuration and the message file; the
  // window is its face and shows what the session and its core find.
  TBatchForm(FormServices services, RunSession& session);
  ~TBatchForm() override;

  // --- handlers ---
  void StartTimerTimer();
  // Builds the group and runs the output of the page and tab shown.
  RunOutcome RunBitBtnClick();
  // Closes the form; during a table run it asks the run to stop instead.
  void CancelBitBtnClick();
  // The table box changed: the table is looked up again.
  void PrintTabComboBoxChange();
  void ModeRadioGroupClick(int item);
  void GroupPanelResize();
  void PrintTabTabSheetResize();
  void PrintListTabSheetResize();

  // --- state for callers and tests ---
  const IniFile& Config() const { return session_.Config(); }
  const MessageTable& Messages() const { return session_.Messages(); }
  const ShellSettings& Settings() const { return settings_; }
  const PrintPage& PrintMenus() const { return core_.PrintMenus(); }
  LogInResult::Kind LogInOutcome() const { return core_.LogInOutcome().kind; }
  bool LoggedIn() const { return core_.LoggedIn(); }
  bool CancelResult() const { return cancelResult_; }
  const std::string& WrittenFile() const { return core_.WrittenFile(); }
  // The run the controls describe now: what RunBitBtnClick hands the core.
  RunDescription Description() const;
  bool Closed() const { return closed_; }
  QString FormCaption() const { return caption_; }
  // The window's caption for the page and the group chosen now.
  QString GroupCaption() const;
  // Selects the list whose name (the entry before its first blank) is
  // `name`, without regard to case. False when there is none.
  bool SelectListByName(const std::string& name);

  // The window's controls, named by what they are for; the design's own
  // names (RunBitBtn, ModeRadioGroup, PrintTabComboBox, ...) are kept.
  struct Controls {
    QLabel* DatabaseLabel = nullptr;
    QLabel* MaxMfnLabel = nullptr;
    QLabel* MarkedLabel = nullptr;
    QLabel* SearchLabel = nullptr;
    QFrame* ButtonPanel = nullptr;
    QFrame* GroupPanel = nullptr;
    QPushButton* RunBitBtn = nullptr;
    QPushButton* CancelBitBtn = nullptr;
    QGroupBox* TargetRadioGroup = nullptr;
    QButtonGroup* TargetButtons = nullptr;
    QProgressBar* TableProgressBar = nullptr;
    QLabel* ProgressLabel = nullptr;
    QGroupBox* ModeRadioGroup = nullptr;
    QButtonGroup* ModeButtons = nullptr;
    QLineEdit* EditMin = nullptr;
    QLineEdit* EditMax = nullptr;
    QLabel* RangeToLabel = nullptr;
    QTabWidget* OptionPageControl = nullptr;
    QWidget* PrintTabSheet = nullptr;
    QWidget* StatTabSheet = nullptr;
    QTabWidget* PrintModePageControl = nullptr;
    QWidget* PrintTabTabSheet = nullptr;
    QWidget* PrintListTabSheet = nullptr;
    THSHintComboBox* PrintTabComboBox = nullptr;
    THSHintComboBox* PrintListComboBox = nullptr;
    QLabel* TableChoiceLabel = nullptr;
    QLabel* ListChoiceLabel = nullptr;
    QLabel* Parameter1Label = nullptr;
    QLabel* Parameter2Label = nullptr;
    QLabel* Parameter3Label = nullptr;
    QLineEdit* Parameter1Edit = nullptr;
    QLineEdit* Parameter2Edit = nullptr;
    QLineEdit* Parameter3Edit = nullptr;
    StatisticsGrid* StatGrid = nullptr;
    QListWidget* StatListBox = nullptr;
    QListWidget* SortListBox = nullptr;
    QTableWidget* StatStringGrid = nullptr;
    QTimer* StartTimer = nullptr;
  };
  // Test interface: the controls, for tests that drive the window as a
  // person would. Nothing else outside the window reaches them.
  const Controls& ControlsForTest() const { return ui_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildComponents();
  void BuildInfoLabels(QVBoxLayout* layout);
  void BuildGroupPanel(QVBoxLayout* layout);
  void BuildOptionPages(QVBoxLayout* layout);
  void BuildPrintPage();
  void BuildStatPage();
  void BuildButtonPanel(QVBoxLayout* layout);
  RunCore& BeginCore();
  void FormCreate();
  void FormShow();
  void FormClose();
  void ShowPrintPage();
  void ShowStatPage();
  OutputServices Output();
  std::vector<StatRow> StatRows() const;
  std::string ChosenTableCode() const;
  void MarkedDropped();
  // What the group controls show: which choices can be taken, the caption,
  // the search handed over and what it finds.
  void ShowGroupChoices();
  void ShowHandedOverSearch();
  // Run on the statistics page only with an element in the first row.
  void ShowRunReadiness();
  // The progress row of long runs: busy (no figure yet) or a percentage.
  void ShowProgress(int percent);
  // The table run's progress bar and the Cancel that goes with it.
  class TableProgressBar : public TableProgress {
   public:
    explicit TableProgressBar(TBatchForm& form) : form_(form) {}
    void Step(int percent) override;
    void Hide() override;
    bool CancelRequested() override;

   private:
    TBatchForm& form_;
  };
  std::string Message(int n) const { return session_.Message(n); }

  Controls ui_;
  FormServices services_;
  RunSession& session_;
  ShellSettings& settings_;  // the session's
  RunCore& core_;            // the session's
  QString caption_;
  // The chosen table's lookup, made when it was chosen; a run takes it.
  std::optional<TableLookup> tableLookup_;
  int groupPanelHeight_ = 0;
  int formHeight_ = 0;
  bool cancelResult_ = false;
  bool running_ = false;
  bool cancelRequested_ = false;
  TableProgressBar tableProgress_{*this};
  bool closed_ = false;
  bool progressShown_ = false;
};

}  // namespace korva
