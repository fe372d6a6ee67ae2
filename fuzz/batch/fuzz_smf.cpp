// The table output's readers on arbitrary input, taken as the lines of a
// server file: a computed table's sections (.smf), a gathering file's key
// format (.srw), the table descriptions and a database list; the first
// lines as the dates of a table by dates; every line as a column answer's
// line ("MFN#value") summed, and as the hits of a search joined.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "batch/multi_database_collect.h"
#include "batch/smf_file.h"
#include "batch/table_column_sum.h"
#include "batch/table_dates.h"
#include "batch/table_description.h"
#include "batch/table_run.h"
#include "format/record.h"
#include "link/request_params.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace korva;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lines = SplitLines(input);

  SmfTable table = ParseSmfTable(lines);
  if (table.columns.lines.size() > kMaxTableColumns) __builtin_trap();
  for (const std::string& line : table.columns.lines)
    if (line.empty()) __builtin_trap();

  std::string keyFormat = SrwKeyFormat(lines);
  DatabaseListNames(lines);
  std::string name = lines.empty() ? std::string() : TableNameOf(lines.front());
  TableDescription description = FindTableDescription(lines, name);
  if (!lines.empty() && !description.described && lines.front().compare(0, 5, "*****") != 0 &&
      !name.empty())
    __builtin_trap();

  auto at = [&lines](size_t i) { return i < lines.size() ? lines[i] : std::string(); };
  DatesExpression(at(0), at(1), at(2), 2024);

  ResultList answer = {{"0", 0}};
  for (const std::string& line : lines) answer.push_back(SplitAtHash(line));
  ColumnSum(answer, 1);
  for (const std::string& line : lines) SumText(ColumnValue(line));
  JoinedHitTexts(answer, 1);
  (void)keyFormat;
  return 0;
}
