#ifndef KELVARI_VIEWER_LINE_STORE_H_
#define KELVARI_VIEWER_LINE_STORE_H_

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "viewer/segmented_list.h"

// The lines of a text viewer and their display attributes, kept in step: line
// i's text is entry i of the text store and its attributes entry i of the
// attribute store. Texts are code page 936 bytes; one column is one byte.
//
//   LineStore store;
//   store.SetMaxLines(100);
//   store.SetPurgeLines(10);
//   AddLineResult r = store.AddLine("abc", TTextAttributes{});  // r.ok
//   store.GetLine(0);                                          // "abc"
//
// MaxLines and PurgeLines bound the store when it is used as a running log:
// once MaxLines lines are held, adding one more first drops the PurgeLines
// oldest lines, or fails when PurgeLines is 0.
namespace kelvari::viewer {

// A colour of a line: 0x00RRGGBB, or a system colour (kSystemColourFlag set,
// the low byte naming which one) that the window side resolves from its palette.
using Colour = uint32_t;
inline constexpr Colour kSystemColourFlag = 0x80000000u;
inline constexpr Colour kSystemWindow = kSystemColourFlag | 5u;
inline constexpr Colour kSystemWindowText = kSystemColourFlag | 8u;
inline constexpr bool IsSystemColour(Colour c) { return (c & kSystemColourFlag) != 0; }

// Font style bits of TTextAttributes::style.
enum TextStyleBit : uint8_t {
  kStyleBold = 1,
  kStyleItalic = 2,
  kStyleUnderline = 4,
  kStyleStrikeOut = 8,
};

// Display attributes of one line.
struct TTextAttributes {
  Colour foreground = kSystemWindowText;
  Colour background = kSystemWindow;
  uint8_t alignment = 0;  // 0 left, 1 centred, 2 right-aligned
  uint8_t style = 0;      // TextStyleBit set
  // The line was added to be drawn at once, in its own colours; other lines
  // are drawn in the viewer's font colour on the viewer's background.
  bool own_colours = false;

  bool operator==(const TTextAttributes&) const = default;
};

// Outcome of LineStore::AddLine.
struct [[nodiscard]] AddLineResult {
  bool ok = true;
  // On failure: "Maximum line count at line N" or "Out of Memory at line N".
  std::string error;
  // Oldest lines dropped to make room (the caller shifts what refers to lines).
  int32_t purged = 0;
};

class LineStore {
 public:
  // The most bytes one line holds (the horizontal scroll range).
  static constexpr size_t kMaxLineBytes = 255;
  // Lines beyond which a store with a MaxLines limit purges in any case.
  static constexpr int32_t kHardLineLimit = 32000;

  // segment_capacity: entries per segment of both stores (tests use small ones).
  explicit LineStore(size_t segment_capacity = SegmentedList<std::string>::kDefaultSegmentCapacity);

  uint16_t MaxLines() const { return max_lines_; }  // 0: no limit (the default)
  void SetMaxLines(uint16_t n) { max_lines_ = n; }
  uint16_t PurgeLines() const { return purge_lines_; }  // default 200
  void SetPurgeLines(uint16_t n) { purge_lines_ = n; }

  int32_t Count() const { return texts_.Count(); }

  // Appends `text` (up to its first zero byte) as one line. A text longer than
  // kMaxLineBytes becomes several lines of at most that many bytes, never
  // splitting a double-byte character, so that no byte is lost. When MaxLines
  // is set and reached (or the count exceeds kHardLineLimit), the PurgeLines
  // oldest lines are dropped first; with PurgeLines 0 the line is refused with
  // "Maximum line count at line " + Count. When the store runs out of room it
  // purges likewise and retries once, else refuses with "Out of Memory at line ".
  AddLineResult AddLine(std::string_view text, const TTextAttributes& attributes);

  // Empties both stores.
  void Clear();

  // The text of line `index`, or an empty text outside [0, Count).
  std::string GetLine(int32_t index) const;
  // The same without a copy; empty outside [0, Count).
  std::string_view Line(int32_t index) const;
  // The attributes of line `index`, or null outside [0, Count).
  const TTextAttributes* Attributes(int32_t index) const;

  // Writes every line, each followed by CR LF, to `path`, replacing the file
  // as a whole (the old file stays intact when writing fails). Throws IoError.
  void SaveToFile(const std::filesystem::path& path) const;

 private:
  // Appends one piece of at most kMaxLineBytes bytes.
  AddLineResult AddPiece(std::string_view piece, const TTextAttributes& attributes);
  int32_t Purge();

  uint16_t max_lines_ = 0;
  uint16_t purge_lines_ = 200;
  SegmentedList<std::string> texts_;
  SegmentedList<TTextAttributes> attributes_;
};

}  // namespace kelvari::viewer

#endif  // KELVARI_VIEWER_LINE_STORE_H_
