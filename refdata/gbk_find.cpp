#include "refdata/gbk_find.h"

#include "base/gbk.h"

namespace kelvari::refdata {

size_t FindOnBoundary(std::string_view text, std::string_view needle) {
  size_t i = 0;
  while (i + needle.size() <= text.size()) {
    if (text.compare(i, needle.size(), needle) == 0) return i;
    i += (gbk::IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) ? 2 : 1;
  }
  return std::string_view::npos;
}

}  // namespace kelvari::refdata
