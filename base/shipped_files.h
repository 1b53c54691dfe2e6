#ifndef KELVARI_BASE_SHIPPED_FILES_H_
#define KELVARI_BASE_SHIPPED_FILES_H_

#include <string_view>
#include <vector>

namespace kelvari {

// A file that the program carries inside its binary and copies into the
// program directory when the user has none of that name. `name` is relative
// to the program directory, '/' separated.
struct ShippedFile {
  std::string_view name;
  std::string_view bytes;
};

// Every shipped file, sorted by name.
std::vector<ShippedFile> ShippedFiles();

}  // namespace kelvari

#endif  // KELVARI_BASE_SHIPPED_FILES_H_
