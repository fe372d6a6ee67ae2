/*
 * Marks a format line as UTF-8 with "!" unless it already starts with "@" or "!", and encodes
 * inserted text to match: kept as UTF-8 under a "!" format, else converted to Windows-1251.
 */
#include "batch/file_format_text.h"

#include "platform/text.h"

namespace korva {

std::string FileFormatText(std::string_view line) {
  if (!line.empty() && (line[0] == '@' || line[0] == '!')) return std::string(line);
  if (IsValidUtf8(line)) return "!" + std::string(line);
  return std::string(line);
}

std::string TextForFormat(std::string_view utf8, std::string_view formatText) {
  if (!formatText.empty() && formatText[0] == '!') return std::string(utf8);
  return CodePage::Windows1251().FromUtf8(utf8);
}

}  // namespace korva
