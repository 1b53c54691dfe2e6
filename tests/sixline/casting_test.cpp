#include "sixline/casting.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "almanac/lunar_calendar.h"
#include "base/file_util.h"
#include "sixline/coin_throw.h"

namespace kelvari::sixline {
namespace {
namespace fs = std::filesystem;

MovingFlags Moving(std::initializer_list<int> lines) {
  MovingFlags f{};
  for (int k : lines) f[static_cast<size_t>(CodeIndexOfLine(k))] = true;
  return f;
}

// A lunar text as the time window writes it (after the label).
constexpr const char* kYinYearSiHour = " 壬寅年, 壬子月, 甲子日, 己巳时(戌亥空)";

TEST(NumGua, InstallsTheTrigramsAndMovesOneLine) {
  const struct {
    CastNumbers n;
    const char* name;
    int moved;  // 0 none
  } kCases[] = {
      {{1, 1, 0}, "乾为天", 6},    {{8, 8, 6}, "坤为地", 6}, {{0, 0, 3}, "坤为地", 3},
      {{6, 4, 1}, "水雷屯", 1},    {{2, 3, 5}, "泽火革", 5}, {{7, 5, 7}, "山风盅", 0},
      {{3, 6, -1}, "火水未济", 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.n.upper) + " " + std::to_string(c.n.lower) + " " +
                 std::to_string(c.n.moving));
    GuaChartState s;
    s.ToggleLine(2);
    ASSERT_TRUE(NumGua(s, c.n));
    EXPECT_EQ(s.name(), c.name);
    EXPECT_EQ(s.moving(), c.moved ? Moving({c.moved}) : MovingFlags{});
  }
  GuaChartState s;
  s.ToggleLine(2);
  s.SetExtraNumber(4);
  EXPECT_FALSE(NumGua(s, {9, 1, 0}));
  EXPECT_FALSE(NumGua(s, {1, -2, 0}));
  EXPECT_EQ(s.name(), "乾为天");  // nothing cast
  EXPECT_TRUE(s.is_moving(2));
  EXPECT_FALSE(s.use_extra_number());
}

TEST(CodeGua, TogglesEveryFlaggedLine) {
  GuaChartState s;
  ASSERT_TRUE(CodeGua(s, "000000", Moving({6})));
  EXPECT_EQ(s.name(), "坤为地");
  EXPECT_EQ(s.Derive().changed->name, "山地剥");
  ASSERT_TRUE(CodeGua(s, "111111", {}));
  EXPECT_FALSE(s.Derive().changed);
  EXPECT_FALSE(CodeGua(s, "11111", Moving({1})));
  EXPECT_FALSE(CodeGua(s, "11111114", {}));
  EXPECT_EQ(s.name(), "乾为天");
}

TEST(LunarText, BranchesAndDayStem) {
  EXPECT_EQ(YearBranchOfLunarText(kYinYearSiHour), 3);
  EXPECT_EQ(HourBranchOfLunarText(kYinYearSiHour), 6);
  EXPECT_EQ(DayStemOfLunarText(kYinYearSiHour), "甲");
  EXPECT_EQ(DayStemOfLunarText(" 庚辰年, 戊寅月, 癸巳日, 丁巳时(午未空)"), "癸");
  EXPECT_EQ(YearBranchOfLunarText("年"), 0);
  EXPECT_EQ(YearBranchOfLunarText("甲乙年"), 0);  // no branch before the mark
  EXPECT_EQ(HourBranchOfLunarText("no marks"), 0);
  EXPECT_EQ(DayStemOfLunarText("子日"), "");
  // 澳 and 辍 put the two bytes of 年 across their boundary; only the real mark counts.
  EXPECT_EQ(YearBranchOfLunarText("澳辍子年"), 1);
}

TEST(TimeGua, ComputesTheThreeNumbers) {
  // A 寅 year, lunar month 11, day 16, a 巳 hour: (3+11+16) mod 8 = 6 (坎),
  // total 36 mod 8 = 4 (震), 36 mod 6 = 0 (line 6).
  EXPECT_EQ(TimeGuaNumbers(kYinYearSiHour, 11, 16, 0), (CastNumbers{6, 4, 0}));
  GuaChartState s;
  ASSERT_TRUE(TimeGua(s, kYinYearSiHour, 11, 16));
  EXPECT_EQ(s.gua_code(), "01000152");
  EXPECT_EQ(s.name(), "水雷屯");
  EXPECT_EQ(s.moving(), Moving({6}));
  // A leap month (negative in the calendar) counts by its month number:
  // (1 + 6 + 2) mod 8 = 1, total 10.
  EXPECT_EQ(TimeGuaNumbers(" 壬子年, x, x, 壬子时", -6, 2, 0), (CastNumbers{1, 2, 4}));
  EXPECT_EQ(TimeGuaNumbers(" 壬子年, x, x, 壬子时", -6, 2, 0),
            TimeGuaNumbers(" 壬子年, x, x, 壬子时", 6, 2, 0));
  ASSERT_TRUE(TimeGua(s, " 壬子年, x, x, 壬子时", -6, 2));
  EXPECT_EQ(s.name(), "天泽履");
  // Unknown branches count 0.
  EXPECT_EQ(TimeGuaNumbers("", 1, 1, 0), (CastNumbers{2, 2, 2}));
}

// Leap-month days of the calendar cast like the month they repeat, with and
// without an added number.
TEST(TimeGua, CastsOnLeapMonthDays) {
  const struct {
    int year, month, day;
    int leap_month;
  } kDays[] = {{2009, 6, 23, 5}, {2020, 5, 23, 4}, {2033, 12, 22, 11}};
  for (const auto& d : kDays) {
    const auto lunar = almanac::SolarToLunar(d.year, d.month, d.day);
    ASSERT_TRUE(lunar) << d.year;
    ASSERT_EQ(lunar->month, -d.leap_month) << d.year;
    for (long extra : {0L, 3L}) {
      GuaChartState leap;
      leap.SetExtraNumber(extra);
      ASSERT_TRUE(TimeGua(leap, kYinYearSiHour, lunar->month, lunar->day)) << d.year;
      GuaChartState plain;
      ASSERT_TRUE(NumGua(plain, TimeGuaNumbers(kYinYearSiHour, d.leap_month, lunar->day, extra)));
      EXPECT_EQ(leap.Derive(), plain.Derive()) << d.year;
    }
    GuaChartState added;
    added.SetExtraNumber(7);
    EXPECT_TRUE(TimeGua(added, kYinYearSiHour, lunar->month, lunar->day)) << d.year;
  }
  EXPECT_EQ(CastingMonthNumber(-11), 11);
  EXPECT_EQ(CastingMonthNumber(11), 11);
}

// Add-number casting as the editor does it: the dialog's number is set as
// the extra number, then one time casting uses it up.
TEST(AddNumberCasting, AddsTheNumberToOneTimeCasting) {
  GuaChartState plain;
  ASSERT_TRUE(TimeGua(plain, kYinYearSiHour, 11, 16));

  GuaChartState s;
  s.SetExtraNumber(0);
  ASSERT_TRUE(TimeGua(s, kYinYearSiHour, 11, 16));
  EXPECT_EQ(s.Derive(), plain.Derive());
  EXPECT_FALSE(s.use_extra_number());

  s.SetExtraNumber(5);
  ASSERT_TRUE(TimeGua(s, kYinYearSiHour, 11, 16));
  GuaChartState expected;
  ASSERT_TRUE(NumGua(expected, TimeGuaNumbers(kYinYearSiHour, 11, 16, 5)));
  EXPECT_EQ(s.Derive(), expected.Derive());
  // The number served one casting only.
  ASSERT_TRUE(TimeGua(s, kYinYearSiHour, 11, 16));
  EXPECT_EQ(s.Derive(), plain.Derive());
}

TEST(ParseCastingNumber, IntegersOnly) {
  const struct {
    const char* text;
    std::optional<long> value;
  } kCases[] = {
      {"0", 0},
      {"49", 49},
      {" 12 ", 12},
      {"+7", 7},
      {"2147483647", 2147483647L},
      {"2147483648", std::nullopt},
      {"-1", std::nullopt},
      {"", std::nullopt},
      {" ", std::nullopt},
      {"+", std::nullopt},
      {"1 2", std::nullopt},
      {"0x10", std::nullopt},
      {"四", std::nullopt},
      {"1.5", std::nullopt},
      {"3x", std::nullopt},
      {"abc", std::nullopt},
      {"-3", std::nullopt},
  };
  for (const auto& c : kCases) EXPECT_EQ(ParseCastingNumber(c.text), c.value) << c.text;
  EXPECT_EQ(FreeNumberValue("abc"), 0);
  EXPECT_EQ(FreeNumberValue("-4"), 0);
  EXPECT_EQ(FreeNumberValue("12"), 12);
}

// Two-number casting as the editor does it: the dialog's numbers, then NumGua.
TEST(DoubleNumbers, TwoNumbersUpToFortyNine) {
  EXPECT_EQ(DoubleNumbers(8, 16), (CastNumbers{0, 0, 0}));
  EXPECT_EQ(DoubleNumbers(49, 49), (CastNumbers{1, 1, 2}));
  EXPECT_FALSE(DoubleNumbers(50, 1));
  EXPECT_FALSE(DoubleNumbers(1, 50));

  GuaChartState s;
  ASSERT_TRUE(NumGua(s, *DoubleNumbers(8, 16)));
  EXPECT_EQ(s.name(), "坤为地");
  EXPECT_EQ(s.moving(), Moving({6}));
  ASSERT_TRUE(NumGua(s, *DoubleNumbers(49, 49)));
  EXPECT_EQ(s.name(), "乾为天");
  EXPECT_EQ(s.moving(), Moving({2}));
}

CustomRuleRecord Rule(std::array<int, 9> s) {
  CustomRuleRecord r;
  r.selection = s;
  return r;
}

TEST(CustomRule, SumsTheSelectedParts) {
  constexpr int N = kNoSelection;
  CustomRuleMoment m;
  m.lunar_text = " 己卯年, 丁丑月, 乙亥日, 壬午时(申酉空)";  // 卯 = 4, 午 = 7
  m.lunar_table_year = 88;                                   // lunar year 1999
  m.lunar_month = 12;
  m.lunar_day = 14;
  m.year = 2000;
  m.month = 1;
  m.day = 20;
  const struct {
    const char* what;
    std::array<int, 9> selection;
    std::array<std::string, 4> free;
    CastNumbers expected;
  } kCases[] = {
      {"nothing counted", {0, 0, 0, 0, 0, 0, 0, 0, N}, {"", "", "", ""}, {0, 0, 0}},
      {"nothing selected", {N, N, N, N, N, N, N, N, N}, {"1", "2", "3", "4"}, {3, 7, 0}},
      // 1999 + 12 + 14 + 7 = 2032: mod 8 = 0, mod 6 = 4.
      {"upper lunar parts", {1, 1, 1, 1, 0, 0, 0, 0, 0}, {"", "", "", ""}, {0, 0, 4}},
      // Upper 2000 + 1 + 20 + 3 = 2024, lower 4 + 12 + 20 + 7 = 43 (junk and
      // negative free numbers count 0); (2024 + 43) mod 6 = 3.
      {"both rows, sum", {2, 2, 2, 0, 3, 1, 2, 1, 2}, {"3", "abc", "", "-5"}, {0, 3, 3}},
      {"both rows, lower", {2, 2, 2, 0, 3, 1, 2, 1, 1}, {"3", "abc", "", "-5"}, {0, 3, 1}},
      {"both rows, upper", {2, 2, 2, 0, 3, 1, 2, 1, 0}, {"3", "abc", "", "-5"}, {0, 3, 2}},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(CustomRuleNumbers(Rule(c.selection), m, c.free), c.expected) << c.what;
  }
  // The lunar month of a leap month counts by its number.
  CustomRuleMoment leap = m;
  leap.lunar_month = -12;
  EXPECT_EQ(CustomRuleNumbers(Rule({1, 1, 1, 1, 0, 0, 0, 0, 0}), leap, {"", "", "", ""}),
            (CastNumbers{0, 0, 4}));
  // The dialog's "确定" saves the rule (a failure ignored); the editor casts
  // the numbers.
  const fs::path nowhere = "/nonexistent-dir-for-dingyi";
  EXPECT_FALSE(SaveCustomRule(nowhere, Rule({0, 0, 0, 0, 0, 0, 0, 0, N})));
  GuaChartState s;
  ASSERT_TRUE(NumGua(s, CustomRuleNumbers(Rule({0, 0, 0, 0, 0, 0, 0, 0, N}), m, {"", "", "", ""})));
  EXPECT_EQ(s.name(), "坤为地");
  EXPECT_EQ(s.moving(), Moving({6}));
}

TEST(CustomRule, ChoiceTexts) {
  EXPECT_EQ(CustomBoxChoice(kUpperYearBox, 1), "农历年数");
  EXPECT_EQ(CustomBoxChoice(kLowerYearBox, 1), "农历年");
  EXPECT_EQ(CustomBoxChoice(kLowerHourBox, 1), "算");
  EXPECT_EQ(CustomBoxChoice(kMovingBox, 2), "上下卦数总和除6所得余数");
  EXPECT_EQ(CustomBoxChoice(kUpperHourBox, 2), "");
  for (int box = 0; box < kCustomBoxCount; ++box) {
    EXPECT_EQ(CustomBoxChoice(box, 0) == "不算", box != kMovingBox) << box;
    EXPECT_FALSE(CustomBoxChoice(box, CustomBoxChoiceCount(box) - 1).empty()) << box;
  }
}

class DingYiFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kelvari-dingyi-XXXXXX";
    dir_ = mkdtemp(tmpl);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path file() const { return dir_ / kCustomRuleFileName; }
  fs::path dir_;
};

