// Writes a store for measuring (see bench_store.h for its texts):
//   write_bench_store DIR CASES [--short-texts] [--seed N]
// prints the number of cases and the sizes of the two files.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/io_error.h"
#include "bench/bench_store.h"
#include "store/index_record.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: write_bench_store DIR CASES [--short-texts] [--seed N]\n");
    return 2;
  }
  kelvari::bench::StoreShape shape;
  shape.cases = static_cast<size_t>(std::strtoull(argv[2], nullptr, 10));
  for (int i = 3; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--short-texts") {
      shape.texts = kelvari::bench::TextLengths::kShort;
    } else if (a == "--seed" && i + 1 < argc) {
      shape.seed = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    } else {
      std::fprintf(stderr, "write_bench_store: unknown option '%s'\n", a.c_str());
      return 2;
    }
  }
  try {
    const uint64_t text = kelvari::bench::WriteBenchStore(argv[1], shape);
    std::printf("%zu cases: Vantel.DAT %.1f MB (%.0f bytes a case), Vantel.IDX %.1f MB\n",
                shape.cases, static_cast<double>(text) / 1e6,
                shape.cases ? static_cast<double>(text) / static_cast<double>(shape.cases) : 0.0,
                static_cast<double>(shape.cases * kelvari::store::kRecordSize) / 1e6);
  } catch (const kelvari::IoError& e) {
    std::fprintf(stderr, "write_bench_store: %s\n", e.what());
    return 1;
  }
  return 0;
}
