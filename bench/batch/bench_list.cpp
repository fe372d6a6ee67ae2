// The brief list of a whole catalogue as the batch mode makes it: the run
// core logs in to a korva-server in this process, has the server print every
// record of a generated database with the demo's brief format, writes the
// RTF file and logs out. Over 100,000 and 10,000 records.
//
// Prints "figure list-100k" and "figure list-10k" (log-in to written file,
// the median of three runs), "ratio list-100k/list-10k" (about 10 while the
// run grows linearly), and "figure list-100k-client": the part of the
// 100,000-record run the workstation's thread spent working (its CPU time)
// rather than waiting for the server.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "batch/run_core.h"
#include "generated_catalogue.h"
#include "link/program_end.h"
#include "link/prompts.h"
#include "link/server_link.h"
#include "run_bench_support.h"
#include "server/server_core.h"

namespace korva {
namespace {

struct Timing {
  double wallMs = 0;
  double clientMs = 0;
  qint64 bytes = 0;
};

class Bench {
 public:
  Bench() {
    QDir root(dir_.path());
    for (const char* db : {"L100K", "L10K"}) {
      root.mkpath(QString("db/") + db);
      Write(std::string("db/") + db + "/" + db + ".fst", "200 4 'T='v200^a\n");
      QFile::copy(KORVA_DEMO_DATA "/db/CATALOG/brief.pft",
                  root.filePath(QString("db/") + db + "/brief.pft"));
    }
    root.mkpath("system");
    Write("system/users.txt", "BENCH|bench|*\n");
    server::ServerOptions options;
    options.dataDir = dir_.path().toStdString();
    options.log = false;
    core_ = std::make_unique<server::ServerCore>(options);
    bench::GenerateCatalogueDatabase(*core_, "L100K", 100000);
    bench::GenerateCatalogueDatabase(*core_, "L10K", 10000);
    listener_ = std::make_unique<bench::ListenerThread>(*core_);
  }

  // One run from a link that is not logged in to the written file.
  Timing Run(const std::string& database) {
    const std::string file = dir_.path().toStdString() + "/brief-" + database + ".rtf";
    QFile::remove(QString::fromStdString(file));
    ServerLink link;
    ScriptedPrompts prompts(true);
    RecordingProgramEnd end;
    link.SetPrompts(&prompts);
    link.SetProgramEnd(&end);
    bench::FixedFileDialog dialog(file);
    RecordingShellOpener shell;
    RunCore core(link, OutputServices{prompts, dialog, shell, nullptr,
                                      [](int n) { return std::to_string(n); }});
    RunDescription run;
    run.logIn.host = "127.0.0.1";
    run.logIn.port = std::to_string(listener_->Port());
    run.logIn.user = "BENCH";
    run.logIn.password = "bench";
    run.database = database;
    run.output = ListOutput{"brief"};
    run.destination = Destination::kRtfFile;
    run.workdir = dir_.path().toStdString() + "/";

    auto wall = std::chrono::steady_clock::now();
    double cpu = bench::ThreadCpuMs();
    RunOutcome outcome = core.RunAlone(run);
    Timing timing;
    timing.clientMs = bench::ThreadCpuMs() - cpu;
    timing.wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall).count();
    timing.bytes = QFileInfo(QString::fromStdString(file)).size();
    if (outcome != RunOutcome::kOutput || timing.bytes <= 0) {
      std::fprintf(stderr, "the list of %s wrote no document (%zu messages)\n", database.c_str(),
                   prompts.Messages().size());
      timing.wallMs = -1;
    }
    return timing;
  }

 private:
  void Write(const std::string& path, const std::string& text) {
    std::ofstream(dir_.path().toStdString() + "/" + path) << text;
  }

  QTemporaryDir dir_;
  std::unique_ptr<server::ServerCore> core_;
  std::unique_ptr<bench::ListenerThread> listener_;
};

Timing Median(std::vector<Timing> runs) {
  std::sort(runs.begin(), runs.end(),
            [](const Timing& a, const Timing& b) { return a.wallMs < b.wallMs; });
  return runs[runs.size() / 2];
}

}  // namespace
}  // namespace korva

int main(int argc, char** argv) {
  using namespace korva;
  QCoreApplication app(argc, argv);
  Bench bench;
  // The two sizes in turns, five runs each: run one after the other, a
  // moment when the shared machine was quiet for the small list alone read
  // as a ratio of 21 between two ratios of 10.
  std::vector<Timing> large, small;
  for (int i = 0; i < 5; ++i) {
    large.push_back(bench.Run("L100K"));
    small.push_back(bench.Run("L10K"));
  }
  for (const std::vector<Timing>* runs : {&large, &small})
    for (const Timing& run : *runs)
      if (run.wallMs < 0) return 1;  // a run without its document is no figure
  Timing list100k = Median(large);
  Timing list10k = Median(small);
  std::printf("figure list-100k: %.0f ms\n", list100k.wallMs);
  std::printf("figure list-10k: %.0f ms\n", list10k.wallMs);
  std::printf("figure list-100k-client: %.0f ms\n", list100k.clientMs);
  std::printf("figure list-100k-document: %.1f MB\n",
              static_cast<double>(list100k.bytes) / (1024.0 * 1024.0));
  std::printf("ratio list-100k/list-10k: %.2f\n", list100k.wallMs / list10k.wallMs);
  return 0;
}
