// Numbers of the message-file lines the workstation's own code shows (the
// texts are in the message file, line N being message N).
#pragma once

namespace korva::msg {

constexpr int kCaptionError = 138;         // caption of every box and question of the runs
constexpr int kCaptionWarning = 140;       // caption of notices: missing menus, empty lists
constexpr int kEmptyDatabaseList = 139;    // a table's database list file is empty
constexpr int kNoQueryExpression = 148;    // a table's query gave no expression
constexpr int kNoMarkedForTable = 767;     // table mode 2 without marked records or expression
constexpr int kNoRecords = 300;            // empty search result
constexpr int kSaveStatisticsTitle = 332;  // file dialog title on the statistics page
constexpr int kBadRange = 489;             // refused number range
constexpr int kWorksheetCaption = 345;     // caption of the worksheet windows
constexpr int kSaveListTitle = 549;        // file dialog title on the print page
constexpr int kTooManyClients = 1013;      // log-in refused: the server has all the clients it may
constexpr int kBadUser = 944;              // log-in refused: unknown user or wrong password

// The main window's labels and captions.
constexpr int kMarkedCountLabel = 66;        // "marked records:" before the count
constexpr int kDatabaseLabel = 181;          // "database" before its name
constexpr int kMarkedCaption = 242;          // the group of the marked records
constexpr int kStatPageCaption = 234;        // the statistics page
constexpr int kStatElementTitle = 299;       // the statistics page's element column
constexpr int kRangeCaption = 320;           // the group of a number range
constexpr int kStatFirstNumberTitle = 324;   // the statistics page's first number column
constexpr int kStatSecondNumberTitle = 325;  // the statistics page's second number column
constexpr int kStatSortTitle = 326;          // the statistics page's sort column
constexpr int kMaxMfnLabel = 462;            // "highest record number"
constexpr int kAllOfDatabase = 574;          // the group of every record
constexpr int kPrintPageCaption = 576;       // the tables and lists page
constexpr int kCurrentRecordCaption = 1269;  // the output of the current record
constexpr int kCannotDelete = 568;           // chosen file exists and cannot be deleted
constexpr int kSavedIn = 569;                // "the document is saved in"
constexpr int kOpenIt = 570;                 // "open it?"
constexpr int kPrintFailed = 571;            // print request failed

// The picker and worksheet windows' (src/dialogs). Only constants: the
// windows take the numbers from here and link nothing of the run core.
constexpr int kValueTitle = 112;        // column title: a menu's code, a worksheet's value
constexpr int kPostingsTitle = 175;     // column title: the entry dialog's record counts
constexpr int kTermTitle = 176;         // column title: a dictionary term
constexpr int kDescriptionTitle = 177;  // column title: a menu entry's text
constexpr int kPromptTitle = 297;       // column title: a worksheet's prompts
constexpr int kMissingWorksheet = 313;  // worksheet file missing or empty
constexpr int kEntryCaption = 315;      // caption of the pickers a worksheet row opens
constexpr int kAllFiles = 362;          // the file dialog's filter without a pattern of its own
constexpr int kCountTitle = 709;        // column title: the multi-term picker's record counts
constexpr int kMarkedValues = 710;      // button that lists a picker's marked values

}  // namespace korva::msg
