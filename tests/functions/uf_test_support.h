// A fixture that calls &uf directly, with a host whose files, configuration,
// clock and random numbers the tests set.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "format/engine.h"
#include "format/record.h"
#include "functions/uf_library.h"

namespace korva::test {

// Host whose resources, settings, clock and random draws come only from these public members, so
// each test controls every outside input.
class UfHost : public FormatHost {
 public:
  std::map<std::string, std::string> files;
  std::map<std::string, std::string> config;  // "Section/Key" -> value
  std::string workDir;
  std::chrono::system_clock::time_point now{};
  std::vector<uint32_t> draws;
  uint32_t lastBound = 0;

  // Looks files up by name alone and ignores the first argument.
  std::optional<std::string> GetTextResource(std::string_view, std::string_view name) override {
    auto it = files.find(std::string(name));
    if (it == files.end()) return std::nullopt;
    return it->second;
  }
  std::string WorkDirectory() override { return workDir; }
  std::optional<std::string> ConfigValue(std::string_view section, std::string_view key) override {
    auto it = config.find(std::string(section) + "/" + std::string(key));
    if (it == config.end()) return std::nullopt;
    return it->second;
  }
  std::chrono::system_clock::time_point Now() override { return now; }
  // Returns the queued draws in order, then 0 once they run out. It keeps the last bound so tests
  // can check what was asked.
  uint32_t Random(uint32_t bound) override {
    lastBound = bound;
    uint32_t v = draws.empty() ? 0 : draws.front();
    if (!draws.empty()) draws.erase(draws.begin());
    return v;
  }
};

// Each line is handed to RecordEntryFromLine in order after RecordInit sets up the record.
inline TDbRecord MakeRecord(const std::vector<std::string>& lines) {
  TDbRecord r;
  RecordInit(r);
  for (const std::string& line : lines) r.entries.push_back(RecordEntryFromLine(line));
  return r;
}

class UfTest : public ::testing::Test {
 protected:
  UfTest() : engine(&host) { RecordInit(record); }

  // Calls &uf with the argument; the code lands in lastCode.
  std::string Uf(std::string_view argument, int iteration = 0) {
    // Starting from "stale" shows whether the library wrote a result. The call passes "IBIS" as
    // the database name and the fixture's output as the text built so far.
    std::string result = "stale";
    FunctionCall call{engine, record, "IBIS", "UF", argument, 0, iteration, output, result};
    lastCode = library.Call(call);
    return result;
  }

  // Collects occurrences 1, 2, … until RecordFindOccurrence stops returning a positive position.
  std::vector<std::string> Fields(int tag) {
    std::vector<std::string> texts;
    for (int k = 1; RecordFindOccurrence(record, tag, k) > 0; ++k)
      texts.push_back(RecordFieldText(record, RecordFindOccurrence(record, tag, k)));
    return texts;
  }

  UfHost host;
  FormatEngine engine;
  UfLibrary library;
  TDbRecord record;
  std::string output;
  int lastCode = 0;
};

struct UfCase {
  const char* argument;
  const char* expected;
};

// Runs a table of argument/result pairs outside a repeat group.
#define EXPECT_UF_CASES(cases)                                              \
  for (const UfCase& tc : cases) {                                          \
    EXPECT_EQ(Uf(tc.argument), tc.expected) << "argument: " << tc.argument; \
  }

}  // namespace korva::test
