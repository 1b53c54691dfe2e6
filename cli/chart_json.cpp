#include "cli/chart_json.h"

#include <vector>

#include "almanac/sexagenary.h"
#include "base/encoding.h"
#include "cli/command.h"
#include "sixline/chart_rows.h"

namespace kelvari::cli {
namespace {

using sixline::GuaChart;
using sixline::GuaLine;

std::string StrArray(const std::vector<std::string>& gbk_items) {
  std::vector<std::string> items;
  for (const auto& s : gbk_items) items.push_back(JsonString(s));
  return JsonArray(items);
}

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

std::string LineJson(const GuaLine& l, const sixline::ChartAnnotations* a,
                     const sixline::AnnotationSettings& settings) {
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
  if (a != nullptr) {
    const sixline::LineAnnotation& la = a->line(l.number);
    o.Raw("marks", StrArray(sixline::LineMarkTexts(la.marks)))
        .Str("strength", l.branch != 0 ? sixline::StrengthText(la.strength) : std::string())
        .Str("dayRelation", sixline::DayRelationText(la.day_relation))
        .Raw("changedMarks", StrArray(sixline::ChangedLineTexts(la)))
        .Raw("hiddenMarks", StrArray(sixline::LineMarkTexts(la.hidden_marks)))
        .Raw("shensha", StrArray(sixline::ShenshaTexts(la.shensha)));
    if (settings.void_qualifier) {
      o.Str("voidQualifier", sixline::VoidKindText(la.void_kind))
          .Str("changedVoidQualifier", sixline::VoidKindText(la.changed_void_kind))
          .Str("hiddenVoidQualifier", sixline::VoidKindText(la.hidden_void_kind));
    }
  }
  return o.Build();
}

}  // namespace

std::string AnnotationsJson(const sixline::ChartAnnotations& a) {
  JsonObject stars;
  for (int i = 0; i < sixline::kShenshaCount; ++i) {
    std::vector<std::string> branches;
    for (int b : a.shensha[static_cast<size_t>(i)]) {
      if (b != 0) branches.push_back(almanac::BranchText(b));
    }
    stars.Raw(sixline::ShenshaName(static_cast<sixline::Shensha>(i)), StrArray(branches));
  }
  std::vector<std::string> body_lines;
  for (int k = 1; k <= sixline::kLineCount; ++k) {
    if (a.gua_shen_lines & (1 << (k - 1))) body_lines.push_back(std::to_string(k));
  }
  JsonObject o;
  o.Str("monthBranch", almanac::BranchText(a.day.month_branch))
      .Str("dayPillar", almanac::StemText(a.day.day_stem) + almanac::BranchText(a.day.day_branch))
      .Raw("void", StrArray({almanac::BranchText(a.void_branches[0]),
                             almanac::BranchText(a.void_branches[1])}))
      .Raw("chartMarks", StrArray(sixline::ChartMarkTexts(a.chart_marks)))
      .Raw("changedChartMarks", StrArray(sixline::ChartMarkTexts(a.changed_chart_marks)))
      .Str("change", sixline::ChartChangeText(a.change))
      .Str("innerTrigram", sixline::TrigramEchoText(a.inner))
      .Str("outerTrigram", sixline::TrigramEchoText(a.outer))
      .Str("guaShen", a.gua_shen ? almanac::BranchText(a.gua_shen) : std::string())
      .Raw("guaShenLines", JsonArray(body_lines))
      .Str("hu", sixline::GuaNameOf(a.hu_row))
      .Str("cuo", sixline::GuaNameOf(a.cuo_row))
      .Str("zong", sixline::GuaNameOf(a.zong_row))
      .Raw("shensha", stars.Build());
  return o.Build();
}

std::string ChartJson(const GuaChart& c, bool traditional, const std::string& casting_json,
                      const ChartAnnotationsArg& annotations) {
  const sixline::ChartAnnotations* a =
      annotations.annotations ? &*annotations.annotations : nullptr;
  std::vector<std::string> lines;
  for (int k = sixline::kLineCount; k >= 1; --k) {
    lines.push_back(LineJson(c.line(k), a, annotations.settings));
  }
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
  o.Raw("annotations", a != nullptr ? AnnotationsJson(*a) : "null");
  if (annotations.missing != sixline::MissingDay::kNone) {
    o.Str("annotationsMissing", sixline::MissingDayText(annotations.missing));
  }
  return o.Build();
}

}  // namespace kelvari::cli
