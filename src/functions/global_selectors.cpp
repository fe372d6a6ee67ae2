// Global variables: "+1" reads and combines them, "+7" changes them (and
// the global record along with them), "+99" loads a whole set.
#include <algorithm>

#include "functions/uf_helpers.h"
#include "functions/uf_state.h"

namespace korva {
namespace {
using namespace uf;

// The largest variable number a format may create: the list is extended
// with empty items up to it.
constexpr int kMaxVariable = 100000;

std::vector<std::string>& Vars(UfCall& c) {
  return c.state.globalVariables;
}

struct VarRef {
  int from = 0;
  int count = 1;
};

// from ["#" count]; from is a number, "*", "*+k" or "*-k"
VarRef ParseVarRef(std::string_view text, UfCall& c) {
  VarRef r;
  size_t hash = text.find('#');
  std::string_view from = text.substr(0, hash);
  if (!from.empty() && from[0] == '*') {
    int k = from.size() > 1 ? StrToIntDef(from.substr(1), 0) : 0;
    r.from = c.Iteration() + k;
  } else {
    r.from = StrToIntDef(from, -1);
  }
  if (hash != std::string_view::npos) r.count = StrToIntDef(text.substr(hash + 1), 1);
  return r;
}

std::vector<std::string> RefLines(const VarRef& r, UfCall& c) {
  std::vector<std::string> lines;
  for (int i = std::max(r.from, 0); i < r.from + r.count && i < static_cast<int>(Vars(c).size());
       ++i)
    for (std::string& line : SplitLines(Vars(c)[i])) lines.push_back(std::move(line));
  return lines;
}

std::string RefText(const VarRef& r, UfCall& c) {
  std::vector<std::string> items;
  for (int i = std::max(r.from, 0); i < r.from + r.count && i < static_cast<int>(Vars(c).size());
       ++i)
    items.push_back(Vars(c)[i]);
  return Join(items, "\r\n");
}

std::vector<std::string> Distinct(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& line : lines)
    if (std::find(out.begin(), out.end(), line) == out.end()) out.push_back(line);
  return out;
}

// Lines of a that also occur in b, each line of b matched once.
std::vector<std::string> Common(const std::vector<std::string>& a, std::vector<std::string> b) {
  std::vector<std::string> out;
  for (const std::string& line : a) {
    auto it = std::find(b.begin(), b.end(), line);
    if (it == b.end()) continue;
    out.push_back(line);
    b.erase(it);
  }
  return out;
}

// Alphabetical, case-insensitive; "V" (or "D") sorts descending.
void SortLines(std::vector<std::string>& lines, char variant) {
  bool descending = variant == 'V' || variant == 'D';
  std::stable_sort(lines.begin(), lines.end(),
                   [descending](const std::string& a, const std::string& b) {
                     int r = LocaleCompare(a, b, true);
                     return descending ? r > 0 : r < 0;
                   });
}

void Append(UfCall& c, const std::string& text) {
  c.Result() += text;
}

// Two references "a" and "b" separated by a comma.
std::pair<VarRef, VarRef> TwoRefs(std::string_view text, UfCall& c) {
  size_t comma = text.find(',');
  if (comma == std::string_view::npos) return {ParseVarRef(text, c), VarRef{-1, 0}};
  return {ParseVarRef(text.substr(0, comma), c), ParseVarRef(text.substr(comma + 1), c)};
}

// "+1" -> clears the list
int ClearList(UfCall& c) {
  return Vars(c).clear(), 0;
}
// "+1R" reference -> the texts of the items
int ReadRef(UfCall& c) {
  return Append(c, RefText(ParseVarRef(c.Input(), c), c)), 0;
}
// "+1M" a "," b -> lines of a also in b
int CommonRefs(UfCall& c) {
  auto [a, b] = TwoRefs(c.Input(), c);
  return Append(c, Join(Common(RefLines(a, c), RefLines(b, c)), "\r")), 0;
}
// "+1G" reference -> its lines without repeats; "+1I" text -> the same
int DistinctRef(UfCall& c) {
  return Append(c, Join(Distinct(RefLines(ParseVarRef(c.Input(), c), c)), "\r\n")), 0;
}
int DistinctText(UfCall& c) {
  return Append(c, Join(Distinct(SplitLines(c.Input())), "\r\n")), 0;
}
// "+1T" / "+1V" text -> its lines sorted
int SortText(UfCall& c) {
  std::vector<std::string> lines = SplitLines(c.Input());
  SortLines(lines, c.arg[2]);
  return Append(c, Join(lines, "\r\n")), 0;
}
// "+1U" -> the global record rebuilt from the list
int RebuildRecord(UfCall& c) {
  GlobalResetFromList(c.Engine().GlobalRecord(), Vars(c));
  return 0;
}
// "+1K" / "+1O" menu sep reference -> the menu texts of its lines
int MenuOfRef(UfCall& c) {
  std::string_view in = c.Input();
  size_t sep = MenuSeparator(in);
  if (sep == std::string_view::npos) return 0;
  std::vector<std::string> found;
  for (const std::string& line : RefLines(ParseVarRef(in.substr(sep + 1), c), c))
    for (std::string& text : MenuTexts(c, in.substr(0, sep), in[sep], line, c.arg[2] == 'O'))
      found.push_back(std::move(text));
  return Append(c, Join(found, "\r\n")), 0;
}
int Unsettled(UfCall&) {
  return 0;
}

// n from the start of text; -1 when it is not a usable variable number.
int VarNumber(std::string_view text) {
  int n = StrToIntDef(text, -1);
  return n > kMaxVariable ? -1 : n;
}

void SetVar(UfCall& c, int n, std::string text) {
  if (static_cast<int>(Vars(c).size()) <= n) Vars(c).resize(n + 1);
  GlobalReplaceVariable(c.Engine().GlobalRecord(), n, text);
  Vars(c)[n] = std::move(text);
}

// "+7" -> clears the list and the global record
int ClearAll(UfCall& c) {
  Vars(c).clear();
  RecordInit(c.Engine().GlobalRecord());
  return 0;
}

// "+7W" n "#" text -> item n becomes the text
int WriteVar(UfCall& c) {
  std::string_view in = c.Input();
  size_t hash = in.find('#');
  if (hash == std::string_view::npos) return 0;
  int n = VarNumber(in.substr(0, hash));
  if (n >= 0) SetVar(c, n, std::string(in.substr(hash + 1)));
  return 0;
}

// "+7U" n "#" k "#" text -> the text inserted as line k of item n
int InsertLine(UfCall& c) {
  std::vector<std::string_view> parts = Split(c.Input(), '#');
  if (parts.size() < 3) return 0;
  int n = VarNumber(parts[0]);
  if (n < 0) return 0;
  int k = StrToIntDef(parts[1], 0);
  std::string_view text = c.Input().substr(parts[0].size() + parts[1].size() + 2);
  if (static_cast<int>(Vars(c).size()) <= n) Vars(c).resize(n + 1);
  std::vector<std::string> lines = SplitLines(Vars(c)[n]);
  bool inside = k >= 1 && k <= static_cast<int>(lines.size());
  lines.insert(inside ? lines.begin() + (k - 1) : lines.end(), std::string(text));
  Vars(c)[n] = Join(lines, "\r\n");
  TDbRecord& global = c.Engine().GlobalRecord();
  GlobalInsertIntoVariable(global, n, text, inside ? RecordFindOccurrence(global, n, k) : 0);
  return 0;
}

// "+7R" n ["#" k] -> line k of item n (0 all, -1 the last)
int ReadLine(UfCall& c) {
  std::string_view in = c.Input();
  size_t hash = in.find('#');
  int n = VarNumber(in.substr(0, hash));
  if (n < 0 || n >= static_cast<int>(Vars(c).size()) || Vars(c)[n].empty()) return 0;
  int k = hash == std::string_view::npos ? c.Iteration() : StrToIntDef(in.substr(hash + 1), 0);
  if (k == 0) return Append(c, Vars(c)[n]), 0;
  std::vector<std::string> lines = SplitLines(Vars(c)[n]);
  if (k == -1 && !lines.empty()) Append(c, lines.back());
  if (k >= 1 && k <= static_cast<int>(lines.size())) Append(c, lines[k - 1]);
  return 0;
}

// "+7I" n "#" text -> the position of the line equal to the text
int FindLine(UfCall& c) {
  std::string_view in = c.Input();
  size_t hash = in.find('#');
  if (hash == std::string_view::npos) return 0;
  int n = VarNumber(in.substr(0, hash));
  if (n < 0 || n >= static_cast<int>(Vars(c).size())) return 0;
  std::string wanted = Utf8ToUpper(in.substr(hash + 1));
  std::vector<std::string> lines = SplitLines(Vars(c)[n]);
  for (size_t i = 0; i < lines.size(); ++i)
    if (Utf8ToUpper(lines[i]) == wanted) return Append(c, IntToStr(static_cast<int64_t>(i))), 0;
  return 0;
}

// "+7G" n -> item n without repeated lines
int DistinctVar(UfCall& c) {
  int n = VarNumber(c.Input());
  if (n < 0 || n >= static_cast<int>(Vars(c).size())) return 0;
  SetVar(c, n, Join(Distinct(SplitLines(Vars(c)[n])), "\r\n"));
  return 0;
}

// "+7M" n "#" m -> item n keeps the lines also in item m
int CommonVar(UfCall& c) {
  std::string_view in = c.Input();
  size_t hash = in.find('#');
  if (hash == std::string_view::npos) return 0;
  int n = VarNumber(in.substr(0, hash)), m = VarNumber(in.substr(hash + 1));
  if (n < 0 || m < 0) return 0;
  auto lines = [&c](int i) {
    return i < static_cast<int>(Vars(c).size()) ? SplitLines(Vars(c)[i]) : std::vector<std::string>();
  };
  SetVar(c, n, Join(Common(lines(n), lines(m)), "\r"));
  return 0;
}

// "+7T" n ["#" variant] -> item n sorted
int SortVar(UfCall& c) {
  std::string_view in = c.Input();
  size_t hash = in.find('#');
  int n = VarNumber(in.substr(0, hash));
  if (n < 0 || n >= static_cast<int>(Vars(c).size())) return 0;
  char variant =
      hash != std::string_view::npos && hash + 1 < in.size() ? AsciiUpper(in[hash + 1]) : 'T';
  std::vector<std::string> lines = SplitLines(Vars(c)[n]);
  SortLines(lines, variant);
  SetVar(c, n, Join(lines, "\r\n"));
  return 0;
}

// "+99" %-encoded "n#text" lines -> loaded into the list and the record
int LoadVars(UfCall& c) {
  for (const std::string& line : SplitLines(PercentDecodeText(c, c.Input()))) {
    size_t hash = line.find('#');
    if (hash == std::string::npos) continue;
    int n = VarNumber(std::string_view(line).substr(0, hash));
    if (n < 1) continue;
    if (static_cast<int>(Vars(c).size()) <= n) Vars(c).resize(n + 1);
    std::string& item = Vars(c)[n];
    if (!item.empty()) item += "\r\n";
    item += line.substr(hash + 1);
  }
  GlobalResetFromList(c.Engine().GlobalRecord(), Vars(c));
  return 0;
}
}  // namespace

void RegisterGlobalSelectors(SelectorTable& t) {
  t["+1"] = ClearList;
  t["+1R"] = ReadRef;
  t["+1M"] = CommonRefs;
  t["+1G"] = DistinctRef;
  t["+1I"] = DistinctText;
  t["+1T"] = SortText;
  t["+1V"] = SortText;
  t["+1U"] = RebuildRecord;
  t["+1K"] = MenuOfRef;
  t["+1O"] = MenuOfRef;
  t["+1A"] = Unsettled;
  t["+1S"] = Unsettled;
  t["+1W"] = Unsettled;
  t["+7"] = ClearAll;
  t["+7W"] = WriteVar;
  t["+7U"] = InsertLine;
  t["+7R"] = ReadLine;
  t["+7I"] = FindLine;
  t["+7G"] = DistinctVar;
  t["+7M"] = CommonVar;
  t["+7T"] = SortVar;
  t["+7A"] = Unsettled;
  t["+7S"] = Unsettled;
  t["+99"] = LoadVars;
}

}  // namespace korva
