/*
 * Splits a computed table's description file into its sections in one pass over its lines: each
 * line beginning with "[" picks the section that the following lines go to, until the next such
 * line. The current section and its kind are the only state carried from line to line; the kind
 * also decides which lines are skipped and whether the column cap applies.
 */
#include "batch/smf_file.h"

#include "functions/uf_helpers.h"

namespace korva {
namespace {

enum class Kind { kNone, kRowQueries, kRowFormats, kModes, kCaptions, kColumns, kAltColumns };

// Only the two column sections filter lines: [FLDSUM] drops empty lines and lines opening a
// comment, [ALTSUM] drops only empty ones, and every other section keeps each line.
bool Skipped(Kind kind, const std::string& line) {
  if (kind == Kind::kColumns)
    return line.empty() || line.compare(0, 2, "//") == 0 || line.compare(0, 2, "/*") == 0;
  if (kind == Kind::kAltColumns) return line.empty();
  return false;
}

}  // namespace

SmfTable ParseSmfTable(const std::vector<std::string>& lines) {
  SmfTable table;
  SmfSection* section = nullptr;
  Kind kind = Kind::kNone;
  for (const std::string& line : lines) {
    // Any line beginning with "[" is a header, even one of no known name; it ends the section
    // before it, and the lines after an unknown header are read past.
    if (!line.empty() && line[0] == '[') {
      std::string header = AsciiUpper(line);
      // [FLDMODE is matched by prefix because the tag follows it; "[fldmodeAB]" upper-cases to
      // "[FLDMODEAB]" and becomes kModes.
      kind = header == "[ROWQRY]"                    ? Kind::kRowQueries
             : header == "[ROWFMT]"                  ? Kind::kRowFormats
             : header.compare(0, 8, "[FLDMODE") == 0 ? Kind::kModes
             : header == "[FLDTEXT]"                 ? Kind::kCaptions
             : header == "[FLDSUM]"                  ? Kind::kColumns
             : header == "[ALTSUM]"                  ? Kind::kAltColumns
                                                     : Kind::kNone;
      SmfSection* target = kind == Kind::kRowQueries   ? &table.rowQueries
                           : kind == Kind::kRowFormats ? &table.rowFormats
                           : kind == Kind::kModes      ? &table.modes
                           : kind == Kind::kCaptions   ? &table.captions
                           : kind == Kind::kColumns    ? &table.columns
                           : kind == Kind::kAltColumns ? &table.altColumns
                                                       : nullptr;
      // A repeated section is read past, as an unknown one.
      section = target && !target->present ? target : nullptr;
      if (!section) continue;
      section->present = true;
      if (kind == Kind::kModes) {
        // The tag is cut from the original line, not the upper-cased header, so it keeps its case:
        // for "[FLDMODEab]" close is 10 and modeTag is "ab". Without a "]" the tag runs to the
        // line's end.
        size_t close = line.find(']', 8);
        table.modeTag = line.substr(8, close == std::string::npos ? std::string::npos : close - 8);
      }
      continue;
    }
    if (!section || Skipped(kind, line)) continue;
    // Column lines past kMaxTableColumns are dropped, but reading goes on, so sections later in
    // the file are still filled.
    if (kind == Kind::kColumns && section->lines.size() >= kMaxTableColumns) continue;
    section->lines.push_back(line);
  }
  return table;
}

}  // namespace korva
