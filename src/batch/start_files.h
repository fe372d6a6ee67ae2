// The start-up files of a run and the menus built from them: the upper-case
// table, the table and print-format menus, the table descriptions and
// headers (print page), or the statistics menu (statistics page). Fetched
// through the link's run-long cache; nothing here shows a widget.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "batch/output_services.h"

namespace korva {

class Prompts;
class ServerLink;

// Where the start-up files are, as the configuration names them.
struct StartFiles {
  std::string database;
  std::string ucTabName = "zuriucw";
  std::string tabMnu;
  std::string pftMnu = "pftw.mnu";
  std::string nameCmpl = "CMPL";
  std::string selTab = "SelTabW.par";
  std::string sttMnu = "stt.mnu";
  std::string hiddenListPrefix = "!KKK";  // KKKPriz
  int printTabIndex = 0;                  // remembered menu positions
  int printListIndex = 0;
};

// The upper-case table from the lines of its file: every number 1..255 on
// a line (numbers separated by blanks) is one character; anything else is
// skipped. Without lines: bytes 1..255 in the code page's upper case.
std::string BuildUpperCaseTable(const std::vector<std::string>* lines);

// Menus and texts of the print page.
struct PrintPage {
  std::string upperCaseTable;
  std::vector<std::string> tableCodes;  // upper case
  std::vector<std::string> tableItems;  // code " - " text, for display (UTF-8)
  int tableIndex = -1;
  std::vector<std::string> listItems;
  int listIndex = -1;
  std::vector<std::string> tableParameterLines;
  std::map<std::string, std::string> headerTexts;  // by upper-case file spec
  bool tableMenuMissing = false;
};

// Fetches and builds the print page. False when the table menu is missing
// (the user has been told; the rest of the page is not built, but the
// upper-case table is).
bool LoadPrintPage(ServerLink& link, const StartFiles& files, Prompts& prompts,
                   const MessageText& message, PrintPage& page);

// The list entry whose name (the text before its first blank) is `name`,
// without regard to case; -1 when the menu has none.
int FindListEntry(const PrintPage& page, const std::string& name);

// The table entry whose code is `name`, without regard to case; -1 when the
// menu has none.
int FindTableEntry(const PrintPage& page, const std::string& name);

struct StatPage {
  std::vector<std::string> statItems;
  std::vector<std::string> sortItems;
};

void LoadStatPage(ServerLink& link, const StartFiles& files, const MessageText& message,
                  StatPage& page);

// The upper-case form of a menu code: Unicode rules for UTF-8 text, the code
// page's otherwise.
std::string UpperCode(const std::string& code);
// A server text for the user (UTF-8).
std::string DisplayText(const std::string& text);

}  // namespace korva
