#ifndef KELVARI_REFDATA_GBK_FIND_H_
#define KELVARI_REFDATA_GBK_FIND_H_

#include <cstddef>
#include <string_view>

// Searching code page 936 text for a marker. A byte search alone could find
// a marker that starts on the trail byte of a double-byte character (the
// trail byte of one character followed by the lead byte of the next may look
// like a third character), so matches count only where a character begins.
namespace kelvari::refdata {

// Offset of the first occurrence of `needle` in `text` that starts on a
// character boundary, or npos. An empty needle is found at 0.
size_t FindOnBoundary(std::string_view text, std::string_view needle);

inline bool ContainsOnBoundary(std::string_view text, std::string_view needle) {
  return FindOnBoundary(text, needle) != std::string_view::npos;
}

}  // namespace kelvari::refdata

#endif  // KELVARI_REFDATA_GBK_FIND_H_
