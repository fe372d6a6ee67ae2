// bench_link: the cost of one exchange through the link beside a bare
// loopback round trip with a plain socket to the same server, and the
// growth of answer parsing with the answer's size.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <atomic>
#include <cstdio>
#include <map>
#include <string>
#include <thread>

#include "link/program_end.h"
#include "link/prompts.h"
#include "link/server_link.h"
#include "link/wire.h"

namespace {

// A server that answers every request at once, on its own thread with
// blocking sockets, so neither client is slowed by the other's event loop.
class InstantServer {
 public:
  InstantServer() {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(listener_, 64);
    socklen_t len = sizeof addr;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~InstantServer() {
    stop_ = true;
    shutdown(listener_, SHUT_RDWR);
    close(listener_);
    thread_.join();
  }
  int Port() const { return port_; }

 private:
  void Serve() {
    while (!stop_) {
      int client = accept(listener_, nullptr, nullptr);
      if (client < 0) continue;
      std::string in;
      char buf[4096];
      size_t need = std::string::npos;
      while (true) {
        ssize_t n = recv(client, buf, sizeof buf, 0);
        if (n <= 0) break;
        in.append(buf, static_cast<size_t>(n));
        size_t lf = in.find('\n');
        if (need == std::string::npos && lf != std::string::npos)
          need = lf + 1 + std::stoul(in.substr(0, lf));
        if (need != std::string::npos && in.size() >= need) break;
      }
      std::vector<std::string> lines = korva::SplitLines(in);
      std::string answer;
      if (lines.size() > 5)
        answer = korva::BuildAnswer(korva::AnswerHeader(lines[1], lines[4], lines[5]), {"0"});
      send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
      close(client);
    }
  }

  int listener_;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

InstantServer* gServer;
korva::ServerLink* gLink;

void BM_Exchange(benchmark::State& state) {
  korva::ResultList result;
  for (auto _ : state) {
    if (gLink->NoOperation(result) != 1) state.SkipWithError("exchange failed");
  }
}
BENCHMARK(BM_Exchange)->MinTime(0.5)->UseRealTime()->Repetitions(5);

void BM_BareSocket(benchmark::State& state) {
  korva::RequestHeader header{"P", "N", gLink->ClientId(), "1", "", "bench"};
  std::string packet = korva::TcpPacket("N", korva::FormatRequestHeader(header));
  char buf[32000];
  for (auto _ : state) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(gServer->Port()));
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      state.SkipWithError("connect failed");
      close(fd);
      break;
    }
    send(fd, packet.data(), packet.size(), MSG_NOSIGNAL);
    size_t got = 0;
    for (ssize_t n; (n = recv(fd, buf, sizeof buf, 0)) > 0;) got += static_cast<size_t>(n);
    benchmark::DoNotOptimize(got);
    close(fd);
  }
}
BENCHMARK(BM_BareSocket)->MinTime(0.5)->UseRealTime()->Repetitions(5);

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

void BM_Parse(benchmark::State& state) {
  std::string answer = BigAnswer(static_cast<size_t>(state.range(0)) << 20);
  for (auto _ : state) {
    korva::CheckedAnswer checked = korva::CheckAnswer(answer, false, "123", "7");
    std::vector<std::string> lines =
        korva::AnswerDataLines(checked.answerText, checked.linkState, false);
    if (checked.linkState != 1) state.SkipWithError("answer rejected");
    benchmark::DoNotOptimize(lines.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * answer.size()));
}
// CPU time: parsing runs on one thread, and the machine may be shared.
BENCHMARK(BM_Parse)->Arg(2)->Arg(20)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5);

class Capture : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") continue;
      std::string name = run.run_name.function_name + "/" + run.run_name.args;
      realTime[name] = run.GetAdjustedRealTime();
      cpuTime[name] = run.GetAdjustedCPUTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // Medians of the repetitions, by function and arguments.
  std::map<std::string, double> realTime;
  std::map<std::string, double> cpuTime;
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

  double exchange = capture.realTime["BM_Exchange/"];
  double bare = capture.realTime["BM_BareSocket/"];
  double parse2 = capture.cpuTime["BM_Parse/2"];
  double parse20 = capture.cpuTime["BM_Parse/20"];
  if (exchange > 0 && bare > 0) {
    std::printf("figure exchange: %.1f us\n", exchange / 1000.0);
    std::printf("figure bare-socket: %.1f us\n", bare / 1000.0);
    std::printf("ratio exchange/bare-socket: %.2f\n", exchange / bare);
  }
  if (parse2 > 0 && parse20 > 0) {
    std::printf("figure parse-2MB: %.2f ms\n", parse2);
    std::printf("figure parse-20MB: %.2f ms\n", parse20);
    std::printf("ratio parse-20MB/parse-2MB: %.2f\n", parse20 / parse2);
  }
  return 0;
}
