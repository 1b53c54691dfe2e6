// Every day of the calendar's range walked in order, each pillar held against
// a rule of its own rather than against a table of answers: the days, hours,
// months and years are four runs through the sixty-cycle that advance by one
// a day, a double hour, a section term and a start of spring. The days are
// counted by the test's own walk through the months, not by the almanac.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "almanac/gregorian.h"
#include "almanac/moment.h"
#include "almanac/pillars.h"
#include "almanac/sexagenary.h"
#include "almanac/solar_terms.h"

namespace kelvari::almanac {
namespace {

int Mod60(long x) { return static_cast<int>(((x % 60) + 60) % 60); }

// The next day by the Gregorian rules, written out plainly.
CivilDate NextDay(CivilDate d) {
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

std::string DateText(int y, int m, int d) {
  return std::to_string(y) + "-" + std::to_string(m) + "-" + std::to_string(d);
}

// The two branches a decade of ten days leaves out, as the lunar text writes
// them: the decade starting at index `head` covers branches head .. head + 9.
std::string VoidOfDay(int day_index) {
  const int head = day_index - day_index % 10;
  return BranchText((head + 10) % 12 + 1) + BranchText((head + 11) % 12 + 1);
}

// The double hour of a clock hour, 0 (子, from 23:00) .. 11 (亥).
int DoubleHour(int h) { return ((h + 1) / 2) % 12; }

TEST(CalendarWalk, DaysHoursAndVoidsRunThroughTheCycle) {
  const CivilDate kFirst{1912, 1, 1};
  const CivilDate kEnd{2101, 1, 1};
  // 1 October 1949 was a 甲子 day (cycle index 0): count the days up to it.
  long jia_zi = 0;
  for (CivilDate d = kFirst; !(d == CivilDate{1949, 10, 1}); d = NextDay(d)) ++jia_zi;
  ChartingConventions late;
  late.day_changes_at_23 = true;
  int previous = -1;
  long n = 0;
  const long first = DaysFromCivil(kFirst.year, kFirst.month, kFirst.day);
  for (CivilDate d = kFirst; !(d == kEnd); d = NextDay(d), ++n) {
    const std::string at = DateText(d.year, d.month, d.day);
    ASSERT_EQ(DaysFromCivil(d.year, d.month, d.day), first + n) << at;
    ASSERT_EQ(CivilFromDays(first + n), d) << at;
    const int index = DayCycleIndex(d.year, d.month, d.day);
    if (previous >= 0) {
      ASSERT_EQ(index, (previous + 1) % 60) << at;
    }
    ASSERT_EQ(index, Mod60(n - jia_zi)) << at;
    previous = index;

    // The hours continue the cycle from day to day: a day's 子 hour is the
    // double hour twelve places after the previous day's, so day index i
    // begins with hour index 12 i.
    const int stem = index % 10 + 1;
    for (int h = 0; h < 24; ++h) {
      ASSERT_EQ(HourPillarOf(stem, h), PillarName(12 * index + DoubleHour(h))) << at << " " << h;
    }

    const MomentInfo noon = DescribeMoment(nullptr, MomentAt(d.year, d.month, d.day, 12, 0));
    ASSERT_EQ(noon.day_pillar, PillarName(index)) << at;
    ASSERT_EQ(noon.hour_pillar, PillarName(12 * index + 6)) << at;
    ASSERT_EQ(noon.void_branches, VoidOfDay(index)) << at;

    // 23:00 opens the 子 hour of the same day; under the 23:00 convention it
    // is the next day's first hour and the day pillar goes with it.
    const Moment evening = MomentAt(d.year, d.month, d.day, 23, 30);
    const MomentInfo same_day = DescribeMoment(nullptr, evening);
    ASSERT_EQ(same_day.day_pillar, PillarName(index)) << at;
    ASSERT_EQ(same_day.hour_pillar, PillarName(12 * index)) << at;
    const MomentInfo next_day = DescribeMoment(nullptr, evening, late);
    ASSERT_EQ(next_day.day_pillar, PillarName(index + 1)) << at;
    ASSERT_EQ(next_day.hour_pillar, PillarName(12 * (index + 1))) << at;
    ASSERT_EQ(next_day.void_branches, VoidOfDay((index + 1) % 60)) << at;
  }
}

// Minutes from a fixed day, the unit the terms are compared in.
long Minutes(int y, int m, int d, int h, int mi) {
  return (DaysFromCivil(y, m, d) * 24 + h) * 60 + mi;
}

class TermWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    auto t = TermTable::Load(KELVARI_SOURCE_DIR "/data/seed/JieQi2.DAT");
    ASSERT_TRUE(t.has_value());
    table_ = std::move(*t);
    for (int y = table_.first_year(); y <= table_.last_year(); ++y) {
      const YearTerms* block = table_.Year(y);
      ASSERT_NE(block, nullptr) << y;
      // The first term of each month is its section term (节); the third of
      // the year is the start of spring.
      for (size_t i = 0; i < block->size(); i += 2) {
        const TermRecord& r = (*block)[i];
        sections_.push_back(Minutes(r.year, r.month, r.day, r.hour, r.minute));
        if (i == 2) springs_.push_back(sections_.back());
      }
    }
    ASSERT_TRUE(std::is_sorted(sections_.begin(), sections_.end()));
  }

