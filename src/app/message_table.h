// The message file: message N is line N, counted from 0. Window texts "@N"
// stand for message N, so one set of windows serves every language the
// message file is written in. The file's lines are kept as bytes; texts come
// out as UTF-8 (a line that is not valid UTF-8 is read in the workstation
// code page).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korva {

class MessageTable {
 public:
  MessageTable() = default;
  explicit MessageTable(std::vector<std::string> lines) : lines_(std::move(lines)) {}

  // False when the file cannot be read; the table is then empty, and every
  // placeholder stays as it is.
  bool Load(const std::string& path);

  size_t Count() const { return lines_.size(); }
  // Message n as UTF-8; empty when n is out of range.
  std::string Message(int n) const;
  // The message number of a placeholder that this table replaces: "@" and a
  // decimal N with 0 < N < Count(). -1 for any other text.
  int PlaceholderNumber(std::string_view text) const;
  // The text with its placeholder replaced, or the text unchanged.
  std::string Localize(std::string_view text) const;

 private:
  std::vector<std::string> lines_;
};

}  // namespace korva
