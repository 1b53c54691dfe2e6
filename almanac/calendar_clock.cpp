#include "almanac/calendar_clock.h"

#include <ctime>

namespace kelvari::almanac {

LocalTime LocalNow() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return LocalTime{CivilDate{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday}, tm.tm_hour, tm.tm_min};
}

}  // namespace kelvari::almanac
