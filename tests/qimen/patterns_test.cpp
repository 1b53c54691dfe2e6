#include "qimen/patterns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "almanac/sexagenary.h"
#include "base/encoding.h"

namespace kelvari::qimen {
namespace {

int Stem(const std::string& text) { return text.empty() ? 0 : *almanac::StemNumber(text); }

std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

std::string Show(const std::vector<std::string>& v) {
  std::string out;
  for (const auto& s : v) out += encoding::GbkToUtf8(s) + "; ";
  return out;
}

std::set<std::string> NamesOf(PatternSet s) {
  std::set<std::string> out;
  for (int i = 0; i < kPatternCount; ++i) {
    if (HasPattern(s, i)) out.insert(PatternName(i));
  }
  return out;
}

TEST(QimenPatterns, WorkedExample) {
  const std::string pillars = " 乙亥年, 戊子月, 甲子日, 乙丑时(戌亥空)";
  auto chart = ChartFromMoment("阳一", pillars);
  ASSERT_TRUE(chart);
  PatternLists lists = FindPatterns(*chart, pillars, "甲子旬");
  EXPECT_EQ(lists.auspicious,
            Sorted({"门宫和义 [一宫]", "鬼假 [三宫]", "门宫和义 [七宫]", "门宫和义 [八宫]"}))
      << Show(lists.auspicious);
  EXPECT_EQ(lists.inauspicious, Sorted({"六仪击刑 [四宫]", "门迫 [四宫]", "破格 [七宫]", "反吟"}))
      << Show(lists.inauspicious);
}

// A chart on which no rule holds: outer cells empty, so single palaces can be
// set up to show one rule at a time.
QimenChart BlankChart(int target) {
  QimenChart c;
  c.inputs.target_palace = target;
  return c;
}

TEST(QimenPatterns, PalaceRules) {
  const struct {
    int palace;
    const char *heaven, *earth, *door, *spirit;
    int target;
    std::set<std::string> names;
  } kCases[] = {
      {2, "庚", "丙", "", "", 1, {"太白入荧", "贼格"}},
      {9, "丙", "戊", "", "", 1, {"飞鸟跌穴", "三奇得使", "贵人升于丙午正殿"}},
      {3, "戊", "丙", "", "", 1, {"青龙回首", "六仪击刑"}},
      {8, "乙", "辛", "生门", "", 1, {"云遁", "虎遁", "青龙逃走", "三奇得使", "三奇受刑"}},
      {7, "庚", "乙", "开门", "", 7, {"虎遁", "合格", "伏宫格", "奇仪相合"}},
      {1, "乙", "戊", "开门", "太阴", 1, {"龙遁", "真诈", "三奇之灵", "欢怡", "门宫和义"}},
      {1, "乙", "戊", "开门", "太阴", 2, {"龙遁", "真诈", "三奇之灵", "门宫和义"}},
      {4, "乙", "癸", "休门", "六合", 1, {"风遁", "龙遁", "休诈", "三奇之灵", "门宫和义"}},
      {6,
       "丁",
       "壬",
       "休门",
       "九地",
       1,
       {"三奇得使", "重诈", "三奇之灵", "门宫和义", "奇仪相合", "三奇受刑"}},
      {9, "丁", "丁", "杜门", "九地", 1, {"鬼遁", "地假", "门宫和义"}},
      {3, "丙", "丁", "生门", "九天", 1, {"天遁", "神遁", "三奇之灵"}},
      {7, "己", "戊", "伤门", "六合", 1, {"物假"}},
      {2, "壬", "戊", "惊门", "九天", 1, {"人假", "门宫和义"}},
      {6, "癸", "癸", "景门", "", 6, {"天网四张", "门迫"}},
      {1, "丁", "庚", "", "", 2, {"三奇受刑"}},
      {1, "丁", "庚", "", "", 1, {"三奇受刑", "飞宫格"}},
      {8, "丁", "丙", "", "", 1, {"三奇入墓"}},
      {4, "壬", "庚", "", "", 4, {"六仪击刑", "飞宫格"}},
      {3, "辛", "乙", "惊门", "", 1, {"白虎猖狂", "门迫"}},
      {5, "戊", "丙", "休门", "太阴", 5, {}},  // the centre is never tested
  };
  for (const auto& k : kCases) {
    QimenChart c = BlankChart(k.target);
    PalaceCell& cell = c.palaces[static_cast<size_t>(k.palace)];
    cell.heaven_stem = Stem(k.heaven);
    cell.earth_stem = Stem(k.earth);
    cell.door = DoorOfText(k.door).value_or(Door::kNone);
    cell.spirit = SpiritOfText(k.spirit).value_or(Spirit::kNone);
    PatternMatches m = DetectPatterns(c, MomentPillars{}, -1);
    EXPECT_EQ(NamesOf(m.palace[static_cast<size_t>(k.palace)]), k.names)
        << "palace " << k.palace << " " << encoding::GbkToUtf8(k.heaven) << "/"
        << encoding::GbkToUtf8(k.earth) << " " << encoding::GbkToUtf8(k.door);
    EXPECT_EQ(m.Names(), m.palace[static_cast<size_t>(k.palace)]);
  }
}

TEST(QimenPatterns, RulesThatReadThePillars) {
  const struct {
    const char *heaven, *earth;
    const char* pillars;
    std::set<std::string> names;
  } kCases[] = {
      // A 甲 year tests its yi stem: 甲子 hides under 戊.
      {"庚", "戊", "甲子年, 丙寅月, 乙丑日, 丙子时", {"岁格"}},
      {"庚", "戊", "戊辰年, 丙寅月, 乙丑日, 丙子时", {"岁格"}},
      {"庚", "戊", "乙丑年, 丙寅月, 乙丑日, 丙子时", {}},
      {"庚", "辛", "乙丑年, 甲午月, 乙丑日, 丙子时", {"月格"}},
      {"庚", "己", "乙丑年, 丙寅月, 甲戌日, 丙子时", {"日格", "刑格"}},
      {"己", "庚", "乙丑年, 丙寅月, 甲戌日, 丙子时", {"飞干格"}},
      {"庚", "丁", "乙丑年, 丙寅月, 乙丑日, 丁亥时", {"时格", "破格"}},
      {"庚", "壬", "乙丑年, 丙寅月, 乙丑日, 甲辰时", {"时格", "上格"}},
      // The month is missing (a leap month without a term table): nothing for it.
      {"庚", "乙", "丙寅年, 月, 丁卯日, 丙子时", {"合格"}},
  };
  for (const auto& k : kCases) {
    QimenChart c = BlankChart(1);
    PalaceCell& cell = c.palaces[3];
    cell.heaven_stem = Stem(k.heaven);
    cell.earth_stem = Stem(k.earth);
    PatternMatches m = DetectPatterns(c, ParsePillarText(k.pillars), -1);
    EXPECT_EQ(NamesOf(m.Names()), k.names) << encoding::GbkToUtf8(k.pillars);
  }

  // 时干入墓: 丙 in palace 6 at a 丙戌 hour.
  QimenChart c = BlankChart(1);
  c.palaces[6].heaven_stem = Stem("丙");
  c.palaces[6].earth_stem = Stem("戊");
  EXPECT_TRUE(HasPattern(DetectPatterns(c, ParsePillarText("丙戌时"), -1).palace[6],
                         *PatternOfName("时干入墓")));
  EXPECT_FALSE(HasPattern(DetectPatterns(c, ParsePillarText("丙申时"), -1).palace[6],
                          *PatternOfName("时干入墓")));
}

TEST(QimenPatterns, WholeChartRules) {
  const struct {
    const char* pillars;
    const char* decade;
    const char* star1;
    const char* door1;
    std::set<std::string> names;
  } kCases[] = {
      {"甲子日, 甲子时", "甲子旬", "", "", {"天显时格"}},
      {"己卯日, 甲戌时", "甲戌旬", "", "", {"天显时格"}},
      {"庚辰日, 甲申时", "甲申旬", "", "", {"天显时格"}},
      {"庚辰日, 甲午时", "甲午旬", "", "", {}},
      // On a 甲 day the 庚午 hour is both the maiden's and one that does not meet.
      {"甲子日, 庚午时", "甲子旬", "", "", {"玉女守门", "五不遇时"}},
      {"乙丑日, 庚午时", "甲子旬", "", "", {"玉女守门"}},
      {"乙丑日, 庚午时", "甲戌旬", "", "", {}},
      {"戊辰日, 甲寅时", "甲寅旬", "", "", {"天显时格", "五不遇时"}},
      {"癸酉日, 己未时", "甲寅旬", "", "", {"五不遇时"}},
      {"", "", "天篷星", "", {"伏吟"}},
      {"", "", "", "休门", {"伏吟"}},
      {"", "", "天英星", "", {"反吟"}},
      {"", "", "天篷星", "景门", {"伏吟", "反吟"}},
  };
  for (const auto& k : kCases) {
    QimenChart c = BlankChart(1);
    c.palaces[1].star = StarOfText(k.star1).value_or(Star::kNone);
    c.palaces[1].door = DoorOfText(k.door1).value_or(Door::kNone);
    const int decade = almanac::DecadeNumber(k.decade).value_or(-1);
    PatternMatches m = DetectPatterns(c, ParsePillarText(k.pillars), decade);
    EXPECT_EQ(NamesOf(m.whole), k.names) << encoding::GbkToUtf8(k.pillars);
    PatternLists lists = ListPatterns(m);
    // Whole-chart patterns enter by their bare names.
    for (const auto* list : {&lists.auspicious, &lists.inauspicious}) {
      for (const auto& entry : *list) EXPECT_EQ(entry.find('['), std::string::npos);
    }
  }
}

TEST(QimenPatterns, EveryChartsListsAreSortedUniqueAndMatchTheirNames) {
  for (int ju = 0; ju < kJuCount; ++ju) {
    for (int hour = 0; hour < 60; ++hour) {
      const QimenChart chart = ChartForHour(ju, hour);
      const std::string text =
          " 甲子年, 丙子月, 甲子日, " + almanac::PillarName(hour) + "时(戌亥空)";
      const PatternMatches m = DetectPatterns(chart, ParsePillarText(text), chart.inputs.decade);
      const PatternLists lists = ListPatterns(m);
      EXPECT_EQ(lists, FindPatterns(chart, text, almanac::DecadeName(chart.inputs.decade)));
      PatternSet from_entries = 0;
      for (const auto* list : {&lists.auspicious, &lists.inauspicious}) {
        EXPECT_TRUE(std::is_sorted(list->begin(), list->end()));
        EXPECT_EQ(std::adjacent_find(list->begin(), list->end()), list->end());
        for (const auto& entry : *list) {
          EXPECT_EQ(entry.find("五宫"), std::string::npos);
          auto p = PatternOfName(EntryName(entry));
          ASSERT_TRUE(p) << encoding::GbkToUtf8(entry);
          EXPECT_EQ(IsAuspicious(*p), list == &lists.auspicious);
          from_entries |= PatternBit(*p);
        }
      }
      EXPECT_EQ(from_entries, m.Names());
      EXPECT_FALSE(HasPattern(m.Names(), *PatternOfName("悖格")));
    }
  }
}

TEST(QimenPatterns, SeveralPalacesGiveSeveralEntries) {
  QimenChart c = BlankChart(1);
  for (int p : {1, 9}) {
    c.palaces[static_cast<size_t>(p)].heaven_stem = Stem("乙");
    c.palaces[static_cast<size_t>(p)].earth_stem = Stem("己");
    c.palaces[static_cast<size_t>(p)].door = Door::kHarm;  // 伤门 in 1 and 9: 门宫和义
  }
  PatternLists lists = ListPatterns(DetectPatterns(c, MomentPillars{}, -1));
  EXPECT_EQ(lists.auspicious,
            Sorted({"三奇得使 [一宫]", "三奇得使 [九宫]", "门宫和义 [一宫]", "门宫和义 [九宫]"}))
      << Show(lists.auspicious);
}

TEST(QimenPatterns, EntryNamesAndTextKeys) {
  EXPECT_EQ(EntryText(*PatternOfName("青龙回首"), 3), "青龙回首 [三宫]");
  EXPECT_EQ(EntryText(*PatternOfName("伏吟"), 0), "伏吟");
  EXPECT_EQ(EntryName("青龙回首 [三宫]"), "青龙回首");
  EXPECT_EQ(EntryName("  伏吟 "), "伏吟");
  EXPECT_EQ(PatternTextKey("青龙回首 [三宫]"), "青龙回首 [三宫]");
  EXPECT_EQ(PatternTextKey("伏吟(一宫)"), "伏吟");
  // A character whose trail byte is '[' (0x81 0x5B) does not cut the name.
  const std::string odd = std::string("\x81\x5B", 2) + "x [一宫]";
  EXPECT_EQ(EntryName(odd), std::string("\x81\x5B", 2) + "x");
}

TEST(QimenPatterns, MomentMatches) {
  PatternLists lists{{"门宫和义 [一宫]", "鬼假 [三宫]"}, {"反吟", "破格 [七宫]"}};
  EXPECT_TRUE(MomentMatches(lists, {"反吟", "门宫和义"}));
  EXPECT_TRUE(MomentMatches(lists, {}));
  EXPECT_FALSE(MomentMatches(lists, {"反吟", "伏吟"}));
  EXPECT_FALSE(MomentMatches(lists, {"门宫"}));  // names match whole, not as prefixes
  EXPECT_FALSE(MomentMatches(PatternLists{}, {}));
  EXPECT_TRUE(NamesMatch(PatternBit(3) | PatternBit(40), PatternBit(40)));
  EXPECT_FALSE(NamesMatch(0, 0));
}

// The names in the order the search dialog lists them, auspicious then
// inauspicious: the one place this order is written down outside the engine.
TEST(QimenPatterns, NamesOfTheSearchDialog) {
  const std::vector<std::string> kGood = {"青龙回首",
                                          "飞鸟跌穴",
                                          "天遁",
                                          "地遁",
                                          "人遁",
                                          "风遁",
                                          "云遁",
                                          "龙遁",
                                          "虎遁",
                                          "神遁",
                                          "鬼遁",
                                          "三奇得使",
                                          "玉女守门",
                                          "贵人升于乙卯正殿",
                                          "贵人升于丙午正殿",
                                          "贵人升于丁酉正殿",
                                          "天显时格",
                                          "真诈",
                                          "休诈",
                                          "重诈",
                                          "天假",
                                          "地假",
                                          "人假",
                                          "神假",
                                          "物假",
                                          "鬼假",
                                          "三奇之灵",
                                          "奇游禄位",
                                          "欢怡",
                                          "奇仪相合",
                                          "门宫和义"};
  const std::vector<std::string> kBad = {
      "青龙逃走", "白虎猖狂", "朱雀投江", "藤蛇夭矫", "荧入太白", "太白入荧", "大格",     "上格",
      "刑格",     "合格",     "贼格",     "破格",     "伏宫格",   "飞宫格",   "岁格",     "月格",
      "日格",     "飞干格",   "时格",     "六仪击刑", "三奇入墓", "三奇受刑", "时干入墓", "门迫",
      "伏吟",     "反吟",     "悖格",     "天网四张", "五不遇时"};
  EXPECT_EQ(AuspiciousPatternNames(), kGood);
  EXPECT_EQ(InauspiciousPatternNames(), kBad);
  std::set<std::string> all(kGood.begin(), kGood.end());
  all.insert(kBad.begin(), kBad.end());
  EXPECT_EQ(all.size(), 60u);
  for (const auto& name : all) {
    EXPECT_LE(name.size(), 20u);  // the pattern-text key width
    EXPECT_TRUE(PatternOfName(name)) << name;
  }
  EXPECT_FALSE(PatternOfName("不是格局"));
}

TEST(QimenPatterns, ParsingThePillarText) {
  MomentPillars m = ParsePillarText(" 甲子年, 丙子月, 甲戌日, 甲午时(申酉空)");
  EXPECT_EQ(m.year_stem, *almanac::StemNumber("戊"));
  EXPECT_EQ(m.month_stem, *almanac::StemNumber("丙"));
  EXPECT_EQ(m.day_stem, *almanac::StemNumber("己"));
  EXPECT_EQ(m.day_stem_plain, 1);
  EXPECT_EQ(m.hour_stem, *almanac::StemNumber("辛"));
  EXPECT_EQ(m.hour_pillar, *almanac::PillarIndex("甲午"));
  EXPECT_EQ(m.hour_texts, uint64_t{1} << *almanac::PillarIndex("甲午"));
  EXPECT_EQ(m,
            PillarsOfIndices(0, *almanac::PillarIndex("丙子"), 10, *almanac::PillarIndex("甲午")));
  EXPECT_EQ(ParsePillarText(""), MomentPillars{});
}

}  // namespace
}  // namespace kelvari::qimen
