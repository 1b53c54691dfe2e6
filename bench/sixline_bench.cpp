// Speed of the six-line derivation: the editor and the main window derive a
// chart after every casting, toggle and selection; the case text renders its rows.
#include <benchmark/benchmark.h>

#include "sixline/chart_rows.h"
#include "sixline/chart_state.h"

namespace kelvari::sixline {
namespace {

MovingFlags FlagsOf(int bits) {
  MovingFlags f{};
  for (int i = 0; i < 6; ++i) f[static_cast<size_t>(i)] = (bits >> (5 - i)) & 1;
  return f;
}

void BM_DeriveGuaChart(benchmark::State& state) {
  int n = 0;
  for (auto _ : state) {
    const int row = n % 64 + 1;
    GuaChart c = DeriveGuaChart(GuaCodeOf(row), GuaNameOf(row), FlagsOf(n / 64 % 64), 1);
    benchmark::DoNotOptimize(c);
    ++n;
  }
}
BENCHMARK(BM_DeriveGuaChart);

void BM_ToggleAndDerive(benchmark::State& state) {
  GuaChartState s;
  s.SetDayStem("甲");
  int n = 0;
  for (auto _ : state) {
    s.ToggleLine(n % 6 + 1);
    GuaChart c = s.Derive();
    benchmark::DoNotOptimize(c);
    ++n;
  }
}
BENCHMARK(BM_ToggleAndDerive);

void BM_ChartRows(benchmark::State& state) {
  const GuaChart c = DeriveGuaChart("11111114", "乾为天", FlagsOf(9), 1);
  const bool traditional = state.range(0) != 0;
  for (auto _ : state) {
    auto rows = ChartRows(c, traditional);
    benchmark::DoNotOptimize(rows);
  }
}
BENCHMARK(BM_ChartRows)->Arg(0)->Arg(1);

}  // namespace
}  // namespace kelvari::sixline

BENCHMARK_MAIN();
