#ifndef KELVARI_USERDATA_CATEGORIES_H_
#define KELVARI_USERDATA_CATEGORIES_H_

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/env.h"

// Case categories: ten built-in ones, always present and first, then the
// user's own, stored in LeiBie.DAT as 25-byte records without a header:
//
//   offset 0  u8        position in the category list when saved (0-based,
//                       built-in ones counted); written, never read
//   offset 1  24 bytes  name, zero-filled, cut to 24 bytes
namespace kelvari::userdata {

inline constexpr const char* kCategoryFileName = "LeiBie.DAT";
inline constexpr size_t kCategoryRecordSize = 25;
inline constexpr size_t kCategoryNameWidth = 24;
inline constexpr int kBuiltInCategoryCount = 10;

std::vector<std::string> BuiltInCategories();
bool IsBuiltInCategory(std::string_view name);

// The stored categories in file order, each name up to its first zero byte.
// Empty when the file is missing; a torn last record is left out. IoError
// when the file cannot be read.
std::vector<std::string> ReadUserCategories(const std::filesystem::path& program_dir,
                                            Env& env = PosixEnv());

// The built-in ten followed by the stored ones: what every category list shows.
std::vector<std::string> AllCategories(const std::filesystem::path& program_dir,
                                       Env& env = PosixEnv());

// Whether the options dialog's "增加" appends `name` to `list`: a non-empty
// name that the list does not hold yet.
bool CanAddCategory(const std::vector<std::string>& list, std::string_view name);

// Rewrites LeiBie.DAT from a whole category list (as the options dialog holds
// it): every name that is not built-in, in list order, with its position in
// the list. With only built-in names the file is rewritten empty. Through a
// temporary file; IoError on failure (the old file stays).
void WriteCategories(const std::filesystem::path& program_dir, const std::vector<std::string>& list,
                     Env& env = PosixEnv());

}  // namespace kelvari::userdata

#endif  // KELVARI_USERDATA_CATEGORIES_H_
