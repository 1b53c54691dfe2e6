#ifndef KELVARI_BASE_VISIBLE_TEXT_H_
#define KELVARI_BASE_VISIBLE_TEXT_H_

// Text that came from outside (a case's fields, a file name) on its way to a
// terminal: control characters are written as visible escapes ("\x1b", "\n",
// "\t"), so that it cannot retitle, clear or otherwise drive the terminal, nor
// break or forge a row of the output.

#include <string>
#include <string_view>

namespace kelvari {

// `text` (code page 936 or UTF-8: both leave bytes below 0x20 to the control
// characters) with control characters written as escapes; line feeds and
// tabs kept when `keep_breaks`.
std::string VisibleControls(std::string_view text, bool keep_breaks);

}  // namespace kelvari

#endif  // KELVARI_BASE_VISIBLE_TEXT_H_
