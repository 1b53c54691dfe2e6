// The calendar's rebuild cost: every change of date rereads the term slots
// (a stat of JieQi2.DAT, a reload only when it changed), lays out the month
// and computes the selected cell. The pattern search steps the calendar one
// day at a time, so a day step is what matters.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "almanac/calendar_model.h"
#include "almanac/solar_terms.h"

namespace {

namespace fs = std::filesystem;
using kelvari::almanac::CalendarModel;
using kelvari::almanac::CivilDate;

// A table of 1915..2100 (the moments repeat; only the size matters here).
fs::path TermFile() {
  static const fs::path path = [] {
    fs::path dir = fs::temp_directory_path() / "kelvari_calendar_bench";
    fs::create_directories(dir);
    std::string bytes;
    for (int y = 1915; y <= 2100; ++y) {
      for (int i = 1; i <= 24; ++i) {
        bytes += kelvari::almanac::EncodeTermRecord(
            {kelvari::almanac::TermNameAt(i), y, (i + 1) / 2, i % 2 ? 6 : 21, 10, 30});
      }
    }
    std::ofstream(dir / kelvari::almanac::kTermFileName, std::ios::binary) << bytes;
    return dir / kelvari::almanac::kTermFileName;
  }();
  return path;
}

kelvari::almanac::Clock Fixed() {
  return [] { return kelvari::almanac::LocalTime{CivilDate{2000, 1, 1}, 0, 0}; };
}

void BM_NextDay(benchmark::State& state) {
  CalendarModel m(TermFile(), Fixed());
  for (auto _ : state) {
    if (!m.NextDay()) m.SetCalendarDate({1930, 1, 1});
    benchmark::DoNotOptimize(m.JuShu());
  }
}
BENCHMARK(BM_NextDay);

void BM_NextDayWithoutTermFile(benchmark::State& state) {
  CalendarModel m(fs::temp_directory_path() / "kelvari_no_such_dir" / "JieQi2.DAT", Fixed());
  for (auto _ : state) {
    if (!m.NextDay()) m.SetCalendarDate({1930, 1, 1});
    benchmark::DoNotOptimize(m.JuShu());
  }
}
BENCHMARK(BM_NextDayWithoutTermFile);

// What painting asks for: all 42 day cells of a month.
void BM_MonthOfCellTexts(benchmark::State& state) {
  CalendarModel m(TermFile(), Fixed());
  for (auto _ : state) {
    for (int row = 1; row < 7; ++row) {
      for (int col = 0; col < 7; ++col) benchmark::DoNotOptimize(m.CellText({col, row}));
    }
  }
}
BENCHMARK(BM_MonthOfCellTexts);

// A forced reload of the whole table (after the term dialog wrote it).
void BM_RebuildWithReload(benchmark::State& state) {
  CalendarModel m(TermFile(), Fixed());
  for (auto _ : state) {
    m.InvalidateTerms();
    m.UpdateCalendar();
  }
}
BENCHMARK(BM_RebuildWithReload);

}  // namespace

BENCHMARK_MAIN();
