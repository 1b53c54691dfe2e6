#ifndef KELVARI_BASE_BYTE_RANK_H_
#define KELVARI_BASE_BYTE_RANK_H_

// How common each byte value is in code page 936 Chinese text, as a rank:
// 255 for the most frequent byte, 0 for the rarest. A word is looked for by
// its rarest bytes: in Chinese text the first and last byte of a word are
// lead and trail bytes of common characters, which stand everywhere.
#include <cstdint>

namespace kelvari::gbk {

uint8_t ByteRank(unsigned char byte);

}  // namespace kelvari::gbk

#endif  // KELVARI_BASE_BYTE_RANK_H_
