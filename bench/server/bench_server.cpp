// korva-server over a generated database of 100,000 catalogue records:
// a three-term search, and formatting 10,000 found records with a catalogue
// card through the server beside the same formatting in-process.
// Prints "figure search-3-terms: X ms" and "ratio server-format/in-process: X".
// A second database of 5,000 records (the demo's size) is printed as a list
// of catalogue cards ("7") and counted by statistics ("2") over all of it:
// "figure print-5000", "figure stat-all" and "ratio print/in-process-format".
// The demo catalogue's statistics elements (its stt.mnu) counted over all
// 100,000 records and over the first 10,000 of them: "figure stat-100k" and
// "ratio stat-100k/stat-10k", which stays near 10 while counting grows
// linearly. Beside them the floor of statistics: every record of the
// 100,000 read once from the store with its fields decoded, "figure
// scan-100k" and "ratio stat-100k/scan-100k", and the three again in the
// process's CPU time ("-cpu"), and the counting alone, in memory on one
// thread ("figure count-100k-in-memory-cpu"). "figure thread-start-after-idle" is how long
// a thread started after the process has slept for 5 ms takes to run: what
// the helper thread of a long list or of statistics waits before it helps
// (on a virtual machine whose idle processor must first be woken, most of
// the spread of the two-thread figures). Then the catalogue grown to a
// million records on each store (scale_bench.h).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <thread>

#include "catalogue_card.h"
#include "format/engine.h"
#include "generated_catalogue.h"
#include "link/line_breaks.h"
#include "link/wire.h"
#include "scale_bench.h"
#include "server/listener.h"
#include "server/record_group.h"
#include "server/server_core.h"
#include "server/statistics_tally.h"

namespace {

using namespace korva;
using namespace korva::server;

// KORVA_BENCH_RECORDS overrides the size (for profiling runs).
int RecordTotal() {
  static const int total = [] {
    const char* env = std::getenv("KORVA_BENCH_RECORDS");
    return env && std::atoi(env) > 0 ? std::atoi(env) : 100000;
  }();
  return total;
}
constexpr size_t kFormatted = 10000;
constexpr int kDemoRecords = 5000;
constexpr const char* kStatistics =
    "700^a,0,1000,1\r\n101,10,1000,0\r\n606^a,0,1000,1\r\n910^d,0,0,3\r\nv210^d,3,0,0";
// Three terms: an author and a subject, or a language.
constexpr const char* kThreeTerms = "A=SMITH*S=HISTORY+L=GER";
// Finds most records; the first 10,000 hits are formatted.
constexpr const char* kWideSearch = "L=RUS+L=ENG";

const char* const kFieldSelection =
    "200 4 'T='v200^a\n"
    "700 0 (|A=|v700^a/)\n"
    "606 0 (|S=|v606^a/)\n"
    "101 0 (|L=|v101/)\n";

class BenchServer {
 public:
  BenchServer() {
    QDir root(dir_.path());
    root.mkpath("system");
    root.mkpath("db/BENCH");
    root.mkpath("db/DEMO5K");
    Write("system/users.txt", "BENCH|bench|*\n");
    Write("db/BENCH/BENCH.fst", kFieldSelection);
    Write("db/DEMO5K/DEMO5K.fst", kFieldSelection);
    Write("db/DEMO5K/card.pft", bench::kCardFormat);
    // The demo's statistics elements with the print formats some of them use.
    for (const char* file : {"stt.mnu", "decade.pft", "copies.pft"})
      QFile::copy(QString(KORVA_DEMO_CATALOG "/") + file, root.filePath("db/BENCH/") + file);
    ServerOptions options;
    options.dataDir = dir_.path().toStdString();
    options.log = false;
    core_ = std::make_unique<ServerCore>(options);
    bench::GenerateCatalogueDatabase(*core_, "BENCH", RecordTotal());
    bench::GenerateCatalogueDatabase(*core_, "DEMO5K", kDemoRecords);
    listener_ = std::make_unique<bench::ListenerThread>(*core_);
    port_ = listener_->Port();
    Send("A", {"BENCH", "bench", "0"});
  }

