/*
 * Copies each database that has an embedded SQLite store into a PostgreSQL store, then checks the
 * copy. MigrateCatalogue finds the databases and streams each one's records from its SqliteStore
 * into a PgStore through ReplaceAll. It then reopens the copy as the server would and summarises
 * both sides with SummariseStore, which gives a record count and a 64-bit FNV-1a checksum. A
 * failure in one database is kept in its MigratedDatabase entry and does not stop the others.
 * RunMigrateCommand prints one line per database and turns the comparison into an exit code.
 */
#include "server/migrate.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "server/database.h"
#include "server/pg_store.h"
#include "server/server_core.h"
#include "server/sqlite_store.h"
#include "server/store_provider.h"

namespace korva::server {

namespace fs = std::filesystem;

namespace {

// The standard 64-bit FNV-1a offset basis and prime.
constexpr uint64_t kFnvOffset = 14695981039346656037ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

// FNV-1a: each byte is xor-ed in, then the hash is multiplied by the prime.
void Mix(uint64_t& hash, std::string_view bytes) {
  for (char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= kFnvPrime;
  }
}

// Hashes the integer's four bytes in host byte order. Both summaries are computed in the same run,
// so they stay comparable.
void MixInt(uint64_t& hash, int32_t v) {
  char b[4];
  std::memcpy(b, &v, 4);
  Mix(hash, std::string_view(b, 4));
}

}  // namespace

// Hashes each record's mfn, status, version and encoded fields in ForEachRecord order. Equal
// checksums therefore also require the same record order on both sides.
StoreSummary SummariseStore(RecordStore& store) {
  StoreSummary summary;
  summary.checksum = kFnvOffset;
  store.ForEachRecord([&](const StoredRecord& record) {
    ++summary.records;
    MixInt(summary.checksum, record.mfn);
    MixInt(summary.checksum, record.status);
    MixInt(summary.checksum, record.version);
    Mix(summary.checksum, EncodeFields(record.fields));
  });
  return summary;
}

bool MigrateCatalogue(const fs::path& dataDir, const std::string& uri,
                      std::vector<MigratedDatabase>& databases, std::string* error) {
  // Only a PostgreSQL URI is accepted as the target; the sources are always the embedded SQLite
  // files.
  if (!IsPostgresUri(uri)) {
    *error = "the target must be a postgresql:// URI";
    return false;
  }
  DataDirectory data(dataDir);
  std::unique_ptr<StoreProvider> stores = OpenStoreProvider(uri, data.StoreDir(), error);
  if (!stores) return false;
  std::error_code ec;
  std::vector<std::string> names;
  // If there is no db directory, the error code is set and the list stays empty. That ends as "no
  // database" rather than as a failure.
  for (const fs::directory_entry& entry : fs::directory_iterator(dataDir / "db", ec)) {
    if (!entry.is_directory()) continue;
    // Directory names are upper-cased, and only names with a NAME.sqlite file in the store
    // directory are kept. Sorting gives a fixed output order.
    std::string name = AsciiUpper(entry.path().filename().string());
    if (fs::exists(data.StoreDir() / (name + ".sqlite"))) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  DatabaseSet targets(data, *stores);
  WorkerContext worker(data, &targets);
  for (const std::string& name : names) {
    MigratedDatabase& line = databases.emplace_back();
    line.name = name;
    std::unique_ptr<SqliteStore> source =
        SqliteStore::Open((data.StoreDir() / (name + ".sqlite")).string(), &line.error);
    if (!source) continue;
    std::unique_ptr<PgStore> target = PgStore::Open(uri, name, &line.error);
    if (!target) continue;
    // ReplaceAll calls the producer with a put callback; line.copied counts every record handed
    // over.
    bool copied = target->ReplaceAll(
        [&](const std::function<void(const StoredRecord&)>& put) {
          source->ForEachRecord([&](const StoredRecord& record) {
            put(record);
            ++line.copied;
          });
        },
        &line.error);
    if (!copied) {
      // A failed copy reports 0 copied, whatever was counted before the failure.
      line.copied = 0;
      continue;
    }
    try {
      // Opening it as the server does builds its dictionary.
      Database* db = targets.Open(name, worker.engine);
      if (!db) {
        line.error = "copied, but the database cannot be opened";
        continue;
      }
      line.source = SummariseStore(*source);
      line.target = SummariseStore(db->Store());
    } catch (const StoreError& e) {
      line.error = e.what();
    }
  }
  // Returns true even when single databases failed; their errors are in their entries.
  return true;
}

int RunMigrateCommand(int argc, char** argv) {
  std::string dataDir, uri;
  bool wrong = false;
  // argv[1] is "migrate". Every later argument must be --data or --store with a value.
  for (int i = 2; i < argc; ++i) {
    std::string arg = argv[i];
    if ((arg == "--data" || arg == "--store") && i + 1 < argc) {
      (arg == "--data" ? dataDir : uri) = argv[++i];
    } else {
      wrong = true;
    }
  }
  if (wrong || dataDir.empty() || uri.empty()) {
    std::fprintf(stderr, "usage: korva-server migrate --data DIR --store postgresql://...\n");
    return 2;
  }
  std::vector<MigratedDatabase> databases;
  std::string error;
  if (!MigrateCatalogue(dataDir, uri, databases, &error)) {
    std::fprintf(stderr, "korva-server migrate: %s\n", error.c_str());
    return 2;
  }
  bool agree = true;
  for (const MigratedDatabase& db : databases) {
    if (!db.error.empty()) {
      std::printf("%s: not copied: %s\n", db.name.c_str(), db.error.c_str());
      agree = false;
      continue;
    }
    // A database agrees when the two summaries compare equal and the copied count matches the
    // source's record count.
    bool same = db.source == db.target && db.copied == db.source.records;
    agree = agree && same;
    std::printf("%s: %d records copied; embedded %d records, checksum %016" PRIx64
                "; PostgreSQL %d records, checksum %016" PRIx64 "; %s\n",
                db.name.c_str(), db.copied, db.source.records, db.source.checksum,
                db.target.records, db.target.checksum, same ? "equal" : "DIFFERENT");
  }
  if (databases.empty()) std::printf("no database with an embedded store in %s\n", dataDir.c_str());
  // Returns 0 only when no database failed or differed, which includes the case of no databases at
  // all.
  return agree ? 0 : 1;
}

}  // namespace korva::server
