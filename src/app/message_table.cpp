/*
 * Keeps a message file's lines in memory and turns "@N" window texts into line N, decoded for
 * display with Windows-1251 passed as the fallback code page.
 */
#include "app/message_table.h"

#include "app/ini_file.h"
#include "platform/files.h"
#include "platform/text.h"

namespace korva {

bool MessageTable::Load(const std::string& path) {
  lines_.clear();
  std::optional<std::string> text = ReadWholeFile(path);
  if (!text) return false;
  lines_ = SplitLines(*text);
  return true;
}

std::string MessageTable::Message(int n) const {
  if (n < 0 || static_cast<size_t>(n) >= lines_.size()) return {};
  return DecodeForDisplay(lines_[static_cast<size_t>(n)], CodePage::Windows1251());
}

int MessageTable::PlaceholderNumber(std::string_view text) const {
  // Example with 20 lines: "@12" gives 12, while "@", "@1a", "@0" and "@20" give -1, so message 0
  // can be read through Message but never through a placeholder.
  if (text.size() < 2 || text.front() != '@') return -1;
  for (char c : text.substr(1))
    if (c < '0' || c > '9') return -1;
  int n = ParseDecimalOr(text.substr(1), -1);
  if (n <= 0 || static_cast<size_t>(n) >= lines_.size()) return -1;
  return n;
}

std::string MessageTable::Localize(std::string_view text) const {
  int n = PlaceholderNumber(text);
  return n < 0 ? std::string(text) : Message(n);
}

}  // namespace korva
