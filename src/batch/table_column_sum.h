// The numbers of a computed table: each column format, evaluated by the
// server over the records a row found, gives one answer line per record;
// the first line of each value is read as a number and the numbers are
// summed.
#pragma once

#include <string>
#include <string_view>

#include "link/request_params.h"

namespace korva {

// A value as a number: "." is the decimal separator; empty, "-" and
// anything that is not wholly a number count 0.
double ColumnValue(std::string_view value);

// The sum over the answer lines from `first` on. A line counts only when
// its attached number (the record's MFN) is 0 or more; its text is decoded
// (0x1F CR, 0x1E LF) and its first line is the value.
double ColumnSum(const ResultList& answer, size_t first);

// A sum as the row record stores it: two decimals, "." as separator.
std::string SumText(double sum);

}  // namespace korva
