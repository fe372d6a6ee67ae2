// The start-up after the form is shown: log-in with its refusals, the group
// fetch of the start-up files and the menus built from them. Plain logic
// over the link, the configuration and the prompts; the form shows the
// results.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace korva {

class IniFile;
class MessageTable;
class Prompts;
class ServerLink;
struct ShellSettings;

struct LogInResult {
  enum Kind {
    kNoAnswer,  // no valid answer: the window stays open without a registration
    kRefused,   // the server refused; the user has seen why, the window closes
    kLoggedIn,
  };
  Kind kind = kNoAnswer;
  int code = 0;
  std::string refusal;  // the text shown for a refusal
};

// Hands the link its settings, erases the password from the configuration
// file (written back at once, whatever follows), registers and judges the
// return code.
LogInResult LogIn(ServerLink& link, IniFile& config, Prompts& prompts,
                  const MessageTable& messages);

// The upper-case table from the lines of its file: every number 1..255 on
// a line (numbers separated by blanks) is one character; anything else is
// skipped. Without lines: bytes 1..255 in the code page's upper case.
std::string BuildUpperCaseTable(const std::vector<std::string>* lines);

// Menus and texts of the print page.
struct PrintPage {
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
// (the user has been told; the rest of the page is not built).
bool LoadPrintPage(ServerLink& link, const IniFile& config, ShellSettings& settings,
                   Prompts& prompts, const MessageTable& messages, PrintPage& page);

struct StatPage {
  std::vector<std::string> statItems;
  std::vector<std::string> sortItems;
};

void LoadStatPage(ServerLink& link, const IniFile& config, const ShellSettings& settings,
                  const MessageTable& messages, StatPage& page);

// The upper-case form of a menu code: Unicode rules for UTF-8 text, the code
// page's otherwise.
std::string UpperCode(const std::string& code);
// A server text for the user (UTF-8).
std::string DisplayText(const std::string& text);

}  // namespace korva
