#ifndef KELVARI_CLI_EXPORT_ALL_H_
#define KELVARI_CLI_EXPORT_ALL_H_

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

// export --all: every case to a case file of its own in one directory.
namespace kelvari::cli {

// "000042-问搬家.tsd": the position, zero-padded to `digits`, and the subject
// (UTF-8) with every character that a file name cannot or should not hold
// (separators, controls, characters other systems refuse) as "_", leading
// dots and blanks left out, cut to whole characters of at most 80 bytes.
// The position makes the names of one export unique.
std::string CaseFileName(size_t position, size_t digits, std::string_view subject_utf8);

// Writes every case into `dir` (created when missing), never over a file
// that is there (a free name with "-2", "-3" ... is taken). Returns the
// number of files written.
size_t ExportAllCases(const std::filesystem::path& dir, size_t width);

}  // namespace kelvari::cli

#endif  // KELVARI_CLI_EXPORT_ALL_H_
