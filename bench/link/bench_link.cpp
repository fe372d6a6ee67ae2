// bench_link: the cost of one exchange through the link beside a bare
// loopback round trip with a plain socket to the same server, and the
// growth of answer parsing with the answer's size.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>

#include "link/program_end.h"
#include "link/prompts.h"
#include "link/server_link.h"
#include "link/wire.h"
#include "support/instant_server.h"

namespace {

using korva::test::InstantServer;

InstantServer* gServer;
korva::ServerLink* gLink;

// One loopback round trip with a plain blocking socket: connect, send the
// request, read until the server closes. The floor any client pays.
bool BareRoundTrip(const std::string& packet) {
  char buf[32000];
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(gServer->Port()));
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return false;
  }
  send(fd, packet.data(), packet.size(), MSG_NOSIGNAL);
  size_t got = 0;
  for (ssize_t n; (n = recv(fd, buf, sizeof buf, 0)) > 0;) got += static_cast<size_t>(n);
  benchmark::DoNotOptimize(got);
  close(fd);
  return true;
}

std::string BarePacket() {
  korva::RequestHeader header{"P", "N", gLink->ClientId(), "1", "", "bench"};
  return korva::TcpPacket("N", korva::FormatRequestHeader(header));
}

// Runs a and b once each; whichever went first last time goes second now,
// so that neither always meets the cache or the machine the other left.
template <class A, class B>
void InTurns(bool& aFirst, A&& a, B&& b) {
  aFirst = !aFirst;
  if (aFirst) {
    a();
    b();
  } else {
    b();
    a();
  }
}

// One exchange through the link beside one bare round trip, taken in turns
// (the order alternating) so that both meet the same moment of a shared
// machine: loopback latency on a virtual machine drifts by a factor of two
// or three between runs, which separate benchmarks would read as a
// difference between the clients. Counters: the mean of each and the ratio
// of their sums.
void BM_ExchangeBesideBare(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  std::string packet = BarePacket();
  korva::ResultList result;
  Clock::duration link{}, bare{};
  bool linkFirst = false;
  for (auto _ : state) {
    InTurns(
        linkFirst,
        [&] {
          auto start = Clock::now();
          if (gLink->NoOperation(result) != korva::kLinkValid)
            state.SkipWithError("exchange failed");
          link += Clock::now() - start;
        },
        [&] {
          auto start = Clock::now();
          if (!BareRoundTrip(packet)) state.SkipWithError("connect failed");
          bare += Clock::now() - start;
        });
  }
  auto micros = [&](Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count() /
           static_cast<double>(state.iterations());
  };
  state.counters["link_us"] = micros(link);
  state.counters["bare_us"] = micros(bare);
  if (bare.count() > 0)
    state.counters["ratio"] = static_cast<double>(link.count()) / static_cast<double>(bare.count());
}
BENCHMARK(BM_ExchangeBesideBare)->MinTime(1.0)->UseRealTime()->Repetitions(5);

std::string BigAnswer(size_t bytes) {
  std::vector<std::string> data = {"0"};
  size_t size = 0;
  for (int i = 0; size < bytes; ++i) {
    data.push_back(std::to_string(i) + "#Term number " + std::to_string(i) +
                   " of a long dictionary walk");
    size += data.back().size() + 2;
  }
  return korva::BuildAnswer(korva::AnswerHeader("H", "123", "7"), data);
}

// CPU time of this thread: parsing runs on one thread, and the machine may
// be shared.
std::chrono::nanoseconds ThreadCpuTime() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// Checks an answer and cuts its data lines; returns the CPU time it took.
// The answer arrives in the link's receive buffer, which the parser takes
// over; the copy stands for the arrival and is not timed.
std::chrono::nanoseconds TimeOneParse(const std::string& answer, benchmark::State& state) {
  std::string received = answer;
  auto start = ThreadCpuTime();
  korva::CheckedAnswer checked = korva::CheckAnswer(std::move(received), false, "123", "7");
  auto took = ThreadCpuTime() - start;
  if (checked.linkState != korva::kLinkValid) state.SkipWithError("answer rejected");
  benchmark::DoNotOptimize(checked.lines.size());
  return took;
}

// A 2 MB and a 20 MB answer parsed in turns (the order alternating), for the
// same reason as the exchange above: measured one after the other, a drift
// of the shared machine between them moved the ratio by a third from run to
// run. Counters: the mean milliseconds of each and the ratio of their sums.
void BM_ParseInTurns(benchmark::State& state) {
  const std::string small = BigAnswer(size_t{2} << 20);
  const std::string large = BigAnswer(size_t{20} << 20);
  std::chrono::nanoseconds smallTime{}, largeTime{};
  bool smallFirst = false;
  for (auto _ : state) {
    InTurns(
        smallFirst, [&] { smallTime += TimeOneParse(small, state); },
        [&] { largeTime += TimeOneParse(large, state); });
  }
  auto millis = [&](std::chrono::nanoseconds d) {
    return std::chrono::duration<double, std::milli>(d).count() /
           static_cast<double>(state.iterations());
  };
  state.counters["small_ms"] = millis(smallTime);
  state.counters["large_ms"] = millis(largeTime);
  if (smallTime.count() > 0)
    state.counters["ratio"] =
        static_cast<double>(largeTime.count()) / static_cast<double>(smallTime.count());
}
BENCHMARK(BM_ParseInTurns)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5);

class Capture : public benchmark::ConsoleReporter {
 public:
  // Without colours: their reset codes would stand before the "ratio" lines
  // that scripts read.
  Capture() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") continue;
      std::string name = run.run_name.function_name + "/" + run.run_name.args;
      for (const auto& [key, value] : run.counters) counters[name + ":" + key] = value.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // Counters' medians over the repetitions, by function and arguments.
  std::map<std::string, double> counters;  // "function/args:counter"
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  InstantServer instant;
  gServer = &instant;
  korva::ServerLink serverLink;
  korva::ScriptedPrompts prompts;
  korva::RecordingProgramEnd end;
  serverLink.SetPrompts(&prompts);
  serverLink.SetProgramEnd(&end);
  serverLink.SetHost("127.0.0.1");
  serverLink.SetPort(std::to_string(instant.Port()));
  gLink = &serverLink;

  benchmark::Initialize(&argc, argv);
  Capture capture;
  benchmark::RunSpecifiedBenchmarks(&capture);

  double exchange = capture.counters["BM_ExchangeBesideBare/:link_us"];
  double bare = capture.counters["BM_ExchangeBesideBare/:bare_us"];
  double ratio = capture.counters["BM_ExchangeBesideBare/:ratio"];
  double parse2 = capture.counters["BM_ParseInTurns/:small_ms"];
  double parse20 = capture.counters["BM_ParseInTurns/:large_ms"];
  double parseRatio = capture.counters["BM_ParseInTurns/:ratio"];
  if (exchange > 0 && bare > 0 && ratio > 0) {
    std::printf("figure exchange: %.1f us\n", exchange);
    std::printf("figure bare-socket: %.1f us\n", bare);
    std::printf("ratio exchange/bare-socket: %.2f\n", ratio);
  }
  if (parse2 > 0 && parse20 > 0 && parseRatio > 0) {
    std::printf("figure parse-2MB: %.2f ms\n", parse2);
    std::printf("figure parse-20MB: %.2f ms\n", parse20);
    std::printf("ratio parse-20MB/parse-2MB: %.2f\n", parseRatio);
  }
  return 0;
}
