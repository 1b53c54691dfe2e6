#include "cli/moment_arg.h"

#include <cstdio>
#include <ctime>

#include "almanac/lunar_calendar.h"
#include "almanac/moment.h"
#include "cli/command.h"

namespace kelvari::cli {

almanac::CivilDate ParseDateArg(const std::string& text) {
  int y = 0, m = 0, d = 0;
  char tail = 0;
  if (text.size() < 8 || std::sscanf(text.c_str(), "%d-%d-%d%c", &y, &m, &d, &tail) != 3 ||
      !almanac::IsValidDate(y, m, d)) {
    throw UsageError("'" + text + "' is no date (YYYY-MM-DD)");
  }
  return {y, m, d};
}

namespace {

void ParseTime(const std::string& text, int& hour, int& minute) {
  int h = 0, mi = 0;
  char tail = 0;
  int n = std::sscanf(text.c_str(), "%d:%d%c", &h, &mi, &tail);
  if (n == 1 && text.find(':') == std::string::npos) {
    auto v = ParseInt(text);
    if (!v) n = 0;
  }
  if ((n != 1 && n != 2) || h < 0 || h > 23 || mi < 0 || mi > 59) {
    throw UsageError("'" + text + "' is no time (HH or HH:MM)");
  }
  hour = h;
  minute = n == 2 ? mi : 0;
}

}  // namespace

DateTimeArg ParseDateTimeArg(const std::string& date, const std::optional<std::string>& time) {
  DateTimeArg out;
  size_t t = date.find('T');
  if (t != std::string::npos) {
    if (time) throw UsageError("give the time either after 'T' or as its own argument");
    out.date = ParseDateArg(date.substr(0, t));
    ParseTime(date.substr(t + 1), out.hour, out.minute);
    return out;
  }
  out.date = ParseDateArg(date);
  if (time) {
    ParseTime(*time, out.hour, out.minute);
  } else {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    out.hour = local.tm_hour;
    out.minute = 0;
  }
  return out;
}

void RequireInsideTables(const almanac::CivilDate& d) {
  if (!almanac::SolarToLunar(d.year, d.month, d.day)) {
    almanac::CivilDate first = almanac::FirstLunarDate();
    almanac::CivilDate last = almanac::LastLunarDate();
    throw UsageError(FormatDate(d) + " lies outside the calendar tables (" + FormatDate(first) +
                     " to " + FormatDate(last) + ")");
  }
}

std::string FormatMomentIso(const DateTimeArg& m) {
  char buf[32];
  std::snprintf(buf, sizeof(buf), "%04d-%02d-%02dT%02d:%02d", m.date.year, m.date.month,
                m.date.day, m.hour, m.minute);
  return buf;
}

std::string FormatDate(const almanac::CivilDate& d) {
  char buf[24];
  std::snprintf(buf, sizeof(buf), "%04d-%02d-%02d", d.year, d.month, d.day);
  return buf;
}

std::optional<almanac::TermTable> LoadTermTable() {
  return almanac::TermTable::Load(ProgramDir() / almanac::kTermFileName);
}

}  // namespace kelvari::cli
