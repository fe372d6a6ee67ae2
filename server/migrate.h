// korva-server migrate: copies every database of a data directory's embedded
// store into a PostgreSQL store.
//
//   korva-server migrate --data DIR --store URI
//
// A database is copied when db/NAME/ has a store file store/NAME.sqlite. Its
// records go over as they are (MFN, status, version, fields) in one
// transaction that first empties the database on the PostgreSQL side, so a
// migration may be run again; the dictionary is then rebuilt there from the
// database's field selection. Each database's records are then read back
// from both stores and counted and summed (a 64-bit FNV-1a over MFN, status,
// version and fields, in MFN order); one line per database says what was
// copied and whether both sides agree. Exit 0 only when every database
// agrees, 1 when one does not, 2 when the arguments are wrong or a store
// cannot be opened.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "server/store.h"

namespace korva::server {

struct StoreSummary {
  int32_t records = 0;
  uint64_t checksum = 0;
  bool operator==(const StoreSummary&) const = default;
};

// The count and checksum of every record of a store.
StoreSummary SummariseStore(RecordStore& store);

struct MigratedDatabase {
  std::string name;
  int32_t copied = 0;
  StoreSummary source;
  StoreSummary target;
  std::string error;  // the copy failed; nothing of it is in the target
};

// Copies the databases; false with `error` when the target cannot be
// opened at all.
bool MigrateCatalogue(const std::filesystem::path& dataDir, const std::string& uri,
                      std::vector<MigratedDatabase>& databases, std::string* error);

int RunMigrateCommand(int argc, char** argv);

}  // namespace korva::server
