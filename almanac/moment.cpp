#include "almanac/moment.h"

#include "almanac/pillars.h"
#include "almanac/sexagenary.h"

namespace kelvari::almanac {

Moment MomentAt(int year, int month, int day, int hour, int minute) {
  return Moment{year, month, day, hour, hour, minute};
}

MomentInfo DescribeMoment(const TermTable* terms, const Moment& m) {
  MomentInfo info;
  info.lunar = SolarToLunar(m.year, m.month, m.day);
  const int day_index = DayCycleIndex(m.year, m.month, m.day);
  info.day_pillar = PillarName(day_index);
  const int day_stem = day_index % 10 + 1;
  const int day_branch = day_index % 12 + 1;
  info.hour_pillar = HourPillarOf(day_stem, m.hour);
  info.void_branches = PillarVoidText(day_stem, day_branch);

  const YearTerms* block = terms != nullptr ? terms->Year(m.year) : nullptr;
  std::optional<YearMonthPillars> ym;
  if (block != nullptr) {
    ym = TermPillars(*block, m.year, m.month, m.day, m.term_hour, m.term_minute);
    info.term = CurrentTerm(*block, m.month, m.day, m.term_hour, m.term_minute);
    info.ju = JuText(info.term, DayPeriodOfIndex(day_index));
  } else {
    ym = LunarPillars(m.year, m.month, m.day);
  }
  if (ym) {
    info.year_pillar = ym->year;
    info.month_pillar = ym->month;
  }

  info.gregorian_text = "公历: " + std::to_string(m.year) + "年, " + std::to_string(m.month) +
                        "月, " + std::to_string(m.day) + "日, " + std::to_string(m.hour) + "时";
  info.lunar_text = "阴历: " + info.year_pillar + "年, " + info.month_pillar + "月, " +
                    info.day_pillar + "日, " + info.hour_pillar + "时" + "(" +
                    info.void_branches + "空)";
  return info;
}

std::string StatusValue(const std::string& status_text) {
  size_t c = status_text.find(':');
  return c == std::string::npos ? status_text : status_text.substr(c + 1);
}

CivilDate FirstLunarDate() {
  auto d = LunarToSolar(kFirstTableYear, 1, 1);
  return d ? *d : CivilDate{};
}

CivilDate LastLunarDate() {
  // The last day of the last Gregorian year that the table covers from its
  // New Year on; the days after it would need the next year's code.
  return CivilDate{LastTableYear() + kTableYearBase, 12, 31};
}

}  // namespace kelvari::almanac
