/*
 * Turns the server's per-record answer lines into numbers and a printable total. ColumnSum skips
 * lines with a negative number, decodes each remaining text and keeps its first line. ColumnValue
 * turns that line into a number, counting 0 for anything that is not wholly a finite number.
 * SumText formats the total.
 */
#include "batch/table_column_sum.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "functions/uf_helpers.h"
#include "link/line_breaks.h"

namespace korva {

double ColumnValue(std::string_view value) {
  std::string_view text = Trim(value);
  // The '+' is dropped here because std::from_chars takes a leading '-' but not a '+'. A lone "+"
  // then becomes empty and counts 0.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text == "-") return 0;
  double number = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
  // A partial parse such as "12abc" counts 0, and so do an out-of-range value and the "inf" and
  // "nan" texts that from_chars accepts.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(number)) return 0;
  return number;
}

double ColumnSum(const ResultList& answer, size_t first) {
  double sum = 0;
  for (size_t i = first; i < answer.size(); ++i) {
    // A line without a record behind it (negative number) carries no value.
    if (answer[i].value < 0) continue;
    std::string text = DecodeLineBreaks(answer[i].text);
    sum += ColumnValue(std::string_view(text).substr(0, text.find_first_of("\r\n")));
  }
  return sum;
}

std::string SumText(double sum) {
  char text[512];
  std::snprintf(text, sizeof text, "%.2f", sum);
  return text;
}

}  // namespace korva
