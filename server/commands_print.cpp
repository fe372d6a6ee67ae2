// 7 (printed tables and lists): an output form applied to a group of
// records, answered as an RTF document.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "format/record.h"
#include "link/line_breaks.h"
#include "link/return_codes.h"
#include "platform/text.h"
#include "server/document_texts.h"
#include "server/output_form.h"
#include "server/record_group.h"
#include "server/rtf_document.h"
#include "server/server_core.h"
#include "server/term_index.h"

namespace korva::server {

namespace {

struct Row {
  std::string group;     // as printed
  std::string groupKey;  // as compared
  std::string sortKey;
  int32_t mfn = 0;
  std::vector<std::string> cells;
};

std::string TrimBreaks(std::string text) {
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' '))
    text.pop_back();
  size_t start = 0;
  while (start < text.size() && (text[start] == '\r' || text[start] == '\n')) ++start;
  return text.substr(start);
}

std::optional<OutputForm> LoadForm(const DataDirectory& data, std::string_view db,
                                   std::string_view reference, std::string_view language) {
  std::string name(reference);
  if (!name.empty() && name[0] == '@') name.erase(0, 1);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (name.empty() || !IsPlainName(name)) return std::nullopt;
  std::optional<std::filesystem::path> file = data.FindFile(10, db, name + ".ofm", language);
  if (!file) file = data.FindFile(0, {}, name + ".ofm", language);
  if (file) {
    std::optional<std::string> text = ReadWholeFile(*file);
    if (!text) return std::nullopt;
    return ParseOutputForm(*text);
  }
  if (data.FindFile(10, db, name + ".pft") || data.FindFile(0, {}, name + ".pft"))
    return ListFormForFormat(name);
  return std::nullopt;
}

struct Totals {
  size_t records = 0;
  std::vector<double> values;  // one per column
};

std::string NumberText(double value) {
  char buffer[64];
  if (std::fabs(value - std::round(value)) < 1e-9)
    std::snprintf(buffer, sizeof buffer, "%.0f", value);
  else
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
  return buffer;
}

double CellNumber(const std::string& cell) {
  char* end = nullptr;
  double v = std::strtod(cell.c_str(), &end);
  return end == cell.c_str() ? 0.0 : v;
}

void AddToTotals(Totals& totals, const OutputForm& form, const Row& row) {
  ++totals.records;
  totals.values.resize(form.columns.size(), 0.0);
  for (size_t i = 0; i < form.columns.size(); ++i) {
    const std::string& cell = row.cells[i];
    if (form.columns[i].total == OutputColumn::Total::kCount && !cell.empty())
      totals.values[i] += 1;
    if (form.columns[i].total == OutputColumn::Total::kSum) totals.values[i] += CellNumber(cell);
  }
}

// A total row: the caption and record count, then the column totals. The
// caption spans the number column and the columns before the first one
// that is totalled, which carry nothing here: in the number column alone it
// would be broken into a letter or two per line. A first column that is
// totalled itself shares its cell with the caption.
void WriteTotalRow(RtfDocument& doc, const OutputForm& form, const Totals& totals,
                   const std::string& caption, const std::vector<int>& widths) {
  std::vector<std::string> values;
  for (size_t i = 0; i < form.columns.size(); ++i) {
    std::string value;
    if (form.columns[i].total != OutputColumn::Total::kNone && i < totals.values.size())
      value = NumberText(totals.values[i]);
    values.push_back(value);
  }
  size_t firstTotalled = 0;
  while (firstTotalled < form.columns.size() &&
         form.columns[firstTotalled].total == OutputColumn::Total::kNone)
    ++firstTotalled;
  size_t spanned = std::max<size_t>(firstTotalled, 1);  // columns under the caption
  spanned = std::min(spanned, values.size());
  auto width = [&widths](size_t i) { return i < widths.size() && widths[i] > 0 ? widths[i] : 1; };

  std::vector<std::string> cells;
  std::vector<int> cellWidths;
  std::string head = caption;
  if (form.totalCount) head += ": " + std::to_string(totals.records);
  if (!values.empty() && !values[0].empty()) head += (form.totalCount ? "; " : ": ") + values[0];
  const size_t lead = form.numbered ? 1 : 0;
  int captionWidth = 0;
  for (size_t i = 0; i < lead + spanned; ++i) captionWidth += width(i);
  cells.push_back(head);
  cellWidths.push_back(captionWidth);
  for (size_t i = spanned; i < values.size(); ++i) {
    cells.push_back(values[i]);
    cellWidths.push_back(width(lead + i));
  }
  doc.TableRow(cells, cellWidths, true);
}