  // The content of a packet, for handing to the core without a socket.
  std::string Content(std::string_view code, const std::vector<std::string>& params) {
    RequestHeader h{"P", std::string(code), "1", std::to_string(++sequence_), "bench", "BENCH"};
    std::string content = std::string(code) + "\n" + FormatRequestHeader(h);
    for (size_t i = 0; i < params.size(); ++i) content += (i ? "\n" : "") + params[i];
    return content;
  }
  ServerCore& Core() { return *core_; }

  std::vector<std::string> Send(std::string_view code, const std::vector<std::string>& params) {
    return bench::ExchangeRequest(port_, code, params);
  }
  ResultList SendForLines(std::string_view code, const std::vector<std::string>& params) {
    return bench::ExchangeRequestLines(port_, code, params);
  }

 private:
  void Write(const QString& relative, const char* text) {
    QFile f(dir_.path() + "/" + relative);
    f.open(QIODevice::WriteOnly);
    f.write(text);
  }
  QTemporaryDir dir_;
  std::unique_ptr<ServerCore> core_;
  std::unique_ptr<bench::ListenerThread> listener_;
  int port_ = 0;
  int sequence_ = 0;
};

BenchServer* gServer = nullptr;
std::vector<std::string> gSelection;  // the "G" parameters for 10,000 MFNs
std::vector<TDbRecord> gRecords;      // the same records in memory

void PrepareFormatting() {
  std::vector<std::string> hits = gServer->Send("K", {"BENCH", kWideSearch, "0", "1", ""});
  gSelection = {"BENCH", bench::kCardFormat, "2"};
  for (size_t i = 2; i < hits.size() && gSelection.size() < kFormatted + 3; ++i) {
    gSelection.push_back(hits[i]);
    gRecords.push_back(
        bench::GenerateCatalogueRecord(static_cast<unsigned>(std::stoi(hits[i]) - 1)));
    gRecords.back().entries[1].value = std::stoi(hits[i]);
  }
}

double SearchMs() {
  auto t = std::chrono::steady_clock::now();
  std::vector<std::string> answer = gServer->Send("K", {"BENCH", kThreeTerms, "0", "0", ""});
  benchmark::DoNotOptimize(answer.data());
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

double ServerFormatMs() {
  auto t = std::chrono::steady_clock::now();
  ResultList answer = gServer->SendForLines("G", gSelection);
  if (answer.size() != kFormatted + 2) std::fprintf(stderr, "formatted %zu lines\n", answer.size());
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

double InProcessFormatMs(FormatEngine& engine) {
  std::vector<std::string> lines;
  auto t = std::chrono::steady_clock::now();
  for (TDbRecord& record : gRecords) {
    lines.clear();
    engine.FormatToLines(record, "BENCH", bench::kCardFormat, lines);
    benchmark::DoNotOptimize(lines.data());
  }
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

// "7": the 5,000 records as a list of catalogue cards.
double PrintMs() {
  auto t = std::chrono::steady_clock::now();
  std::vector<std::string> answer = gServer->Send(
      "7", {"DEMO5K", "@card", "\x1f\x1e\x1f\x1e", "", "", "0", "0", "", "0", "0", "0"});
  if (answer.size() < static_cast<size_t>(kDemoRecords))
    std::fprintf(stderr, "printed %zu lines\n", answer.size());
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

// "2": five definitions over the whole database.
double StatisticsMs() {
  auto t = std::chrono::steady_clock::now();
  std::vector<std::string> answer =
      gServer->Send("2", {"DEMO5K", EncodeLineBreaks(kStatistics), "", "0", "0", "", "0 0 0"});
  if (answer.size() < 10) std::fprintf(stderr, "statistics: %zu lines\n", answer.size());
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

// Every element of the demo's statistics menu.
std::vector<std::string> DemoStatisticsElements() {
  QFile menu(KORVA_DEMO_CATALOG "/stt.mnu");
  std::vector<std::string> elements;
  if (!menu.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "no %s\n", KORVA_DEMO_CATALOG "/stt.mnu");
    return elements;
  }
  QStringList lines = QString::fromUtf8(menu.readAll()).split('\n');
  for (qsizetype i = 0; i + 1 < lines.size() && !lines[i].startsWith('*'); i += 2)
    elements.push_back(lines[i].trimmed().toStdString());
  return elements;
}

// Their definitions as the workstation sends them (cut to 10 characters,
// 1000 values, by value).
std::string DemoStatisticsDefinitions() {
  std::string definitions;
  for (const std::string& element : DemoStatisticsElements())
    definitions += element + ",10,1000,0\r\n";
  return definitions;
}

// The CPU time of the whole process (client and server threads), in ms:
// what the machine's other work does not stretch.
double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Timed {
  double wallMs = 0;
  double cpuMs = 0;
};

template <typename Fn>
Timed Time(Fn&& fn) {
  double cpu = ProcessCpuMs();
  auto t = std::chrono::steady_clock::now();
  fn();
  return {std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count(),
          ProcessCpuMs() - cpu};
}

// "2": the demo's elements over the records with MFN up to `last` (0: all).
Timed DemoStatistics(int last) {
  static const std::string definitions = EncodeLineBreaks(DemoStatisticsDefinitions());
  std::vector<std::string> answer;
  Timed timed = Time([&] {
    answer = gServer->Send(
        "2", {"BENCH", definitions, "", "0", "0", "", "0", "1", std::to_string(last)});
  });
  if (answer.size() < 20 || answer[0] != "0")
    std::fprintf(stderr, "statistics of %d: %zu lines\n", last, answer.size());
  return timed;
}

// Every record of the 100,000 read from the store once, its fields decoded:
// what statistics read, without the counting.
Timed Scan() {
  ServerCore& core = gServer->Core();
  WorkerContext worker(core.Data(), &core.Databases());
  Database* db = core.Databases().Open("BENCH", worker.engine);
  size_t records = 0;
  Timed timed = Time([&] { records = bench::ReadEveryRecord(*db); });
  if (records != static_cast<size_t>(RecordTotal())) std::fprintf(stderr, "scan: %zu\n", records);
  return timed;
}

// The demo's elements counted over 100,000 records held in memory (the
// 10,000 formatted records ten times over) on one thread with one worker:
// the counting alone, without the store, the socket or the second thread.
// In CPU time, which the other guests' load stretches least.
double CountInMemoryCpuMs() {
  ServerCore& core = gServer->Core();
  WorkerContext worker(core.Data(), &core.Databases());
  worker.StartRequest();
  std::vector<StatisticsCounter::Element> elements;
  for (const std::string& element : DemoStatisticsElements()) elements.push_back({element, 10});
  StatisticsCounter counter(worker.engine, "BENCH", elements);
  std::vector<Tally> tallies(elements.size());
  int code = 0;
  const double before = ProcessCpuMs();
  for (int pass = 0; pass < 10; ++pass) code |= counter.CountBatch(gRecords, tallies);
  const double spent = ProcessCpuMs() - before;
  if (code != 0 || tallies[0].counted == 0) std::fprintf(stderr, "counting in memory: %d\n", code);
  return spent;
}

// The same 5,000 cards formatted in the process, from records in memory.
double InProcessDemoMs(FormatEngine& engine) {
  static std::vector<TDbRecord> records = [] {
    std::vector<TDbRecord> made;
    for (int i = 0; i < kDemoRecords; ++i)
      made.push_back(bench::GenerateCatalogueRecord(static_cast<unsigned>(i)));
    return made;
  }();
  std::vector<std::string> lines;
  auto t = std::chrono::steady_clock::now();
  for (TDbRecord& record : records) {
    lines.clear();
    engine.FormatToLines(record, "DEMO5K", bench::kCardFormat, lines);
    benchmark::DoNotOptimize(lines.data());
  }
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// How long a thread started after 5 ms of sleep takes to begin running,
// the median of 21 starts.
double ThreadStartAfterIdleMs() {
  std::vector<double> waits;
  for (int i = 0; i < 21; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto asked = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point running;
    std::thread([&running] { running = std::chrono::steady_clock::now(); }).join();
    waits.push_back(std::chrono::duration<double, std::milli>(running - asked).count());
  }
  return Median(std::move(waits));
}

void BM_Search3Terms(benchmark::State& state) {
  for (auto _ : state) state.SetIterationTime(SearchMs() / 1000.0);
}
BENCHMARK(BM_Search3Terms)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ServerFormat10k(benchmark::State& state) {
  for (auto _ : state) state.SetIterationTime(ServerFormatMs() / 1000.0);
}
BENCHMARK(BM_ServerFormat10k)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_InProcessFormat10k(benchmark::State& state) {
  FormatEngine engine;
  for (auto _ : state) state.SetIterationTime(InProcessFormatMs(engine) / 1000.0);
}
BENCHMARK(BM_InProcessFormat10k)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  BenchServer server;
  gServer = &server;
  PrepareFormatting();
  benchmark::RunSpecifiedBenchmarks();

  std::vector<double> search, remote, local;
  FormatEngine engine;
  for (int i = 0; i < 7; ++i) search.push_back(SearchMs());
  // Nine pairs, alternating: on a shared virtual machine the other guests'
  // load comes and goes in spells, and a median of more pairs is less often
  // taken in one of them.
  for (int i = 0; i < 9; ++i) {
    remote.push_back(ServerFormatMs());
    local.push_back(InProcessFormatMs(engine));
  }
  // The core alone, without the socket and the client's reading.
  WorkerContext worker(server.Core().Data());
  std::string content = server.Content("G", gSelection);
  std::vector<double> core;
  for (int i = 0; i < 3; ++i) {
    auto t = std::chrono::steady_clock::now();
    std::optional<std::string> answer = server.Core().Handle(content, worker);
    benchmark::DoNotOptimize(answer);
    core.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count());
  }
  std::printf("figure search-3-terms: %.2f ms\n", Median(search));
  std::printf("figure server-core-format-10000: %.1f ms\n", Median(core));
  std::printf("figure server-format-10000: %.1f ms\n", Median(remote));
  std::printf("figure in-process-format-10000: %.1f ms\n", Median(local));
  std::printf("ratio server-format/in-process: %.2f\n", Median(remote) / Median(local));

  std::vector<double> print, statistics, demoLocal;
  for (int i = 0; i < 5; ++i) {
    print.push_back(PrintMs());
    statistics.push_back(StatisticsMs());
    demoLocal.push_back(InProcessDemoMs(engine));
  }
  std::printf("figure print-5000: %.1f ms\n", Median(print));
  std::printf("figure stat-all: %.1f ms\n", Median(statistics));
  std::printf("figure in-process-format-5000: %.1f ms\n", Median(demoLocal));
  std::printf("ratio print/in-process-format: %.2f\n", Median(print) / Median(demoLocal));

  std::vector<double> all, tenth, scan, allCpu, scanCpu;
  for (int i = 0; i < 5; ++i) {
    Timed whole = DemoStatistics(0);
    all.push_back(whole.wallMs);
    allCpu.push_back(whole.cpuMs);
    tenth.push_back(DemoStatistics(RecordTotal() / 10).wallMs);
    Timed read = Scan();
    scan.push_back(read.wallMs);
    scanCpu.push_back(read.cpuMs);
  }
  std::printf("figure stat-100k: %.1f ms\n", Median(all));
  std::printf("figure stat-10k: %.1f ms\n", Median(tenth));
  std::printf("ratio stat-100k/stat-10k: %.2f\n", Median(all) / Median(tenth));
  std::printf("figure scan-100k: %.1f ms\n", Median(scan));
  std::printf("ratio stat-100k/scan-100k: %.2f\n", Median(all) / Median(scan));
  // The same in CPU time, which a loaded machine does not stretch.
  std::printf("figure stat-100k-cpu: %.1f ms\n", Median(allCpu));
  std::printf("figure scan-100k-cpu: %.1f ms\n", Median(scanCpu));
  std::printf("ratio stat-100k/scan-100k-cpu: %.2f\n", Median(allCpu) / Median(scanCpu));
  std::vector<double> counting;
  for (int i = 0; i < 5; ++i) counting.push_back(CountInMemoryCpuMs());
  std::printf("figure count-100k-in-memory-cpu: %.1f ms\n", Median(counting));
  std::printf("figure thread-start-after-idle: %.2f ms\n", ThreadStartAfterIdleMs());
  std::fflush(stdout);
  bench::RunScaleBench(KORVA_DEMO_CATALOG, EncodeLineBreaks(DemoStatisticsDefinitions()));
  benchmark::Shutdown();
  return 0;
}