TEST_F(DingYiFile, RoundTripWithNoSelectionAs255) {
  const CustomRuleRecord rule =
      Rule({0, 1, 2, 3 /* not offered by the month box */, kNoSelection, 2, 1, 1, 2});
  ASSERT_TRUE(SaveCustomRule(dir_, rule));
  const std::string bytes = *ReadFileIfExists(file());
  EXPECT_EQ(bytes, std::string("\x00\x01\x02\xff\xff\x02\x01\x01\x02", 9));
  const CustomRuleRecord back = LoadCustomRule(dir_);
  EXPECT_EQ(back, Rule({0, 1, 2, kNoSelection, kNoSelection, 2, 1, 1, 2}));
  // Rewritten whole by the next save.
  ASSERT_TRUE(SaveCustomRule(dir_, CustomRuleRecord{}));
  EXPECT_EQ(*ReadFileIfExists(file()), std::string(9, '\xff'));
  EXPECT_EQ(LoadCustomRule(dir_), CustomRuleRecord{});
}

TEST_F(DingYiFile, MissingShortLongAndUnreadableFiles) {
  EXPECT_EQ(LoadCustomRule(dir_), CustomRuleRecord{});  // nothing selected
  const CustomRuleRecord first = Rule({0, 0, 0, 0, 0, 0, 0, 0, 0});
  ReplaceFileAtomically(file(), std::string("\x01\x02", 2));
  EXPECT_EQ(LoadCustomRule(dir_), first);
  // Only the first of several records is used; out-of-range bytes read as none.
  ReplaceFileAtomically(
      file(), std::string("\x03\x02\x01\x01\x07\x00\x00\x00\x01", 9) + std::string(9, '\x00'));
  EXPECT_EQ(LoadCustomRule(dir_), Rule({3, 2, 1, 1, kNoSelection, 0, 0, 0, 1}));
  fs::remove(file());
  fs::create_directory(file());  // exists but cannot be read or replaced
  EXPECT_EQ(LoadCustomRule(dir_), first);
  EXPECT_FALSE(SaveCustomRule(dir_, first));
}

