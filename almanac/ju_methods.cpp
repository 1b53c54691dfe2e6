#include "almanac/ju_methods.h"

#include <algorithm>

#include "almanac/cycle.h"
#include "almanac/pillars.h"

namespace kelvari::almanac {
namespace {

constexpr int kRunDays = 15;
// A block further ahead of 芒种 or 大雪 than this is followed by an
// intercalary block.
constexpr int kMostLead = 9;
// Where the chain may start: a lead day this close before its term leaves no
// doubt which block the term has.
constexpr int kAnchorLead = 5;
constexpr long kMinutesPerDay = 1440;
constexpr long kFiveDays = 5 * kMinutesPerDay;

long DayNumber(const CivilDate& d) { return DaysFromCivil(d.year, d.month, d.day); }

// Days back from a day to the nearest upper lead day (甲子, 己卯, 甲午, 己酉:
// cycle indices 0, 15, 30, 45), the day itself included.
int DaysSinceUpperLead(long day_number) { return DayPillar(day_number).index() % kRunDays; }

bool TakesIntercalation(const std::string& term) { return term == "芒种" || term == "大雪"; }

long MinuteOf(int year, int month, int day, int hour, int minute) {
  return DaysFromCivil(year, month, day) * kMinutesPerDay + hour * 60 + minute;
}

}  // namespace

IntercalationSchedule::IntercalationSchedule(const TermTable& terms)
    : IntercalationSchedule(terms, terms.first_year(), terms.last_year()) {}

IntercalationSchedule::IntercalationSchedule(const TermTable& terms, int first_year,
                                             int last_year) {
  struct TermDay {
    std::string name;
    long day;
  };
  std::vector<TermDay> days;
  for (int y = first_year; y <= last_year; ++y) {
    const YearTerms* block = terms.Year(y);
    if (block == nullptr) continue;
    for (const TermRecord& r : *block) {
      if (!TermIndexOf(r.name) || !IsValidDate(r.year, r.month, r.day)) continue;
      days.push_back({r.name, DaysFromCivil(r.year, r.month, r.day)});
    }
  }
  // A block runs at most fourteen days ahead of its term and less than a week
  // behind it; a chain that strays further (a year missing from the table, a
  // term moved by hand) starts again at the next unambiguous term, never
  // before the end of the blocks it already has.
  std::optional<long> start;
  for (const TermDay& t : days) {
    if (start && (t.day - *start > 14 || t.day - *start < -14)) start.reset();
    if (!start) {
      const long anchor = t.day - DaysSinceUpperLead(t.day);
      if (DaysSinceUpperLead(t.day) > kAnchorLead) continue;
      if (!runs_.empty() && anchor < runs_.back().first_day + kRunDays) continue;
      start = anchor;
    }
    const int lead = static_cast<int>(t.day - *start);
    runs_.push_back({*start, t.name, false, lead});
    *start += kRunDays;
    if (TakesIntercalation(t.name) && lead > kMostLead) {
      runs_.push_back({*start, t.name, true, lead});
      *start += kRunDays;
    }
  }
}

const YuanRun* IntercalationSchedule::RunOf(long day_number) const {
  auto it = std::upper_bound(runs_.begin(), runs_.end(), day_number,
                             [](long z, const YuanRun& r) { return z < r.first_day; });
  if (it == runs_.begin()) return nullptr;
  --it;
  return day_number < it->first_day + kRunDays ? &*it : nullptr;
}

long MinuteOfMoment(const CivilDate& date, int hour, int minute) {
  return MinuteOf(date.year, date.month, date.day, hour, minute);
}

std::vector<TermMinute> MaoShanTerms(const TermTable& terms, int year) {
  std::vector<TermMinute> out;
  for (int y : {year - 1, year}) {
    const YearTerms* block = terms.Year(y);
    if (block == nullptr) continue;
    for (const TermRecord& r : *block) {
      if (!TermIndexOf(r.name) || !IsValidDate(r.year, r.month, r.day)) continue;
      out.push_back({MinuteOf(r.year, r.month, r.day, r.hour, r.minute), r.name});
    }
  }
  return out;
}

std::optional<TermPeriod> MaoShanPeriodAt(const std::vector<TermMinute>& terms, long minute) {
  const TermMinute* latest = nullptr;
  for (const TermMinute& t : terms) {
    if (t.minute < minute && (latest == nullptr || t.minute > latest->minute)) latest = &t;
  }
  if (latest == nullptr) return std::nullopt;
  const long elapsed = minute - latest->minute;
  const int period = elapsed <= kFiveDays ? 1 : elapsed <= 2 * kFiveDays ? 2 : 3;
  return TermPeriod{latest->term, period};
}

std::optional<TermPeriod> MaoShanPeriod(const TermTable& terms, const CivilDate& date, int hc,
                                        int mi) {
  return MaoShanPeriodAt(MaoShanTerms(terms, date.year), MinuteOfMoment(date, hc, mi));
}

int JuNumberOf(const TermTable& terms, JuMethod method, const CivilDate& date, int hc, int mi,
               const CivilDate& pillar_day) {
  switch (method) {
    case JuMethod::kSplitFill: {
      const YearTerms* block = terms.Year(date.year);
      if (block == nullptr) return 0;
      const std::string term = CurrentTerm(*block, date.month, date.day, hc, mi);
      return JuNumber(
          term, DayPeriodOfIndex(DayCycleIndex(pillar_day.year, pillar_day.month, pillar_day.day)));
    }
    case JuMethod::kIntercalation: {
      // The chain from two years back reaches every day of this year.
      const IntercalationSchedule schedule(terms, pillar_day.year - 2, pillar_day.year + 1);
      const long z = DayNumber(pillar_day);
      const YuanRun* run = schedule.RunOf(z);
      if (run == nullptr) return 0;
      return JuNumber(run->term, DayPeriodOfIndex(DayCycleIndex(pillar_day.year, pillar_day.month,
                                                                pillar_day.day)));
    }
    case JuMethod::kMaoShan: {
      auto p = MaoShanPeriod(terms, date, hc, mi);
      return p ? JuNumber(p->term, p->period) : 0;
    }
  }
  return 0;
}

}  // namespace kelvari::almanac
