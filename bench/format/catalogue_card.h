// A catalogue card, twice: as a format and as hand-written C++ that produces
// the same bytes. The benchmark measures one against the other.
#pragma once

#include <string>

#include "format/record.h"

namespace korva::bench {

// About 15 fields, repeat groups, conditions, modes and literals of every
// kind that writes text.
extern const char* const kCardFormat;

// Generates a realistic record; the same seed gives the same record.
TDbRecord GenerateCatalogueRecord(unsigned seed);

// The card written directly, byte for byte what kCardFormat produces.
void WriteCardByHand(const TDbRecord& record, std::string& out);

}  // namespace korva::bench
