#include "viewer/selection.h"

#include <gtest/gtest.h>

#include <string>

#include "base/gbk.h"

namespace kelvari::viewer {
namespace {

TEST(Selection, HighlightedBytes) {
  const std::string abc = "abcdefgh";
  const std::string mixed = "ab乾为天cd";  // 乾 at bytes 2-3, 为 4-5, 天 6-7
  const struct {
    const char* what;
    TextPoint a, b;
    int32_t index;
    std::string line;
    ByteRange range;
  } kCases[] = {
      {"one line: start column up to the end column", {0, 3}, {0, 6}, 0, abc, {2, 5}},
      {"points in either order", {0, 6}, {0, 3}, 0, abc, {2, 5}},
      {"nothing between equal points", {0, 4}, {0, 4}, 0, abc, {3, 3}},
      {"column 0 is the line's start", {0, 0}, {0, 999}, 0, abc, {0, 8}},
      {"first of several lines: to its end", {2, 3}, {5, 2}, 2, abc, {2, 8}},
      {"a line between: whole", {2, 3}, {5, 2}, 4, abc, {0, 8}},
      {"last line: up to and including the end column", {2, 3}, {5, 2}, 5, abc, {0, 2}},
      {"last line, reversed points", {5, 2}, {2, 3}, 5, abc, {0, 2}},
      {"outside before", {2, 3}, {5, 2}, 1, abc, {0, 0}},
      {"outside after", {2, 3}, {5, 2}, 6, abc, {0, 0}},
      {"start inside a character moves past it", {0, 6}, {0, 9}, 0, mixed, {6, 8}},
      {"start on a character", {0, 3}, {0, 9}, 0, mixed, {2, 8}},
      {"end inside a character takes it", {0, 1}, {0, 4}, 0, mixed, {0, 4}},
      {"last line's end inside a character takes it", {0, 1}, {1, 3}, 1, mixed, {0, 4}},
      {"columns past the end", {0, 20}, {0, 30}, 0, abc, {8, 8}},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(HighlightedBytes(c.a, c.b, c.index, c.line), c.range) << c.what;
  }
}

LineStore StoreOf(std::initializer_list<std::string> lines) {
  LineStore store;
  for (const std::string& l : lines) EXPECT_TRUE(store.AddLine(l, {}).ok);
  return store;
}

TEST(Selection, CopiedText) {
  LineStore store = StoreOf({"乾为天", "", "abcdef", "ghij"});
  EXPECT_EQ(CopiedText(store, kSelectAllStart, SelectAllEnd(store.Count())),
            "乾为天\r\n\r\nabcdef\r\nghij\r\n");
  EXPECT_EQ(CopiedText(store, {2, 3}, {3, 2}), "cdef\r\ngh\r\n");
  EXPECT_EQ(CopiedText(store, {3, 2}, {2, 3}), "cdef\r\ngh\r\n");
  EXPECT_EQ(CopiedText(store, {2, 2}, {2, 4}), "bc\r\n");
  // Lines past the end are taken as the last line.
  EXPECT_EQ(CopiedText(store, {3, 2}, {40, 999}), "hij\r\n");
  // Points that select nothing still give the line end.
  EXPECT_EQ(CopiedText(store, {0, 0}, {0, 0}), "\r\n");

  EXPECT_EQ(CopiedText(LineStore(), kSelectAllStart, SelectAllEnd(0)), std::nullopt);
}

TEST(Selection, CopyIsCutTo30999BytesNeverInsideACharacter) {
  LineStore ascii;
  for (int i = 0; i < 400; ++i) ASSERT_TRUE(ascii.AddLine(std::string(98, 'a' + i % 26), {}).ok);
  std::string all;
  for (int i = 0; i < 400; ++i) all += ascii.GetLine(i) + "\r\n";
  std::optional<std::string> got = CopiedText(ascii, kSelectAllStart, SelectAllEnd(400));
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(*got, all.substr(0, kMaxCopyBytes));

  // Lines of two blanks and 100 characters, 204 bytes with the line end: the
  // cut at 30999 = 151 * 204 + 2 + 193 falls inside a character.
  LineStore wide;
  std::string line = "  ";
  for (int i = 0; i < 100; ++i) line += "乾";
  for (int i = 0; i < 200; ++i) ASSERT_TRUE(wide.AddLine(line, {}).ok);
  got = CopiedText(wide, kSelectAllStart, SelectAllEnd(200));
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->size(), kMaxCopyBytes - 1);
  EXPECT_EQ(gbk::FitPrefix(*got, got->size()), got->size());
}

}  // namespace
}  // namespace kelvari::viewer
