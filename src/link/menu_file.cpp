/*
 * Turns a menu file's lines into code/text pairs and finds where the menu ends. ReadMenuFile pairs
 * the lines first and then stops at a code starting with "*". CutAtMenuEnd works on the raw lines
 * before any pairing.
 */
#include "link/menu_file.h"

#include <algorithm>

namespace korva {

std::vector<MenuEntry> MenuPairs(const std::vector<std::string>& lines) {
  std::vector<MenuEntry> menu;
  menu.reserve(lines.size() / 2);
  for (size_t i = 0; i + 1 < lines.size(); i += 2) menu.push_back({lines[i], lines[i + 1]});
  return menu;
}

std::vector<MenuEntry> ReadMenuFile(const std::vector<std::string>& lines) {
  std::vector<MenuEntry> menu = MenuPairs(lines);
  auto end = std::find_if(menu.begin(), menu.end(), [](const MenuEntry& entry) {
    return !entry.code.empty() && entry.code[0] == '*';
  });
  menu.erase(end, menu.end());
  return menu;
}

void CutAtMenuEnd(std::vector<std::string>& lines) {
  auto end = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
    return line == "*****" || line == "\x1a";
  });
  lines.erase(end, lines.end());
}

}  // namespace korva
