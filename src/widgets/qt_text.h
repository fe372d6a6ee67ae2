// The program keeps its texts as UTF-8 std::string; windows and messages
// show QString.
#pragma once

#include <QString>
#include <string>

namespace korva {

inline QString Q(const std::string& utf8) {
  return QString::fromStdString(utf8);
}

}  // namespace korva
