// korva-fmt: evaluates a format over one record from the shell.
//
//   korva-fmt --record FILE [--mfn N] [--db NAME] [--formats DIR] [--config FILE]
//             [--server HOST:PORT --user U --password W] FORMAT
//
// With --server, "@name" formats and text files come from the server (the
// database's directory) and formats the evaluator cannot finish are sent to
// it; the tool registers before and unregisters after the evaluation. With
// --config, the configuration is read as the workstation reads it: the file
// functions work inside its work directory.
//
// FILE holds the record's fields one per line as "tag#text" (UTF-8). FORMAT
// is handed byte for byte to the evaluator. The output lines are printed,
// each followed by "\n"; a non-zero code prints "error N" on stderr, then
// what the code means and where in the format it was found, and the exit
// status is 1. A format file that does not exist, an unreadable record or
// configuration and a usage error give the exit status 2.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include <QCoreApplication>

#include "file_host.h"
#include "format/engine.h"
#include "format/record.h"
#include "functions/uf_library.h"
#include "link/link_format_host.h"
#include "link/prompts.h"
#include "link/server_link.h"
#include "platform/files.h"

namespace {

constexpr int kExitFormatError = 1;
constexpr int kExitCannotRun = 2;

struct Options {
  std::string recordFile, db, formatsDir = ".", configFile, format;
  std::string server, user, password;
  int mfn = 1;
};

int Usage() {
  std::fprintf(stderr,
               "usage: korva-fmt --record FILE [--mfn N] [--db NAME] [--formats DIR] "
               "[--config FILE] [--server HOST:PORT --user U --password W] FORMAT\n");
  return kExitCannotRun;
}

bool ParseArguments(int argc, char** argv, Options& o) {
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
      if (!value(o.recordFile)) return false;
    } else if (arg == "--mfn") {
      if (!value(number)) return false;
      std::optional<int32_t> n = korva::ParseDecimal(number);
      if (!n || *n < 0) return false;
      o.mfn = *n;
    } else if (arg == "--db") {
      if (!value(o.db)) return false;
    } else if (arg == "--formats") {
      if (!value(o.formatsDir)) return false;
    } else if (arg == "--config") {
      if (!value(o.configFile)) return false;
    } else if (arg == "--server") {
      if (!value(o.server) || o.server.rfind(':') == std::string::npos) return false;
    } else if (arg == "--user") {
      if (!value(o.user)) return false;
    } else if (arg == "--password") {
      if (!value(o.password)) return false;
    } else if (!haveFormat && (arg.rfind("--", 0) != 0 || arg == "--")) {
      if (arg == "--") {
        if (i + 1 >= argc) return false;
        arg = argv[++i];
      }
      o.format = arg;
      haveFormat = true;
    } else {
      return false;
    }
  }
  return !o.recordFile.empty() && haveFormat;
}

std::optional<korva::TDbRecord> ReadRecord(const std::string& file, int mfn) {
  std::optional<std::string> content = korva::ReadWholeFile(file);
  if (!content) return std::nullopt;
  korva::TDbRecord record;
  korva::RecordInit(record);
  korva::SetRecordNumber(record, mfn);
  for (const std::string& line : korva::SplitLines(*content)) {
    if (!line.empty()) record.entries.push_back(korva::RecordEntryFromLine(line));
  }
  return record;
}

// The server's side of a run with --server: registered while it lives.
class ServerSession {
 public:
  ServerSession(int& argc, char** argv) : app_(argc, argv) { link_.SetPrompts(&noRetries_); }
  ~ServerSession() {
    if (!registered_) return;
    korva::ResultList answer;
    link_.UnregisterClient(user_, answer);
  }

  bool Register(const Options& o) {
    size_t colon = o.server.rfind(':');
    korva::ResultList answer;
    int rc = link_.ConnectAndRegister(o.server.substr(0, colon), o.server.substr(colon + 1), "P",
                                      o.user, o.password, answer);
    registered_ = rc == korva::kLinkValid && (answer.empty() || korva::ParseDecimalOr(answer[0].text, 0) >= 0);
    user_ = o.user;
    return registered_;
  }
  korva::ServerLink& Link() { return link_; }

 private:
  QCoreApplication app_;
  korva::ServerLink link_;
  korva::ScriptedPrompts noRetries_;  // every question of the link answered No
  std::string user_;
  bool registered_ = false;
};

void PrintLines(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
  }
}

// "error N" stays the first line: scripts look for it.
void ReportFormatError(int code, const korva::FormatErrorPlace& place) {
  std::fprintf(stderr, "error %d\n", code);
  std::string_view meaning = korva::FormatErrorMeaning(code);
  if (!meaning.empty())
    std::fprintf(stderr, "  %.*s\n", static_cast<int>(meaning.size()), meaning.data());
  if (place.file.empty())
    std::fprintf(stderr, "  at line %d, column %d:\n", place.line, place.column);
  else
    std::fprintf(stderr, "  at %s, line %d, column %d:\n", place.file.c_str(), place.line,
                 place.column);
  std::fprintf(stderr, "    %s\n    %*s^\n", place.context.c_str(), place.caret, "");
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseArguments(argc, argv, options)) return Usage();

  std::optional<korva::TDbRecord> record = ReadRecord(options.recordFile, options.mfn);
  if (!record) {
    std::fprintf(stderr, "korva-fmt: cannot read %s\n", options.recordFile.c_str());
    return kExitCannotRun;
  }
  korva::FileFormatHost host(options.formatsDir);
  if (!options.configFile.empty() && !host.LoadConfig(options.configFile)) {
    std::fprintf(stderr, "korva-fmt: cannot read %s\n", options.configFile.c_str());
    return kExitCannotRun;
  }

  // The server, when named, stands in for the format directory.
  std::unique_ptr<ServerSession> session;
  std::unique_ptr<korva::LinkFormatHost> linkHost;
  korva::FormatHost* evaluationHost = &host;
  if (!options.server.empty()) {
    session = std::make_unique<ServerSession>(argc, argv);
    if (!session->Register(options)) {
      std::fprintf(stderr, "korva-fmt: cannot register with %s\n", options.server.c_str());
      return kExitCannotRun;
    }
    linkHost = std::make_unique<korva::LinkFormatHost>(session->Link(), &host);
    evaluationHost = linkHost.get();
  }

  korva::FormatEngine engine(evaluationHost);
  korva::UfLibrary functions;
  engine.SetFunctionLibrary(&functions);
  std::vector<std::string> lines;
  korva::FormatReport report;
  int code = engine.FormatToLines(*record, options.db, options.format, lines, &report);
  session.reset();

  if (!report.missingFiles.empty()) {
    for (const std::string& name : report.missingFiles)
      std::fprintf(stderr, "korva-fmt: format file %s not found\n", name.c_str());
    return kExitCannotRun;
  }
  PrintLines(lines);
  if (code != korva::kFormatOk) {
    ReportFormatError(code, report.place);
    return kExitFormatError;
  }
  return 0;
}
