#ifndef KELVARI_VIEWER_LINKS_H_
#define KELVARI_VIEWER_LINKS_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Jump links inside a viewer line, found without markup by scanning the
// line's bytes: at most one mail link (the word around the line's first "@")
// and one web link (the word after its first "://") per line.
//
//   FindMailLink("mail (me@host.cn), now").text;    // "(me@host.cn"
//   FindWebLink("see Http://a.cn/x;y").text;        // "Http://a.cn/x"
//   FindWebLink("ftp://a.cn").text;                  // "a.cn"
//   LinkAtColumn("to a@b.cn", 5);                   // "a@b.cn"
//
// Columns are 0-based byte positions. A double-byte character is never part
// of a link (in GB2312 text all its bytes are above 160, which end a link
// anyway; the rarer characters of code page 936 may have lower trail bytes).
namespace kelvari::viewer {

struct Link {
  size_t begin = 0;  // byte position of the link text in the line
  std::string text;  // empty: no link

  bool empty() const { return text.empty(); }
  size_t end() const { return begin + text.size(); }
  bool operator==(const Link&) const = default;
};

// The mail link: from the first "@", bytes to the left back to the start of
// the line or a byte that is ":", <= 32 or >= 161 (excluded), then "@", then
// bytes to the right up to the end or a byte that is <= 32, ",", ";", ")" or
// >= 161 (excluded). The text may be just "@" or lack a dot. Empty when the
// line has no "@".
Link FindMailLink(std::string_view line);

// Whether a mail link is shown as a link: only one with a "." in it.
bool IsShownMailLink(const Link& link);

// The web link: after the first "://", bytes up to the end or a byte that is
// <= 32, ",", ";", ")" or >= 161. When the four bytes before "://" read "HTTP"
// in any case, they and "://" begin the link text (as written); with any
// other scheme the text is only what follows "://" (and empty when nothing
// does). Empty when the line has no "://".
Link FindWebLink(std::string_view line);

// The link under byte column `column` of a line: the mail link when the
// column lies on it (with or without a dot), else the web link when it lies on
// that, else nothing. Nothing at or beyond the line's end, and nothing on a
// line that is a single blank.
std::optional<std::string> LinkAtColumn(std::string_view line, size_t column);

}  // namespace kelvari::viewer

#endif  // KELVARI_VIEWER_LINKS_H_
