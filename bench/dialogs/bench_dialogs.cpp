// The term browser over the whole dictionary of a generated database of
// 100,000 catalogue records, through the workstation's link and korva-server:
// page by page to the last term and back to the first, as the multi-term
// window does (15 rows, three pages a request).
// Prints "figure browse-100k-pages: X ms" and
// "ratio terms-fetched/terms-shown: X" (terms that crossed the wire over
// terms that came onto the screen; the browser asks for one portion ahead,
// so this stays near 1 and must not pass 2).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "dialogs/dialog_server.h"
#include "dialogs/term_browser.h"
#include "generated_catalogue.h"
#include "link/program_end.h"
#include "link/prompts.h"
#include "link/server_link.h"
#include "server/server_core.h"

namespace {

using namespace korva;
using namespace korva::server;

constexpr int kRows = 15;
constexpr int kPortionFactor = 3;

// KORVA_BENCH_RECORDS overrides the size (for profiling runs).
int RecordTotal() {
  const char* env = std::getenv("KORVA_BENCH_RECORDS");
  return env && std::atoi(env) > 0 ? std::atoi(env) : 100000;
}

// The catalogue's words are few; the inventory numbers and the record
// numbers give the dictionary a term or two per record, as a real
// catalogue's has.
const char* const kFieldSelection =
    "200 4 'T='v200^a\n"
    "700 0 (|A=|v700^a/)\n"
    "606 0 (|S=|v606^a/)\n"
    "101 0 (|L=|v101/)\n"
    "910 0 (|IN=|v910^b/)\n"
    "1 0 'N='mfn(6)\n";

class BenchServer {
 public:
  BenchServer() {
    QDir root(dir_.path());
    root.mkpath("system");
    root.mkpath("db/BENCH");
    Write("system/users.txt", "BENCH|bench|*\n");
    Write("db/BENCH/BENCH.fst", kFieldSelection);
    ServerOptions options;
    options.dataDir = dir_.path().toStdString();
    options.log = false;
    core_ = std::make_unique<ServerCore>(options);
    bench::GenerateCatalogueDatabase(*core_, "BENCH", RecordTotal());
    listener_ = std::make_unique<bench::ListenerThread>(*core_);
  }
  int Port() const { return listener_->Port(); }

 private:
  void Write(const QString& relative, const char* text) {
    QFile f(dir_.path() + "/" + relative);
    f.open(QIODevice::WriteOnly);
    f.write(text);
  }

  QTemporaryDir dir_;
  std::unique_ptr<ServerCore> core_;
  std::unique_ptr<bench::ListenerThread> listener_;
};

struct BrowseResult {
  double ms = 0;
  uint64_t fetched = 0;
  uint64_t shown = 0;
  uint64_t pages = 0;
  size_t largestCache = 0;
};

// Forward to the end and back to the start, a page at a time.
BrowseResult BrowseForwardAndBack(DialogServer& server) {
  BrowseResult result;
  auto started = std::chrono::steady_clock::now();
  TermBrowser browser(server, kRows, kPortionFactor, false);
  browser.SetDatabase("BENCH");
  browser.InitBrowser();
  result.shown = kRows;
  for (TermBrowser::Step step : {TermBrowser::Step::kPageDown, TermBrowser::Step::kPageUp}) {
    for (;;) {
      browser.StepBrowser(step);
      int shift = browser.LastShift();
      if (shift == 0) break;
      result.shown += static_cast<uint64_t>(std::abs(shift));
      ++result.pages;
      result.largestCache = std::max(result.largestCache, browser.Cache().size());
    }
  }
  result.ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  result.fetched = browser.TermsFetched();
  return result;
}

BenchServer* gServer = nullptr;
ServerLink* gLink = nullptr;
BrowseResult gLast;

void BM_Browse100kPages(benchmark::State& state) {
  LinkDialogServer server(*gLink);
  for (auto _ : state) {
    gLast = BrowseForwardAndBack(server);
    state.SetIterationTime(gLast.ms / 1000.0);
  }
  state.counters["pages"] = static_cast<double>(gLast.pages);
}
BENCHMARK(BM_Browse100kPages)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  BenchServer server;
  gServer = &server;
  ServerLink link;
  ScriptedPrompts prompts;
  RecordingProgramEnd end;
  link.SetPrompts(&prompts);
  link.SetProgramEnd(&end);
  ResultList answer;
  if (link.ConnectAndRegister("127.0.0.1", std::to_string(server.Port()), "P", "BENCH", "bench",
                              answer) != 1) {
    std::fprintf(stderr, "the bench server refused the log-in\n");
    return 1;
  }
  gLink = &link;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("figure browse-100k-pages: %.0f ms\n", gLast.ms);
  std::printf("figure browse-100k-pages-count: %llu pages\n",
              static_cast<unsigned long long>(gLast.pages));
  std::printf("figure browse-100k-terms-shown: %llu terms\n",
              static_cast<unsigned long long>(gLast.shown));
  std::printf("figure browse-largest-cache: %zu terms\n", gLast.largestCache);
  std::printf(
      "ratio terms-fetched/terms-shown: %.2f\n",
      gLast.shown ? static_cast<double>(gLast.fetched) / static_cast<double>(gLast.shown) : 0.0);
  return 0;
}
