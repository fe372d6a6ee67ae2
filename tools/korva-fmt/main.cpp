// korva-fmt: evaluates a format over one record from the shell.
//
//   korva-fmt --record FILE [--mfn N] [--db NAME] [--formats DIR] [--config FILE]
//             [--server HOST:PORT --user U --password W] FORMAT
//
// With --server, "@name" formats and text files come from the server (the
// database's directory) and formats the evaluator cannot finish are sent to
// it; the tool registers before and unregisters after the evaluation.
//
// FILE holds the record's fields one per line as "tag#text" (UTF-8). FORMAT
// is handed byte for byte to the evaluator. The output lines are printed,
// each followed by "\n"; a non-zero code also prints "error N" on stderr and
// the exit status is 1.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include <QCoreApplication>

#include "file_host.h"
#include "format/engine.h"
#include "format/record.h"
#include "functions/uf_library.h"
#include "link/link_format_host.h"
#include "link/prompts.h"
#include "link/server_link.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: korva-fmt --record FILE [--mfn N] [--db NAME] [--formats DIR] "
               "[--config FILE] [--server HOST:PORT --user U --password W] FORMAT\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string recordFile, db, formatsDir = ".", configFile, format;
  std::string server, user, password;
  int mfn = 1;
  bool haveFormat = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    std::string number;
    if (arg == "--record") {
      if (!value(recordFile)) return Usage();
    } else if (arg == "--mfn") {
      if (!value(number)) return Usage();
      char* end = nullptr;
      long n = std::strtol(number.c_str(), &end, 10);
      if (*end != '\0' || n < 0 || n > 2147483647) return Usage();
      mfn = static_cast<int>(n);
    } else if (arg == "--db") {
      if (!value(db)) return Usage();
    } else if (arg == "--formats") {
      if (!value(formatsDir)) return Usage();
    } else if (arg == "--config") {
      if (!value(configFile)) return Usage();
    } else if (arg == "--server") {
      if (!value(server) || server.rfind(':') == std::string::npos) return Usage();
    } else if (arg == "--user") {
      if (!value(user)) return Usage();
    } else if (arg == "--password") {
      if (!value(password)) return Usage();
    } else if (!haveFormat && (arg.rfind("--", 0) != 0 || arg == "--")) {
      if (arg == "--") {
        if (i + 1 >= argc) return Usage();
        arg = argv[++i];
      }
      format = arg;
      haveFormat = true;
    } else {
      return Usage();
    }
  }
  if (recordFile.empty() || !haveFormat) return Usage();

  std::ifstream in(recordFile, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "korva-fmt: cannot read %s\n", recordFile.c_str());
    return 2;
  }
  std::ostringstream content;
  content << in.rdbuf();

  korva::TDbRecord record;
  korva::RecordInit(record);
  record.entries[1].value = mfn;
  for (const std::string& line : korva::SplitLines(content.str())) {
    if (line.empty()) continue;
    korva::RecordEntry entry = korva::RecordEntryFromLine(line);
    record.entries.push_back(std::move(entry));
  }

  korva::FileFormatHost host(formatsDir);
  if (!configFile.empty() && !host.LoadConfig(configFile)) {
    std::fprintf(stderr, "korva-fmt: cannot read %s\n", configFile.c_str());
    return 2;
  }
  // The server, when named, stands in for the format directory.
  std::unique_ptr<QCoreApplication> app;
  std::unique_ptr<korva::ServerLink> link;
  std::unique_ptr<korva::LinkFormatHost> linkHost;
  korva::ScriptedPrompts noRetries;  // every question of the link answered No
  korva::FormatHost* evaluationHost = &host;
  if (!server.empty()) {
    app = std::make_unique<QCoreApplication>(argc, argv);
    link = std::make_unique<korva::ServerLink>();
    link->SetPrompts(&noRetries);
    size_t colon = server.rfind(':');
    korva::ResultList answer;
    int rc = link->ConnectAndRegister(server.substr(0, colon), server.substr(colon + 1), "P", user,
                                      password, answer);
    if (rc != 1 || (!answer.empty() && korva::ParseDecimalOr(answer[0].text, 0) < 0)) {
      std::fprintf(stderr, "korva-fmt: cannot register with %s\n", server.c_str());
      return 2;
    }
    linkHost = std::make_unique<korva::LinkFormatHost>(*link, &host);
    evaluationHost = linkHost.get();
  }
  korva::FormatEngine engine(evaluationHost);
  korva::UfLibrary functions;
  engine.SetFunctionLibrary(&functions);
  std::vector<std::string> lines;
  int code = engine.FormatToLines(record, db, format, lines);
  if (link) {
    korva::ResultList answer;
    link->UnregisterClient(user, answer);
  }
  for (const std::string& line : lines) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
  }
  if (code != 0) {
    std::fprintf(stderr, "error %d\n", code);
    return 1;
  }
  return 0;
}
