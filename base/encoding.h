#ifndef KELVARI_BASE_ENCODING_H_
#define KELVARI_BASE_ENCODING_H_

#include <optional>
#include <string>
#include <string_view>

// Conversion between the stored code page (936) and UTF-8, for the edges of
// the program: the command-line tool, tests, and the window side.
namespace kelvari::encoding {

// Bytes that code page 936 cannot decode become U+FFFD; never fails.
std::string GbkToUtf8(std::string_view gbk);

// Nothing when the text holds a character that code page 936 cannot hold
// (or is not valid UTF-8): such text is refused, never stored as '?'.
std::optional<std::string> Utf8ToGbk(std::string_view utf8);

// For literals in code that is compiled in UTF-8 (tests of the window side):
// like Utf8ToGbk but the text is known to be representable.
std::string Gbk(std::string_view utf8);

}  // namespace kelvari::encoding

#endif  // KELVARI_BASE_ENCODING_H_
