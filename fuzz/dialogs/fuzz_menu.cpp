// The pickers' readers on arbitrary input: a menu parameter, a combination
// rule and a menu file's lines; the same lines as the answers of a
// dictionary walk for the term browser, moved every way; and the block of
// a formatted term. Input: parameter LF rule LF key LF lines...
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/dialog_server.h"
#include "dialogs/menu_rules.h"
#include "dialogs/term_browser.h"
#include "link/request_params.h"
#include "link/wire.h"

namespace {

using namespace korva;

// Answers every walk with the input's lines (split at "#" as the link
// does), a menu with the lines as they are.
class InputServer : public DialogServer {
 public:
  explicit InputServer(const std::vector<std::string>& lines) : lines_(lines) {}
  int GetTextResource(int, std::string_view, std::string_view,
                      std::vector<std::string>& lines) override {
    lines = lines_;
    return 1;
  }
  int ReadTerms(bool, std::string_view, std::string_view, int count,
                std::optional<std::string_view>, std::vector<TermLine>& lines) override {
    lines.clear();
    // Never more than the walk asked for, as a server answers.
    for (size_t i = 0; i < lines_.size() && static_cast<int>(i) <= count; ++i) {
      if (i == 0) {
        lines.push_back({0, lines_[0]});
        continue;
      }
      ResultLine split = SplitAtHash(lines_[i]);
      lines.push_back({split.value, std::string(split.text)});
    }
    return 1;
  }
  bool CommandRunning() const override { return false; }

 private:
  const std::vector<std::string>& lines_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lines;
  for (std::string_view line : SplitLineViews(input)) lines.emplace_back(line);
  if (lines.size() < 3) return 0;
  const std::string parameter = lines[0];
  const std::string rule = lines[1];
  const std::string key = lines[2];
  std::vector<std::string> rest(lines.begin() + 3, lines.end());

  MenuSpec spec = ParseMenuSpec(parameter);
  (void)MultiMenuPath(spec);
  (void)EntryMenuPath(spec);
  TermParameter term = ParseTermParameter(parameter);
  std::vector<std::string> menu = rest;
  CutAtMenuEnd(menu);
  std::vector<MenuRow> rows = MenuRows(menu, spec.sortColumn);
  int row = FindKeyRow(rows, spec.sortColumn, key);
  if (row >= static_cast<int>(rows.size())) __builtin_trap();
  (void)FindCodeRow(rows, key);
  std::vector<CodeNode> nodes = BuildCodeTree(rows);
  for (const CodeNode& node : nodes)
    if (node.parent >= static_cast<int>(nodes.size())) __builtin_trap();
  (void)CodeTreeRoots(nodes);

  MarkedValues marked;
  for (const MenuRow& r : rows) marked.Toggle(r.code, r.text);
  (void)CombineValues(marked.Values(), rule);
  std::string value;
  FormattedTermValue(rest, value);

  InputServer server(rest);
  TermBrowser browser(server, 8, 1 + static_cast<int>(size % 4), (size & 1) != 0);
  browser.SetPrefix(term.prefix);
  browser.InitBrowser();
  browser.ShowFromKey(key);
  for (TermBrowser::Step step :
       {TermBrowser::Step::kRowDown, TermBrowser::Step::kPageDown, TermBrowser::Step::kPageDown,
        TermBrowser::Step::kRowUp, TermBrowser::Step::kPageUp})
    browser.StepBrowser(step);
  browser.StepBrowser(TermBrowser::Step::kThumb, static_cast<int>(size % 300));
  for (int r = 0; r < browser.VisibleRows(); ++r)
    if (const Term* shown = browser.RowTerm(r)) (void)ScrollPositionOf(shown->text);
  std::string formatted;
  FetchFormattedTerm(server, "DB", term.prefix, key, "v200", formatted);
  return 0;
}
