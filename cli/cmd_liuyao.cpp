// liuyao: a six-line chart from a hexagram and its moving lines, or cast from
// a moment or two numbers, printed as the case text's rows or as JSON.
#include <cstdio>

#include "almanac/moment.h"
#include "almanac/sexagenary.h"
#include "base/encoding.h"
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

std::string StateName(sixline::LineState s) {
  switch (s) {
    case sixline::LineState::kYoungYang:
      return "youngYang";
    case sixline::LineState::kYoungYin:
      return "youngYin";
    case sixline::LineState::kOldYang:
      return "oldYang";
    case sixline::LineState::kOldYin:
      return "oldYin";
  }
  return "";
}

std::string CharText(char c) { return c == 0 ? std::string() : std::string(1, c); }

std::string LineJson(const GuaLine& l) {
  JsonObject o;
  o.Int("line", l.number)
      .Str("digit", CharText(l.digit))
      .Bool("moving", l.moving)
      .Str("state", StateName(l.state))
      .Str("symbol", l.symbol)
      .Str("picture", l.picture)
      .Int("branchNumber", l.branch)
      .Str("branch", l.branch_text)
      .Str("phase", l.phase)
      .Str("relative", l.relative_text)
      .Str("lineText", l.line_text)
      .Str("mark", l.mark)
      .Int("spiritIndex", l.spirit)
      .Str("spirit", l.spirit_text)
      .Str("hidden", l.hidden)
      .Str("hiddenBranch", l.hidden_branch ? almanac::BranchText(l.hidden_branch) : std::string())
      .Str("hiddenRelative",
           l.hidden_relative ? sixline::RelativeText(*l.hidden_relative) : std::string())
      .Str("changedDigit", CharText(l.changed_digit))
      .Str("changedSymbol", l.changed_symbol)
      .Int("changedBranchNumber", l.changed_branch)
      .Str("changedBranch", l.changed_branch_text)
      .Str("changedPhase", l.changed_phase)
      .Str("changedRelative", l.changed_relative_text)
      .Str("changedLineText", l.changed_line_text)
      .Str("changedMark", l.changed_mark)
      .Str("movedBranch", l.moved_branch)
      .Str("movedRelative", l.moved_relative);
  return o.Build();
}

std::string ChartJson(const GuaChart& c, bool traditional, const std::string& casting_json) {
  std::vector<std::string> lines;
  for (int k = sixline::kLineCount; k >= 1; --k) lines.push_back(LineJson(c.line(k)));
  std::vector<std::string> rows;
  for (const auto& r : sixline::ChartRows(c, traditional)) rows.push_back(JsonString(r));
  std::string changed = "null";
  if (c.changed) {
    JsonObject o;
    o.Str("yaoCode", c.changed->yao_code)
        .Str("guaCode", c.changed->gua_code)
        .Str("name", c.changed->name)
        .Int("row", c.changed->row.value_or(0))
        .Int("worldLine", c.changed->world_line)
        .Int("responseLine", c.changed->response_line);
    changed = o.Build();
  }
  JsonObject o;
  o.Str("name", c.name)
      .Str("guaCode", c.gua_code)
      .Str("yaoCode", c.yao_code)
      .Int("row", c.row.value_or(0))
      .Str("palaceLabel", c.palace_label)
      .Str("palacePhase", c.palace_phase)
      .Int("worldLine", c.world_line)
      .Int("responseLine", c.response_line)
      .Int("spiritStart", c.spirit_start)
      .Str("moving", sixline::MovingFlagsText(c.moving))
      .Str("heading", c.heading)
      .Str("changedHeading", c.changed_heading)
      .Str("traditionalTitle", sixline::TraditionalTitle(c))
      .Raw("changed", changed)
      .Raw("lines", JsonArray(lines))
      .Str("layout", traditional ? "traditional" : "modern")
      .Raw("rows", JsonArray(rows));
  if (!casting_json.empty()) o.Raw("casting", casting_json);
  return o.Build();
}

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

  sixline::GuaChartState state;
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
    std::printf("%s\n", ChartJson(chart, traditional, casting_json).c_str());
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

const Registrar kLiuyao({.name = "liuyao",
                         .operands = "(--code CODE | --name NAME | --time YYYY-MM-DDTHH:MM | "
                                     "--numbers A B)",
                         .options = {{"--code", 1, "CODE"},
                                     {"--name", 1, "NAME"},
                                     {"--time", 1, "YYYY-MM-DDTHH:MM"},
                                     {"--numbers", 2, "A B"},
                                     {"--moving", 1, "FLAGS"},
                                     {"--day-stem", 1, "STEM"},
                                     {"--traditional"},
                                     kJuMethodOption,
                                     kDayChangeOption,
                                     kSolarTimeOption,
                                     kJson},
                         .summary = "a six-line chart",
                         .details = "A six-line chart, chosen by code, by name, by time or by two "
                                    "numbers. With --json: one object."},
                        RunLiuyao);

}  // namespace

}  // namespace kelvari::cli
