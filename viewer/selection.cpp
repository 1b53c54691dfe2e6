#include "viewer/selection.h"

#include <algorithm>
#include <utility>

#include "base/gbk.h"

namespace kelvari::viewer {
namespace {

bool Before(TextPoint x, TextPoint y) {
  return x.line != y.line ? x.line < y.line : x.column < y.column;
}

// Whether `pos` falls between the two bytes of a double-byte character.
bool InsideCharacter(std::string_view line, size_t pos) {
  return pos > 0 && pos < line.size() && gbk::FitPrefix(line, pos) != pos;
}

size_t ClampTo(int64_t v, size_t n) {
  if (v < 0) return 0;
  return std::min(static_cast<size_t>(v), n);
}

}  // namespace

ByteRange HighlightedBytes(TextPoint a, TextPoint b, int32_t index, std::string_view line) {
  if (Before(b, a)) std::swap(a, b);
  if (index < a.line || index > b.line) return {};
  const size_t n = line.size();
  ByteRange r{0, n};
  if (index == a.line) {
    r.begin = ClampTo(static_cast<int64_t>(a.column) - 1, n);
    if (InsideCharacter(line, r.begin)) ++r.begin;
  }
  if (index == b.line) {
    // One line: up to, not including, the end column; the last of several
    // lines: up to and including it.
    int64_t end = a.line == b.line ? static_cast<int64_t>(b.column) - 1 : b.column;
    r.end = ClampTo(end, n);
    if (InsideCharacter(line, r.end)) ++r.end;
  }
  if (r.end < r.begin) r.end = r.begin;
  return r;
}

std::optional<std::string> CopiedText(const LineStore& store, TextPoint a, TextPoint b) {
  const int32_t count = store.Count();
  if (count == 0) return std::nullopt;
  const int32_t last = count - 1;
  a.line = std::clamp(a.line, 0, last);
  b.line = std::clamp(b.line, 0, last);
  if (Before(b, a)) std::swap(a, b);
  std::string text;
  for (int32_t i = a.line; i <= b.line && text.size() <= kMaxCopyBytes; ++i) {
    std::string_view line = store.Line(i);
    ByteRange r = HighlightedBytes(a, b, i, line);
    text.append(line.substr(r.begin, r.end - r.begin));
    text += "\r\n";
  }
  if (text.size() > kMaxCopyBytes) text.resize(gbk::FitPrefix(text, kMaxCopyBytes));
  return text;
}

}  // namespace kelvari::viewer
