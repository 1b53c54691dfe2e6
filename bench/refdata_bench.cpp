// Reference-text lookups as the hover hints make them (a file opened and read
// from the first record on every pointer movement), over the shipped starter
// files, and the cost of the startup password digest.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "base/program_dir.h"
#include "refdata/hexagram_text.h"
#include "refdata/hints.h"
#include "refdata/keyed_text.h"
#include "refdata/palace_notes.h"
#include "userdata/password.h"

namespace {
using namespace kelvari::refdata;
using namespace kelvari::userdata;

// A program directory seeded with what the programs ship.
std::filesystem::path SeededDir() {
  char tmpl[] = "/tmp/kelvari-bench-XXXXXX";
  std::filesystem::path dir = mkdtemp(tmpl);
  kelvari::SeedProgramDir(dir);
  return dir;
}
const std::filesystem::path kSeed = SeededDir();

// The last record of GanZhi.DAT: the longest read a hint makes there.
void BM_KeyedLookupLastRecord(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(FindKeyedText(kSeed, KeyedFile::kGanZhi, "九天"));
}
BENCHMARK(BM_KeyedLookupLastRecord);

void BM_PatternLookupLastRecord(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(PatternTextBlock(kSeed, "五不遇时", false));
  }
}
BENCHMARK(BM_PatternLookupLastRecord);

void BM_CombinedHint(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(RelativeBranchHint(kSeed, "妻财亥水"));
}
BENCHMARK(BM_CombinedHint);

void BM_HexagramTextLastEntry(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(FindHexagramText(kSeed, "火水未济"));
}
BENCHMARK(BM_HexagramTextLastEntry);

void BM_PalaceTopicLast(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(FindPalaceTopic(kSeed, "兑", "病象"));
}
BENCHMARK(BM_PalaceTopicLast);

void BM_PasswordDigest(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(DigestPassword("secret8"));
}
BENCHMARK(BM_PasswordDigest)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PasswordCheck(benchmark::State& state) {
  const std::string stored = *DigestPassword("secret8");
  for (auto _ : state) benchmark::DoNotOptimize(PasswordMatches(stored, "secret8"));
}
BENCHMARK(BM_PasswordCheck)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(kSeed);
  return 0;
}
