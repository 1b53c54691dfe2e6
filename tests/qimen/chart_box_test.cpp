#include "qimen/chart_box.h"

#include <gtest/gtest.h>

#include "base/encoding.h"

namespace kelvari::qimen {
namespace {

TEST(QimenBox, WorkedExample) {
  auto chart = ChartFromMoment("阳一", " 乙亥年, 戊子月, 甲子日, 乙丑时(戌亥空)");
  ASSERT_TRUE(chart);
  const std::vector<std::string> want = {
      "┏━━━━━┳━━━━━┳━━━━━┓",
      "┃   九天   ┃   值符   ┃   腾蛇   ┃",
      "┃   惊门 癸┃   开门 戊┃   休门 丙┃",
      "┃   天心 辛┃   天篷 乙┃   天任 己┃",
      "┣━━━━━╋━━━━━╋━━━━━┫",
      "┃   九地   ┃          ┃   太阴   ┃",
      "┃   死门 丁┃          ┃   生门 庚┃",
      "┃   天柱 庚┃        壬┃   天冲 丁┃",
      "┣━━━━━╋━━━━━╋━━━━━┫",
      "┃   玄武   ┃   白虎   ┃   六合   ┃",
      "┃壬 景门 己┃   杜门 乙┃   伤门 辛┃",
      "┃禽 天芮 丙┃   天英 戊┃   天辅 癸┃",
      "┗━━━━━┻━━━━━┻━━━━━┛",
  };
  const std::vector<std::string> got = QimenBoxLines(*chart);
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i], want[i]) << "line " << i << ": " << encoding::GbkToUtf8(got[i]);
  }
}

TEST(QimenBox, EveryChartKeepsItsColumns) {
  for (int ju = 0; ju < kJuCount; ++ju) {
    for (int hour = 0; hour < 60; ++hour) {
      for (const std::string& line : QimenBoxLines(ChartForHour(ju, hour))) {
        // Four bars or corners of 2 bytes and three cells of 10.
        EXPECT_EQ(line.size(), 38u) << encoding::GbkToUtf8(line);
      }
    }
  }
}

TEST(QimenBox, EmptyValuesAreRemovedOrBlank) {
  std::array<PalaceTexts, 10> cells{};
  cells[5].earth_stem = "壬";
  std::vector<std::string> lines = QimenBoxLines(cells);
  // Spirits, doors and stems fall away; the second stem and 禽 keep two blanks.
  EXPECT_EQ(lines[1], "┃      ┃      ┃      ┃");
  EXPECT_EQ(lines[2], "┃    ┃    ┃    ┃");
  EXPECT_EQ(lines[7], "┃    ┃        壬┃    ┃");
}

TEST(ReplacePlaceholders, OrderCaseAndNoSecondPass) {
  EXPECT_EQ(ReplacePlaceholders("aa-AA-Aa", {{"AA", "x"}}), "x-x-x");
  EXPECT_EQ(ReplacePlaceholders("11 22", {{"11", "22"}, {"22", "y"}}), "22 y");
  EXPECT_EQ(ReplacePlaceholders("1111 11", {{"1111", "a"}, {"11", "b"}}), "a b");
  EXPECT_EQ(ReplacePlaceholders("[11]", {{"11", ""}}), "[]");
  // A value whose trail byte reads as a placeholder letter is left alone.
  const std::string value("\x81\x41", 2);
  EXPECT_EQ(ReplacePlaceholders("11A", {{"11", value}, {"AA", "z"}}), value + "A");
}

}  // namespace
}  // namespace kelvari::qimen
