// qimen, search: the Qi Men chart of a moment and the pattern search through time.
#include <time.h>

#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "almanac/lunar_calendar.h"
#include "almanac/moment.h"
#include "almanac/sexagenary.h"
#include "base/encoding.h"
#include "base/gbk.h"
#include "cli/command.h"
#include "cli/conventions_arg.h"
#include "cli/moment_arg.h"
#include "qimen/chart.h"
#include "qimen/chart_box.h"
#include "qimen/patterns.h"
#include "qimen/pillar_text.h"
#include "qimen/search.h"

namespace kelvari::cli {
namespace {

// A usage error whose message holds code page 936 text.
[[noreturn]] void Fail(const std::string& gbk_message) {
  throw UsageError(encoding::GbkToUtf8(gbk_message));
}

std::string StrArray(const std::vector<std::string>& gbk_items) {
  std::vector<std::string> items;
  for (const auto& s : gbk_items) items.push_back(JsonString(s));
  return JsonArray(items);
}

// Every pillar the text marks with 年, 月, 日 or 时 must be a pillar; the
// hour pillar must be there.
void CheckPillarText(const std::string& text) {
  struct Mark {
    const char* name;
    std::string_view (*pillar)(std::string_view);
    const char* mark;
  };
  const Mark marks[] = {{"year", qimen::YearPillarText, "年"},
                        {"month", qimen::MonthPillarText, "月"},
                        {"day", qimen::DayPillarText, "日"},
                        {"hour", qimen::HourPillarText, "时"}};
  for (const Mark& m : marks) {
    const bool marked = qimen::FindAtBoundary(text, m.mark).has_value();
    if (!marked) {
      if (std::string(m.name) == "hour")
        Fail("the pillar text '" + text + "' holds no hour pillar (…时)");
      continue;
    }
    const std::string_view p = m.pillar(text);
    if (!almanac::PillarIndex(p)) {
      Fail("the " + std::string(m.name) + " pillar '" + std::string(p) + "' in '" + text +
           "' is no pillar");
    }
  }
}

std::string PillarArg(const std::string& pillar) {
  if (!almanac::PillarIndex(pillar)) Fail("'" + pillar + "' is no pillar (e.g. 乙丑)");
  return pillar + "时";
}

std::string CellJson(const qimen::QimenChart& chart, int p) {
  const qimen::PalaceTexts t = qimen::CellTexts(chart, p);
  const qimen::PalaceCell& c = chart.palace(p);
  JsonObject colours;
  colours.Str("star", qimen::ColourName(qimen::StarColour(c.star, true)))
      .Str("door", qimen::ColourName(qimen::DoorColour(c.door, true)))
      .Str("spirit", qimen::ColourName(qimen::SpiritColour(c.spirit, true)))
      .Str("qin", qimen::ColourName(qimen::QinColour(c.qin, true)));
  JsonObject o;
  o.Int("palace", p)
      .Str("name", qimen::PalaceName(p))
      .Str("void", t.void_mark)
      .Str("spirit", t.spirit)
      .Str("secondHeavenStem", t.second_heaven_stem)
      .Str("door", t.door)
      .Str("heavenStem", t.heaven_stem)
      .Str("qin", t.qin)
      .Str("star", t.star)
      .Str("earthStem", t.earth_stem)
      .Raw("colours", colours.Build());
  return o.Build();
}

// What the solar-term table lacks for a moment that got no ju: the file, the
// moment's year, or (the year being there) the term before the moment that
// the ju follows, which lies before the table's first term.
std::string NoJuReason(const std::optional<almanac::TermTable>& table, int year) {
  if (!table) return "the solar-term table JieQi2.DAT is missing from the program directory";
  if (table->Year(year) == nullptr) {
    return "the solar-term table JieQi2.DAT holds no year " + std::to_string(year);
  }
  std::string first;
  if (const almanac::YearTerms* terms = table->Year(table->first_year());
      terms != nullptr && !terms->empty()) {
    const almanac::TermRecord& t = terms->front();
    char date[32];
    std::snprintf(date, sizeof(date), "%04d-%02d-%02d %02d:%02d", t.year, t.month, t.day, t.hour,
                  t.minute);
    first = " (" + encoding::GbkToUtf8(t.name) + " " + date + ")";
  }
  return "the moment lies before the first term of the solar-term table JieQi2.DAT" + first +
         ", so the term its ju follows is not in the table";
}

int RunQimen(const Args& args) {
  const std::string usage = args.Usage();
  if (!args.positional().empty()) throw UsageError(usage);
  const almanac::ChartingConventions conventions = ConventionsArg(args);
  std::string ju_text, pillar_text;
  std::optional<almanac::MomentInfo> moment;
  if (auto m = args.Value("--moment")) {
    if (args.Has("--ju") || args.Has("--pillars") || args.Has("--hour")) throw UsageError(usage);
    DateTimeArg dt = ParseDateTimeArg(*m, std::nullopt);
    RequireInsideTables(dt.date);
    auto table = LoadTermTable();
    moment = almanac::DescribeMoment(
        table ? &*table : nullptr,
        almanac::MomentAt(dt.date.year, dt.date.month, dt.date.day, dt.hour, dt.minute),
        conventions);
    if (moment->ju.empty()) {
      throw UsageError(FormatMomentIso(dt) + " has no ju: " + NoJuReason(table, dt.date.year));
    }
    ju_text = moment->ju;
    pillar_text = almanac::StatusValue(moment->lunar_text);
  } else {
    auto ju = args.Value("--ju");
    auto pillars = args.Value("--pillars");
    auto hour = args.Value("--hour");
    if (!ju || (pillars.has_value() == hour.has_value())) throw UsageError(usage);
    if (!conventions.IsDefault()) {
      throw UsageError("--ju-method, --day-change and --solar-time chart a moment: give --moment");
    }
    if (!qimen::JuIndexOfText(*ju)) Fail("'" + *ju + "' is no ju (阳一 .. 阳九, 阴一 .. 阴九)");
    ju_text = *ju;
    if (pillars) {
      CheckPillarText(*pillars);
      pillar_text = *pillars;
    } else {
      pillar_text = PillarArg(*hour);
    }
  }

  const std::optional<qimen::QimenChart> chart = qimen::ChartFromMoment(ju_text, pillar_text);
  if (!chart) Fail("no chart for ju '" + ju_text + "' and pillars '" + pillar_text + "'");
  const qimen::ChartSummaries summaries = qimen::MomentSummaries(*chart);
  const std::string decade = almanac::DecadeName(chart->inputs.decade);
  const qimen::PatternLists lists = qimen::FindPatterns(*chart, pillar_text, decade);

  if (args.json()) {
    std::vector<std::string> cells;
    for (int p = 1; p <= qimen::kPalaceCount; ++p) cells.push_back(CellJson(*chart, p));
    JsonObject s;
    s.Str("leadLine", summaries.lead_line)
        .Str("doorLine", summaries.door_line)
        .Str("dunLine", summaries.dun_line)
        .Str("decadeLine", summaries.decade_line);
    std::vector<std::string> day_void;
    for (int p : chart->day_void_palaces) {
      if (p != 0) day_void.push_back(std::to_string(p));
    }
    JsonObject o;
    if (moment) o.Str("gregorianText", moment->gregorian_text).Str("lunarText", moment->lunar_text);
    if (moment && !moment->solar_time_text.empty()) {
      o.Str("solarTime", almanac::StatusValue(moment->solar_time_text));
    }
    if (!conventions.IsDefault()) o.Str("conventions", almanac::ConventionsLine(conventions));
    o.Str("ju", qimen::JuEntryText(chart->inputs.ju_index))
        .Str("pillarText", pillar_text)
        .Str("decade", decade)
        .Int("targetPalace", chart->inputs.target_palace)
        .Str("hourBranch", almanac::BranchText(chart->inputs.hour_branch))
        .Str("leadStar", qimen::StarText(chart->lead_star))
        .Str("leadDoor", qimen::DoorText(chart->lead_door))
        .Int("leadPalace", chart->lead_palace)
        .Int("hoursElapsed", chart->hours_elapsed)
        .Int("doorPalace", chart->door_palace)
        .Int("doorPalaceShown", chart->door_palace_shown())
        .Str("leadSummary", qimen::LeadSummary(*chart))
        .Str("doorSummary", qimen::DoorSummary(*chart))
        .Raw("summaries", s.Build())
        .Raw("palaces", JsonArray(cells))
        .Int("horsePalace", chart->horse_palace)
        .Raw("dayVoidPalaces", JsonArray(day_void))
        .Raw("auspicious", StrArray(lists.auspicious))
        .Raw("inauspicious", StrArray(lists.inauspicious));
    std::printf("%s\n", o.Build().c_str());
    return 0;
  }
  if (moment) {
    Print(moment->gregorian_text);
    Print(moment->lunar_text);
    if (!moment->solar_time_text.empty()) Print(moment->solar_time_text);
  }
  if (!conventions.IsDefault()) Print(almanac::ConventionsLine(conventions));
  Print(qimen::JoinSummaries(summaries));
  Print("");
  for (const std::string& line : qimen::QimenBoxLines(*chart)) Print(line);
  Print("");
  auto joined = [](const std::vector<std::string>& v) {
    std::string out;
    for (size_t i = 0; i < v.size(); ++i) out += (i ? ", " : "") + v[i];
    return out;
  };
  Print("常用吉格: " + joined(lists.auspicious));
  Print("常用凶格: " + joined(lists.inauspicious));
  return 0;
}

// Names separated by commas (ASCII or full-width), each trimmed.
std::vector<std::string> SplitNames(const std::string& text) {
  std::vector<std::string> out;
  std::string current;
  size_t i = 0;
  auto flush = [&] {
    std::string name(gbk::Trim(current));
    if (!name.empty()) out.push_back(name);
    current.clear();
  };
  while (i < text.size()) {
    if (text[i] == ',') {
      flush();
      ++i;
    } else if (text.compare(i, 2, "，") == 0) {
      flush();
      i += 2;
    } else {
      const size_t n = gbk::IsLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
      current += text.substr(i, n);
      i += n;
    }
  }
  flush();
  return out;
}

int RunSearch(const Args& args) {
  const std::string usage = args.Usage();
  const almanac::ChartingConventions conventions = ConventionsArg(args);
  if (!args.positional().empty()) throw UsageError(usage);
  auto patterns = args.Value("--patterns");
  if (!patterns) throw UsageError(usage);
  const std::vector<std::string> names = SplitNames(*patterns);
  if (names.empty()) throw UsageError("no pattern named; " + std::string(usage));
  for (const std::string& name : names) {
    if (!qimen::PatternOfName(name)) Fail("'" + name + "' is no pattern name");
  }
  const qimen::PatternSet wanted = *qimen::WantedPatterns(names);

  DateTimeArg from;
  if (auto f = args.Value("--from")) {
    from = ParseDateTimeArg(*f, std::nullopt);
  } else {
    // The calendar starts at the current moment.
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    from = {{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday}, local.tm_hour, local.tm_min};
  }
  RequireInsideTables(from.date);
  auto table = LoadTermTable();
  if (!table)
    throw UsageError("the solar-term table JieQi2.DAT is missing from the program directory");
  const auto range = qimen::ChartableRange(*table, from.date);
  if (!range) {
    throw UsageError(FormatDate(from.date) + " lies outside the solar-term table (it covers " +
                     std::to_string(table->first_year()) + " to " +
                     std::to_string(table->last_year()) + ")");
  }

  // Progress on stderr once the search has run for a second, then each second.
  // (<chrono> cannot be compiled with this code page as execution charset.)
  auto seconds_now = [] {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
  };
  double next_report = seconds_now() + 1.0;
  bool reported = false;
  qimen::ProgressFn progress = [&](const qimen::SearchProgress& p) {
    const double now = seconds_now();
    if (now >= next_report) {
      std::fprintf(stderr, "searching: reached %04d-%02d-%02d (%ld periods tested)\n",
                   p.reached.year, p.reached.month, p.reached.day, p.moments_tested);
      next_report = now + 1.0;
      reported = true;
    }
    return true;
  };
  const almanac::Moment start{from.date.year, from.date.month, from.date.day,
                              from.hour,      from.hour,       from.minute};
  const qimen::SearchResult r =
      qimen::SearchPatterns(*table, {wanted, start, args.Has("--backward"), conventions}, progress);
  if (reported) std::fprintf(stderr, "searching: done\n");

  const bool found = r.outcome == qimen::SearchOutcome::kFound;
  const almanac::MomentInfo info = almanac::DescribeMoment(&*table, r.moment, conventions);
  const DateTimeArg at{{r.moment.year, r.moment.month, r.moment.day}, r.moment.hour, 0};
  const std::string range_text = FormatDate(range->first) + " to " + FormatDate(range->last);
  if (args.json()) {
    JsonObject o;
    o.Bool("found", found).Int("periodsTested", r.moments_tested);
    if (found) {
      o.Str("moment", FormatMomentIso(at))
          .Str("gregorianText", info.gregorian_text)
          .Str("lunarText", info.lunar_text)
          .Str("ju", info.ju.empty() ? std::string() : info.ju + "局");
      if (!info.solar_time_text.empty())
        o.Str("solarTime", almanac::StatusValue(info.solar_time_text));
      if (!conventions.IsDefault()) o.Str("conventions", almanac::ConventionsLine(conventions));
    } else {
      o.Str("lastTested", FormatMomentIso(at)).Str("range", range_text);
    }
    std::printf("%s\n", o.Build().c_str());
  } else if (found) {
    Print(info.gregorian_text);
    Print(info.lunar_text);
    if (!info.solar_time_text.empty()) Print(info.solar_time_text);
    if (!conventions.IsDefault()) Print(almanac::ConventionsLine(conventions));
    Print("局数: " + (info.ju.empty() ? std::string("-") : info.ju + "局"));
  } else {
    Print("not found in the calendar's range (" + range_text + ")");
  }
  return found ? 0 : 1;
}

const Registrar kQimen({.name = "qimen",
                        .operands = "(--ju JU (--pillars TEXT | --hour PILLAR) | --moment "
                                    "YYYY-MM-DDTHH:MM)",
                        .options = {{"--ju", 1, "JU"},
                                    {"--pillars", 1, "TEXT"},
                                    {"--hour", 1, "PILLAR"},
                                    {"--moment", 1, "YYYY-MM-DDTHH:MM"},
                                    kJuMethodOption,
                                    kDayChangeOption,
                                    kSolarTimeOption,
                                    kJson},
                        .summary = "the nine-palace chart and its patterns",
                        .details = "The nine-palace chart and its patterns, of a ju and pillars "
                                   "or of a moment. With --json: one object."},
                       RunQimen);
const Registrar kSearch({.name = "search",
                         .operands = "--patterns NAME[,NAME...]",
                         .options = {{"--patterns", 1, "NAME[,NAME...]"},
                                     {"--from", 1, "YYYY-MM-DDTHH:MM"},
                                     {"--backward"},
                                     kJuMethodOption,
                                     kDayChangeOption,
                                     kSolarTimeOption,
                                     kJson},
                         .summary = "the next moment showing every pattern (exit 1: not found)",
                         .details = "The next (or, with --backward, the last) moment that shows "
                                    "every named pattern. Exit status 1 when there is none. With "
                                    "--json: one object, its found field false when there is "
                                    "none.",
                         .status_one = "no moment shows every pattern"},
                        RunSearch);

}  // namespace

}  // namespace kelvari::cli
