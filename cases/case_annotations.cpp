#include "cases/case_annotations.h"

#include "cases/case_text.h"
#include "qimen/plate.h"

namespace kelvari::cases {

CaseAnnotations CaseAnnotationsOf(const store::DAray& record,
                                  const sixline::AnnotationSettings& settings) {
  CaseAnnotations c;
  c.chart = CaseGuaChart(record);
  const sixline::AnnotationDayResult day =
      sixline::AnnotationDayOfLunarText(record.Decode().lunar_time);
  c.missing = day.missing;
  if (day.day) c.annotations = sixline::Annotate(c.chart, *day.day, settings);
  return c;
}

std::vector<std::string> CaseAnnotationBlock(const store::DAray& record,
                                             const sixline::AnnotationSettings& settings) {
  if (record.kind() == store::kKindSixLine) {
    const CaseAnnotations c = CaseAnnotationsOf(record, settings);
    return c.annotations ? sixline::AnnotationBlock(c.chart, *c.annotations, settings)
                         : sixline::MissingAnnotationBlock(c.missing);
  }
  const auto chart = CaseQimenChart(record);
  if (!chart) return {"", "【标注】没有局数或时辰，不作标注"};
  std::string line = "【标注】马星" + qimen::PalaceName(chart->horse_palace);
  std::string day_void;
  for (int p : chart->day_void_palaces) {
    if (p != 0) day_void += (day_void.empty() ? "" : "、") + qimen::PalaceName(p);
  }
  line += day_void.empty() ? "  阴历时间中没有日辰，不标日空" : "  日空" + day_void;
  return {"", line};
}

}  // namespace kelvari::cases
