// korva-client: one protocol command from the shell.
//
//   korva-client --host H --port P --user U --password W [--http [--cgi PATH]]
//                [--retry N] [--workstation C] COMMAND ARGS...
//
// Registers, runs the command, prints the answer's data lines (one per line,
// bytes as received; lines the command splits at "#" are printed as
// number "#" text again), unregisters. Exit status 0 when the command's
// result is 1 and the server's return code (line 0 of the answer, for every
// command but the file reads) is not negative, else 1 with the reason on
// stderr; 2 for a usage error. Questions of the retry policy
// are answered No unless --retry N allows N answers Yes.
#include <QCoreApplication>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "link/prompts.h"
#include "link/resource_cache.h"
#include "link/server_link.h"

namespace {

using korva::ResultList;
using korva::ServerLink;
using Args = std::vector<std::string>;

int Usage() {
  std::fputs(
      "usage: korva-client --host H --port P --user U --password W [--http [--cgi PATH]]\n"
      "                    [--retry N] [--workstation C] COMMAND ARGS...\n"
      "commands: info DB | file SPEC | files SPEC... | search DB EXPR [FORMAT]\n"
      "          format DB FORMAT MFN... (or FIRST-LAST) | terms DB START COUNT [FORMAT]\n"
      "          terms-back DB START COUNT [FORMAT] | postings DB TERM FIRST COUNT\n"
      "          raw CODE LINE...\n",
      stderr);
  return 2;
}

class CliPrompts : public korva::Prompts {
 public:
  explicit CliPrompts(int yes) : yesLeft_(yes) {}
  bool AskYesNo(std::string_view caption, std::string_view text) override {
    bool yes = yesLeft_ > 0;
    if (yes) --yesLeft_;
    std::fprintf(stderr, "%.*s %.*s -> %s\n", static_cast<int>(caption.size()), caption.data(),
                 static_cast<int>(text.size()), text.data(), yes ? "yes" : "no");
    return yes;
  }
  void ShowMessage(std::string_view caption, std::string_view text, korva::PromptIcon) override {
    std::fprintf(stderr, "%.*s %.*s\n", static_cast<int>(caption.size()), caption.data(),
                 static_cast<int>(text.size()), text.data());
  }

