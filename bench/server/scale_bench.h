// The catalogue grown to a million generated records on each store: a
// three-term search, the demo's statistics elements, the demo's DYN computed
// table (a search per month of one year, three sums over each month's
// records) and reading every record once, at 100,000 and at 1,000,000
// records, with the server's peak memory while it serves them.
//
// Prints, per store (sqlite, pg):
//   figure search-3-terms-1M-STORE, figure scan-100k-STORE, figure scan-1M-STORE,
//   figure stat-100k-STORE, figure stat-1M-STORE, figure dyn-100k-STORE,
//   figure dyn-1M-STORE, figure peak-rss-100k-STORE, figure peak-rss-1M-STORE,
//   ratio stat-1M/stat-100k-STORE, and the statistics again in this
//   process's CPU time (the server's, without PostgreSQL's):
//   figure stat-100k-STORE-cpu, figure stat-1M-STORE-cpu,
//   ratio stat-1M/stat-100k-STORE-cpu
// and ratio stat-1M-pg/stat-1M-sqlite. The PostgreSQL store is a throw-away
// cluster of the bench's own, or KORVA_BENCH_PG_URI (a database of its own).
// KORVA_BENCH_SCALE sets the large size, the small one being a tenth of it,
// and the names then say those sizes ("stat-50k-pg"); 0 leaves this part
// out. The two sizes are two databases (SCALE100K, SCALE1M). With
// KORVA_BENCH_DATA set, their data directories are kept in that folder
// ("sqlite", "pg") and a later run only adds what is missing.
#pragma once

#include <cstddef>
#include <string>

namespace korva::server {
class Database;
}

namespace korva::bench {

// Every record of the database read once from the store, in batches of
// 256 on the calling thread, its fields decoded: the floor a statistics run
// cannot go below. Returns the number of active records.
size_t ReadEveryRecord(server::Database& database);

// `statisticsDefinitions`: the "2" definitions of the demo's elements,
// with line breaks encoded.
void RunScaleBench(const char* demoCatalogDir, const std::string& statisticsDefinitions);

}  // namespace korva::bench
