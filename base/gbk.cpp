#include "base/gbk.h"

namespace kelvari::gbk {

size_t FitPrefix(std::string_view text, size_t max_bytes) {
  if (text.size() <= max_bytes) {
    // Still must not end inside a character when the text itself is malformed
    // (a lone lead byte at the end is kept: it is the text's own last byte).
    return text.size();
  }
  size_t i = 0;
  while (i < text.size()) {
    size_t len = (IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) ? 2 : 1;
    if (i + len > max_bytes) break;
    i += len;
  }
  return i;
}

std::string CutToWidth(std::string_view text, size_t max_bytes) {
  return std::string(text.substr(0, FitPrefix(text, max_bytes)));
}

std::string_view UpToZero(std::string_view field) {
  size_t z = field.find('\0');
  return z == std::string_view::npos ? field : field.substr(0, z);
}

std::string_view Trim(std::string_view text) {
  size_t b = 0;
  size_t e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= 0x20) ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= 0x20) --e;
  return text.substr(b, e - b);
}

}  // namespace kelvari::gbk
