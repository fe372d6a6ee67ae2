// Date and time selectors: "3" and the next character, taken as it stands.
// Day numbers count whole days since 30 December 1899, the fraction being
// the time of day, as the workstation's date-time values do.
#include <cmath>
#include <cstdio>
#include <ctime>

#include "functions/uf_helpers.h"

namespace korva {
namespace {
using namespace uf;

constexpr const char* kNominative[12] = {"январь",   "февраль", "март",   "апрель",
                                         "май",      "июнь",    "июль",   "август",
                                         "сентябрь", "октябрь", "ноябрь", "декабрь"};
constexpr const char* kGenitive[12] = {"января",   "февраля", "марта",  "апреля",
                                       "мая",      "июня",    "июля",   "августа",
                                       "сентября", "октября", "ноября", "декабря"};
constexpr const char* kEnglish[12] = {"january",   "february", "march",    "april",
                                      "may",       "june",     "july",     "august",
                                      "september", "october",  "november", "december"};

struct Date {
  int year, month, day;
};

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, int m, int d) {
  y -= m <= 2;
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yoe = y - era * 400;
  int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

Date CivilFromDays(int64_t z) {
  z += 719468;
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {static_cast<int>(yoe + era * 400 + (m <= 2)), m, d};
}

bool IsLeap(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

bool IsValid(const Date& d) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (d.year < 1 || d.year > 9999 || d.month < 1 || d.month > 12 || d.day < 1) return false;
  return d.day <= kDays[d.month - 1] + (d.month == 2 && IsLeap(d.year));
}

// "YYYYMMDD": a part that is not a number counts as 1.
Date ReadDate(std::string_view text) {
  auto part = [text](size_t pos, size_t len) {
    return StrToIntDef(pos < text.size() ? text.substr(pos, len) : std::string_view(), 1);
  };
  return {part(0, 4), part(4, 2), part(6, 2)};
}

std::string WriteDate(const Date& d) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", d.year, d.month, d.day);
  return buf;
}

std::tm LocalNow(UfCall& c) {
  auto now = c.Host() ? c.Host()->Now() : std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

std::string Printf(const char* format, int value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, format, value);
  return buf;
}

// "3" -> today as YYYYMMDD; "30" ... "35" its parts
int Today(UfCall& c) {
  std::tm tm = LocalNow(c);
  c.Result() = WriteDate({tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday});
  return 0;
}
int Year(UfCall& c) {
  c.Result() = Printf("%04d", LocalNow(c).tm_year + 1900);
  return 0;
}
int Month2(UfCall& c) {
  c.Result() = Printf("%02d", LocalNow(c).tm_mon + 1);
  return 0;
}
int Day2(UfCall& c) {
  c.Result() = Printf("%02d", LocalNow(c).tm_mday);
  return 0;
}
int Year2(UfCall& c) {
  c.Result() = Printf("%02d", (LocalNow(c).tm_year + 1900) % 100);
  return 0;
}
int Month(UfCall& c) {
  c.Result() = Printf("%d", LocalNow(c).tm_mon + 1);
  return 0;
}
int Day(UfCall& c) {
  c.Result() = Printf("%d", LocalNow(c).tm_mday);
  return 0;
}

// "39" -> the time of day
int TimeOfDay(UfCall& c) {
  std::tm tm = LocalNow(c);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
  c.Result() = buf;
  return 0;
}

// "36", "37", "38" month -> its name
int MonthName(UfCall& c, const char* const* names) {
  int m = StrToIntDef(c.Input(), 0);
  c.Result() = (m >= 1 && m <= 12) ? names[m - 1] : "unknown month";
  return 0;
}
int Nominative(UfCall& c) {
  return MonthName(c, kNominative);
}
int Genitive(UfCall& c) {
  return MonthName(c, kGenitive);
}
int English(UfCall& c) {
  return MonthName(c, kEnglish);
}

int Nothing(UfCall&) {
  return 0;
}

// "3B" YYYYMMDD sep n -> the date n days later
int AddDays(UfCall& c) {
  std::string_view in = c.Input();
  Date d = ReadDate(in.substr(0, 8));
  int n = StrToIntDef(in.size() > 9 ? in.substr(9) : std::string_view(), 0);
  if (!IsValid(d)) return 0;
  Date later = CivilFromDays(DaysFromCivil(d.year, d.month, d.day) + n);
  if (IsValid(later)) c.Result() = WriteDate(later);
  return 0;
}

// "3C" date1 sep date2 -> date1 - date2 in days
int DaysBetween(UfCall& c) {
  std::string_view in = c.Input();
  Date a = ReadDate(in.substr(0, 8));
  Date b = ReadDate(in.size() > 9 ? in.substr(9, 8) : std::string_view());
  if (!IsValid(a) || !IsValid(b)) return 0;
  c.Result() =
      IntToStr(DaysFromCivil(a.year, a.month, a.day) - DaysFromCivil(b.year, b.month, b.day));
  return 0;
}

// "3J" Julian YYYYMMDD -> the same day in the Gregorian calendar
int JulianToGregorian(UfCall& c) {
  Date d = ReadDate(c.Input());
  // The calendars drift apart by one day in every century year that is not
  // a multiple of 400: 13 days from March 1900 to February 2100.
  int century = d.year / 100;
  int difference = century - century / 4 - 2;
  if (d.month == 2 && d.day == 29 && d.year > 0 && !IsLeap(d.year)) {
    d.day = 28;
    ++difference;
  }
  if (!IsValid(d)) return 0;
  Date g = CivilFromDays(DaysFromCivil(d.year, d.month, d.day) + difference);
  if (IsValid(g)) c.Result() = WriteDate(g);
  return 0;
}

// "3M" day number with fraction -> "yyyymmdd hhnnss"
int MomentFromDayNumber(UfCall& c) {
  std::string text(Trim(c.Input()));
  char* end = nullptr;
  double value = text.empty() ? NAN : std::strtod(text.c_str(), &end);
  constexpr int64_t kEpoch = -25569;  // 1899-12-30 as days since 1970-01-01
  if (!std::isfinite(value) || end != text.c_str() + text.size() || std::fabs(value) > 3.0e6) {
    c.Result() = "Date Format Error";
    return 0;
  }
  // The time of day is rounded to milliseconds and then cut to seconds.
  double whole = std::trunc(value);
  int64_t ms = std::llround(std::fabs(value - whole) * 86400000.0);
  int64_t days = static_cast<int64_t>(whole);
  if (ms >= 86400000) {
    ms -= 86400000;
    days += value < 0 ? -1 : 1;
  }
  int64_t seconds = ms / 1000;
  Date d = CivilFromDays(kEpoch + days);
  if (!IsValid(d)) {
    c.Result() = "Date Format Error";
    return 0;
  }
  char buf[48];
  std::snprintf(buf, sizeof buf, "%s %02d%02d%02d", WriteDate(d).c_str(),
                static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                static_cast<int>(seconds % 60));
  c.Result() = buf;
  return 0;
}
}  // namespace

void RegisterDateSelectors(SelectorTable& t) {
  t["3"] = Today;
  t["30"] = Year;
  t["31"] = Month2;
  t["32"] = Day2;
  t["33"] = Year2;
  t["34"] = Month;
  t["35"] = Day;
  t["36"] = Nominative;
  t["37"] = Genitive;
  t["38"] = English;
  t["39"] = TimeOfDay;
  t["3A"] = Nothing;
  t["3B"] = AddDays;
  t["3C"] = DaysBetween;
  t["3J"] = JulianToGregorian;
  t["3M"] = MomentFromDayNumber;
}

}  // namespace korva
