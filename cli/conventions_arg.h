#ifndef KELVARI_CLI_CONVENTIONS_ARG_H_
#define KELVARI_CLI_CONVENTIONS_ARG_H_

#include "almanac/conventions.h"
#include "cli/command.h"

// The charting conventions on the command line, for the commands that chart a
// moment (calendar, qimen --moment, search, liuyao --time):
//   --ju-method chaibu|zhirun|maoshan   (or 拆补, 置闰, 茅山)
//   --day-change 0|23                   the day changes at midnight or at 23:00
//   --solar-time PLACE|LONGITUDE        true solar time of a listed city or at
//                                       a longitude in degrees east (73 to 135)
// Without them the built-in rules hold, whatever the desktop program's
// options say, so that a script gives the same answer everywhere.
namespace kelvari::cli {

inline constexpr Option kJuMethodOption{"--ju-method", 1, "chaibu|zhirun|maoshan",
                                        "chaibu zhirun maoshan"};
inline constexpr Option kDayChangeOption{"--day-change", 1, "0|23", "0 23"};
inline constexpr Option kSolarTimeOption{"--solar-time", 1, "CITY|LONGITUDE"};

// The conventions the three options give; UsageError for a bad value.
almanac::ChartingConventions ConventionsArg(const Args& args);

}  // namespace kelvari::cli

#endif  // KELVARI_CLI_CONVENTIONS_ARG_H_
