#ifndef KELVARI_BASE_SHA256_H_
#define KELVARI_BASE_SHA256_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// SHA-256: the checksums of a backup's manifest, the identity of a case in a merge.
namespace kelvari {

class Sha256 {
 public:
  Sha256();
  void Update(std::string_view bytes);
  // The digest as 64 lower-case hex digits; the object is used up.
  std::string HexDigest();

 private:
  void Block(const unsigned char* p);

  std::array<uint32_t, 8> h_;
  unsigned char buf_[64];
  size_t used_ = 0;
  uint64_t length_ = 0;
};

std::string Sha256Hex(std::string_view bytes);

}  // namespace kelvari

#endif  // KELVARI_BASE_SHA256_H_