TEST(HandGua, ChoicesGiveLines) {
  EXPECT_EQ(HandLine(kOneBack), LineState::kYoungYang);
  EXPECT_EQ(HandLine(kTwoBacks), LineState::kYoungYin);
  EXPECT_EQ(HandLine(kThreeBacks), LineState::kOldYang);
  EXPECT_EQ(HandLine(kNoBack), LineState::kOldYin);
  // Throw k gives line k.
  const LinePattern p = HandGua({kOneBack, kTwoBacks, kThreeBacks, kNoBack, kOneBack, kOneBack});
  EXPECT_EQ(p.yao_code, "110101");
  EXPECT_EQ(p.moving, Moving({3, 4}));
  GuaChartState s;
  ASSERT_TRUE(CodeGua(s, p.yao_code, p.moving));
  EXPECT_EQ(s.name(), "风火家人");
  EXPECT_EQ(HandThrowTitle(1), " 第一次摇卦 ");
  EXPECT_EQ(HandThrowTitle(6), " 第六次摇卦 ");
  EXPECT_EQ(HandChoiceText(3), "没有背");
}

TEST(Coins, LineRule) {
  const struct {
    const char* coins;
    LineState state;
  } kCases[] = {
      {"111", LineState::kOldYin},    {"000", LineState::kOldYang},
      {"110", LineState::kYoungYang}, {"101", LineState::kYoungYang},
      {"011", LineState::kYoungYang}, {"100", LineState::kYoungYin},
      {"010", LineState::kYoungYin},  {"001", LineState::kYoungYin},
  };
  for (const auto& c : kCases) EXPECT_EQ(CoinLine(c.coins), c.state) << c.coins;
  EXPECT_EQ(CoinPicture('1'), "B1");
  EXPECT_EQ(CoinPicture('0'), "B2");
}

