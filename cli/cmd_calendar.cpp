// calendar, days, terms: the almanac from the command line.
#include <cstdio>

#include "almanac/lunar_calendar.h"
#include "almanac/moment.h"
#include "almanac/pillars.h"
#include "cli/command.h"
#include "cli/conventions_arg.h"
#include "cli/moment_arg.h"

namespace kelvari::cli {
namespace {

std::string LunarDateText(const almanac::LunarDate& ld) {
  return std::to_string(ld.year + almanac::kTableYearBase) + "年(" +
         almanac::CyclicYearName(ld.year) + ") " + almanac::LunarMonthName(ld.month) +
         almanac::LunarDayName(ld.day);
}

int RunCalendar(const Args& args) {
  const auto& pos = args.positional();
  if (pos.empty() || pos.size() > 2) {
    throw UsageError(args.Usage());
  }
  DateTimeArg m = ParseDateTimeArg(pos[0], pos.size() > 1 ? std::optional(pos[1]) : std::nullopt);
  RequireInsideTables(m.date);
  const almanac::ChartingConventions conventions = ConventionsArg(args);
  auto table = LoadTermTable();
  almanac::MomentInfo info = almanac::DescribeMoment(
      table ? &*table : nullptr,
      almanac::MomentAt(m.date.year, m.date.month, m.date.day, m.hour, m.minute), conventions);
  // Solar time or the late 子 hour can move the pillar day past the table's end.
  if (!info.lunar) RequireInsideTables(info.pillar_day);
  const almanac::LunarDate& ld = *info.lunar;
  if (args.json()) {
    JsonObject o;
    o.Str("moment", FormatMomentIso(m))
        .Str("gregorianText", info.gregorian_text)
        .Str("lunarText", info.lunar_text)
        .Int("lunarYear", ld.year + almanac::kTableYearBase)
        .Int("lunarMonth", ld.month)
        .Int("lunarDay", ld.day)
        .Str("yearPillar", info.year_pillar)
        .Str("monthPillar", info.month_pillar)
        .Str("dayPillar", info.day_pillar)
        .Str("hourPillar", info.hour_pillar)
        .Str("void", info.void_branches)
        .Str("term", info.term)
        .Str("ju", info.ju);
    if (!conventions.IsDefault()) o.Str("conventions", almanac::ConventionsLine(conventions));
    if (!info.solar_time_text.empty())
      o.Str("solarTime", almanac::StatusValue(info.solar_time_text));
    std::printf("%s\n", o.Build().c_str());
    return 0;
  }
  Print(info.gregorian_text);
  Print(info.lunar_text);
  Print("农历: " + LunarDateText(ld));
  Print("节气: " + (info.term.empty() ? std::string("-") : info.term));
  Print("局数: " + (info.ju.empty() ? std::string("-") : info.ju + "局"));
  if (!info.solar_time_text.empty()) Print(info.solar_time_text);
  if (!conventions.IsDefault()) Print(almanac::ConventionsLine(conventions));
  return 0;
}

int RunDays(const Args& args) {
  const auto& pos = args.positional();
  if (pos.size() != 2) throw UsageError(args.Usage());
  almanac::CivilDate from = ParseDateArg(pos[0]);
  almanac::CivilDate to = ParseDateArg(pos[1]);
  RequireInsideTables(from);
  RequireInsideTables(to);
  long a = almanac::DaysFromCivil(from.year, from.month, from.day);
  long b = almanac::DaysFromCivil(to.year, to.month, to.day);
  if (b < a) throw UsageError("the last day comes before the first");
  std::string out;
  for (long z = a; z <= b; ++z) {
    almanac::CivilDate d = almanac::CivilFromDays(z);
    auto ld = almanac::SolarToLunar(d.year, d.month, d.day);
    std::string pillar = almanac::DayPillar(d.year, d.month, d.day);
    if (args.json()) {
      JsonObject o;
      o.Str("date", FormatDate(d))
          .Int("lunarYear", ld->year + almanac::kTableYearBase)
          .Int("lunarMonth", ld->month)
          .Int("lunarDay", ld->day)
          .Str("dayPillar", pillar);
      out += o.Build();
      out += '\n';
    } else {
      Print(FormatDate(d) + "  " + LunarDateText(*ld) + "  " + pillar + "日");
    }
    if (out.size() > (1 << 20)) {
      std::fwrite(out.data(), 1, out.size(), stdout);
      out.clear();
    }
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}

int RunTerms(const Args& args) {
  const auto& pos = args.positional();
  if (pos.size() != 1) throw UsageError(args.Usage());
  auto year = ParseInt(pos[0]);
  if (!year || *year < 1 || *year > 9999) throw UsageError("'" + pos[0] + "' is no year");
  auto table = LoadTermTable();
  if (!table)
    throw UsageError("the solar-term table JieQi2.DAT is missing from the program directory");
  const almanac::YearTerms* terms = table->Year(static_cast<int>(*year));
  if (terms == nullptr) {
    throw UsageError("the solar-term table holds no year " + pos[0] + " (it covers " +
                     std::to_string(table->first_year()) + " to " +
                     std::to_string(table->last_year()) + ")");
  }
  std::vector<std::string> rows;
  for (const auto& t : *terms) {
    char when[40];
    std::snprintf(when, sizeof(when), "%04d-%02d-%02d %02d:%02d", t.year, t.month, t.day, t.hour,
                  t.minute);
    if (args.json()) {
      rows.push_back(JsonArray({JsonString(t.name), JsonString(when)}));
    } else {
      Print(t.name + "  " + when);
    }
  }
  if (args.json()) {
    JsonObject o;
    o.Int("year", *year).Raw("terms", JsonArray(rows));
    std::printf("%s\n", o.Build().c_str());
  }
  return 0;
}

const Registrar kCalendar({.name = "calendar",
                           .operands = "YYYY-MM-DD [HH[:MM]]",
                           .options = {kJuMethodOption, kDayChangeOption, kSolarTimeOption, kJson},
                           .summary = "the moment's dates, pillars, term and ju",
                           .details = "The moment's Gregorian and lunar dates, the four pillars, "
                                      "the solar term and the Qi Men ju. With --json: one object."},
                          RunCalendar);
const Registrar kDays({.name = "days",
                       .operands = "FROM TO",
                       .options = {kJson},
                       .summary = "lunar date and day pillar of every day",
                       .details = "The lunar date and the day pillar of every day from FROM to TO "
                                  "(YYYY-MM-DD). With --json: one object per day, one a line."},
                      RunDays);
const Registrar kTerms({.name = "terms",
                        .operands = "YEAR",
                        .options = {kJson},
                        .summary = "the year's 24 solar terms",
                        .details = "The year's 24 solar terms. With --json: one object."},
                       RunTerms);

}  // namespace

}  // namespace kelvari::cli
