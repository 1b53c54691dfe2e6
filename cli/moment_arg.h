#ifndef KELVARI_CLI_MOMENT_ARG_H_
#define KELVARI_CLI_MOMENT_ARG_H_

#include <optional>
#include <string>

#include "almanac/gregorian.h"
#include "almanac/solar_terms.h"

namespace kelvari::cli {

struct DateTimeArg {
  almanac::CivilDate date;
  int hour = 0;
  int minute = 0;
};

// "YYYY-MM-DD"; UsageError when malformed or no such date.
almanac::CivilDate ParseDateArg(const std::string& text);
// A date and an optional time: "YYYY-MM-DD" with "HH" or "HH:MM" as `time`,
// or "YYYY-MM-DDTHH:MM" in one. With no time the current hour, minute 0.
DateTimeArg ParseDateTimeArg(const std::string& date, const std::optional<std::string>& time);
// UsageError unless the date has a lunar date (lies inside the calendar tables).
void RequireInsideTables(const almanac::CivilDate& d);

// "2000-02-05T10:00".
std::string FormatMomentIso(const DateTimeArg& m);
std::string FormatDate(const almanac::CivilDate& d);

// The solar-term table of the program directory, or nothing when it is missing.
std::optional<almanac::TermTable> LoadTermTable();

}  // namespace kelvari::cli

#endif  // KELVARI_CLI_MOMENT_ARG_H_
