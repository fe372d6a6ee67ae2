// UMARCI: the record-structure function. The first character of the
// argument picks the mode (0 to 5); the result goes into call.result.
#pragma once

#include "format/engine.h"

namespace korva {

void RunUmarci(FunctionCall& call);

}  // namespace korva
