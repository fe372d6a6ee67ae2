/*
 * Grows two databases, one tenth of the full size and the full size (a million records by
 * default), on a SQLite store and then on PostgreSQL, and times a three-term search, statistics, a
 * DYN-style table of monthly searches and sums, and a plain scan of every record. RunScaleBench
 * drives each store through RunOn, which writes the data directory, opens the store, starts a
 * ServerCore with a ListenerThread, logs in, fills both databases and measures each; Print then
 * writes the "figure" and "ratio" lines. Entry dates are generated so that the DP= terms the DYN
 * searches need are indexed. PostgreSQL comes from KORVA_BENCH_PG_URI, else from a shared test
 * cluster when its header exists, else its figures are left out.
 */
#include "scale_bench.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>

#include "generated_catalogue.h"
#include "server/read_ahead.h"
#include "server/record_group.h"
#include "server/server_core.h"
#include "server/store_provider.h"
#if __has_include("support/pg_cluster.h")
#include "support/pg_cluster.h"
// Defined only when the cluster header can be included; RunScaleBench chooses its fallback by it.
#define KORVA_BENCH_PG_CLUSTER 1
#endif

namespace korva::bench {

namespace {

using namespace korva::server;

constexpr const char* kThreeTerms = "A=SMITH*S=HISTORY+L=GER";
// The last line indexes the entry date 907^c under DP=, which DynMs searches month by month as
// DP=202401$ to DP=202412$.
const char* const kFieldSelection =
    "200 4 'T='v200^a\n"
    "700 0 (|A=|v700^a/)\n"
    "606 0 (|S=|v606^a/)\n"
    "101 0 (|L=|v101/)\n"
    "907 0 'DP='v907^c\n";
// The demo's DYN table as the workstation computes it for one year: a
// search per month, then each column's format summed over the month's
// records (documents, copies, pages).
constexpr const char* kDynYear = "2024";
// The first column gives 1 per found record; its sums are the document total that DynMs checks for
// being non-zero.
const char* const kDynColumns[] = {"'1'", "f(rsum((if p(v910) then '1;' fi)),0,0)",
                                   "f(val(v215^a),0,0)"};

int LargeSize() {
  const char* env = std::getenv("KORVA_BENCH_SCALE");
  // An unparsable value gives 0, which RunScaleBench skips as below 10,000.
  return env ? std::atoi(env) : 1000000;
}

// The figures' names say the sizes: "1M" and "100k" at the default size.
std::string SizeName(int records) {
  // 1000000 gives "1M" and 100000 gives "100k"; 150000 is not whole millions and gives "150k".
  if (records % 1000000 == 0) return std::to_string(records / 1000000) + "M";
  return std::to_string(records / 1000) + "k";
}

// Resident memory from /proc: "VmHWM" (peak) or "VmRSS", in MB.
double MemoryMb(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // A prefix test: the number after the key and its colon, in kB in /proc, divided to MB; 0 when
    // the key or the file is missing.
    if (line.rfind(key, 0) == 0) return std::atof(line.c_str() + std::strlen(key) + 1) / 1024.0;
  }
  return 0;
}

// Starts the peak over from the current use, so that the peak read later
// is the peak of what ran since (not of generating the records).
void ResetPeakMemory() {
  // Writing 5 to clear_refs resets the kernel's VmHWM to the current resident size.
  std::ofstream("/proc/self/clear_refs") << "5";
}

// Sums all threads of the process, the listener's included, but not the processes of a PostgreSQL
// server.
double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

double Ms(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since)
      .count();
}

// Medians of three runs in milliseconds; peakMb is VmHWM after the runs.
struct Sized {
  double searchMs = 0;
  double statMs = 0;
  double statCpuMs = 0;  // this process's CPU time: the server's, without PostgreSQL's
  double dynMs = 0;
  double scanMs = 0;
  double peakMb = 0;
};

