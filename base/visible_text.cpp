#include "base/visible_text.h"

#include <cstdio>

namespace kelvari {

std::string VisibleControls(std::string_view text, bool keep_breaks) {
  auto shown_as_is = [keep_breaks](char c) {
    const auto b = static_cast<unsigned char>(c);
    return (b >= 0x20 && b != 0x7f) || (keep_breaks && (c == '\n' || c == '\t'));
  };
  std::string out;
  out.reserve(text.size());
  // Runs of bytes shown as they are go in whole: most texts hold no control.
  size_t i = 0;
  while (i < text.size()) {
    size_t run = i;
    while (run < text.size() && shown_as_is(text[run])) ++run;
    out.append(text.data() + i, run - i);
    if (run == text.size()) break;
    const char c = text[run];
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      char buf[8];
      std::snprintf(buf, sizeof(buf), "\\x%02x", static_cast<unsigned char>(c));
      out += buf;
    }
    i = run + 1;
  }
  return out;
}

}  // namespace kelvari
