// The horse star and the day's void palaces beside the plate of a moment.
#include <gtest/gtest.h>

#include "almanac/sexagenary.h"
#include "qimen/chart.h"

namespace kelvari::qimen {
namespace {

TEST(QimenMarks, HorseFromTheHourBranchsTrine) {
  const struct {
    const char* hour;
    int palace;
  } kCases[] = {
      {"子", 8}, {"辰", 8}, {"申", 8},  // rides at 寅
      {"寅", 2}, {"午", 2}, {"戌", 2},  // at 申
      {"巳", 6}, {"酉", 6}, {"丑", 6},  // at 亥
      {"亥", 4}, {"卯", 4}, {"未", 4},  // at 巳
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(HorsePalace(*almanac::BranchNumber(c.hour)), c.palace) << c.hour;
  }
  EXPECT_EQ(HorsePalace(0), 0);
}

TEST(QimenMarks, ChartOfAMomentCarriesHorseAndDayVoidApartFromTheHours) {
  const struct {
    const char* pillars;
    int horse;
    std::array<int, 2> day_void;
    int hour_void_palace;  // one palace the hour's decade marks
  } kCases[] = {
      // 甲子 day (void 戌亥, both in 6), 乙丑 hour of the same decade.
      {" 乙亥年, 戊子月, 甲子日, 乙丑时(戌亥空)", 6, {6, 0}, 6},
      // 甲戌 day (void 申酉: 2 and 7); 甲子 hour (its decade's void in 6).
      {" 乙亥年, 戊子月, 甲戌日, 甲子时(申酉空)", 8, {2, 7}, 6},
      // 癸亥 day of the 甲寅 decade (子丑: 1 and 8); 壬戌 hour of the same.
      {" 乙亥年, 戊子月, 癸亥日, 壬戌时(子丑空)", 2, {1, 8}, 1},
      // 戊申 day of the 甲辰 decade (寅卯: 8 and 3).
      {" 乙亥年, 戊子月, 戊申日, 壬子时(寅卯空)", 8, {8, 3}, 3},
  };
  for (const auto& c : kCases) {
    auto chart = ChartFromMoment("阳一", c.pillars);
    ASSERT_TRUE(chart) << c.pillars;
    EXPECT_EQ(chart->horse_palace, c.horse) << c.pillars;
    EXPECT_EQ(chart->day_void_palaces, c.day_void) << c.pillars;
    EXPECT_NE(chart->palace(c.hour_void_palace).void_mark, 0) << c.pillars;
  }
  // A text without a day pillar still charts the hour, with no day voids.
  auto chart = ChartFromMoment("阳一", "乙丑时");
  ASSERT_TRUE(chart);
  EXPECT_EQ(chart->day_void_palaces, (std::array<int, 2>{0, 0}));
  EXPECT_EQ(chart->horse_palace, 6);
}

}  // namespace
}  // namespace kelvari::qimen
