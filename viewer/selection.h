#ifndef KELVARI_VIEWER_SELECTION_H_
#define KELVARI_VIEWER_SELECTION_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "viewer/line_store.h"

// The viewer's selection: which bytes of which lines a pair of points
// highlights, and the text that copying it yields.
//
// A point is (line, column): line 0-based, column a 1-based byte position, as
// the mouse gives it (column = x div character width + left column + 1). The
// two points may come in either order. On a single line the highlighted bytes
// run from the start column up to, not including, the end column; across lines
// the first line runs from the start column to its end, the lines between are
// whole, and the last line runs from its first byte up to and including the
// end column. No double-byte character is cut: a start inside one moves past
// it, an end inside one takes it whole.
//
//   // lines {"abcdef", "ghij"}
//   HighlightedBytes({0, 3}, {1, 2}, 0, "abcdef");  // {2, 6}: "cdef"
//   CopiedText(store, {0, 3}, {1, 2});               // "cdef\r\ngh\r\n"
namespace kelvari::viewer {

struct TextPoint {
  int32_t line = 0;
  int32_t column = 0;
  bool operator==(const TextPoint&) const = default;
};

// Byte range [begin, end) of a line.
struct ByteRange {
  size_t begin = 0;
  size_t end = 0;
  bool empty() const { return begin >= end; }
  bool operator==(const ByteRange&) const = default;
};

// The bytes of line `index` (text `line`) that the selection between `a` and
// `b` highlights; an empty range when the line lies outside it.
ByteRange HighlightedBytes(TextPoint a, TextPoint b, int32_t index, std::string_view line);

// The most bytes a copy puts on the clipboard.
inline constexpr size_t kMaxCopyBytes = 30999;

// The text a copy of the selection between `a` and `b` yields: the points'
// lines clamped to the store's lines, each line's highlighted bytes followed by
// CR LF, the whole cut to its first kMaxCopyBytes bytes (never inside a
// double-byte character). Nothing when the store is empty.
std::optional<std::string> CopiedText(const LineStore& store, TextPoint a, TextPoint b);

// The points of "select all": from the first line's start to the last line's end.
inline constexpr TextPoint kSelectAllStart{0, 0};
inline TextPoint SelectAllEnd(int32_t count) { return TextPoint{count - 1, 999}; }

}  // namespace kelvari::viewer

#endif  // KELVARI_VIEWER_SELECTION_H_