// Every record of the database read once, its fields decoded: the floor a
// statistics run cannot go below.
double ScanMs(ServerCore& core, const std::string& db) {
  // Reads straight from the core with its own worker, bypassing the socket.
  WorkerContext worker(core.Data(), &core.Databases());
  Database* database = core.Databases().Open(db, worker.engine);
  auto t = std::chrono::steady_clock::now();
  size_t records = ReadEveryRecord(*database);
  double ms = Ms(t);
  if (records == 0) std::fprintf(stderr, "scan read no records\n");
  return ms;
}

// The DYN table's searches and sums; the sums are checked for being there.
double DynMs(int port, const std::string& db) {
  // A month with fewer than three lines or a non-zero code is skipped; otherwise hits[1] and the
  // MFNs after it are passed on to "G".
  auto t = std::chrono::steady_clock::now();
  double documents = 0;
  for (int month = 1; month <= 12; ++month) {
    char query[32];
    std::snprintf(query, sizeof query, "DP=%s%02d$", kDynYear, month);
    std::vector<std::string> hits = ExchangeRequest(port, "K", {db, query, "0", "1", ""});
    if (hits.size() < 3 || hits[0] != "0") continue;
    // Slot 1 holds the format and is replaced for each column.
    std::vector<std::string> selection = {db, "", hits[1]};
    selection.insert(selection.end(), hits.begin() + 2, hits.end());
    for (const char* column : kDynColumns) {
      selection[1] = column;
      std::vector<std::string> answer = ExchangeRequest(port, "G", selection);
      double sum = 0;
      // Answer lines from index 2 carry a value after the first '#'; lines without one add
      // nothing.
      for (size_t i = 2; i < answer.size(); ++i) {
        size_t hash = answer[i].find('#');
        if (hash != std::string::npos) sum += std::atof(answer[i].c_str() + hash + 1);
      }
      // Pointer comparison: true only for the first column.
      if (column == kDynColumns[0]) documents += sum;
    }
  }
  if (documents == 0) std::fprintf(stderr, "DYN summed no documents\n");
  return Ms(t);
}

// The median of three of each, then the peak memory of those runs.
Sized Measure(ServerCore& core, int port, const std::string& db, const std::string& definitions) {
  // Reset before the rounds, so the peak read at the end covers these requests and scans, not
  // filling.
  ResetPeakMemory();
  std::vector<double> search, stat, statCpu, dyn, scan;
  for (int i = 0; i < 3; ++i) {
    auto t = std::chrono::steady_clock::now();
    std::vector<std::string> hits = ExchangeRequest(port, "K", {db, kThreeTerms, "0", "0", ""});
    search.push_back(Ms(t));
    if (hits.size() < 2 || hits[0] != "0")
      std::fprintf(stderr, "search answered %zu lines\n", hits.size());
    t = std::chrono::steady_clock::now();
    // CPU is taken around the statistics request alone.
    double cpu = ProcessCpuMs();
    std::vector<std::string> answer =
        ExchangeRequest(port, "2", {db, definitions, "", "0", "0", "", "0", "1", "0"});
    stat.push_back(Ms(t));
    statCpu.push_back(ProcessCpuMs() - cpu);
    if (answer.size() < 20 || answer[0] != "0")
      std::fprintf(stderr, "statistics answered %zu lines\n", answer.size());
    dyn.push_back(DynMs(port, db));
    scan.push_back(ScanMs(core, db));
  }
  // Three values each, so after sorting index 1 is the median.
  for (auto* v : {&search, &stat, &statCpu, &dyn, &scan}) std::sort(v->begin(), v->end());
  return {search[1], stat[1], statCpu[1], dyn[1], scan[1], MemoryMb("VmHWM:")};
}

struct StoreFigures {
  Sized small;
  Sized large;
};