std::string ListTotalLine(const OutputForm& form, const Totals& totals,
                          const std::string& caption) {
  return form.totalCount ? caption + ": " + std::to_string(totals.records) : caption;
}

// What a "7" request asks for, read and checked.
struct PrintJob {
  Database* db = nullptr;
  OutputForm form;
  std::vector<std::string> parameters;  // the filled-in parameter lines
  std::string heading;
  GroupSpec spec;
  DocumentTexts texts;
};

// The document's heading. A header text the workstation made from its
// header format is the heading. A header text in sub-field form is the
// raw answer of a worksheet ("^a2023" of a computed table, "^aНовые
// поступления^bМатематика" of a "#" list): its values follow the form's
// title after a colon, the first value then the others ("Поступления по
// месяцам: 2023"), so that no "^a" reaches the page.
std::string DocumentHeading(const std::string& headerText, const std::string& title) {
  if (headerText.empty()) return title;
  if (headerText.front() != '^') return headerText;
  std::vector<std::string_view> values;
  std::string_view rest = headerText;
  while (!rest.empty()) {
    rest.remove_prefix(1);  // the "^"
    size_t next = rest.find('^');
    std::string_view part = rest.substr(0, next);
    rest = next == std::string_view::npos ? std::string_view() : rest.substr(next);
    std::string_view value = Trim(part.empty() ? part : part.substr(1));  // after the code
    if (!value.empty()) values.push_back(value);
  }
  std::string readable;
  for (size_t i = 0; i < values.size(); ++i)
    readable.append(i == 0 ? "" : i == 1 ? ": " : ", ").append(values[i]);
  if (readable.empty() || title.empty()) return readable.empty() ? title : readable;
  return title + ": " + readable;
}

// The request's database, output form, texts and record group; 0 or the
// return code that refuses the request.
int ReadPrintJob(ServerCore& core, const Request& request, WorkerContext& worker, PrintJob& job) {
  job.db = core.Databases().Open(request.Param(0), worker.engine);
  if (!job.db) return kErrNoDatabase;
  std::optional<OutputForm> form =
      LoadForm(core.Data(), job.db->Name(), request.Param(1), request.language);
  if (!form) return kErrNoOutputForm;
  job.form = std::move(*form);
  job.texts = DocumentTexts::Load(core.Data(), request.language);
  if (job.form.totalCaption.empty()) job.form.totalCaption = job.texts.Text("FORM_TOTAL");
  // The parameter text (request parameter 2): the workstation's three
  // parameter boxes, one line each; those filled in are printed under the
  // heading, so the reader sees what the list was made for.
  for (const std::string& line : SplitLines(DecodeLineBreaks(request.Param(2)))) {
    std::string text = TrimBreaks(line);
    if (!text.empty()) job.parameters.push_back(std::move(text));
  }
  job.heading = DocumentHeading(TrimBreaks(DecodeLineBreaks(request.Param(3))), job.form.title);
  job.spec = GroupSpecFromRequest(request, 4);
  return kOk;
}

// The form's formats, prepared once for the whole group; an empty text
// stands for a format the form does not have.
struct PrintFormats {
  std::string sort;
  std::string group;
  std::vector<std::string> cells;  // the list entry, or one per column
};

PrintFormats PrepareFormats(WorkerContext& worker, const PrintJob& job) {
  auto prepare = [&](const std::string& format) {
    return format.empty() ? std::string()
                          : worker.engine.PrepareFormat(job.db->Name(), FormatForEngine(format));
  };
  PrintFormats formats{prepare(job.form.sortFormat), prepare(job.form.groupFormat), {}};
  if (job.form.list) {
    formats.cells.push_back(prepare(job.form.entryFormat));
  } else {
    for (const OutputColumn& column : job.form.columns)
      formats.cells.push_back(prepare(column.format));
  }
  return formats;
}

// One row per record of the group that has a sort key (every record when
// there is no sort format); `found` counts the group's records. 0 or a
// format error code.
int CollectRows(WorkerContext& worker, const PrintJob& job, const PrintFormats& formats,
                std::vector<Row>& rows, size_t& found) {
  Database& db = *job.db;
  std::string output;
  return ForEachGroupRecord(db, worker, job.spec, [&](TDbRecord& record, int32_t mfn) {
    ++found;
    Row row;
    row.mfn = mfn;
    if (!formats.sort.empty()) {
      int c = FormatFirstLine(worker, db, record, formats.sort, row.sortKey);
      if (c != 0) return c;
      // Without a key the record has no place in a sorted output.
      if (row.sortKey.empty()) return 0;
      row.sortKey = KeyForComparing(row.sortKey);
    }
    if (!formats.group.empty()) {
      int c = FormatFirstLine(worker, db, record, formats.group, row.group);
      if (c != 0) return c;
      row.groupKey = KeyForComparing(row.group);
    }
    for (const std::string& format : formats.cells) {
      int c = worker.engine.FormatRecord(record, db.Name(), {}, format, output);
      if (c != 0) return c;
      row.cells.push_back(TrimBreaks(output));
    }
    rows.push_back(std::move(row));
    return 0;
  });
}

