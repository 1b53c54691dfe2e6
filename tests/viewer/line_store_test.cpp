#include "viewer/line_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/gbk.h"

namespace kelvari::viewer {
namespace {

std::string Numbered(int i) { return "line " + std::to_string(i); }

TTextAttributes Coloured(int i) {
  TTextAttributes a;
  a.foreground = static_cast<Colour>(i);
  return a;
}

LineStore Filled(int n, uint16_t max_lines, uint16_t purge_lines, size_t capacity = 1 << 20) {
  LineStore store(capacity);
  store.SetMaxLines(max_lines);
  store.SetPurgeLines(purge_lines);
  for (int i = 0; i < n; ++i) {
    EXPECT_TRUE(store.AddLine(Numbered(i), Coloured(i)).ok) << i;
  }
  return store;
}

TEST(LineStore, MaxLinesPurgesTheOldestLinesFromBothStores) {
  LineStore store = Filled(100, 100, 10);
  AddLineResult r = store.AddLine(Numbered(100), Coloured(100));
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.purged, 10);
  EXPECT_EQ(store.Count(), 91);
  EXPECT_EQ(store.GetLine(0), "line 10");
  EXPECT_EQ(store.Attributes(0)->foreground, 10u);  // attributes moved with their lines
  EXPECT_EQ(store.GetLine(90), "line 100");
  EXPECT_EQ(store.Attributes(90)->foreground, 100u);
}

TEST(LineStore, MaxLinesWithoutPurgeRefusesTheLine) {
  LineStore store = Filled(100, 100, 0);
  AddLineResult r = store.AddLine("one more", {});
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "Maximum line count at line 100");
  EXPECT_EQ(store.Count(), 100);
}

TEST(LineStore, NoLimitByDefaultAndTheHardLimitOnlyWithMaxLines) {
  LineStore unlimited = Filled(40000, 0, 200);
  EXPECT_EQ(unlimited.Count(), 40000);

  // With a limit above the hard limit, the store purges once it holds more
  // than 32000 lines.
  LineStore limited = Filled(32001, 50000, 200);
  AddLineResult r = limited.AddLine("next", {});
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.purged, 200);
  EXPECT_EQ(limited.Count(), 31802);
  EXPECT_EQ(limited.GetLine(0), "line 200");
}

TEST(LineStore, RunningOutOfRoomPurgesOrFails) {
  // Segments of two lines: eight lines fill the store.
  LineStore purging = Filled(8, 0, 3, 2);
  AddLineResult r = purging.AddLine("ninth", {});
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.purged, 3);
  EXPECT_EQ(purging.Count(), 6);
  EXPECT_EQ(purging.GetLine(0), "line 3");
  EXPECT_EQ(purging.GetLine(5), "ninth");

  LineStore failing = Filled(8, 0, 0, 2);
  r = failing.AddLine("ninth", {});
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "Out of Memory at line 8");
  EXPECT_EQ(failing.Count(), 8);
  EXPECT_EQ(failing.Attributes(7)->foreground, 7u);
}

TEST(LineStore, LongTextBecomesSeveralLinesWithoutLosingOrSplittingACharacter) {
  std::string text = "a";
  for (int i = 0; i < 200; ++i) text += "乾";  // 401 bytes
  LineStore store;
  EXPECT_TRUE(store.AddLine(text, {}).ok);
  ASSERT_EQ(store.Count(), 2);
  EXPECT_EQ(store.GetLine(0).size(), 255u);  // 'a' and 127 characters
  EXPECT_EQ(store.GetLine(0) + store.GetLine(1), text);
  EXPECT_EQ(store.GetLine(1).substr(0, 2), "乾");
}

TEST(LineStore, LinesEndAtAZeroByteAndOutOfRangeLinesAreEmpty) {
  LineStore store;
  EXPECT_TRUE(store.AddLine(std::string_view("ab\0cd", 5), {}).ok);
  EXPECT_TRUE(store.AddLine("", {}).ok);
  EXPECT_EQ(store.Count(), 2);
  EXPECT_EQ(store.GetLine(0), "ab");
  EXPECT_EQ(store.GetLine(1), "");
  EXPECT_EQ(store.GetLine(2), "");
  EXPECT_EQ(store.GetLine(-1), "");
  EXPECT_EQ(store.Attributes(2), nullptr);
  store.Clear();
  EXPECT_EQ(store.Count(), 0);
}

TEST(LineStore, SaveToFileWritesEveryLineWithCrLfReplacingTheFile) {
  const auto dir = std::filesystem::path(KELVARI_BINARY_DIR) / "tests" / "viewer_save";
  std::filesystem::create_directories(dir);
  const auto path = dir / "out.txt";
  {
    std::ofstream old(path, std::ios::binary);
    old << "an older and much longer text that must disappear entirely";
  }
  LineStore store;
  for (const char* s : {"乾为天", "", "  kept as stored"}) EXPECT_TRUE(store.AddLine(s, {}).ok);
  store.SaveToFile(path);
  std::ifstream in(path, std::ios::binary);
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_EQ(got.str(), "乾为天\r\n\r\n  kept as stored\r\n");
  EXPECT_FALSE(std::filesystem::exists(path.string() + ".tmp~"));
}

}  // namespace
}  // namespace kelvari::viewer
