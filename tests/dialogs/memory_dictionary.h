// A dictionary in memory behind the pickers' server interface: walks answer
// like korva-server's ("H" from the start term on, "P" from it down), menus
// come from a map, and every request is counted. A test may make the
// answers malformed. Rows reads back what a browser over any dictionary
// shows.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "dialogs/dialog_server.h"
#include "dialogs/term_browser.h"
#include "link/line_breaks.h"

namespace korva::test {

// The terms a browser shows, from its first row down.
inline std::vector<std::string> Rows(const TermBrowser& browser) {
  std::vector<std::string> rows;
  for (int r = 0; r < browser.VisibleRows(); ++r)
    if (const Term* term = browser.RowTerm(r)) rows.push_back(term->text);
  return rows;
}

class MemoryDictionary : public DialogServer {
 public:
  struct Entry {
    std::string term;
    int32_t count = 1;
  };

  explicit MemoryDictionary(std::vector<Entry> entries = {}) : entries_(std::move(entries)) {
    std::sort(entries_.begin(), entries_.end(),
              [](const Entry& a, const Entry& b) { return a.term < b.term; });
  }

  int GetTextResource(int path, std::string_view db, std::string_view file,
                      std::vector<std::string>& lines) override {
    ++fileRequests;
    lastPath = path;
    lastDb = std::string(db);
    auto it = files.find(std::string(file));
    lines = it == files.end() ? std::vector<std::string>{} : it->second;
    return 1;
  }

  int ReadTerms(bool forward, std::string_view db, std::string_view start, int count,
                std::optional<std::string_view> format, std::vector<TermLine>& lines) override {
    ++termRequests;
    starts.emplace_back(start);
    lines.clear();
    if (returnCode.empty()) return 2;
    lines.push_back({0, returnCode});
    if (forward) {
      auto it = std::lower_bound(entries_.begin(), entries_.end(), start,
                                 [](const Entry& e, std::string_view s) { return e.term < s; });
      for (; it != entries_.end() && static_cast<int>(lines.size()) <= count; ++it)
        lines.push_back({it->count, it->term});
    } else {
      auto it = std::upper_bound(entries_.begin(), entries_.end(), start,
                                 [](std::string_view s, const Entry& e) { return s < e.term; });
      while (it != entries_.begin() && static_cast<int>(lines.size()) <= count) {
        --it;
        lines.push_back({it->count, it->term});
      }
    }
    // With a result format each term line is the block of the term, its
    // first record and the format's output, "<" term ">" here.
    if (format && *format != "*")
      for (size_t i = 1; i < lines.size(); ++i)
        lines[i].text = EncodeLineBreaks(lines[i].text + "\r\n17\r\n<" + lines[i].text + ">");
    termsSent += lines.size() - 1;
    return 1;
  }

  bool CommandRunning() const override { return running; }

  std::map<std::string, std::vector<std::string>> files;
  std::string returnCode = "0";  // empty: the command fails
  bool running = false;
  int fileRequests = 0;
  int termRequests = 0;
  size_t termsSent = 0;
  int lastPath = -1;
  std::string lastDb;
  std::vector<std::string> starts;

 private:
  std::vector<Entry> entries_;
};

}  // namespace korva::test
