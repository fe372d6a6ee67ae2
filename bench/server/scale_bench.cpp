#include "scale_bench.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "generated_catalogue.h"
#include "server/server_core.h"
#include "server/store_provider.h"
#if __has_include("support/pg_cluster.h")
#include "support/pg_cluster.h"
#define KORVA_BENCH_PG_CLUSTER 1
#endif

namespace korva::bench {

namespace {

using namespace korva::server;

constexpr const char* kThreeTerms = "A=SMITH*S=HISTORY+L=GER";
const char* const kFieldSelection =
    "200 4 'T='v200^a\n"
    "700 0 (|A=|v700^a/)\n"
    "606 0 (|S=|v606^a/)\n"
    "101 0 (|L=|v101/)\n";

int LargeSize() {
  const char* env = std::getenv("KORVA_BENCH_SCALE");
  return env ? std::atoi(env) : 1000000;
}

// The figures' names say the sizes: "1M" and "100k" at the default size.
std::string SizeName(int records) {
  if (records % 1000000 == 0) return std::to_string(records / 1000000) + "M";
  return std::to_string(records / 1000) + "k";
}

// Resident memory from /proc: "VmHWM" (peak) or "VmRSS", in MB.
double MemoryMb(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key, 0) == 0) return std::atof(line.c_str() + std::strlen(key) + 1) / 1024.0;
  }
  return 0;
}

// Starts the peak over from the current use, so that the peak read later
// is the peak of what ran since (not of generating the records).
void ResetPeakMemory() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

double Ms(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since)
      .count();
}

struct Sized {
  double searchMs = 0;
  double statMs = 0;
  double peakMb = 0;
};

// The median of three of each, then the peak memory of those runs.
Sized Measure(int port, const std::string& definitions, int last) {
  ResetPeakMemory();
  std::vector<double> search, stat;
  for (int i = 0; i < 3; ++i) {
    auto t = std::chrono::steady_clock::now();
    std::vector<std::string> hits =
        ExchangeRequest(port, "K", {"SCALE", kThreeTerms, "0", "0", ""});
    search.push_back(Ms(t));
    if (hits.size() < 2 || hits[0] != "0")
      std::fprintf(stderr, "search answered %zu lines\n", hits.size());
    t = std::chrono::steady_clock::now();
    std::vector<std::string> answer = ExchangeRequest(
        port, "2", {"SCALE", definitions, "", "0", "0", "", "0", "1", std::to_string(last)});
    stat.push_back(Ms(t));
    if (answer.size() < 20 || answer[0] != "0")
      std::fprintf(stderr, "statistics answered %zu lines\n", answer.size());
  }
  std::sort(search.begin(), search.end());
  std::sort(stat.begin(), stat.end());
  return {search[1], stat[1], MemoryMb("VmHWM:")};
}

struct StoreFigures {
  Sized small;
  Sized large;
};

StoreFigures RunOn(const std::string& uri, const char* demoCatalogDir,
                   const std::string& definitions, int large) {
  QTemporaryDir dir;
  QDir root(dir.path());
  root.mkpath("system");
  root.mkpath("db/SCALE");
  auto write = [&](const QString& relative, const char* text) {
    QFile f(dir.path() + "/" + relative);
    f.open(QIODevice::WriteOnly);
    f.write(text);
  };
  write("system/users.txt", "BENCH|bench|*\n");
  write("db/SCALE/SCALE.fst", kFieldSelection);
  for (const char* file : {"stt.mnu", "decade.pft", "copies.pft"})
    QFile::copy(QString(demoCatalogDir) + "/" + file, root.filePath("db/SCALE/") + file);
  ServerOptions options;
  options.dataDir = dir.path().toStdString();
  options.log = false;
  std::string error;
  options.store = OpenStoreProvider(uri, options.dataDir / "store", &error);
  if (!options.store) {
    std::fprintf(stderr, "scale: %s\n", error.c_str());
    return {};
  }
  ServerCore core(options);
  ListenerThread listener(core);
  ExchangeRequest(listener.Port(), "A", {"BENCH", "bench", "0"});
  StoreFigures figures;
  GenerateCatalogueDatabase(core, "SCALE", large / 10);
  figures.small = Measure(listener.Port(), definitions, 0);
  GenerateCatalogueDatabase(core, "SCALE", large, large / 10);
  figures.large = Measure(listener.Port(), definitions, 0);
  return figures;
}

void Print(const char* store, const StoreFigures& f, int large) {
  const std::string big = SizeName(large) + "-" + store;
  const std::string small = SizeName(large / 10) + "-" + store;
  std::printf("figure search-3-terms-%s: %.2f ms\n", big.c_str(), f.large.searchMs);
  std::printf("figure stat-%s: %.1f ms\n", small.c_str(), f.small.statMs);
  std::printf("figure stat-%s: %.1f ms\n", big.c_str(), f.large.statMs);
  std::printf("figure peak-rss-%s: %.0f MB\n", small.c_str(), f.small.peakMb);
  std::printf("figure peak-rss-%s: %.0f MB\n", big.c_str(), f.large.peakMb);
  std::printf("ratio stat-%s/stat-%s: %.2f\n", SizeName(large).c_str(), small.c_str(),
              f.large.statMs / f.small.statMs);
  std::fflush(stdout);
}

}  // namespace

void RunScaleBench(const char* demoCatalogDir, const std::string& definitions) {
  int large = LargeSize();
  if (large < 10000) return;
  StoreFigures sqlite = RunOn("", demoCatalogDir, definitions, large);
  Print("sqlite", sqlite, large);
  std::string uri;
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
  StoreFigures pg = RunOn(uri, demoCatalogDir, definitions, large);
  Print("pg", pg, large);
  std::printf("ratio stat-%s-pg/stat-%s-sqlite: %.2f\n", SizeName(large).c_str(),
              SizeName(large).c_str(), pg.large.statMs / sqlite.large.statMs);
}

}  // namespace korva::bench
