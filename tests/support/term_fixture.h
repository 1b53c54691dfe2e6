#ifndef KELVARI_TESTS_SUPPORT_TERM_FIXTURE_H_
#define KELVARI_TESTS_SUPPORT_TERM_FIXTURE_H_

#include <string>

#include "almanac/solar_terms.h"

namespace kelvari::testing {

// The 24 terms of 2000 (China Standard Time) as a year block.
almanac::YearTerms Terms2000();
// File bytes holding the given years' blocks, each a copy of 2000's moments
// with the year changed (good enough where only the layout matters).
std::string TermFileBytes(int first_year, int last_year);

}  // namespace kelvari::testing

#endif  // KELVARI_TESTS_SUPPORT_TERM_FIXTURE_H_
