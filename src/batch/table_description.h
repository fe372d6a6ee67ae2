// The table descriptions: six lines per table in the description file
// (name, mode, worksheet, query format, second format, header format), and
// the lookup of the chosen table among them, run at start and whenever the
// table changes. A table the file does not describe may still run: as a
// computed table (name + ".smf" on the server), or over the records the
// calling workstation handed over (its search expression or marks).
#pragma once

#include <string>
#include <vector>

namespace korva {

class ServerLink;

struct TableDescription {
  std::string name;  // the name looked up, as the menu gives it
  std::string mode;  // TableMode: "1" .. "4", empty when not described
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

// Lookup A. False when the table is neither described nor computed and the
// run has no search expression (Sexp) and no marked records.
bool LookUpTable(ServerLink& link, const std::vector<std::string>& descriptionLines,
                 const std::string& name, const std::string& database, const std::string& sexp,
                 int marked, TableDescription& description);

// The lines of name + ".smf" in the database's directory (through the
// link's cache); a table with any is a computed table.
std::vector<std::string> FetchSmfLines(ServerLink& link, const std::string& database,
                                       const std::string& name);

}  // namespace korva
