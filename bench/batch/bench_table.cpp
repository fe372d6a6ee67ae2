// The computed tables of the demo catalogue (DYN: arrivals by month, LANG:
// books by language) run by the workstation's run core against a korva-server
// in this process, over generated databases of 100,000 and 10,000 records.
//
// Prints "figure table-DYN-100k", "figure table-DYN-10k",
// "figure table-LANG-100k", "ratio table-DYN-100k/table-DYN-10k" (the run
// grows linearly with the records: about 10) and "ratio
// table-client/table-total": the share of a run's wall time the
// workstation's thread spends working (its CPU time) rather than waiting
// for the server's answers.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "batch/computed_table.h"
#include "batch/log_in.h"
#include "batch/worksheet_service.h"
#include "generated_catalogue.h"
#include "link/program_end.h"
#include "link/prompts.h"
#include "link/return_codes.h"
#include "link/server_link.h"
#include "run_bench_support.h"
#include "server/server_core.h"

namespace korva {
namespace {

const char* const kLanguages[] = {"rus", "eng", "ger", "fre"};

// A record with what DYN and LANG read: the date entered (907^c), the
// language (101), copies (910) and the extent (215^a).
server::StoredRecord MadeRecord(unsigned i) {
  server::StoredRecord record;
  // Months cycle over twelve consecutive records and days over 28, all in 2023, the same year
  // YearWorksheet answers with. For i = 13 the month is 2 and the day 14, giving "^c20230214"; the
  // 16-byte buffer holds those 10 characters and the terminator.
  unsigned month = i % 12 + 1;
  char date[16];
  std::snprintf(date, sizeof date, "^c2023%02u%02u", month, i % 28 + 1);
  record.fields.push_back({907, date});
  // The language changes every 12 records and repeats every 48, so each of the four gets a quarter
  // of the records. For i = 30, 30 / 12 = 2 picks "ger".
  record.fields.push_back({101, kLanguages[(i / 12) % 4]});
  record.fields.push_back({200, "^aBook " + std::to_string(i)});
  record.fields.push_back({215, "^a" + std::to_string(40 + i % 700) + " p."});
  // Each record gets i % 3 + 1 copies (one to three). With c below 3, 100000 + i*3 + c never
  // repeats across records: i = 5 gives 100015, 100016 and 100017.
  for (unsigned c = 0; c <= i % 3; ++c)
    record.fields.push_back({910, "^a0^b" + std::to_string(100000 + i * 3 + c)});
  return record;
}

// Writes records 0 to total-1 in transactions of 5,000, so 100,000 records take 20 transactions.
// One indexer serves every batch.
void Generate(server::ServerCore& core, const char* name, int total) {
  server::WorkerContext worker(core.Data());
  server::Database* db = core.Databases().Open(name, worker.engine);
  server::Indexer indexer = db->MakeIndexer(worker.engine);
  // The last batch is cut at total by std::min when total is not a multiple of 5,000. A total of
  // zero opens no transaction.
  for (int batch = 0; batch < total; batch += 5000) {
    db->Store().RunInTransaction([&] {
      for (int i = batch; i < std::min(total, batch + 5000); ++i) {
        server::StoredRecord record = MadeRecord(static_cast<unsigned>(i));
        db->Store().Write(record, 0, indexer);
      }
    });
  }
}

// The sub-field worksheet of DYN and LANG answered with the year.
class YearWorksheet : public WorksheetService {
 public:
  // Returns false and leaves the record and the list as they are.
  bool AskWorksheet(const WorksheetQuestion&, TDbRecord&, std::vector<std::string>&) override {
    return false;
  }
  // Adds a field with the asked tag and the value "^a2023" to the record, then returns true.
  bool AskSubfieldWorksheet(const WorksheetQuestion& question, TDbRecord& record) override {
    RecordAddField(record, question.tag, "^a2023");
    return true;
  }
};

struct Timing {
  double wallMs = 0;
  double clientMs = 0;
};

class Bench {
 public:
  // Writes the users file, the field selection tables and the copied demo files before the server
  // core is made on that directory. It fills both databases, then starts the listener and logs in
  // once. Every later Run reuses this logged-in link.
  Bench() {
    QDir root(dir_.path());
    for (const char* folder : {"system", "db/T100K", "db/T10K", "db/WORK"}) root.mkpath(folder);
    Write("system/users.txt", "BENCH|bench|*\n");
    // Two field selection lines: DP= followed by sub-field c of 907, and J= for each occurrence of
    // 101.
    const char* fst = "907 0 'DP='v907^c\n101 0 (|J=|v101/)\n";
    for (const char* db : {"T100K", "T10K"}) {
      Write(std::string("db/") + db + "/" + db + ".fst", fst);
      for (const char* smf : {"DYN.smf", "LANG.smf"})
        QFile::copy(QString(KORVA_DEMO_DATA "/db/CATALOG/") + smf,
                    root.filePath(QString("db/") + db + "/" + smf));
    }
    for (const char* file : {"WORK.fst", "DYN.ofm", "LANG.ofm"})
      QFile::copy(QString(KORVA_DEMO_DATA "/db/WORK/") + file, root.filePath("db/WORK/") + file);
    server::ServerOptions options;
    options.dataDir = dir_.path().toStdString();
    options.log = false;
    core_ = std::make_unique<server::ServerCore>(options);
    Generate(*core_, "T100K", 100000);
    Generate(*core_, "T10K", 10000);
    listener_ = std::make_unique<bench::ListenerThread>(*core_);

    link_.SetPrompts(&prompts_);
    link_.SetProgramEnd(&end_);
    LogInSettings settings;
    settings.host = "127.0.0.1";
    settings.port = std::to_string(listener_->Port());
    settings.user = "BENCH";
    settings.password = "bench";
    LogIn(link_, settings, prompts_, [](int n) { return std::to_string(n); });
  }

