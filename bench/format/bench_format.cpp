// Evaluating a catalogue-card format over 10,000 records, beside hand-written
// C++ that produces the same bytes. Prints "ratio format/handwritten: X", and
// "ratio uf-format/plain-format: X" for the card with &uf calls per co-author.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "catalogue_card.h"
#include "format/engine.h"
#include "functions/uf_library.h"

namespace {

using namespace korva;

constexpr int kRecords = 10000;

std::vector<TDbRecord>& Records() {
  static std::vector<TDbRecord> records = [] {
    std::vector<TDbRecord> list;
    list.reserve(kRecords);
    for (int i = 0; i < kRecords; ++i) list.push_back(bench::GenerateCatalogueRecord(i));
    return list;
  }();
  return records;
}

struct Prepared {
  FormatEngine engine;
  std::string format;
  Prepared() { format = engine.PrepareFormat("IBIS", std::string("!") + bench::kCardFormat); }
};

Prepared& Card() {
  static Prepared prepared;
  return prepared;
}

// The card followed by a repeat group that calls the function library for
// every co-author: the value, its URL form, its transliteration, its key.
struct PreparedUf {
  UfLibrary library;
  FormatEngine engine;
  std::string format;
  PreparedUf() {
    engine.SetFunctionLibrary(&library);
    format = engine.PrepareFormat(
        "IBIS", std::string("!") + bench::kCardFormat +
                    ",#,(&uf('Av701^a'),' ',&uf('+3E',v701^a),' ',&uf('Tx',v701^a),' ',"
                    "&uf('B',v701^a)/)");
  }
};

PreparedUf& UfCard() {
  static PreparedUf prepared;
  return prepared;
}

// The format must produce exactly what the hand-written code does, or the
// comparison means nothing.
bool CheckIdentical() {
  std::string a, b;
  for (TDbRecord& record : Records()) {
    int code = Card().engine.FormatRecord(record, "IBIS", {}, Card().format, a);
    bench::WriteCardByHand(record, b);
    if (code != 0 || a != b) {
      std::fprintf(stderr, "format and hand-written card differ for MFN %d (code %d)\n--- format\n%s\n--- hand\n%s\n",
                   RecordMfn(&record), code, a.c_str(), b.c_str());
      return false;
    }
  }
  return true;
}

void BM_CardFormat(benchmark::State& state) {
  std::string out;
  for (auto _ : state) {
    for (TDbRecord& record : Records()) {
      Card().engine.FormatRecord(record, "IBIS", {}, Card().format, out);
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_CardFormat)->Unit(benchmark::kMillisecond);

void BM_CardHandwritten(benchmark::State& state) {
  std::string out;
  for (auto _ : state) {
    for (TDbRecord& record : Records()) {
      bench::WriteCardByHand(record, out);
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_CardHandwritten)->Unit(benchmark::kMillisecond);

void BM_CardWithUf(benchmark::State& state) {
  std::string out;
  for (auto _ : state) {
    for (TDbRecord& record : Records()) {
      UfCard().engine.FormatRecord(record, "IBIS", {}, UfCard().format, out);
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_CardWithUf)->Unit(benchmark::kMillisecond);

// CPU seconds of this thread: the passes run on one thread, and on a shared
// machine the wall clock also counts the time other processes took.
double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Best of several passes, for the headline ratio.
template <typename Fn>
double BestSeconds(Fn fn) {
  double best = 1e9;
  for (int pass = 0; pass < 7; ++pass) {
    double start = ThreadCpuSeconds();
    fn();
    best = std::min(best, ThreadCpuSeconds() - start);
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (!CheckIdentical()) return 1;
  std::string check;
  for (TDbRecord& record : Records()) {
    if (UfCard().engine.FormatRecord(record, "IBIS", {}, UfCard().format, check) != 0) {
      std::fprintf(stderr, "the card with &uf fails for MFN %d\n", RecordMfn(&record));
      return 1;
    }
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::string out;
  double format = BestSeconds([&] {
    for (TDbRecord& record : Records())
      Card().engine.FormatRecord(record, "IBIS", {}, Card().format, out);
  });
  double hand = BestSeconds([&] {
    for (TDbRecord& record : Records()) bench::WriteCardByHand(record, out);
  });
  double withUf = BestSeconds([&] {
    for (TDbRecord& record : Records())
      UfCard().engine.FormatRecord(record, "IBIS", {}, UfCard().format, out);
  });
  std::printf("figure card-format-10000: %.2f ms\n", format * 1000);
  std::printf("figure card-uf-format-10000: %.2f ms\n", withUf * 1000);
  std::printf("figure card-handwritten-10000: %.2f ms\n", hand * 1000);
  std::printf("ratio format/handwritten: %.2f\n", format / hand);
  std::printf("ratio uf-format/plain-format: %.2f\n", withUf / format);
  benchmark::Shutdown();
  return 0;
}
