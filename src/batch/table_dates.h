// The search expression of a table by dates (table mode 3): the months from
// a from-date to the current year, less the months after a to-date. Dates
// are texts "yyyymm" (or "yyyy" for a whole year); each month is a term of
// the dictionary's date prefix P: "P yyyy mm $" in double quotes, a whole
// year "P yyyy $".
#pragma once

#include <string>

namespace korva {

// `prefix` is P, `currentYear` the year of today. Empty when neither date is
// a positive number.
std::string DatesExpression(const std::string& prefix, const std::string& from,
                            const std::string& to, int currentYear);

// The current year as the clock gives it.
int CurrentYear();

}  // namespace korva
