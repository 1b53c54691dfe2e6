// refdata_seed [--check] TEXTS_DIR SEED_DIR
//
// Builds the starter reference files from their readable UTF-8 sources and
// writes them into SEED_DIR (data/seed, from where they are built into the
// programs). With --check nothing is written: the exit status says whether
// the files in SEED_DIR are exactly what the sources make.
//
//   build/tools/refdata_seed/refdata_seed data/texts data/seed
#include <cstdio>
#include <string>

#include "base/file_util.h"
#include "base/io_error.h"
#include "refdata/seed_texts.h"

int main(int argc, char** argv) {
  bool check = argc == 4 && std::string(argv[1]) == "--check";
  if (argc != 3 && !check) {
    std::fprintf(stderr, "usage: refdata_seed [--check] TEXTS_DIR SEED_DIR\n");
    return 2;
  }
  const std::filesystem::path texts = argv[check ? 2 : 1];
  const std::filesystem::path seed = argv[check ? 3 : 2];
  kelvari::refdata::SeedBuild build = kelvari::refdata::BuildSeedFiles(texts);
  if (!build.ok()) {
    std::fprintf(stderr, "refdata_seed: %s\n", build.error.c_str());
    return 1;
  }
  int status = 0;
  try {
    for (const auto& f : build.files) {
      const std::filesystem::path target = seed / f.name;
      if (check) {
        if (kelvari::ReadFileIfExists(target) != f.bytes) {
          std::fprintf(stderr, "refdata_seed: %s differs from its source\n", target.c_str());
          status = 1;
        }
        continue;
      }
      kelvari::ReplaceFileAtomically(target, f.bytes);
      std::printf("%s: %zu bytes\n", target.c_str(), f.bytes.size());
    }
  } catch (const kelvari::IoError& e) {
    std::fprintf(stderr, "refdata_seed: %s\n", e.what());
    return 1;
  }
  return status;
}
