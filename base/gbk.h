#ifndef KELVARI_BASE_GBK_H_
#define KELVARI_BASE_GBK_H_

#include <cstddef>
#include <string>
#include <string_view>

// Byte rules for text in code page 936. A byte 0x81-0xFE begins a two-byte
// character; every other byte is a character of its own. Boundaries are found
// by scanning from the start of a text, never by looking at one byte alone
// (a trail byte may itself lie in 0x81-0xFE).
namespace kelvari::gbk {

inline bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// The largest n <= max_bytes such that text[0, n) ends on a character
// boundary. A two-byte character that would straddle max_bytes is left out.
size_t FitPrefix(std::string_view text, size_t max_bytes);

// text cut to at most max_bytes bytes without splitting a character.
std::string CutToWidth(std::string_view text, size_t max_bytes);

// Text up to (not including) the first zero byte: how fixed-width fields are read.
std::string_view UpToZero(std::string_view field);

// Text with leading and trailing bytes <= 0x20 removed: spaces, tabs, CR and LF,
// and the control bytes that pad some fixed-width fields, none of which a user
// means as part of a name or subject.
std::string_view Trim(std::string_view text);

}  // namespace kelvari::gbk

#endif  // KELVARI_BASE_GBK_H_
