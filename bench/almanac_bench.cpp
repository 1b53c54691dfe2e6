// The calendar's two hot paths: converting days between the Gregorian and the
// lunar calendar, and describing moments (pillars, term, ju) over the
// solar-term table. Each benchmark takes the number of days it covers, so the
// figures show how the cost grows with the span.
#include <benchmark/benchmark.h>

#include <string_view>
#include <vector>

#include "almanac/gregorian.h"
#include "almanac/lunar_calendar.h"
#include "almanac/moment.h"
#include "almanac/solar_terms.h"
#include "base/shipped_files.h"

namespace {

using namespace kelvari::almanac;

long FirstDay() {
  const CivilDate d = FirstLunarDate();
  return DaysFromCivil(d.year, d.month, d.day);
}

long TableDays() {
  const CivilDate d = LastLunarDate();
  return DaysFromCivil(d.year, d.month, d.day) - FirstDay() + 1;
}

TermTable ShippedTerms() {
  for (const auto& f : kelvari::ShippedFiles()) {
    if (f.name == kTermFileName) return TermTable(f.bytes);
  }
  return TermTable();
}

void BM_SolarToLunar(benchmark::State& state) {
  const long first = FirstDay();
  const long n = state.range(0);
  for (auto _ : state) {
    for (long z = first; z < first + n; ++z) {
      const CivilDate d = CivilFromDays(z);
      benchmark::DoNotOptimize(SolarToLunar(d.year, d.month, d.day));
    }
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_LunarToSolar(benchmark::State& state) {
  const long first = FirstDay();
  const long n = state.range(0);
  std::vector<LunarDate> dates;
  for (long z = first; z < first + n; ++z) {
    const CivilDate d = CivilFromDays(z);
    if (auto l = SolarToLunar(d.year, d.month, d.day)) dates.push_back(*l);
  }
  for (auto _ : state) {
    for (const LunarDate& l : dates) benchmark::DoNotOptimize(LunarToSolar(l.year, l.month, l.day));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(dates.size()));
}

// Every two-hour period of n days from 1 January 2024.
void BM_DescribeEveryPeriod(benchmark::State& state) {
  const TermTable terms = ShippedTerms();
  const long first = DaysFromCivil(2024, 1, 1);
  const long n = state.range(0);
  for (auto _ : state) {
    for (long z = first; z < first + n; ++z) {
      const CivilDate d = CivilFromDays(z);
      for (int h = 0; h < 24; h += 2) {
        benchmark::DoNotOptimize(DescribeMoment(&terms, MomentAt(d.year, d.month, d.day, h, 0)));
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * n * 12);
}

BENCHMARK(BM_SolarToLunar)->Arg(365)->Arg(4 * 365)->Arg(16 * 365)->Arg(TableDays());
BENCHMARK(BM_LunarToSolar)->Arg(365)->Arg(4 * 365)->Arg(16 * 365)->Arg(TableDays());
BENCHMARK(BM_DescribeEveryPeriod)->Arg(30)->Arg(91)->Arg(365);

}  // namespace

BENCHMARK_MAIN();
