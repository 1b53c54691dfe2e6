#ifndef KELVARI_BASE_LE_CODEC_H_
#define KELVARI_BASE_LE_CODEC_H_

#include <cstdint>
#include <cstring>

// Little-endian integers inside fixed-size records, byte by byte, never by
// casting a struct over the bytes.
namespace kelvari {

inline void EncodeFixed32(char* dst, uint32_t v) {
  dst[0] = static_cast<char>(v & 0xFF);
  dst[1] = static_cast<char>((v >> 8) & 0xFF);
  dst[2] = static_cast<char>((v >> 16) & 0xFF);
  dst[3] = static_cast<char>((v >> 24) & 0xFF);
}

inline uint32_t DecodeFixed32(const char* src) {
  const auto* p = reinterpret_cast<const unsigned char*>(src);
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace kelvari

#endif  // KELVARI_BASE_LE_CODEC_H_
