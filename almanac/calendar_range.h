#ifndef KELVARI_ALMANAC_CALENDAR_RANGE_H_
#define KELVARI_ALMANAC_CALENDAR_RANGE_H_

#include "almanac/gregorian.h"
#include "almanac/solar_terms.h"

// The dates the calendar can show and move to: those that have a lunar date,
// from the first New Year of the lunar table to the last day of the last
// Gregorian year it covers. The range follows the table; nothing here names a
// year.
namespace kelvari::almanac {

bool IsCalendarDate(const CivilDate& d);
// The nearest date of the range (the date itself when inside).
CivilDate ClampToCalendar(const CivilDate& d);
// Whether at least one day of the Gregorian month lies inside the range.
bool MonthOverlapsCalendar(int year, int month);

// The years the year chooser offers: every year whose every day the lunar
// table covers, up to the last year of the solar-term table when one is
// loaded (nullptr: no table).
struct YearSpan {
  int first = 0;
  int last = -1;
};
YearSpan ChooserYears(const TermTable* terms);

}  // namespace kelvari::almanac

#endif  // KELVARI_ALMANAC_CALENDAR_RANGE_H_