// The data directory of one store's run: kept under KORVA_BENCH_DATA
// (so that a catalogue generated once serves later runs), else temporary.
struct RunDirectory {
  explicit RunDirectory(const char* store) {
    // A non-empty value keeps the directory, and Fill then grows what an earlier run left.
    if (const char* kept = std::getenv("KORVA_BENCH_DATA"); kept && *kept) {
      path = QString(kept) + "/" + store;
    } else {
      temporary = std::make_unique<QTemporaryDir>();
      path = temporary->path();
    }
  }
  std::unique_ptr<QTemporaryDir> temporary;
  QString path;
};

std::string DatabaseName(int records) {
  std::string name = "SCALE" + SizeName(records);
  // "SCALE100k" becomes "SCALE100K".
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

// Grows database `name` to `records` generated records, from what it holds.
void Fill(ServerCore& core, const std::string& name, int records) {
  WorkerContext worker(core.Data(), &core.Databases());
  Database* db = core.Databases().Open(name, worker.engine);
  // MaxMfn counts what is stored: with 100,000 held and 1,000,000 wanted, records 100,000 to
  // 999,999 are generated, dated, after MFNs 1 to 100,000.
  int have = db ? db->Store().MaxMfn() : 0;
  if (have < records) GenerateCatalogueDatabase(core, name.c_str(), records, have, true);
}

StoreFigures RunOn(const std::string& uri, const char* store, const char* demoCatalogDir,
                   const std::string& definitions, int large) {
  RunDirectory dir(store);
  QDir root(dir.path);
  // At the default size, SCALE100K and SCALE1M.
  const std::string names[2] = {DatabaseName(large / 10), DatabaseName(large)};
  root.mkpath("system");
  auto write = [&](const QString& relative, const char* text) {
    QFile f(dir.path + "/" + relative);
    f.open(QIODevice::WriteOnly);
    f.write(text);
  };
  write("system/users.txt", "BENCH|bench|*\n");
  for (const std::string& name : names) {
    QString db = "db/" + QString::fromStdString(name) + "/";
    root.mkpath(db);
    write(db + QString::fromStdString(name) + ".fst", kFieldSelection);
    // QFile::copy does not overwrite an existing file, so each one is removed first to take the
    // demo's current copy.
    for (const char* file : {"stt.mnu", "decade.pft", "copies.pft", "status.pft", "status.mnu"}) {
      QFile::remove(root.filePath(db + file));
      QFile::copy(QString(demoCatalogDir) + "/" + file, root.filePath(db + file));
    }
  }
  ServerOptions options;
  options.dataDir = dir.path.toStdString();
  options.log = false;
  std::string error;
  // An empty uri is the SQLite run; on failure the store's figures stay zero.
  options.store = OpenStoreProvider(uri, options.dataDir / "store", &error);
  if (!options.store) {
    std::fprintf(stderr, "scale: %s\n", error.c_str());
    return {};
  }
  ServerCore core(options);
  ListenerThread listener(core);
  // Logs in as BENCH before any other request.
  ExchangeRequest(listener.Port(), "A", {"BENCH", "bench", "0"});
  StoreFigures figures;
  // Both databases are filled before either is measured, so generation stays out of the measured
  // peak.
  Fill(core, names[0], large / 10);
  Fill(core, names[1], large);
  figures.small = Measure(core, listener.Port(), names[0], definitions);
  figures.large = Measure(core, listener.Port(), names[1], definitions);
  return figures;
}

// The first field of /proc/loadavg, the one-minute average.
double LoadAverage() {
  std::ifstream in("/proc/loadavg");
  double load = 0;
  in >> load;
  return load;
}

void Print(const char* store, const StoreFigures& f, int large) {
  const std::string big = SizeName(large) + "-" + store;
  const std::string small = SizeName(large / 10) + "-" + store;
  std::printf("figure search-3-terms-%s: %.2f ms\n", big.c_str(), f.large.searchMs);
  std::printf("figure scan-%s: %.1f ms\n", small.c_str(), f.small.scanMs);
  std::printf("figure scan-%s: %.1f ms\n", big.c_str(), f.large.scanMs);
  std::printf("figure stat-%s: %.1f ms\n", small.c_str(), f.small.statMs);
  std::printf("figure stat-%s: %.1f ms\n", big.c_str(), f.large.statMs);
  std::printf("figure dyn-%s: %.1f ms\n", small.c_str(), f.small.dynMs);
  std::printf("figure dyn-%s: %.1f ms\n", big.c_str(), f.large.dynMs);
  std::printf("figure peak-rss-%s: %.0f MB\n", small.c_str(), f.small.peakMb);
  std::printf("figure peak-rss-%s: %.0f MB\n", big.c_str(), f.large.peakMb);
  std::printf("ratio stat-%s/stat-%s: %.2f\n", SizeName(large).c_str(), small.c_str(),
              f.large.statMs / f.small.statMs);
  std::printf("figure stat-%s-cpu: %.1f ms\n", small.c_str(), f.small.statCpuMs);
  std::printf("figure stat-%s-cpu: %.1f ms\n", big.c_str(), f.large.statCpuMs);
  std::printf("ratio stat-%s/stat-%s-cpu: %.2f\n", SizeName(large).c_str(), small.c_str(),
              f.large.statCpuMs / f.small.statCpuMs);
  std::fflush(stdout);
  std::fprintf(stderr, "scale: load average %.2f after the %s figures\n", LoadAverage(), store);
}

}  // namespace

