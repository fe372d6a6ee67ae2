// Gathering from several databases: the table's search runs in every
// database of its list, each record found gives lines by the key format of
// name + ".srw", and every line becomes a record of the work database
// (DbnWork) under a new run key. The table is then printed from those
// records.
#pragma once

#include <string>
#include <vector>

#include "batch/output_services.h"
#include "batch/table_services.h"

namespace korva {

class ServerLink;

struct CollectInput {
  std::string name;
  std::string database;  // where name + ".srw" is
  std::vector<std::string> databases;
  std::string headerText;  // UTF-8
  std::string searchExpression;
  std::string workDatabase = "WORK";
  std::string workdir;
  bool diagnostics = false;
};

struct CollectResult {
  std::string key;  // empty: nothing gathered
  // A Cancel, or a record that could not be stored: the run ends here, and
  // the user has been told.
  bool runEnds = false;
};

// The key format: the line three lines below the first line that holds
// "[KeyOptions]"; empty without one.
std::string SrwKeyFormat(const std::vector<std::string>& lines);

CollectResult MultiDatabaseCollect(ServerLink& link, const OutputServices& services,
                                   const TableServices& tables, const CollectInput& input);

}  // namespace korva
