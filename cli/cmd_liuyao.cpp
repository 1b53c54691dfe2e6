// liuyao: a six-line chart from a hexagram and its moving lines, or cast from
// a moment or two numbers, printed as the case text's rows or as JSON.
#include <cstdio>

#include "almanac/moment.h"
#include "almanac/sexagenary.h"
#include "base/encoding.h"
#include "cli/annotation_arg.h"
#include "cli/chart_json.h"
#include "cli/command.h"
#include "cli/conventions_arg.h"
#include "cli/moment_arg.h"
#include "sixline/casting.h"
#include "sixline/chart_rows.h"
#include "sixline/chart_state.h"

namespace kelvari::cli {
namespace {

using sixline::GuaChart;
using sixline::GuaLine;

int RequireRow(const Args& args) {
  if (auto code = args.Value("--code")) {
    auto row = sixline::FindGuaByFullCode(*code);
    if (!row) {
      throw UsageError("'" + encoding::GbkToUtf8(*code) +
                       "' is no hexagram code (eight digits of a table row, e.g. 11111114)");
    }
    return *row;
  }
  const std::string name = *args.Value("--name");
  auto row = sixline::FindGuaByName(name);
  if (!row)
    throw UsageError("'" + encoding::GbkToUtf8(name) + "' is no hexagram name of the table");
  return *row;
}

long RequireCastingNumber(const std::string& text) {
  auto n = sixline::ParseCastingNumber(text);
  if (!n || *n > sixline::kDoubleNumberLimit) {
    throw UsageError("'" + encoding::GbkToUtf8(text) +
                     "' is out of range: give a whole number from 0 to " +
                     std::to_string(sixline::kDoubleNumberLimit));
  }
  return *n;
}

int RunLiuyao(const Args& args) {
  if (!args.positional().empty()) {
    throw UsageError("unexpected argument '" + encoding::GbkToUtf8(args.positional().front()) +
                     "'; " + args.Usage());
  }
  const int forms =
      args.Has("--code") + args.Has("--name") + args.Has("--time") + args.Has("--numbers");
  if (forms != 1) {
    throw UsageError("give exactly one of --code, --name, --time and --numbers; " + args.Usage());
  }
  const bool cast = args.Has("--time") || args.Has("--numbers");
  if (cast && args.Has("--moving"))
    throw UsageError("--moving goes with --code or --name; a casting sets the moving lines");
  if (args.Has("--time") && args.Has("--day-stem")) {
    throw UsageError(
        "--time takes the day stem from the moment; --day-stem goes with the other forms");
  }

  const almanac::ChartingConventions conventions = ConventionsArg(args);
  if (!conventions.IsDefault() && !args.Has("--time")) {
    throw UsageError("--ju-method, --day-change and --solar-time go with --time");
  }

  // The day the chart is read on: from the moment, or given with the other forms.
  const sixline::AnnotationSettings settings = AnnotationSettingsArg(args);
  std::optional<sixline::AnnotationDay> day;
  if (args.Has("--day-pillar") || args.Has("--month-branch")) {
    if (args.Has("--time")) {
      throw UsageError(
          "--time takes the day and the month from the moment; --day-pillar and "
          "--month-branch go with the other forms");
    }
    const auto pillar = args.Value("--day-pillar");
    const auto month = args.Value("--month-branch");
    if (!pillar || !month) throw UsageError("give --day-pillar and --month-branch together");
    const auto index = almanac::PillarIndex(*pillar);
    if (!index) {
      throw UsageError("'" + encoding::GbkToUtf8(*pillar) +
                       encoding::GbkToUtf8("' is no day pillar (甲子 to 癸亥)"));
    }
    const auto branch = almanac::BranchNumber(*month);
    if (!branch) {
      throw UsageError("'" + encoding::GbkToUtf8(*month) +
                       encoding::GbkToUtf8("' is no month branch (子 to 亥)"));
    }
    day = sixline::MakeAnnotationDay(*branch, *index % 10 + 1, *index % 12 + 1);
    const std::string stem = almanac::StemText(*index % 10 + 1);
    if (auto given = args.Value("--day-stem"); given && *given != stem) {
      throw UsageError("--day-stem " + encoding::GbkToUtf8(*given) +
                       " is not the stem of --day-pillar " + encoding::GbkToUtf8(*pillar));
    }
  }
  if (!day && AnyAnnotationOption(args) && !args.Has("--time")) {
    throw UsageError(
        "the annotation options need the day: give --time, or --day-pillar and "
        "--month-branch");
  }

  sixline::GuaChartState state;
  if (day) state.SetDayStem(almanac::StemText(day->day_stem));
  if (auto stem = args.Value("--day-stem")) {
    if (!almanac::StemNumber(*stem)) {
      throw UsageError("'" + encoding::GbkToUtf8(*stem) +
                       encoding::GbkToUtf8("' is no heavenly stem (甲 to 癸)"));
    }
    state.SetDayStem(*stem);
  }

  std::string casting_json;
  if (args.Has("--code") || args.Has("--name")) {
    state.InstallRow(RequireRow(args));
    if (auto flags_text = args.Value("--moving")) {
      auto flags = sixline::ParseMovingFlags(*flags_text);
      if (!flags) {
        throw UsageError("'" + encoding::GbkToUtf8(*flags_text) +
                         "' are no moving flags (six 0/1 digits, line 6 first, e.g. 001001)");
      }
      for (int line = 1; line <= sixline::kLineCount; ++line) {
        if ((*flags)[static_cast<size_t>(sixline::CodeIndexOfLine(line))]) state.ToggleLine(line);
      }
    }
  } else if (args.Has("--numbers")) {
    const auto values = args.Values("--numbers");
    const long a = RequireCastingNumber(values[0]);
    const long b = RequireCastingNumber(values[1]);
    const auto numbers = *sixline::DoubleNumbers(a, b);
    sixline::NumGua(state, numbers);
    JsonObject o;
    o.Str("method", "numbers")
        .Int("first", a)
        .Int("second", b)
        .Int("upper", numbers.upper)
        .Int("lower", numbers.lower)
        .Int("remainder", numbers.moving);
    casting_json = o.Build();
  } else {
    DateTimeArg m = ParseDateTimeArg(*args.Value("--time"), std::nullopt);
    RequireInsideTables(m.date);
    auto table = LoadTermTable();
    const almanac::MomentInfo info = almanac::DescribeMoment(
        table ? &*table : nullptr,
        almanac::MomentAt(m.date.year, m.date.month, m.date.day, m.hour, m.minute), conventions);
    if (!info.lunar) RequireInsideTables(info.pillar_day);
    const std::string lunar_text = almanac::StatusValue(info.lunar_text);
    state.SetDayStem(info.day_pillar);
    day = sixline::AnnotationDayOfPillars(info.month_pillar, info.day_pillar).day;
    const auto numbers = sixline::TimeGuaNumbers(lunar_text, info.lunar->month, info.lunar->day, 0);
    if (!sixline::NumGua(state, numbers)) {
      throw UsageError("the time casting of " + FormatMomentIso(m) + " selects no trigram");
    }
    JsonObject o;
    o.Str("method", "time")
        .Str("moment", FormatMomentIso(m))
        .Str("lunarText", lunar_text)
        .Int("lunarMonth", info.lunar->month)
        .Int("lunarDay", info.lunar->day)
        .Int("upper", numbers.upper)
        .Int("lower", numbers.lower)
        .Int("remainder", numbers.moving);
    casting_json = o.Build();
  }

  const GuaChart chart = state.Derive();
  const bool traditional = args.Has("--traditional");
  if (args.json()) {
    ChartAnnotationsArg annotations;
    annotations.settings = settings;
    if (day) annotations.annotations = sixline::Annotate(chart, *day, settings);
    std::printf("%s\n", ChartJson(chart, traditional, casting_json, annotations).c_str());
    return 0;
  }
  if (traditional) {
    Print(sixline::TraditionalTitle(chart));
  } else {
    Print(chart.changed ? chart.heading + "  " + chart.changed_heading : chart.heading);
  }
  Print(chart.palace_label);
  for (const auto& row : sixline::ChartRows(chart, traditional)) Print(row);
  return 0;
}

const Registrar kLiuyao(
    {.name = "liuyao",
     .operands = "(--code CODE | --name NAME | --time YYYY-MM-DDTHH:MM | "
                 "--numbers A B)",
     .options = {{"--code", 1, "CODE"},
                 {"--name", 1, "NAME"},
                 {"--time", 1, "YYYY-MM-DDTHH:MM"},
                 {"--numbers", 2, "A B"},
                 {"--moving", 1, "FLAGS"},
                 {"--day-stem", 1, "STEM"},
                 {"--day-pillar", 1, "PILLAR"},
                 {"--month-branch", 1, "BRANCH"},
                 {"--traditional"},
                 kJuMethodOption,
                 kDayChangeOption,
                 kSolarTimeOption,
                 kTombSchoolOption,
                 kGuirenOption,
                 kYangrenOption,
                 kFanyinOption,
                 kVoidQualifierOption,
                 kJson},
     .summary = "a six-line chart",
     .details = "A six-line chart, chosen by code, by name, by time or by two "
                "numbers. With --json: one object, which carries the chart's annotations "
                "(void, month break, strength, the day's relation, what each moving "
                "line turns into, the day's stars ...) when the day is known: from "
                "--time, or from --day-pillar with --month-branch."},
    RunLiuyao);

}  // namespace

}  // namespace kelvari::cli
