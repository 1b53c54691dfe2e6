// Speed of the annotation derivation: the main window annotates the chart of
// every case it shows, and the search by annotation annotates every six-line
// case of the store.
#include <benchmark/benchmark.h>

#include <vector>

#include "sixline/annotations.h"

namespace kelvari::sixline {
namespace {

MovingFlags FlagsOf(int bits) {
  MovingFlags f{};
  for (int i = 0; i < 6; ++i) f[static_cast<size_t>(i)] = (bits >> (5 - i)) & 1;
  return f;
}

// One chart's annotations, the chart already derived (as the display has it).
void BM_AnnotateChart(benchmark::State& state) {
  std::vector<GuaChart> charts;
  for (int n = 0; n < 256; ++n) {
    const int row = n % 64 + 1;
    charts.push_back(DeriveGuaChart(GuaCodeOf(row), GuaNameOf(row), FlagsOf(n * 7 % 64), 1));
  }
  const AnnotationSettings settings;
  int n = 0;
  for (auto _ : state) {
    const AnnotationDay day{n % 12 + 1, n % 10 + 1,
                            (n % 10) % 2 == 0 ? n % 6 * 2 + 1 : n % 6 * 2 + 2};
    ChartAnnotations a = Annotate(charts[static_cast<size_t>(n % 256)], day, settings);
    benchmark::DoNotOptimize(a);
    ++n;
  }
}
BENCHMARK(BM_AnnotateChart);

// The same with the day read from a stored case's lunar time text first.
void BM_AnnotateFromLunarText(benchmark::State& state) {
  const GuaChart chart = DeriveGuaChart(GuaCodeOf(1), GuaNameOf(1), FlagsOf(9), 1);
  const AnnotationSettings settings;
  for (auto _ : state) {
    const AnnotationDayResult d =
        AnnotationDayOfLunarText(" 乙亥年, 戊子月, 甲子日, 乙丑时(戌亥空)");
    ChartAnnotations a = Annotate(chart, *d.day, settings);
    benchmark::DoNotOptimize(a);
  }
}
BENCHMARK(BM_AnnotateFromLunarText);

// The text the display and the annotation block write, for one chart.
void BM_AnnotationBlock(benchmark::State& state) {
  const GuaChart chart = DeriveGuaChart(GuaCodeOf(1), GuaNameOf(1), FlagsOf(9), 1);
  const AnnotationSettings settings;
  const ChartAnnotations a = Annotate(chart, *MakeAnnotationDay(10, 7, 7), settings);
  for (auto _ : state) {
    std::vector<std::string> lines = AnnotationBlock(chart, a, settings);
    benchmark::DoNotOptimize(lines);
  }
}
BENCHMARK(BM_AnnotationBlock);

}  // namespace
}  // namespace kelvari::sixline

BENCHMARK_MAIN();
