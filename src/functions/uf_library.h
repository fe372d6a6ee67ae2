// UfLibrary: the "&" functions of the format language. "&dididu" (short
// name "&uf") chooses one of many ready-made services by the first one to
// three characters of its argument; "&umarci" goes to the engine's built-in
// record-structure functions.
//
// One instance holds the library's process-wide state (global variables,
// the sequence counter, loaded client libraries) and must outlive every
// engine it is set on. Not thread-safe: one evaluation at a time.
//
//   UfLibrary library;
//   engine.SetFunctionLibrary(&library);
#pragma once

#include <string>
#include <string_view>

#include "format/engine.h"
#include "functions/uf_call.h"
#include "functions/uf_state.h"

namespace korva {

class UfLibrary : public FunctionLibrary {
 public:
  UfLibrary();
  ~UfLibrary() override;

  // Names "DIDIDU" and "UF" run &dididu, "UMARCI" the engine's own
  // function; anything else gives -1 and the empty result.
  int Call(FunctionCall& call) override;

  // &dididu itself: 0, or 999 when the format must go to the server.
  int Dididu(FunctionCall& call);

  UfState& State() { return state_; }

 private:
  UfState state_;
  SelectorTable table_;
};

}  // namespace korva
