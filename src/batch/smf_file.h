// A computed table's description file (name + ".smf"): sections that give
// the row searches, the row captions, the per-row mode texts and the column
// formats. A section begins with its header line and runs to the next line
// that begins with "[" or to the end of the file; of a section written more
// than once only the first counts.
#pragma once

#include <string>
#include <vector>

namespace korva {

struct SmfSection {
  bool present = false;
  std::vector<std::string> lines;
};

struct SmfTable {
  SmfSection rowQueries;  // [ROWQRY]: every line, empty ones too
  SmfSection rowFormats;  // [ROWFMT]: read, takes no part in the table
  SmfSection modes;       // [FLDMODEtag]: every line
  std::string modeTag;    // the tag between "[FLDMODE" and "]"
  SmfSection captions;    // [FLDTEXT]: every line
  SmfSection columns;     // [FLDSUM]: no empty lines, none beginning "//" or "/*"
  SmfSection altColumns;  // [ALTSUM]: no empty lines
};

// Header lines are recognised without regard to case; lines before the
// first header and sections of other names are skipped.
SmfTable ParseSmfTable(const std::vector<std::string>& lines);

// A table has at most this many column formats; the rest are not read.
inline constexpr size_t kMaxTableColumns = 1001;

}  // namespace korva