// By group, then sort key, then MFN; the order of the group when the form
// neither sorts nor groups.
void SortRows(const PrintFormats& formats, std::vector<Row>& rows) {
  if (formats.sort.empty() && formats.group.empty()) return;
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    int c = CompareKeys(a.groupKey, b.groupKey);
    if (c != 0) return c < 0;
    c = CompareKeys(a.sortKey, b.sortKey);
    if (c != 0) return c < 0;
    return a.mfn < b.mfn;
  });
}

// The document: heading, parameter lines, the column captions of a table,
// the rows with each group's caption and total, the grand total.
std::vector<std::string> WriteDocument(const PrintJob& job, bool grouped,
                                       const std::vector<Row>& rows) {
  const OutputForm& form = job.form;
  RtfDocument doc(form.fontSize, form.landscape);
  if (!job.heading.empty()) doc.Heading(job.heading);
  for (const std::string& parameter : job.parameters) doc.Paragraph(parameter);
  std::vector<int> widths;
  std::vector<std::string> captions;
  if (!form.list) {
    if (form.numbered) {
      widths.push_back(5);
      captions.push_back(job.texts.Text("FORM_NUMBER"));
    }
    for (const OutputColumn& column : form.columns) {
      widths.push_back(column.width);
      captions.push_back(column.caption);
    }
    doc.TableRow(captions, widths, true);
  }
  Totals all, group;
  size_t number = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    bool newGroup = grouped && (i == 0 || rows[i - 1].groupKey != row.groupKey);
    if (newGroup) {
      group = Totals{};
      if (form.list)
        doc.Paragraph(row.group, true);
      else
        doc.TableRow({row.group}, {1}, true);
    }
    ++number;
    if (form.list) {
      std::string entry = row.cells[0];
      if (form.numbered && !IsRtfGroup(entry)) entry = std::to_string(number) + ". " + entry;
      doc.Paragraph(entry);
    } else {
      std::vector<std::string> cells;
      if (form.numbered) cells.push_back(std::to_string(number));
      cells.insert(cells.end(), row.cells.begin(), row.cells.end());
      doc.TableRow(cells, widths);
    }
    AddToTotals(all, form, row);
    AddToTotals(group, form, row);
    bool groupEnds = grouped && (i + 1 == rows.size() || rows[i + 1].groupKey != row.groupKey);
    if (groupEnds) {
      std::string caption = form.totalCaption + " (" + row.group + ")";
      if (form.list)
        doc.Paragraph(ListTotalLine(form, group, caption), true);
      else
        WriteTotalRow(doc, form, group, caption, widths);
    }
  }
  if (form.list)
    doc.Paragraph(ListTotalLine(form, all, form.totalCaption), true);
  else
    WriteTotalRow(doc, form, all, form.totalCaption, widths);
  return doc.Finish();
}

void PrintTable(ServerCore& core, const Request& request, WorkerContext& worker, AnswerLines& out) {
  PrintJob job;
  if (int code = ReadPrintJob(core, request, worker, job); code != kOk) {
    out.assign(1, std::to_string(code));
    return;
  }
  const PrintFormats formats = PrepareFormats(worker, job);
  size_t found = 0;
  std::vector<Row> rows;
  if (int code = CollectRows(worker, job, formats, rows, found); code != 0) {
    out.assign(1, std::to_string(code));
    return;
  }
  if (found == 0) {
    out = {std::to_string(kOk), std::string(kSearchResultEmpty)};
    return;
  }
  if (rows.empty()) {
    out = {std::to_string(kOk), std::string(kSortResultEmpty)};
    return;
  }
  SortRows(formats, rows);
  out = {std::to_string(kOk)};
  for (std::string& line : WriteDocument(job, !formats.group.empty(), rows))
    out.push_back(std::move(line));
}

}  // namespace

void RegisterPrintCommands(ServerCore& core) {
  core.SetHandler('7', PrintTable);
}

}  // namespace korva::server
