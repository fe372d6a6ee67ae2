// Shared helpers for the format language tests: records written as
// "tag#text" lines, a host with in-memory files and a scripted server.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "format/engine.h"
#include "format/record.h"

namespace korva::test {

inline TDbRecord MakeRecord(const std::vector<std::string>& lines, int mfn = 1) {
  TDbRecord r;
  RecordInit(r);
  r.entries[1].value = mfn;
  for (const std::string& line : lines) r.entries.push_back(RecordEntryFromLine(line));
  return r;
}

class FakeHost : public FormatHost {
 public:
  std::map<std::string, std::string> files;
  std::vector<std::string> serverAnswer;
  int serverResult = FormatHost::kNoServer;
  std::string sentFormat;
  std::string workDir;
  int serverCalls = 0;

  std::optional<std::string> GetTextResource(std::string_view, std::string_view name) override {
    auto it = files.find(std::string(name));
    if (it == files.end()) return std::nullopt;
    return it->second;
  }
  int FormatVirtualRecord(std::string_view, std::string_view format, const TDbRecord&,
                          std::vector<std::string>& answer) override {
    ++serverCalls;
    sentFormat = format;
    answer = serverAnswer;
    return serverResult;
  }
  std::string WorkDirectory() override { return workDir; }
};

// Evaluates a prepared UTF-8 format (as "!" text) and returns the output
// with CR shown as "\n".
struct Result {
  std::string text;
  int code;
};

inline Result Run(FormatEngine& engine, TDbRecord& record, std::string_view format) {
  std::string out;
  int code = engine.FormatRecord(record, "IBIS", {}, format, out);
  for (char& c : out)
    if (c == '\r') c = '\n';
  return {out, code};
}

}  // namespace korva::test
