// Output forms: how "7" lays out a printed table or list (the file NAME.ofm,
// described in docs/server.md).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korva::server {

struct OutputColumn {
  enum class Total { kNone, kCount, kSum };
  std::string caption;
  int width = 1;
  Total total = Total::kNone;
  std::string format;
};

struct OutputForm {
  std::string title;
  bool list = false;
  bool numbered = false;
  std::string sortFormat;
  std::string groupFormat;
  std::string entryFormat;            // lists
  std::vector<OutputColumn> columns;  // tables
  std::string totalCaption;           // empty: the document language's "total"
  // The total rows give the number of records; a form whose records are
  // already sums (a computed table's rows) turns that off, for the count
  // of its rows would read as a total.
  bool totalCount = true;
  int fontSize = 10;
  bool landscape = false;
};

// Reads the text of an output-form file. std::nullopt when a table form has
// no column or a list form no entry format.
std::optional<OutputForm> ParseOutputForm(std::string_view text);

// The form a bare print format prints: an unnumbered list of its output.
OutputForm ListFormForFormat(std::string_view formatName);

// Compares sort keys: upper-cased, digit runs as numbers. <0, 0, >0.
int CompareKeys(std::string_view a, std::string_view b);

// Upper-cases a key once so that CompareKeys need not do it per comparison.
std::string KeyForComparing(std::string_view key);

}  // namespace korva::server