 private:
  int yesLeft_;
};

void PrintLine(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
}

// Lines from `splitFrom` on carry the number the command split off.
void PrintResult(const ResultList& result, size_t splitFrom) {
  for (size_t i = 0; i < result.size(); ++i) {
    if (i >= splitFrom)
      PrintLine(std::to_string(result[i].value) + "#" + std::string(result[i].text));
    else
      PrintLine(result[i].text);
  }
}

bool ToInt(const std::string& text, int& out) {
  std::optional<int32_t> n = korva::ParseDecimal(text);
  if (!n) return false;
  out = *n;
  return true;
}

// Runs the command; -1 for a usage error. `returnCode` gets line 0 of the
// answer when the command has a return code there and it is a number.
int RunCommand(ServerLink& link, const std::string& command, const Args& a,
               std::optional<int>& returnCode) {
  ResultList result;
  int rc;
  bool answersCode = true;
  constexpr size_t kNoSplit = SIZE_MAX;
  if (command == "info" && a.size() == 1) {
    rc = link.DatabaseInfo(a[0], result);
    PrintResult(result, kNoSplit);
  } else if (command == "file" && a.size() == 1) {
    // SPEC is path "." database "." file; the file name may hold dots.
    size_t dot1 = a[0].find('.');
    size_t dot2 = dot1 == std::string::npos ? dot1 : a[0].find('.', dot1 + 1);
    int path;
    if (dot2 == std::string::npos || !ToInt(a[0].substr(0, dot1), path)) return -1;
    std::vector<std::string> lines;
    rc = link.GetTextResource(path, a[0].substr(dot1 + 1, dot2 - dot1 - 1), a[0].substr(dot2 + 1),
                              lines);
    answersCode = false;
    for (const std::string& line : lines) PrintLine(line);
  } else if (command == "files" && !a.empty()) {
    std::vector<std::string> specs = a, texts;
    rc = link.GetTextResources(specs, texts);
    answersCode = false;
    for (size_t i = 0; i < specs.size(); ++i) {
      PrintLine("== " + specs[i]);
      for (const std::string& line : korva::SplitLines(korva::DecodeLineBreaks(texts[i])))
        PrintLine(line);
    }
  } else if (command == "search" && (a.size() == 2 || a.size() == 3)) {
    std::string format = a.size() == 3 ? a[2] : "";
    rc = link.SearchRecords(a[0], a[1], 0, format.empty() ? 0 : 1, format, result);
    PrintResult(result, 2);
  } else if (command == "format" && a.size() >= 3) {
    std::vector<std::string> selection;
    size_t dash = a[2].find('-');
    if (a.size() == 3 && dash != std::string::npos && dash > 0)
      selection = {"0", a[2].substr(0, dash), a[2].substr(dash + 1)};
    else {
      selection = {"2"};
      selection.insert(selection.end(), a.begin() + 2, a.end());
    }
    rc = link.FormatRecords(a[0], a[1], selection, result);
    PrintResult(result, 1);
  } else if ((command == "terms" || command == "terms-back") && (a.size() == 3 || a.size() == 4)) {
    int count;
    if (!ToInt(a[2], count)) return -1;
    std::optional<std::string_view> format;
    if (a.size() == 4) format = a[3];
    rc = command == "terms" ? link.ReadTerms(a[0], a[1], count, format, result)
                            : link.ReadTermsBack(a[0], a[1], count, format, result);
    PrintResult(result, 1);
  } else if (command == "postings" && a.size() == 4) {
    int first, count;
    if (!ToInt(a[2], first) || !ToInt(a[3], count)) return -1;
    rc = link.ReadPostings(a[0], a[1], first, count, result);
    PrintResult(result, kNoSplit);
  } else if (command == "raw" && !a.empty()) {
    rc = link.RawCommand(a[0], Args(a.begin() + 1, a.end()), result);
    PrintResult(result, kNoSplit);
    answersCode = a[0] != "L";  // the file read answers the text itself
  } else {
    return -1;
  }
  if (rc == 1 && answersCode && !result.empty()) returnCode = korva::ParseDecimal(result[0].text);
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  std::map<std::string, std::string> options;
  bool http = false;
  int i = 1;
  for (; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--http") {
      http = true;
    } else if (arg == "--host" || arg == "--port" || arg == "--user" || arg == "--password" ||
               arg == "--cgi" || arg == "--retry" || arg == "--workstation") {
      if (i + 1 >= argc) return Usage();
      options[arg.substr(2)] = argv[++i];
    } else if (arg.starts_with("--")) {
      return Usage();
    } else {
      break;
    }
  }
  if (i >= argc || !options.count("host") || !options.count("port") || !options.count("user") ||
      !options.count("password"))
    return Usage();
  std::string command = argv[i];
  Args args(argv + i + 1, argv + argc);
  int retries = 0;
  if (options.count("retry") && (!ToInt(options["retry"], retries) || retries < 0)) return Usage();

  CliPrompts prompts(retries);
  ServerLink link;
  link.SetPrompts(&prompts);
  link.SetWebServer(http);
  if (options.count("cgi")) link.SetGatewayPath(options["cgi"]);

  ResultList registration;
  std::string workstation = options.count("workstation") ? options["workstation"] : "P";
  int rc = link.ConnectAndRegister(options["host"], options["port"], workstation, options["user"],
                                   options["password"], registration);
  int code = registration.empty() ? 0 : korva::ParseDecimalOr(registration[0].text, 0);
  if (rc != korva::kLinkValid || code < 0) {
    std::fprintf(stderr, "korva-client: registration failed (result %d, code %d)\n", rc, code);
    return 1;
  }
  std::optional<int> returnCode;
  int result = RunCommand(link, command, args, returnCode);
  ResultList bye;
  link.UnregisterClient(options["user"], bye);
  if (result < 0) return Usage();
  std::fflush(stdout);
  if (result != korva::kLinkValid) {
    std::fprintf(stderr, "korva-client: the command failed (result %d)\n", result);
    return 1;
  }
  if (returnCode && *returnCode < 0) {
    std::fprintf(stderr, "korva-client: the server answered return code %d\n", *returnCode);
    return 1;
  }
  return 0;
}
