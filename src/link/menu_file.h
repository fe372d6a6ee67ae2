// Menu files: pairs of a code line and a text line. Only whole pairs count:
// with an odd number of lines the last line is ignored. Where a menu ends
// depends on its reader: the main window stops at the first code line that
// begins with "*" (conventionally "*****"); the pickers cut the file before
// its first end-marker line.
#pragma once

#include <string>
#include <vector>

namespace korva {

struct MenuEntry {
  std::string code;
  std::string text;
};

// Every whole pair of lines, in file order.
std::vector<MenuEntry> MenuPairs(const std::vector<std::string>& lines);

// The pairs up to the first code line that begins with "*", or to the end.
std::vector<MenuEntry> ReadMenuFile(const std::vector<std::string>& lines);

// Cuts the lines before the first end-marker line ("*****" or the single
// byte 0x1A).
void CutAtMenuEnd(std::vector<std::string>& lines);

}  // namespace korva
