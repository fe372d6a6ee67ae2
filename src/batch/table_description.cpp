/*
 * Finds a table's description among the description file's lines and decides whether the chosen
 * table can run at all. FindTableDescription compares the upper-cased first word of each line with
 * the upper-cased name, then reads the five following lines by their offset from the match.
 * LookUpTable combines that result with a check for a computed table on the server and with the
 * caller's search expression and mark count.
 */
#include "batch/table_description.h"

#include "batch/start_files.h"
#include "functions/uf_helpers.h"
#include "link/return_codes.h"
#include "link/server_link.h"

namespace korva {

std::string TableNameOf(const std::string& entry) {
  // Without a blank, find gives npos and the whole entry is the name.
  return entry.substr(0, entry.find(' '));
}

TableDescription FindTableDescription(const std::vector<std::string>& lines,
                                      const std::string& name) {
  TableDescription description;
  description.name = name;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    // Only the first five characters are compared, so a shorter line such as "***" is not skipped.
    if (line.compare(0, 5, "*****") == 0) continue;
    if (UpperCode(TableNameOf(line)) != UpperCode(name)) continue;
    // The offsets count from the matched line even when a following line looks like another
    // table's name or begins with "*****".
    auto at = [&lines, i](size_t k) { return i + k < lines.size() ? lines[i + k] : std::string(); };
    description.mode = TableModeOf(at(1));
    description.worksheet = at(2);
    description.queryFormat = at(3);
    description.secondFormat = at(4);
    description.headerFormat = at(5);
    description.described = true;
    // The first match wins; a later description with the same name is never read.
    break;
  }
  return description;
}

std::vector<std::string> FetchSmfLines(ServerLink& link, const std::string& database,
                                       const std::string& name) {
  std::vector<std::string> lines;
  link.GetTextResource(kDatabasePath, database, name + ".smf", lines);
  return lines;
}

TableMode TableModeOf(std::string_view line) {
  std::string_view mode = Trim(line);
  if (mode == "1") return TableMode::kQuery;
  if (mode == "2") return TableMode::kAuthors;
  if (mode == "3") return TableMode::kPeriod;
  if (mode == "4") return TableMode::kGroup;
  // Anything else, such as "0", "5" or an empty line, gives kNone.
  return TableMode::kNone;
}

TableLookup LookUpTable(ServerLink& link, const std::vector<std::string>& descriptionLines,
                        const std::string& name, const std::string& database,
                        const std::string& sexp, int marked) {
  TableLookup lookup;
  lookup.description = FindTableDescription(descriptionLines, name);
  // The || short-circuits, so the server is asked for the ".smf" lines only when the table is not
  // described.
  lookup.runnable = lookup.description.described || !FetchSmfLines(link, database, name).empty() ||
                    !sexp.empty() || marked > 0;
  return lookup;
}

}  // namespace korva
