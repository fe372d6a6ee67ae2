// Whether a format's output over a record depends on that record alone: no
// global variables, no other record read (REF), no dictionary look-up (L),
// nothing handed to the server, no "&" function but the menu look-up
// &uf('K...'), which reads a text file of the database. Such a format
// gives every record the same output whichever engine formats it (each with
// a host that serves the same files) and whatever it formatted before, and
// changes no record; so the records of a long list may be shared out
// between engines on several threads.
#pragma once

#include <array>
#include <string_view>

namespace korva {

// `upper` is the engine's upper-case table, through which the scanner reads
// names. The answer errs only towards "no": see the definition.
bool FormatReadsOnlyItsRecord(std::string_view preparedText,
                              const std::array<unsigned char, 256>& upper);

}  // namespace korva
