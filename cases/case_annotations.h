#ifndef KELVARI_CASES_CASE_ANNOTATIONS_H_
#define KELVARI_CASES_CASE_ANNOTATIONS_H_

// The annotations of a stored case, read from what the case keeps: the
// six-line chart derived from its record (as the display derives it) and the
// day and month from its lunar time text. A case whose text lacks them (an
// old or hand-typed one) has none, and the reason says why.
//
//   auto c = cases::CaseAnnotationsOf(record, settings);
//   if (c.annotations) Show(c.chart, *c.annotations); else ShowOnce(MissingDayText(c.missing));

#include <optional>
#include <string>
#include <vector>

#include "sixline/annotations.h"
#include "store/index_record.h"

namespace kelvari::cases {

struct CaseAnnotations {
  sixline::GuaChart chart;
  std::optional<sixline::ChartAnnotations> annotations;
  sixline::MissingDay missing = sixline::MissingDay::kNone;
};
CaseAnnotations CaseAnnotationsOf(const store::DAray& record,
                                  const sixline::AnnotationSettings& settings);

// The block that follows a case's text when annotations are asked for: for a
// six-line case the annotation block (or its heading with the reason); for a
// Qi Men case the palaces of the horse star and of the day's void.
std::vector<std::string> CaseAnnotationBlock(const store::DAray& record,
                                             const sixline::AnnotationSettings& settings);

}  // namespace kelvari::cases

#endif  // KELVARI_CASES_CASE_ANNOTATIONS_H_
