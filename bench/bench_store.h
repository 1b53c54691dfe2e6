#ifndef KELVARI_BENCH_BENCH_STORE_H_
#define KELVARI_BENCH_BENCH_STORE_H_

// Stores for measuring, written straight into their two files as the store
// would leave them after that many appends.
//
// Realistic texts (the default) are what a practitioner's notebook holds:
// lines of divination terms and plain words in code page 936, separated by
// CR LF. Their lengths follow a log-normal distribution with a median of
// 640 bytes and a spread (sigma) of 0.78, cut to 24..16,000 bytes: many
// short notes, a long tail of long interpretations, about 870 bytes on
// average (1M cases: about 870 MB of text beside the 468 MB index). Short
// texts are the 30-byte lines of earlier measuring stores, kept to compare.
//
// Words that the search measurements look for stand in known shares of the
// cases: 买房 in about 1 in 100, 迁坟 in 1 in 1,000, "Beijing" (in any of
// three letter cases) in 1 in 200, the phrase 世爻持官鬼 in about 1 in 30;
// 官鬼 is in nearly every case; 潜水艇 is in none. Askers are 500 names.
#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace kelvari::bench {

enum class TextLengths { kRealistic, kShort };

struct StoreShape {
  size_t cases = 0;
  TextLengths texts = TextLengths::kRealistic;
  uint32_t seed = 17;
};

// Writes Vantel.IDX and Vantel.DAT into `dir` (created when missing; files
// there are replaced). Returns the size of the content file.
uint64_t WriteBenchStore(const std::filesystem::path& dir, const StoreShape& shape);

}  // namespace kelvari::bench

#endif  // KELVARI_BENCH_BENCH_STORE_H_