// Bits fed in order; a bit of 1 shows the back ('0').
CoinThrowSession::BitSource Feed(std::vector<int> bits) {
  auto shared = std::make_shared<std::vector<int>>(std::move(bits));
  auto pos = std::make_shared<size_t>(0);
  return [shared, pos] { return (*shared)[(*pos)++ % shared->size()]; };
}

TEST(CoinThrowSession, CaptionsAndThrowOrder) {
  // Throw 1: three backs (old yang); throw 2 spins twice, the last draw counts:
  // all faces (old yin); throws 3-6: one face each time... see below.
  CoinThrowSession s(Feed({1, 1, 1,           // throw 1
                           1, 1, 1, 0, 0, 0,  // throw 2: two passes, faces last
                           0, 0, 1,           // throw 3: "110" young yang
                           0, 1, 1,           // throw 4: "100" young yin
                           0, 0, 1,           // throw 5
                           0, 1, 1}));        // throw 6
  EXPECT_EQ(s.caption(), "第1次摇");
  EXPECT_EQ(s.ClickThrowButton(), CoinThrowSession::Click::kSpinStarted);
  EXPECT_EQ(s.caption(), "第1次抛");
  EXPECT_TRUE(s.spinning());
  EXPECT_EQ(s.coins(), "000");
  EXPECT_EQ(s.ClickThrowButton(), CoinThrowSession::Click::kThrowCounted);
  EXPECT_EQ(s.caption(), "第2次摇");
  EXPECT_EQ(s.throws_done(), 1);
  EXPECT_EQ(s.pattern().yao_code[5], '1');  // line 1 first
  EXPECT_TRUE(s.pattern().moving[5]);

  s.ClickThrowButton();
  EXPECT_EQ(s.caption(), "第2次抛");
  s.Spin();
  EXPECT_EQ(s.coins(), "111");
  s.ClickThrowButton();
  for (int t = 3; t <= 6; ++t) {
    EXPECT_EQ(s.caption(), "第" + std::to_string(t) + "次摇");
    s.ClickThrowButton();
    EXPECT_EQ(s.caption(), "第" + std::to_string(t) + "次抛");
    s.ClickThrowButton();
  }
  EXPECT_TRUE(s.done());
  EXPECT_EQ(s.caption(), "确定");
  EXPECT_EQ(s.pattern().yao_code, "010101");
  EXPECT_EQ(s.pattern().moving, Moving({1, 2}));
  EXPECT_EQ(s.ClickThrowButton(), CoinThrowSession::Click::kConfirmed);
  s.Spin();  // no effect once done
  EXPECT_EQ(s.pattern().yao_code, "010101");
}

