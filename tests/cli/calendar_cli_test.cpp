// The day pillars that kelvari-cli prints, held against days counted here
// from one known day: a wrong day count anywhere in the range shows.
#include <gtest/gtest.h>

#include <string>

#include "cli/cli_testutil.h"

namespace kelvari {
namespace {
using clitest::CliRun;
using clitest::CliSandbox;
using clitest::U;

struct Date {
  int year, month, day;
  bool operator==(const Date&) const = default;
  bool operator<(const Date& o) const {
    if (year != o.year) return year < o.year;
    if (month != o.month) return month < o.month;
    return day < o.day;
  }
};

Date NextDay(Date d) {
  const bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
  const int lengths[] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (++d.day > lengths[d.month - 1]) {
    d.day = 1;
    if (++d.month > 12) {
      d.month = 1;
      ++d.year;
    }
  }
  return d;
}

// Days from a to b (a first or not).
long DaysBetween(Date a, Date b) {
  if (b < a) return -DaysBetween(b, a);
  long n = 0;
  for (; !(a == b); a = NextDay(a)) ++n;
  return n;
}

// The day pillar of a date: 1 October 1949 was 甲子, and the pillars run on
// by one a day through the sixty-cycle.
std::string DayPillarText(Date d) {
  static const char* kStems[] = {"甲", "乙", "丙", "丁", "戊", "己", "庚", "辛", "壬", "癸"};
  static const char* kBranches[] = {"子", "丑", "寅", "卯", "辰", "巳",
                                    "午", "未", "申", "酉", "戌", "亥"};
  const long i = ((DaysBetween({1949, 10, 1}, d) % 60) + 60) % 60;
  return std::string(kStems[i % 10]) + kBranches[i % 12] + "日";
}

TEST(CalendarCli, DayPillarsAcrossTheRange) {
  CliSandbox box;
  const struct {
    Date date;
    const char* arg;
  } kDays[] = {
      {{1912, 2, 18}, "1912-02-18"}, {{1935, 7, 1}, "1935-07-01"}, {{1993, 12, 31}, "1993-12-31"},
      {{2024, 2, 29}, "2024-02-29"}, {{2061, 3, 5}, "2061-03-05"}, {{2100, 12, 31}, "2100-12-31"},
  };
  for (const auto& k : kDays) {
    const CliRun run = box.Run({"calendar", k.arg, "10:00"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(U(DayPillarText(k.date))), std::string::npos)
        << k.arg << " " << U(DayPillarText(k.date)) << "\n"
        << run.out;
  }
  // The day the counting above gives for 2061-03-05.
  EXPECT_EQ(DayPillarText({2061, 3, 5}), "壬午日");
}

}  // namespace
}  // namespace kelvari
