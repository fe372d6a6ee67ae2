/*
 * Tests the date selectors under "3" against a fixed host clock in UTC: today's date and its
 * parts, month names, day arithmetic, Julian-to-Gregorian conversion and serial day numbers.
 */
#include <cstdlib>
#include <ctime>

#include "uf_test_support.h"

namespace korva::test {
namespace {

class DateSelectors : public UfTest {
 protected:
  DateSelectors() {
    // Forcing UTC makes the local-time breakdown of the fixed instant the same on every machine.
    setenv("TZ", "UTC", 1);
    tzset();
    // 2024-03-05 07:08:09 UTC
    host.now = std::chrono::system_clock::from_time_t(1709622489);
  }
};

TEST_F(DateSelectors, TodayFromTheHostClock) {
  const UfCase cases[] = {
      {"3", "20240305"}, {"30", "2024"},    {"31", "03"}, {"32", "05"}, {"33", "24"}, {"34", "3"},
      {"35", "5"},       {"39", "7:08:09"}, {"3A", ""},   {"3a", ""},   {"3Z", ""},
  };
  // 30 to 35 give the year, month, day, short year and the unpadded month and day, and 39 the time
  // with an unpadded hour; other letters give nothing.
  EXPECT_UF_CASES(cases);
}

TEST_F(DateSelectors, MonthNames) {
  const UfCase cases[] = {
      {"361", "январь"},        {"3612", "декабрь"},       {"3613", "unknown month"},
      {"360", "unknown month"}, {"36x", "unknown month"},  {"372", "февраля"},
      {"385", "may"},           {"38-1", "unknown month"},
  };
  // 36 and 37 give two Russian forms of the month name and 38 the English one; a number outside
  // 1..12 is "unknown month".
  EXPECT_UF_CASES(cases);
}

TEST_F(DateSelectors, DateArithmetic) {
  const UfCase cases[] = {
      {"3B20231231 1", "20240101"},
      {"3B20240228 1", "20240229"},
      {"3B20230228 1", "20230301"},
      {"3B20240301 -1", "20240229"},
      {"3B20240115 45", "20240229"},
      {"3B20241340 1", ""},  // no such date
      {"3C20240301 20240201", "29"},
      {"3C20230301 20230201", "28"},
      {"3C20240201 20240301", "-29"},
      {"3C20000101 19000101", "36524"},
      {"3J20240101", "20240114"},
      {"3J19000229", "19000314"},  // Julian leap day, no Gregorian one
      {"3J18000101", "18000113"},
      {"3M45000.5", "20230315 120000"},
      {"3M0", "18991230 000000"},
      {"3M-1.25", "18991229 060000"},
      {"3M1.999999", "18991231 235959"},
      {"3Mabc", "Date Format Error"},
      {"3M", "Date Format Error"},
      {"3M1e300", "Date Format Error"},
  };
  // 3C subtracts the second date from the first in days. 3J reads a Julian date and returns the
  // Gregorian one, 13 days later now and 12 in the 1800s. 3M counts days from day 0, with the
  // fraction as the time of day: -1.25 is one day before day 0 at 06:00, and 1.999999 truncates to
  // 23:59:59 because 0.999999 × 86400 = 86399.91 seconds.
  EXPECT_UF_CASES(cases);
}

}  // namespace
}  // namespace korva::test