  // How many instants of `list` a moment is past; a moment in a term's own
  // minute is not yet past it.
  static long Passed(const std::vector<long>& list, long minute) {
    return std::lower_bound(list.begin(), list.end(), minute) - list.begin();
  }

  MomentInfo At(int y, int m, int d, int h, int mi) const {
    return DescribeMoment(&table_, MomentAt(y, m, d, h, mi));
  }

  // The month and year pillars a moment must have: the months advance by one
  // at every section term, the years at every start of spring; 1984 was a
  // 甲子 year, whose first month (from its start of spring) was 丙寅.
  void ExpectPillars(int y, int m, int d, int h, int mi) const {
    const long minute = Minutes(y, m, d, h, mi);
    const long spring_1984 = springs_[static_cast<size_t>(1984 - table_.first_year())];
    const long months = Passed(sections_, minute) - Passed(sections_, spring_1984 + 1);
    const long years = Passed(springs_, minute) - Passed(springs_, spring_1984 + 1);
    const int month_index = Mod60(2 + months);
    const int year_index = Mod60(years);
    // The month stem follows from the year stem: month n (1 = 寅) of a year
    // of cycle index i has index 12 i + 1 + n.
    const long since_spring =
        Passed(sections_, minute) -
        Passed(sections_, springs_[static_cast<size_t>(Passed(springs_, minute) - 1)] + 1);
    ASSERT_EQ(month_index, Mod60(12L * year_index + 2 + since_spring));
    const MomentInfo info = At(y, m, d, h, mi);
    const std::string at = DateText(y, m, d) + " " + std::to_string(h) + ":" + std::to_string(mi);
    ASSERT_EQ(info.month_pillar, PillarName(month_index)) << at;
    ASSERT_EQ(info.year_pillar, PillarName(year_index)) << at;
  }

  TermTable table_;
  std::vector<long> sections_;
  std::vector<long> springs_;
};

TEST_F(TermWalk, MonthAndYearPillarsOfEveryDay) {
  const YearTerms* first = table_.Year(table_.first_year() + 1);
  ASSERT_NE(first, nullptr);
  const long start = DaysFromCivil(table_.first_year() + 1, 1, 1);
  const long end = DaysFromCivil(table_.last_year(), 12, 31);
  for (long z = start; z <= end; ++z) {
    const CivilDate d = CivilFromDays(z);
    ExpectPillars(d.year, d.month, d.day, 12, 0);
  }
}

// At every section term: its own minute still has the old month, the next
// minute the new one.
TEST_F(TermWalk, TheMonthChangesExactlyAtEverySectionTerm) {
  for (int y = table_.first_year() + 1; y <= table_.last_year(); ++y) {
    const YearTerms* block = table_.Year(y);
    for (size_t i = 0; i < block->size(); i += 2) {
      const TermRecord& r = (*block)[i];
      SCOPED_TRACE(r.name);
      const CivilDate next = CivilFromDays(DaysFromCivil(r.year, r.month, r.day) +
                                           (r.hour == 23 && r.minute == 59 ? 1 : 0));
      const int next_hour = r.minute == 59 ? (r.hour + 1) % 24 : r.hour;
      const int next_minute = (r.minute + 1) % 60;
      ExpectPillars(r.year, r.month, r.day, r.hour, r.minute);
      ExpectPillars(next.year, next.month, next.day, next_hour, next_minute);
      const MomentInfo before = At(r.year, r.month, r.day, r.hour, r.minute);
      const MomentInfo after = At(next.year, next.month, next.day, next_hour, next_minute);
      EXPECT_NE(before.month_pillar, after.month_pillar) << y;
    }
  }
}

}  // namespace
}  // namespace kelvari::almanac
