#include "base/gbk.h"

#include <gtest/gtest.h>

#include "base/encoding.h"

namespace kelvari {
namespace {

TEST(GbkCut, NeverSplitsADoubleByteCharacter) {
  const std::string s = "a乾为天";  // 1 + 3 * 2 bytes
  struct Case {
    size_t width;
    size_t expect;
  } cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 3}, {4, 3}, {6, 5}, {7, 7}, {100, 7}};
  for (const auto& c : cases) {
    EXPECT_EQ(gbk::FitPrefix(s, c.width), c.expect) << "width " << c.width;
  }
}

TEST(GbkCut, TrailByteInLeadRangeIsNotMistakenForALeadByte) {
  // 0xB0 0xA1 is one character; its trail byte 0xA1 is itself in the lead range.
  const std::string s = "\xB0\xA1\xB0\xA1";
  EXPECT_EQ(gbk::FitPrefix(s, 3), 2u);
  EXPECT_EQ(gbk::CutToWidth(s, 3), "\xB0\xA1");
}

TEST(GbkText, UpToZeroAndTrim) {
  EXPECT_EQ(gbk::UpToZero(std::string_view("ab\0cd", 5)), "ab");
  EXPECT_EQ(gbk::Trim("  \t乾 \r\n"), "乾");
  EXPECT_EQ(gbk::Trim(""), "");
}

TEST(Encoding, RoundTripAndRefusal) {
  const std::string gbk = "乾为天";
  EXPECT_EQ(gbk.size(), 6u);
  EXPECT_EQ(encoding::GbkToUtf8(gbk), "\xE4\xB9\xBE\xE4\xB8\xBA\xE5\xA4\xA9");
  EXPECT_EQ(encoding::Utf8ToGbk("\xE4\xB9\xBE\xE4\xB8\xBA\xE5\xA4\xA9"), gbk);
  // An emoji has no place in the code page: refused, never turned into '?'.
  EXPECT_FALSE(encoding::Utf8ToGbk("a\xF0\x9F\x98\x80").has_value());
  // Undecodable bytes become the replacement character instead of failing.
  EXPECT_EQ(encoding::GbkToUtf8("a\xFF"), "a\xEF\xBF\xBD");
}

}  // namespace
}  // namespace kelvari
