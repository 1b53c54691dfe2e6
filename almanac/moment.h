#ifndef KELVARI_ALMANAC_MOMENT_H_
#define KELVARI_ALMANAC_MOMENT_H_

#include <optional>
#include <string>

#include "almanac/lunar_calendar.h"
#include "almanac/solar_terms.h"

// Everything the time-setting window tells about a moment: the two status
// texts that a case stores, the pillars, the void branches, the current
// solar term and the ju number.
namespace kelvari::almanac {

struct Moment {
  int year = 0, month = 0, day = 0;
  int hour = 0;         // clock hour of the hour pillar
  int term_hour = 0;    // hour and minute compared with the solar terms
  int term_minute = 0;
};

// The moment as the calendar states it: hour pillar and term comparison at the same hour.
Moment MomentAt(int year, int month, int day, int hour, int minute);

struct MomentInfo {
  std::optional<LunarDate> lunar;  // nothing outside the lunar table
  std::string year_pillar, month_pillar, day_pillar, hour_pillar;
  std::string void_branches;  // the day's two void branches, e.g. two characters
  std::string term;           // current solar term, or empty
  std::string ju;             // ju text, or empty
  std::string gregorian_text; // status panel 0, with its leading label
  std::string lunar_text;     // status panel 1, with its leading label
};

// `terms` is the solar-term table, or nullptr when the file is missing. The
// year and month pillars follow the solar terms where the table holds the
// year, the lunar calendar elsewhere. The term and the ju come from the
// table's block of the moment's year; a year that the table does not hold has
// neither.
MomentInfo DescribeMoment(const TermTable* terms, const Moment& m);

// The text after the first ':' of a status text: what a case stores.
std::string StatusValue(const std::string& status_text);

// The range of dates that have a lunar date.
CivilDate FirstLunarDate();
CivilDate LastLunarDate();

}  // namespace kelvari::almanac

#endif  // KELVARI_ALMANAC_MOMENT_H_
