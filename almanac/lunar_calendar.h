#ifndef KELVARI_ALMANAC_LUNAR_CALENDAR_H_
#define KELVARI_ALMANAC_LUNAR_CALENDAR_H_

#include <array>
#include <optional>
#include <string>

#include "almanac/gregorian.h"

// The lunar calendar, driven by one nine-digit code per lunar year.
//
// A lunar year is named by its table year: the Gregorian year of its New Year
// minus 1911. Table years 1..100 (1912..2011) carry the historical codes as
// they stand, quirks included; 101 onwards come from the project's own
// astronomical generator. Lunar months are 1..12; a leap month is written as
// the negative of the month it follows.
namespace kelvari::almanac {

constexpr int kFirstTableYear = 1;
constexpr int kTableYearBase = 1911;  // Gregorian year = table year + 1911
int LastTableYear();
bool IsTableYear(int a);

// The nine ASCII digits of table year a; empty outside the table.
std::string LunarYearCode(int a);

struct LunarYear {
  int leap_month = 13;  // 1..12, or 13 for none
  int leap_days = 0;    // 0, 29 or 30
  std::array<int, 12> month_days{};
  int new_year_offset = 0;  // day of the Gregorian year of the previous lunar year's last day
};
std::optional<LunarYear> DecodeYear(int a);
// Decodes one code; `previous_leap_days` is kept when position 7 is no known digit.
LunarYear DecodeYearCode(const std::string& code, int previous_leap_days = 0);

struct LunarDate {
  int year = 0;   // table year
  int month = 0;  // negative for a leap month
  int day = 0;
  friend bool operator==(const LunarDate&, const LunarDate&) = default;
};

// Nothing for dates that no code covers (before the first New Year of the
// table, or past the last lunar year's New Year of the Gregorian year after it).
std::optional<LunarDate> SolarToLunar(int year, int month, int day);
// Nothing for a table year outside the table, a month that is neither 1..12
// nor the year's leap month, or a day outside 1..30.
std::optional<CivilDate> LunarToSolar(int a, int month, int day);
// Ordinary month length for m >= 1, leap month length for m < 0 (0 when the
// year has no leap month); 0 outside the table.
int LunarMonthDays(int a, int m);

// Pillar of the n-th year counted from 1912 (n = 1): n >= 1.
std::string CyclicYearName(int n);
std::string LunarDayName(int d);    // 1..30
std::string LunarMonthName(int m);  // negative: prefixed with the leap mark

}  // namespace kelvari::almanac

#endif  // KELVARI_ALMANAC_LUNAR_CALENDAR_H_
