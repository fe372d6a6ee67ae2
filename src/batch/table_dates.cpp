/*
 * Builds the search expression of a date period out of quoted, zero-padded terms. After its
 * trailing blanks are cut, a from-date gives its months up to December (or its whole year), then
 * every later year up to the current one, all joined by "+". A to-date gives the same for what
 * follows it, attached with "^". With prefix "P", from "202311" and current year 2024, the from
 * part is ("P202311$"+"P202312$"+"P2024$").
 */
#include "batch/table_dates.h"

#include <QDate>
#include <vector>

#include "batch/record_group.h"
#include "functions/uf_helpers.h"

namespace korva {
namespace {

std::string TwoDigits(int n) {
  // Pads only 0..9, so 7 gives "07". Negative numbers and 10 and up pass unchanged.
  return (n >= 0 && n < 10 ? "0" : "") + std::to_string(n);
}

std::string FourDigits(int n) {
  std::string digits = std::to_string(n);
  // Pads only non-negative numbers shorter than four digits: 987 gives "0987", while -5 stays
  // "-5".
  return n >= 0 && digits.size() < 4 ? std::string(4 - digits.size(), '0') + digits : digits;
}

struct YearMonth {
  int year = 0;
  int month = 0;
};

// "yyyymm...": the year from characters 1-4, the month from 5-6.
YearMonth ReadDate(const std::string& date) {
  // A text of four characters or fewer reads month 0, so "2023" gives {2023, 0}.
  return {DecimalOrZero(date.substr(0, 4)), date.size() > 4 ? DecimalOrZero(date.substr(4, 2)) : 0};
}

std::string WithoutTrailingBlanks(const std::string& text) {
  // For an all-blank text npos + 1 wraps to 0, so the result is empty.
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

}  // namespace

std::string DatesExpression(const std::string& prefix, const std::string& from,
                            const std::string& to, int currentYear) {
  auto monthTerm = [&prefix](int year, int month) {
    return "\"" + prefix + FourDigits(year) + TwoDigits(month) + "$\"";
  };
  auto yearTerm = [&prefix](int year) { return "\"" + prefix + FourDigits(year) + "$\""; };

  std::string expression;
  std::string f = WithoutTrailingBlanks(from);
  if (DecimalOrZero(f) > 0) {
    YearMonth start = ReadDate(f);
    std::vector<std::string> terms;
    // A from-month outside 0..12 gives no term for its own year, but the later years still follow.
    if (start.month >= 1 && start.month <= 12) {
      for (int m = start.month; m <= 12; ++m) terms.push_back(monthTerm(start.year, m));
    } else if (start.month == 0) {
      terms.push_back(yearTerm(start.year));
    }
    for (int y = start.year + 1; y <= currentYear; ++y) terms.push_back(yearTerm(y));
    if (!terms.empty()) expression = "(" + uf::Join(terms, "+") + ")";
  }
  std::string t = WithoutTrailingBlanks(to);
  if (DecimalOrZero(t) > 0) {
    YearMonth end = ReadDate(t);
    std::vector<std::string> terms;
    // A to-date with month 0 takes away all twelve months of its year as month terms. For example,
    // "202310" takes away "P202311$", "P202312$" and each later year.
    for (int m = end.month + 1; m <= 12; ++m) terms.push_back(monthTerm(end.year, m));
    for (int y = end.year + 1; y <= currentYear; ++y) terms.push_back(yearTerm(y));
    // Without a from part the expression starts with "^".
    if (!terms.empty()) expression += "^(" + uf::Join(terms, "+") + ")";
  }
  return expression;
}

int CurrentYear() {
  return QDate::currentDate().year();
}

}  // namespace korva
