// The process-wide state of the function library: it lives as long as the
// library object (the workstation keeps one for the whole run) and survives
// between evaluations.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/text.h"

namespace korva {

class UfState {
 public:
  UfState();
  ~UfState();

  // Item i is the text of global variable i, its lines joined with CR LF.
  std::vector<std::string> globalVariables;
  int32_t sequenceCounter = 0;

  // Client libraries loaded by "+8", keyed by the upper-cased name; they stay
  // loaded until the state is destroyed.
  std::map<std::string, void*> libraryCache;

  // Random numbers when the engine has no host to draw them.
  std::mt19937 random{std::random_device{}()};

  // The code page of the engine's character tables, built on first use.
  const CodePage& PageFor(const std::string& name);

 private:
  std::unique_ptr<CodePage> page_;
};

}  // namespace korva