  // Fetches the table's .smf through the link before either clock starts, so the fetch stays out
  // of both figures. The document goes to "<table>-<database>.rtf" in the temporary directory. A
  // run without output is reported, but its timing is still returned.
  Timing Run(const std::string& table, const std::string& database) {
    bench::FixedFileDialog dialog(dir_.path().toStdString() + "/" + table + "-" + database +
                                  ".rtf");
    RecordingShellOpener shell;
    YearWorksheet worksheets;
    OutputServices services{prompts_, dialog, shell, nullptr,
                            [](int n) { return std::to_string(n); }};
    services.worksheets = &worksheets;
    RunDescription run;
    run.database = database;
    run.workdir = dir_.path().toStdString() + "/";
    TableOutput output;
    output.code = table;
    std::vector<std::string> smf;
    link_.GetTextResource(kDatabasePath, database, table + ".smf", smf);
    auto wall = std::chrono::steady_clock::now();
    double cpu = bench::ThreadCpuMs();
    RunOutcome outcome = RunComputedTable(link_, services, TableServices{}, run, output, smf);
    Timing timing;
    // Only this thread's CPU time is counted. Time the in-process server spends answering shows in
    // wallMs but not in clientMs.
    timing.clientMs = bench::ThreadCpuMs() - cpu;
    timing.wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall).count();
    if (outcome != RunOutcome::kOutput)
      std::fprintf(stderr, "%s over %s: no document (%zu messages)\n", table.c_str(),
                   database.c_str(), prompts_.Messages().size());
    return timing;
  }

 private:
  void Write(const std::string& path, const std::string& text) {
    std::ofstream(dir_.path().toStdString() + "/" + path) << text;
  }

  // Members are destroyed in reverse order, so the link goes first, then the listener and the
  // core, and the temporary directory last, after the server that uses it.
  QTemporaryDir dir_;
  std::unique_ptr<server::ServerCore> core_;
  std::unique_ptr<bench::ListenerThread> listener_;
  ServerLink link_;
  ScriptedPrompts prompts_{true};
  RecordingProgramEnd end_;
};

// Takes its argument by value and sorts that copy by wall time. Index size/2 is the middle of
// three runs. The returned clientMs belongs to that same run; it is not a median of its own.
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
  auto times = [&bench](const char* table, const char* db) {
    std::vector<Timing> runs;
    for (int i = 0; i < 3; ++i) runs.push_back(bench.Run(table, db));
    return Median(runs);
  };
  // Three runs per case; LANG is measured only at 100,000 records.
  Timing dyn100k = times("DYN", "T100K");
  Timing dyn10k = times("DYN", "T10K");
  Timing lang100k = times("LANG", "T100K");
  std::printf("figure table-DYN-100k: %.0f ms\n", dyn100k.wallMs);
  std::printf("figure table-DYN-10k: %.0f ms\n", dyn10k.wallMs);
  std::printf("figure table-LANG-100k: %.0f ms\n", lang100k.wallMs);
  // For example, 5000 ms over 500 ms prints 10.00.
  std::printf("ratio table-DYN-100k/table-DYN-10k: %.2f\n", dyn100k.wallMs / dyn10k.wallMs);
  // Pools DYN and LANG at 100,000 records. For example, (300 + 200) / (4000 + 3000) prints 0.071.
  std::printf("ratio table-client/table-total: %.3f\n",
              (dyn100k.clientMs + lang100k.clientMs) / (dyn100k.wallMs + lang100k.wallMs));
  return 0;
}
