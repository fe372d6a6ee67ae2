// What a selector of &uf sees: the engine's call, the library's process-wide
// state, and the argument after dispatch. Selectors are plain functions
// registered in one table per family; they read their input through the
// helpers here and write the result into call.result.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "format/engine.h"
#include "platform/text.h"

namespace korva {

class UfState;

// Code that sends the whole format to the server.
constexpr int kUfServer = 999;

struct UfCall {
  FunctionCall& call;
  UfState& state;
  // The argument with trailing CR and LF removed and the selector characters
  // upper-cased.
  std::string arg;
  // Where the selector's own input begins in arg.
  size_t inputPos = 0;

  std::string_view Input() const {
    return inputPos < arg.size() ? std::string_view(arg).substr(inputPos) : std::string_view();
  }
  TDbRecord& Record() { return call.record; }
  int Iteration() const { return call.iteration; }
  std::string& Result() { return call.result; }
  FormatHost* Host() { return call.engine.Host(); }
  FormatEngine& Engine() { return call.engine; }
  // The single-byte code page whose byte rules the selectors apply.
  const CodePage& Page();
};

using SelectorFn = int (*)(UfCall&);
using SelectorTable = std::map<std::string, SelectorFn, std::less<>>;

// One registration function per family of selectors.
void RegisterTextSelectors(SelectorTable& table);
void RegisterEncodingSelectors(SelectorTable& table);
void RegisterDateSelectors(SelectorTable& table);
void RegisterRecordSelectors(SelectorTable& table);
void RegisterGlobalSelectors(SelectorTable& table);
void RegisterResourceSelectors(SelectorTable& table);
void RegisterNumberSelectors(SelectorTable& table);
void RegisterHoldingsSelectors(SelectorTable& table);
void RegisterClientSelectors(SelectorTable& table);

}  // namespace korva
