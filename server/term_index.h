// The dictionary side of a database: the field-selection file that says
// which terms a record yields, and the database's upper-case rule.
//
// Field-selection file db/NAME/NAME.fst, one line per entry:
//   ID TECHNIQUE FORMAT
// ID is the number that postings carry as their tag; the FORMAT is evaluated
// over the record. TECHNIQUE 0 makes every non-empty output line a term;
// TECHNIQUE 4 makes every word of every output line a term, and a line that
// begins with a prefix such as "K=" hands that prefix to each of its words.
// Postings: MFN, ID, output line number (from 1), word number (from 1; 1
// for whole lines). Empty lines and lines beginning with ";" are skipped.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "format/record.h"
#include "server/store.h"

namespace korva {
class FormatEngine;
}

namespace korva::server {

// Terms longer than this are cut (at a character boundary).
inline constexpr size_t kMaxTermBytes = 255;

struct SelectionLine {
  int32_t id = 0;
  int technique = 0;
  std::string format;
};

std::vector<SelectionLine> ParseFieldSelection(std::string_view text);

// Upper-cases UTF-8 terms with a single-byte upper-case table: a character
// that the Windows-1251 page holds goes through the table, any other through
// Unicode upper case.
class TermUpperCase {
 public:
  // The code page's own upper case.
  TermUpperCase();
  // The table file as the workstation reads it: decimal numbers separated by
  // blanks; the i-th number (from 0) is the upper case of byte i + 1.
  static TermUpperCase FromTableFile(std::string_view text);

  std::string Upper(std::string_view utf8) const;

 private:
  std::array<unsigned char, 256> table_{};
};

// A format text from a server file as the engine takes it ("!" marks UTF-8).
std::string FormatForEngine(std::string_view format);

// The record as the format language sees it. The second form takes the
// field texts over instead of copying them.
TDbRecord ToDbRecord(const StoredRecord& record);
TDbRecord ToDbRecord(StoredRecord&& record);
// The same record made from its stored encoding into `record`, whose
// storage (entries and their texts) is reused: a walk over many records
// reads each batch into the records of the one before without allocating.
void AssignDbRecord(const EncodedRecord& stored, TDbRecord& record);

// The postings of one record. Formats that fail yield no terms for their line.
std::vector<Posting> ExtractPostings(FormatEngine& engine, std::string_view dbName,
                                     const std::vector<SelectionLine>& selection,
                                     const TermUpperCase& upper, const StoredRecord& record);

// Splits one output line into terms (technique 4), keeping a leading prefix.
std::vector<std::string> WordTerms(std::string_view line);

}  // namespace korva::server
