// The table descriptions: six lines per table in the description file
// (name, mode, worksheet, query format, second format, header format), and
// the lookup of the chosen table among them, run at start and whenever the
// table changes. A table the file does not describe may still run: as a
// computed table (name + ".smf" on the server), or over the records the
// calling workstation handed over (its search expression or marks).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korva {

class ServerLink;

// How a described table finds its records (its description's second
// line); kNone when the table is not described or the line is no mode.
enum class TableMode { kNone, kQuery, kAuthors, kPeriod, kGroup };

struct TableDescription {
  std::string name;  // the name looked up, as the menu gives it
  TableMode mode = TableMode::kNone;
  std::string worksheet;
  std::string queryFormat;
  std::string secondFormat;
  std::string headerFormat;
  bool described = false;
};

// The description of `name` in the description file's lines: the first line
// whose first word equals the name without regard to case takes the next
// five lines; lines beginning with "*****" never match; lines missing at
// the end of the file leave their values empty. Without a match only the
// name is set.
TableDescription FindTableDescription(const std::vector<std::string>& lines,
                                      const std::string& name);

// The name of a table entry: the text before its first blank.
std::string TableNameOf(const std::string& entry);

// The mode of a description's mode line ("1" .. "4", blanks around it
// allowed).
TableMode TableModeOf(std::string_view line);

// What the lookup of a chosen table found.
struct TableLookup {
  TableDescription description;
  // False when the table is neither described nor computed and the run has
  // no search expression (Sexp) and no marked records: it cannot run.
  bool runnable = false;
};

TableLookup LookUpTable(ServerLink& link, const std::vector<std::string>& descriptionLines,
                        const std::string& name, const std::string& database,
                        const std::string& sexp, int marked);

// The lines of name + ".smf" in the database's directory (through the
// link's cache); a table with any is a computed table.
std::vector<std::string> FetchSmfLines(ServerLink& link, const std::string& database,
                                       const std::string& name);

}  // namespace korva
