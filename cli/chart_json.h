#ifndef KELVARI_CLI_CHART_JSON_H_
#define KELVARI_CLI_CHART_JSON_H_

#include <optional>
#include <string>

#include "sixline/annotations.h"
#include "sixline/gua_chart.h"

// A six-line chart as the command line writes it in JSON (liuyao, show):
// the derived chart, its rows, and its annotations when the day is known.
// The field names are stable: scripts read them.
namespace kelvari::cli {

struct ChartAnnotationsArg {
  std::optional<sixline::ChartAnnotations> annotations;
  sixline::AnnotationSettings settings;
  // Why there are none, when a text could not give the day (kNone: not asked).
  sixline::MissingDay missing = sixline::MissingDay::kNone;
};

// The chart's "annotations" object: month branch, day pillar, void, the
// chart's marks, trigram echoes, body line, 互/错/综 and the day's stars.
std::string AnnotationsJson(const sixline::ChartAnnotations& a);

// The whole chart object; each line object carries "marks", "strength",
// "dayRelation", "changedMarks", "hiddenMarks" and "shensha" when the
// annotations are there, and "annotations" is null when they are not.
std::string ChartJson(const sixline::GuaChart& c, bool traditional, const std::string& casting_json,
                      const ChartAnnotationsArg& annotations);

}  // namespace kelvari::cli

#endif  // KELVARI_CLI_CHART_JSON_H_
