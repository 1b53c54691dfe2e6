#ifndef KELVARI_BASE_SHIPPED_FILES_H_
#define KELVARI_BASE_SHIPPED_FILES_H_

#include <filesystem>
#include <string>
#include <vector>

namespace kelvari {

// A file that the program ships in its data folder and copies into the
// program directory when the user has none of that name. `name` is relative
// to both folders, '/' separated.
struct ShippedFile {
  std::string name;
  std::string bytes;
};

// The data folder that holds the shipped files for a program whose
// executable lies in `exe_dir`: the installed one beside the executable
// (<prefix>/share/kelvari for <prefix>/bin, and in a build tree its
// share/kelvari, a link to the source tree's files), else the configured
// prefix's. No path of the source tree is compiled in: an installed program
// never reads a checkout's files. Empty when none exists.
std::filesystem::path ShippedDataDirFor(const std::filesystem::path& exe_dir);
// The same for the running program.
std::filesystem::path ShippedDataDir();

// Every shipped file, sorted by name; none when there is no data folder.
// Throws IoError when a file in it cannot be read.
std::vector<ShippedFile> ShippedFiles();
// Their names only, sorted, without reading them.
std::vector<std::string> ShippedFileNames();

}  // namespace kelvari

#endif  // KELVARI_BASE_SHIPPED_FILES_H_
