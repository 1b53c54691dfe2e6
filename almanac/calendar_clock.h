#ifndef KELVARI_ALMANAC_CALENDAR_CLOCK_H_
#define KELVARI_ALMANAC_CALENDAR_CLOCK_H_

#include <functional>

#include "almanac/gregorian.h"

// What "today" and "now" are for the calendar: the local date and clock time.
// The calendar takes the clock as a function so that tests can fix the day.
namespace kelvari::almanac {

struct LocalTime {
  CivilDate date;
  int hour = 0;    // 0..23
  int minute = 0;  // 0..59
};

using Clock = std::function<LocalTime()>;

// The local date and time of the system clock.
LocalTime LocalNow();

}  // namespace kelvari::almanac

#endif  // KELVARI_ALMANAC_CALENDAR_CLOCK_H_
