#ifndef KELVARI_ALMANAC_PILLARS_H_
#define KELVARI_ALMANAC_PILLARS_H_

#include <optional>
#include <string>
#include <string_view>

#include "almanac/solar_terms.h"

// The pillars of a moment, its solar term, the period of its day and the
// ju number that the plate is built with.
namespace kelvari::almanac {

// Day pillar of a Gregorian date: the calendar date alone decides (the day
// does not change at 23:00).
std::string DayPillar(int year, int month, int day);
int DayCycleIndex(int year, int month, int day);
// Hour pillar from the day stem (a stem text) and clock hour h; empty when the
// text is no stem.
std::string HourPillar(std::string_view day_stem, int h);
std::string HourPillarOf(int day_stem, int h);
// Month pillar of month index n (1 = the 寅 month .. 12 = the 丑 month) in a
// year of the given stem; empty when the text is no stem.
std::string MonthPillar(std::string_view year_stem, int n);

// Lunar year and month pillars of a date: nothing outside the lunar table;
// the month pillar is empty in a leap month.
struct YearMonthPillars {
  std::string year;
  std::string month;
};
std::optional<YearMonthPillars> LunarPillars(int year, int month, int day);

// A moment compared against a term record by day, then hour, then minute; a
// moment in the term's own minute still counts as before it.
bool IsBeforeTerm(int day, int hour, int minute, const TermRecord& term);

// Year and month pillars by the solar terms, from the year's 24 records.
// hc and mi are the hour and minute compared with the terms. Nothing when the
// date has no lunar year (the pillar before the first term of the year is the
// lunar one).
std::optional<YearMonthPillars> TermPillars(const YearTerms& terms, int year, int month, int day,
                                            int hc, int mi);

// Current solar term from a year's 24 records; empty when it cannot be told
// (fewer records than the rule needs).
std::string CurrentTerm(const YearTerms& terms, int month, int day, int hc, int mi);

// 1 upper, 2 middle, 3 lower; 0 when the text is no pillar.
int DayPeriod(std::string_view day_pillar);
int DayPeriodOfIndex(int cycle_index);

// Ju text of a term and period; empty when the term is no term name.
std::string JuText(std::string_view term, int period);
// The same as a number: +1..+9 yang, -1..-9 yin; 0 when empty.
int JuNumber(std::string_view term, int period);
std::string JuTextOfNumber(int ju);
int JuNumberOfText(std::string_view ju_text);  // 0 when the text is no ju

}  // namespace kelvari::almanac

#endif  // KELVARI_ALMANAC_PILLARS_H_
