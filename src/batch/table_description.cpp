#include "batch/table_description.h"

#include "batch/start_files.h"
#include "functions/uf_helpers.h"
#include "link/return_codes.h"
#include "link/server_link.h"

namespace korva {

std::string TableNameOf(const std::string& entry) {
  return entry.substr(0, entry.find(' '));
}

TableDescription FindTableDescription(const std::vector<std::string>& lines,
                                      const std::string& name) {
  TableDescription description;
  description.name = name;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.compare(0, 5, "*****") == 0) continue;
    if (UpperCode(TableNameOf(line)) != UpperCode(name)) continue;
    auto at = [&lines, i](size_t k) { return i + k < lines.size() ? lines[i + k] : std::string(); };
    description.mode = std::string(Trim(at(1)));
    description.worksheet = at(2);
    description.queryFormat = at(3);
    description.secondFormat = at(4);
    description.headerFormat = at(5);
    description.described = true;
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

bool LookUpTable(ServerLink& link, const std::vector<std::string>& descriptionLines,
                 const std::string& name, const std::string& database, const std::string& sexp,
                 int marked, TableDescription& description) {
  description = FindTableDescription(descriptionLines, name);
  if (description.described) return true;
  return !FetchSmfLines(link, database, name).empty() || !sexp.empty() || marked > 0;
}

}  // namespace korva
