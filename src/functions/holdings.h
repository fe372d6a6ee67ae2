// Holdings statements: a text of issue numbers, years or months such as
// "1990-1995, 1997; 2001-2003" or "N1-N12", normalised and, in the
// cumulating variant, merged into ranges.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korva {

// months: the month names of the record's language (January first); may be
// empty. cumulate: merge the numbers of items of the same kind into ranges.
std::string HoldingsStatement(std::string_view text, const std::vector<std::string>& months,
                              bool cumulate);

}  // namespace korva