TEST(CoinThrowSession, RealCoinsFillAllSixLines) {
  CoinThrowSession s;
  for (int t = 0; t < 6; ++t) {
    s.ClickThrowButton();
    for (int i = 0; i < 10; ++i) s.Spin();
    s.ClickThrowButton();
  }
  EXPECT_TRUE(s.done());
  EXPECT_TRUE(IsYaoCode(s.pattern().yao_code));
}

// A loose check that the bits are even and independent: frequencies of single
// bits, of pairs and of the four line kinds stay near their expectations
// (bounds of several standard deviations).
TEST(CoinRandom, BitsLookEvenAndIndependent) {
  CoinRandom r;
  constexpr int kThrows = 60000;
  long ones = 0;
  std::array<long, 4> pairs{};
  std::array<long, 4> sums{};  // number of '1' coins: 0..3
  int previous = r.Bit();
  for (int t = 0; t < kThrows; ++t) {
    if (t % 1000 == 0) r.Reseed();
    int faces = 0;
    for (int c = 0; c < 3; ++c) {
      const int b = r.Bit();
      ones += b;
      pairs[static_cast<size_t>(previous * 2 + b)]++;
      previous = b;
      faces += b == 0 ? 1 : 0;
    }
    sums[static_cast<size_t>(faces)]++;
  }
  const double n = 3.0 * kThrows;
  EXPECT_NEAR(ones / n, 0.5, 0.01);
  for (long p : pairs) EXPECT_NEAR(p / n, 0.25, 0.01);
  const double kExpected[] = {1.0 / 8, 3.0 / 8, 3.0 / 8, 1.0 / 8};
  for (int k = 0; k < 4; ++k)
    EXPECT_NEAR(sums[static_cast<size_t>(k)] / double(kThrows), kExpected[k], 0.01);

  // Fresh seeds give different streams.
  CoinRandom a, b;
  std::string sa, sb;
  for (int i = 0; i < 64; ++i) {
    sa += char('0' + a.Bit());
    sb += char('0' + b.Bit());
  }
  EXPECT_NE(sa, sb);
}

}  // namespace
}  // namespace kelvari::sixline
