// Menu files: pairs of a code line and a text line, ending at the first code
// line that begins with "*" (conventionally "*****") or at the end of the
// file. A last line without its partner is ignored.
#pragma once

#include <string>
#include <vector>

namespace korva {

struct MenuEntry {
  std::string code;
  std::string text;
};

std::vector<MenuEntry> ReadMenuFile(const std::vector<std::string>& lines);

}  // namespace korva
