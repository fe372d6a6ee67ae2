// 2 (statistics): the values of data elements counted over a group of
// records, answered as an RTF document with one table per definition.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <unordered_map>

#include "format/record.h"
#include "link/line_breaks.h"
#include "link/menu_file.h"
#include "link/return_codes.h"
#include "platform/text.h"
#include "server/document_texts.h"
#include "server/output_form.h"
#include "server/record_group.h"
#include "server/rtf_document.h"
#include "server/server_core.h"
#include "server/statistics_tally.h"
#include "server/term_index.h"

namespace korva::server {

namespace {

struct Definition {
  std::string element;
  int cut = 10;
  int limit = 1000;
  int order = 0;
};

// "element,first,second,sort", read from the right: the element may be a
// format with commas of its own.
std::optional<Definition> ParseDefinition(std::string_view line) {
  Definition d;
  std::string_view rest = line;
  int numbers[3] = {10, 1000, 0};
  int defaults[3] = {10, 1000, 0};
  // Up to three trailing numbers; a missing or non-numeric one keeps its default.
  std::vector<std::string_view> parts;
  for (int k = 0; k < 3; ++k) {
    size_t comma = rest.rfind(',');
    if (comma == std::string_view::npos) break;
    parts.insert(parts.begin(), rest.substr(comma + 1));
    rest = rest.substr(0, comma);
  }
  // Fewer than three commas: the element is followed by only the first numbers.
  for (size_t i = 0; i < parts.size(); ++i) {
    size_t slot = i + (3 - parts.size());
    if (parts.size() < 3) slot = i;
    // Nine characters at most: a longer text is no number here.
    std::string_view part = Trim(parts[i], " ");
    std::optional<int32_t> number = part.size() <= 9 ? ParseDecimal(part) : std::nullopt;
    numbers[slot] = number.value_or(defaults[slot]);
  }
  rest = Trim(rest, " ");
  if (rest.empty()) return std::nullopt;
  d.element = std::string(rest);
  d.cut = std::max(0, numbers[0]);
  d.limit = std::max(0, numbers[1]);
  d.order = numbers[2] < 0 || numbers[2] > 3 ? 0 : numbers[2];
  return d;
}

// The descriptions of stt.mnu, to title each table.
std::unordered_map<std::string, std::string> MenuDescriptions(const DataDirectory& data,
                                                              std::string_view db,
                                                              std::string_view language) {
  std::unordered_map<std::string, std::string> names;
  std::optional<std::filesystem::path> file = data.FindFile(10, db, "stt.mnu", language);
  if (!file) return names;
  std::optional<std::string> text = ReadWholeFile(*file);
  if (!text) return names;
  for (const MenuEntry& entry : ReadMenuFile(SplitLines(*text))) {
    std::string code(Trim(entry.code, kBlanksAndBreaks));
    std::string description(Trim(entry.text, kBlanksAndBreaks));
    if (!IsValidUtf8(code)) code = CodePage::Windows1251().ToUtf8(code);
    if (!IsValidUtf8(description)) description = CodePage::Windows1251().ToUtf8(description);
    names.emplace(code, description);
  }
  return names;
}

std::string Share(size_t count, size_t total) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f", total == 0 ? 0.0 : 100.0 * count / total);
  return buffer;
}

// The order of a definition's values: 0 by value, 1 by count (highest
// first), 2 by count (lowest first), 3 as they first appeared.
void SortValues(std::vector<std::pair<std::string, size_t>>& values, int order) {
  switch (order) {
    case 0: {
      std::vector<std::string> keys;
      std::vector<size_t> positions(values.size());
      for (size_t i = 0; i < values.size(); ++i) {
        positions[i] = i;
        keys.push_back(KeyForComparing(values[i].first));
      }
      std::stable_sort(positions.begin(), positions.end(), [&](size_t a, size_t b) {
        int c = CompareKeys(keys[a], keys[b]);
        return c != 0 ? c < 0 : values[a].first < values[b].first;
      });
      std::vector<std::pair<std::string, size_t>> sorted;
      for (size_t i : positions) sorted.push_back(std::move(values[i]));
      values = std::move(sorted);
      break;
    }
    case 1:
    case 2: {
      // Equal counts keep value order.
      std::stable_sort(values.begin(), values.end(), [](const auto& a, const auto& b) {
        return CompareKeys(KeyForComparing(a.first), KeyForComparing(b.first)) < 0;
      });
      bool descending = order == 1;
      std::stable_sort(values.begin(), values.end(), [descending](const auto& a, const auto& b) {
        return descending ? a.second > b.second : a.second < b.second;
      });
      break;
    }
    default:
      break;  // already in order of first appearance
  }
}

// Relative widths of a distribution table: value, count, share, and the
// room for the bars.
constexpr int kValueWidth = 290;
constexpr int kCountWidth = 190;
constexpr int kShareWidth = 140;
constexpr int kBarRoom = 380;
// Space above each definition's title, in twips.
constexpr int kSpaceBeforeTable = 240;
// The shortest bar still shows as one: a single value among thousands.
constexpr int kShortestBar = 4;

int BarWidth(size_t count, size_t largest) {
  if (count == 0 || largest == 0) return 0;
  auto width =
      static_cast<int>((static_cast<unsigned long long>(count) * kBarRoom + largest / 2) / largest);
  return std::clamp(width, kShortestBar, kBarRoom);
}

// A row of value, count and share, followed by a bar as long as the count
// is against `largest` (none when `largest` is 0), drawn as a shaded cell.
void ValueRow(RtfDocument& doc, const std::string& value, size_t count, size_t counted,
              size_t largest) {
  int bar = BarWidth(count, largest);
  std::vector<RtfCell> cells = {
      {value, kValueWidth},
      {std::to_string(count), kCountWidth, kNoColour, CellFrame::kLines, true},
      {Share(count, counted), kShareWidth, kNoColour, CellFrame::kLines, true}};
  if (bar > 0) cells.push_back({"", bar, kBarColour, CellFrame::kGap});
  if (bar < kBarRoom) cells.push_back({"", kBarRoom - bar, kNoColour, CellFrame::kNone});
  doc.TableRow(cells);
}

// One definition's table: a header, a row with its bar for every listed
// value, the rest added up in one row, and the total. The bars compare the
// listed values with each other; the row of the rest, the sum of many
// values, has no bar of its own, which would dwarf them.
void WriteDistribution(RtfDocument& doc, const DocumentTexts& texts, const Tally& tally,
                       int limit) {
  const auto& values = tally.values;
  size_t listed = limit > 0 ? std::min(values.size(), static_cast<size_t>(limit)) : values.size();
  size_t largest = 0;
  for (size_t i = 0; i < listed; ++i) largest = std::max(largest, values[i].second);

  const RtfCell noBars = {"", kBarRoom, kNoColour, CellFrame::kNone};
  doc.TableRow({{texts.Text("STAT_VALUE"), kValueWidth},
                {texts.Text("STAT_COUNT"), kCountWidth},
                {texts.Text("STAT_SHARE"), kShareWidth},
                noBars},
               true);
  for (size_t i = 0; i < listed; ++i)
    ValueRow(doc, values[i].first, values[i].second, tally.counted, largest);
  if (listed < values.size()) {
    size_t rest = 0;
    for (size_t i = listed; i < values.size(); ++i) rest += values[i].second;
    ValueRow(doc, texts.Text("STAT_OTHERS", std::to_string(values.size() - listed)), rest,
             tally.counted, 0);
  }
  doc.TableRow({{texts.Text("STAT_TOTAL", std::to_string(values.size())), kValueWidth},
                {std::to_string(tally.counted), kCountWidth, kNoColour, CellFrame::kLines, true},
                {tally.counted ? "100.0" : "0.0", kShareWidth, kNoColour, CellFrame::kLines, true},
                noBars},
               true);
}

// The definitions of the request (parameter 1, one per line); lines that
// define nothing are passed over.
std::vector<Definition> ReadDefinitions(const Request& request) {
  std::vector<Definition> definitions;
  for (const std::string& line : SplitLines(DecodeLineBreaks(request.Param(1)))) {
    std::optional<Definition> d = ParseDefinition(line);
    if (d) definitions.push_back(std::move(*d));
  }
  return definitions;
}

// One tally per definition over the group's records; `records` counts them.
// 0 or a format error code.
int CountGroup(WorkerContext& worker, Database& db, const GroupSpec& spec,
               const std::vector<Definition>& definitions, std::vector<Tally>& tallies,
               size_t& records) {
  tallies.assign(definitions.size(), Tally{});
  std::vector<StatisticsCounter::Element> elements;
  elements.reserve(definitions.size());
  for (const Definition& d : definitions) elements.push_back({d.element, d.cut});
  StatisticsCounter counter(worker.engine, db.Name(), elements);
  if (counter.ReadsOnlyEachRecord() && GroupFilterReadsOnlyItsRecord(db, worker, spec)) {
    // Each record's values are its own: a second worker on a helper thread
    // counts batches in turn with this one into tallies of its own, which
    // are merged at the end in the order the values were first seen.
    std::unique_ptr<WorkerContext> second = worker.Sibling();
    StatisticsCounter secondCounter(second->engine, db.Name(), elements);
    std::vector<Tally> secondTallies(definitions.size());
    size_t secondRecords = 0;
    auto countInto = [](StatisticsCounter& into, std::vector<Tally>& intoTallies, size_t& seen) {
      return [&into, &intoTallies, &seen](size_t batch, std::vector<TDbRecord>& records) {
        seen += records.size();
        for (Tally& tally : intoTallies) tally.StartBatch(batch);
        return into.CountBatch(records, intoTallies);
      };
    };
    int code = ForEachGroupBatchOnTwoThreads(
        db, worker, *second, spec, countInto(counter, tallies, records),
        countInto(secondCounter, secondTallies, secondRecords));
    if (code != 0) return code;
    records += secondRecords;
    for (size_t d = 0; d < tallies.size(); ++d) tallies[d].Merge(std::move(secondTallies[d]));
    return 0;
  }
  // Each record is read once, and every definition counted over it in that
  // pass.
  return ForEachGroupBatch(db, worker, spec, [&](std::vector<TDbRecord>& batch) {
    records += batch.size();
    return counter.CountBatch(batch, tallies);
  });
}

// The document: a heading, each definition's title (with its description
// from stt.mnu) and table, the number of records.
std::vector<std::string> WriteStatistics(const DataDirectory& data, std::string_view language,
                                         const Database& db,
                                         const std::vector<Definition>& definitions,
                                         std::vector<Tally>& tallies, size_t records) {
  std::unordered_map<std::string, std::string> names = MenuDescriptions(data, db.Name(), language);
  const DocumentTexts texts = DocumentTexts::Load(data, language);
  RtfDocument doc;
  doc.Heading(texts.Text("STAT_HEADING", db.Name()));
  for (size_t d = 0; d < definitions.size(); ++d) {
    const Definition& def = definitions[d];
    SortValues(tallies[d].values, def.order);
    auto name = names.find(def.element);
    std::string title = def.element;
    if (name != names.end() && !name->second.empty()) title += " — " + name->second;
    doc.Paragraph(title, true, kSpaceBeforeTable);
    WriteDistribution(doc, texts, tallies[d], def.limit);
  }
  doc.Paragraph(texts.Text("STAT_RECORDS", std::to_string(records)));
  return doc.Finish();
}

void RunStatistics(ServerCore& core, const Request& request, WorkerContext& worker,
                   AnswerLines& out) {
  Database* db = core.Databases().Open(request.Param(0), worker.engine);
  if (!db) {
    out.assign(1, std::to_string(kErrNoDatabase));
    return;
  }
  std::vector<Definition> definitions = ReadDefinitions(request);
  if (definitions.empty()) {
    out.assign(1, std::to_string(kErrBadParameters));
    return;
  }
  std::vector<Tally> tallies;
  size_t records = 0;
  int code =
      CountGroup(worker, *db, GroupSpecFromRequest(request, 2), definitions, tallies, records);
  if (code != 0) {
    out.assign(1, std::to_string(code));
    return;
  }
  out = {std::to_string(kOk)};
  for (std::string& line :
       WriteStatistics(core.Data(), request.language, *db, definitions, tallies, records))
    out.push_back(std::move(line));
}

}  // namespace

void RegisterStatisticsCommands(ServerCore& core) {
  core.SetHandler('2', RunStatistics);
}

}  // namespace korva::server
