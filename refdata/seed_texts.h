#ifndef KELVARI_REFDATA_SEED_TEXTS_H_
#define KELVARI_REFDATA_SEED_TEXTS_H_

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "refdata/keyed_text.h"

// The starter reference files that the program ships (and seeds into a new
// program directory) are built from readable UTF-8 sources under data/texts,
// so that they can be edited as text; tools/refdata_seed writes the results
// to data/seed, and a test checks that the committed files are what the
// sources make.
//
// Keyed sources (GanZhi.txt, QinShen.txt, GEDIM.txt): an entry is a line
// "== key" ("== upper + lower" for the pairing file) and the text lines below
// it; blank lines are not stored, as when a text is saved in the program.
// Text sources (GUACI.txt, GUA.txt) are the file's lines as they stand. In
// both, lines starting with "#" are comments and left out.
namespace kelvari::refdata {

struct SeedFile {
  std::string name;   // file name in the program directory, e.g. "GanZhi.DAT"
  std::string bytes;  // its contents (code page 936)
};

struct SeedBuild {
  std::vector<SeedFile> files;
  std::string error;  // empty on success; else the first problem, with its place
  bool ok() const { return error.empty(); }
};

// A keyed record file from its source. Refused (with an error naming the
// line) are: a text before the first key; a key or a text that does not fit
// its field (texts are never cut here); a key that an earlier key shadows
// (equal to it or starting with it, so that no lookup could reach it); text
// that code page 936 cannot hold.
SeedBuild BuildKeyedSeed(std::string_view name, std::string_view utf8_source,
                         const RecordLayout& layout);

// A plain text file from its source: every non-comment line, CR LF ended.
SeedBuild BuildTextSeed(std::string_view name, std::string_view utf8_source);

// Every starter file, from the sources in `texts_dir`.
SeedBuild BuildSeedFiles(const std::filesystem::path& texts_dir);

}  // namespace kelvari::refdata

#endif  // KELVARI_REFDATA_SEED_TEXTS_H_