// Batches of 256 MFNs from 1 to MaxMfn: with 1000 records, 1 to 256, 257 to 512, 513 to 768 and
// 769 to 1000; the count is what ReadActive returned for each.
size_t ReadEveryRecord(Database& database) {
  // Plainly, batch after batch: statistics read ahead on a second thread,
  // but the floor is the reading itself, without that thread's hand-overs.
  constexpr int32_t kBatch = 256;
  const int32_t last = database.Store().MaxMfn();
  std::vector<int32_t> mfns;
  std::vector<TDbRecord> records;
  RecordReader reader;
  size_t read = 0;
  for (int32_t from = 1; from <= last; from += kBatch) {
    mfns.clear();
    for (int32_t mfn = from; mfn <= last && mfn < from + kBatch; ++mfn) mfns.push_back(mfn);
    reader.ReadActive(database.Store(), mfns, records);
    read += records.size();
  }
  return read;
}

void RunScaleBench(const char* demoCatalogDir, const std::string& definitions) {
  int large = LargeSize();
  // Below 10,000 records, 0 from an unparsable setting included, no scale figures are printed.
  if (large < 10000) return;
  StoreFigures sqlite = RunOn("", "sqlite", demoCatalogDir, definitions, large);
  Print("sqlite", sqlite, large);
  std::string uri;
  // The environment's URI takes precedence over the test cluster.
  if (const char* given = std::getenv("KORVA_BENCH_PG_URI")) {
    uri = given;
  } else {
#ifdef KORVA_BENCH_PG_CLUSTER
    test::PgCluster* cluster = test::PgCluster::Shared();
    if (!cluster) {
      std::fprintf(stderr, "scale: no PostgreSQL (%s); the pg figures are left out\n",
                   test::PgCluster::Error().c_str());
      return;
    }
    uri = cluster->NewDatabase();
#else
    std::fprintf(stderr, "scale: no KORVA_BENCH_PG_URI; the pg figures are left out\n");
    return;
#endif
  }
  StoreFigures pg = RunOn(uri, "pg", demoCatalogDir, definitions, large);
  Print("pg", pg, large);
  // The full-size statistics time of PostgreSQL over that of SQLite.
  std::printf("ratio stat-%s-pg/stat-%s-sqlite: %.2f\n", SizeName(large).c_str(),
              SizeName(large).c_str(), pg.large.statMs / sqlite.large.statMs);
}

}  // namespace korva::bench
