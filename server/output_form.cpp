/*
 * Turns the key/value text of an output-form file into an OutputForm, makes the list form of a
 * bare format, and orders sort keys. ParseOutputForm starts from OutputForm's defaults. A repeated
 * key overwrites the earlier value, except COLUMN, which appends a column each time. CompareKeys
 * compares the bytes as given, so keys are meant to pass through KeyForComparing first.
 */
#include "server/output_form.h"

#include <cstdlib>

#include <algorithm>
#include <cctype>

#include "format/record.h"
#include "platform/text.h"

namespace korva::server {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

std::optional<OutputForm> ParseOutputForm(std::string_view text) {
  OutputForm form;
  ForEachKeyValueLine(text, [&form](const std::string& key, std::string_view valueText) {
    std::string value(valueText);
    if (key == "TITLE") {
      form.title = value;
    } else if (key == "KIND") {
      // Only exactly LIST or list makes a list; any other value, such as List, makes a table, and
      // a later KIND line overrides an earlier one.
      form.list = value == "LIST" || value == "list";
    } else if (key == "SORT") {
      form.sortFormat = value;
    } else if (key == "GROUP") {
      form.groupFormat = value;
    } else if (key == "NUMBERED") {
      form.numbered = value == "1";
    } else if (key == "ENTRY") {
      form.entryFormat = value;
    } else if (key == "TOTAL") {
      form.totalCaption = value;
    } else if (key == "TOTALCOUNT") {
      form.totalCount = value != "0";
    } else if (key == "FONTSIZE") {
      // A value with no leading number gives 0, not the default of 10.
      form.fontSize = LeadingDecimal(value).value_or(0);
    } else if (key == "LANDSCAPE") {
      form.landscape = value == "1";
    } else if (key == "COLUMN") {
      OutputColumn column;
      // A column is caption|width|total|format, and a line with fewer than three bars adds no
      // column. Everything after the third bar, bars included, is the format, untrimmed. Example:
      // "Title|30|count|v200" gives caption Title, width 30, kCount and format v200.
      size_t a = value.find('|');
      size_t b = a == std::string::npos ? a : value.find('|', a + 1);
      size_t c = b == std::string::npos ? b : value.find('|', b + 1);
      if (c == std::string::npos) return;
      column.caption = std::string(Trim(std::string_view(value).substr(0, a), kBlanksAndBreaks));
      // A width that is missing or 0 becomes 1.
      column.width = std::max(
          1, LeadingDecimal(Trim(std::string_view(value).substr(a + 1, b - a - 1))).value_or(0));
      std::string total =
          AsciiUpper(Trim(std::string_view(value).substr(b + 1, c - b - 1), kBlanksAndBreaks));
      column.total = total == "SUM"     ? OutputColumn::Total::kSum
                     : total == "COUNT" ? OutputColumn::Total::kCount
                                        : OutputColumn::Total::kNone;
      column.format = value.substr(c + 1);
      form.columns.push_back(std::move(column));
    }
  });
  if (form.list ? form.entryFormat.empty() : form.columns.empty()) return std::nullopt;
  return form;
}

OutputForm ListFormForFormat(std::string_view formatName) {
  OutputForm form;
  form.list = true;
  form.entryFormat = "@" + std::string(formatName);
  return form;
}

std::string KeyForComparing(std::string_view key) {
  return Utf8ToUpper(key);
}

int CompareKeys(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      size_t i0 = i, j0 = j;
      while (i0 < a.size() && a[i0] == '0') ++i0;
      while (j0 < b.size() && b[j0] == '0') ++j0;
      size_t i1 = i0, j1 = j0;
      while (i1 < a.size() && IsDigit(a[i1])) ++i1;
      while (j1 < b.size() && IsDigit(b[j1])) ++j1;
      // Digit runs are compared without their leading zeros: the longer run is the larger number,
      // and runs of one length compare as text, so no run is converted and none can overflow.
      // Example: A9 against A10 compares run 9 with run 10, length 1 below 2, giving -1; A007 and
      // A7 tie and the walk goes on.
      if (i1 - i0 != j1 - j0) return i1 - i0 < j1 - j0 ? -1 : 1;
      int c = a.substr(i0, i1 - i0).compare(b.substr(j0, j1 - j0));
      if (c != 0) return c;
      i = i1;
      j = j1;
      continue;
    }
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[j]);
    if (x != y) return x < y ? -1 : 1;
    ++i;
    ++j;
  }
  // When one key is a prefix of the other, the shorter one sorts first.
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

}  // namespace korva::server
