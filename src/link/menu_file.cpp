#include "link/menu_file.h"

namespace korva {

std::vector<MenuEntry> ReadMenuFile(const std::vector<std::string>& lines) {
  std::vector<MenuEntry> menu;
  for (size_t i = 0; i + 1 < lines.size(); i += 2) {
    if (!lines[i].empty() && lines[i][0] == '*') break;
    menu.push_back({lines[i], lines[i + 1]});
  }
  return menu;
}

}  // namespace korva
