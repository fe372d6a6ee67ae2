/*
 * Flushes every C output stream first, because std::_Exit does not flush them, then leaves with
 * code 1.
 */
#include "link/program_end.h"

#include <cstdio>
#include <cstdlib>

namespace korva {

void ExitProgram::EndProgramNow() {
  std::fflush(nullptr);
  std::_Exit(1);
}

}  // namespace korva
