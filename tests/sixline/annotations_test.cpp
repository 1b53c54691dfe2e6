// Hand-worked charts: every expectation below was reckoned by hand from the
// rules (branches of the lines, the day decade, the month's phase), not read
// back from the code.
#include "sixline/annotations.h"

#include <gtest/gtest.h>

namespace kelvari::sixline {
namespace {

MovingFlags Moving(const std::vector<int>& lines) {
  MovingFlags f{};
  for (int k : lines) f[static_cast<size_t>(CodeIndexOfLine(k))] = true;
  return f;
}

GuaChart ChartOf(const char* name, const std::vector<int>& moving) {
  const int row = *FindGuaByName(name);
  return DeriveGuaChartForStem(GuaCodeOf(row), name, Moving(moving), "甲");
}

AnnotationDay DayOf(const char* month_branch, const char* day_pillar) {
  const AnnotationDayResult r = AnnotationDayOfPillars(month_branch, day_pillar);
  EXPECT_TRUE(r.day) << month_branch << " " << day_pillar;
  return r.day.value_or(AnnotationDay{});
}

std::string Joined(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& t : v) s += (s.empty() ? "" : " ") + t;
  return s;
}

// One line as "strength relation | marks | stars | changed marks | hidden marks".
std::string LineSummary(const ChartAnnotations& a, int k) {
  const LineAnnotation& l = a.line(k);
  return StrengthText(l.strength) + " " + DayRelationText(l.day_relation) + " | " +
         Joined(LineMarkTexts(l.marks)) + " | " + Joined(ShenshaTexts(l.shensha)) + " | " +
         Joined(ChangedLineTexts(l)) + " | " + Joined(LineMarkTexts(l.hidden_marks));
}

struct LineCase {
  int line;
  const char* summary;
};

struct ChartCase {
  const char* what;
  const char* name;
  std::vector<int> moving;
  const char* month;
  const char* day;
  AnnotationSettings settings;
  std::vector<LineCase> lines;
};

AnnotationSettings Settings(TombSchool t = TombSchool::kWaterEarth,
                            GuirenVerse g = GuirenVerse::kJiaWu, YinBlade b = YinBlade::kAfterLu,
                            TrigramEchoReading e = TrigramEchoReading::kTrigramPairs) {
  AnnotationSettings s;
  s.tomb_school = t;
  s.guiren = g;
  s.yin_blade = b;
  s.trigram_echo = e;
  return s;
}

AnnotationSettings WithVoidQualifier() {
  AnnotationSettings s;
  s.void_qualifier = true;
  return s;
}

// 乾为天 reads 子 寅 辰 午 申 戌 from line 1 up; 天泽履 巳 卯 丑 午 申 戌; 坤为地
// 未 巳 卯 丑 亥 酉; 坎为水 寅 辰 午 申 戌 子; 泽地萃 未 巳 卯 亥 酉 未.
TEST(Annotate, HandWorkedLines) {
  const AnnotationSettings huotu = Settings(TombSchool::kFireEarth);
  const ChartCase kCases[] = {
      {"寅 month, 甲子 day (void 戌亥): 申 broken by the month, 午 clashed while 相 so "
       "secretly moved",
       "乾为天",
       {},
       "寅",
       "甲子",
       Settings(),
       {{6, "死  | 空 |  |  | "},
        {5, "囚  | 月破 |  |  | "},
        {4, "相 日冲 | 暗动 |  |  | "},
        {3, "死  |  | 华盖 |  | "},
        {2, "旺 日生 | 临月 | 驿马 禄 |  | "},
        {1, "休 日扶 | 临日 |  |  | "}}},
      {"a 辰 month (土): 戌 is broken and yet 旺; 申 clashed by the 寅 day while 相",
       "乾为天",
       {},
       "辰",
       "甲寅",
       Settings(),
       {{6, "旺 日克 | 月破 | 华盖 |  | "},
        {5, "相 日冲 | 暗动 | 驿马 |  | "},
        {4, "休 日生 |  |  |  | "},
        {3, "旺 日克 | 临月 |  |  | "},
        {2, "囚 日扶 | 临日 | 禄 |  | "},
        {1, "死  | 空 |  |  | "}}},
      {"a 丑 month, 乙巳 day (void 寅卯): 亥, 死 in the month, clashed by the day is broken",
       "坤为地",
       {},
       "丑",
       "乙巳",
       Settings(),
       {{6, "相 日克 |  |  |  | "},
        {5, "死 日冲 | 日破 | 驿马 |  | "},
        {4, "旺 日生 | 临月 | 华盖 |  | "},
        {3, "囚  | 空 | 禄 |  | "},
        {2, "休 日扶 | 临日 |  |  | "},
        {1, "旺 日生 | 月破 |  |  | "}}},
      {"a void 寅 clashed by the 申 day is no 暗动",
       "乾为天",
       {},
       "子",
       "戊申",
       Settings(),
       {{2, "相 日冲 | 空 | 驿马 |  | "}, {5, "休 日扶 | 临日 | 文昌 |  | "}}},
      {"a broken line that moves keeps its 月破 and turns back to be produced",
       "乾为天",
       {5},
       "寅",
       "甲子",
       Settings(),
       {{5, "囚  | 月破 |  | 回头生 | "}}},
      {"two moving lines: 子 to 丑 combines and controls it back; 午 to 未 combines",
       "乾为天",
       {4, 1},
       "酉",
       "庚午",
       Settings(),
       {{6, "休 日生 | 空 | 华盖 |  | "},
        {5, "旺 日克 |  | 驿马 禄 |  | "},
        {4, "囚 日扶 | 临日 | 贵人 | 化合 | "},
        {3, "休 日生 |  |  |  | "},
        {2, "死  |  | 贵人 |  | "},
        {1, "相 日冲 |  |  | 回头克 化合 | "}}},
      {"庚 under the verse that pairs it with 甲戊: its nobles are 丑未",
       "乾为天",
       {4, 1},
       "酉",
       "庚午",
       Settings(TombSchool::kWaterEarth, GuirenVerse::kJiaWuGeng),
       {{4, "囚 日扶 | 临日 |  | 化合 | "}, {2, "死  |  |  |  | "}}},
      {"土 丑 into 辰 advances and enters its tomb where earth shares water's",
       "天泽履",
       {3},
       "午",
       "甲子",
       Settings(),
       {{3, "相 日合 |  | 贵人 | 化进 化墓 | "},
        // The missing 妻财 hides under line 5 as 子, broken by the 午 month.
        {5, "死  |  |  |  | 月破"}}},
      {"the same where earth shares fire's: no tomb",
       "天泽履",
       {3},
       "午",
       "甲子",
       huotu,
       {{3, "相 日合 |  | 贵人 | 化进 | "}}},
      {"土 未 into a void 戌: the tomb where earth shares fire's",
       "泽地萃",
       {6},
       "午",
       "甲子",
       huotu,
       {{6, "相  |  | 贵人 | 空 化进 化空 化墓 | "}}},
      {"the same where earth shares water's: no tomb",
       "泽地萃",
       {6},
       "午",
       "甲子",
       Settings(),
       {{6, "相  |  | 贵人 | 空 化进 化空 | "}}},
      {"土 辰 into 巳: produced back and at its end where earth shares water's",
       "坎为水",
       {2},
       "午",
       "甲子",
       Settings(),
       {{2, "相  |  | 华盖 | 回头生 化绝 | "}}},
      {"土 戌 into 亥: its end where earth shares fire's",
       "坎为水",
       {5},
       "午",
       "甲子",
       huotu,
       {{5, "相  | 空 |  | 空 化空 化绝 | "}}},
      {"two lines of one trigram turning into the same branches",
       "乾为天",
       {3, 2},
       "申",
       "甲子",
       Settings(),
       // 辰 repeated is also its own tomb where earth shares water's.
       {{3, "休  |  | 华盖 | 化墓 伏吟 | "}, {2, "死 日生 | 月破 | 驿马 禄 | 月破 化破 伏吟 | "}}},
      {"two lines of one trigram turning into the clashing branches",
       "坤为地",
       {3, 2},
       "子",
       "甲子",
       Settings(),
       {{3, "相 日生 |  | 羊刃 | 回头克 反吟 | "},
        {2, "死 日克 |  | 劫煞 文昌 | 空 回头克 化空 化绝 反吟 | "}}},
  };
  for (const ChartCase& c : kCases) {
    const GuaChart chart = ChartOf(c.name, c.moving);
    const ChartAnnotations a = Annotate(chart, DayOf(c.month, c.day), c.settings);
    for (const LineCase& l : c.lines) {
      EXPECT_EQ(LineSummary(a, l.line), l.summary) << c.what << ", line " << l.line;
    }
  }
}

TEST(Annotate, VoidQualifierFirstRuleThatHolds) {
  const struct {
    const char* name;
    std::vector<int> moving;
    const char* month;
    const char* day;
    int line;
    VoidKind kind;
  } kCases[] = {
      {"乾为天", {}, "寅", "戊申", 2, VoidKind::kInMonth},  // void 寅卯, 寅 is the month
      {"乾为天", {}, "子", "戊申", 2, VoidKind::kClashed},  // the 申 day clashes it
      {"乾为天", {6}, "寅", "甲子", 6, VoidKind::kMoving},
      {"乾为天", {}, "寅", "甲子", 6, VoidKind::kStatic},
      // The month wins over the day's clash: 寅 month, 申 day, 寅 void.
      {"乾为天", {2}, "寅", "戊申", 2, VoidKind::kInMonth},
  };
  for (const auto& c : kCases) {
    const ChartAnnotations a =
        Annotate(ChartOf(c.name, c.moving), DayOf(c.month, c.day), WithVoidQualifier());
    EXPECT_EQ(a.line(c.line).void_kind, c.kind) << c.month << c.day << " line " << c.line;
    EXPECT_TRUE(a.line(c.line).marks & kMarkVoid);
  }
}

TEST(Annotate, ChartFacts) {
  const struct {
    const char* name;
    std::vector<int> moving;
    AnnotationSettings settings;
    const char *marks, *changed_marks, *change, *inner, *outer, *gua_shen, *hu, *cuo, *zong;
  } kCases[] = {
      {"乾为天",
       {},
       Settings(),
       "六冲",
       "",
       "",
       "",
       "",
       "卦身巳（卦身不上卦）",
       "乾为天",
       "坤为地",
       "乾为天"},
      // Lines 4 and 1 turn both trigrams 乾 into 巽: a later-heaven pair.
      {"乾为天",
       {4, 1},
       Settings(),
       "六冲",
       "六冲",
       "六冲变六冲",
       "反吟",
       "反吟",
       "卦身巳（卦身不上卦）",
       "乾为天",
       "坤为地",
       "乾为天"},
      // By the branches 子寅辰 to 丑亥酉 is no echo.
      {"乾为天",
       {4, 1},
       Settings(TombSchool::kWaterEarth, GuirenVerse::kJiaWu, YinBlade::kAfterLu,
                TrigramEchoReading::kBranches),
       "六冲",
       "六冲",
       "六冲变六冲",
       "",
       "",
       "卦身巳（卦身不上卦）",
       "乾为天",
       "坤为地",
       "乾为天"},
      // 乾 into 震 repeats its branches: 伏吟 in both readings.
      {"乾为天",
       {3, 2},
       Settings(),
       "六冲",
       "六冲",
       "六冲变六冲",
       "伏吟",
       "",
       "卦身巳（卦身不上卦）",
       "乾为天",
       "坤为地",
       "乾为天"},
      // 坤 into 巽 is no later-heaven pair, but 未巳卯 against 丑亥酉 all clash.
      {"坤为地",
       {3, 2},
       Settings(),
       "六冲",
       "",
       "",
       "",
       "",
       "卦身亥（五爻）",
       "坤为地",
       "乾为天",
       "坤为地"},
      {"坤为地",
       {3, 2},
       Settings(TombSchool::kWaterEarth, GuirenVerse::kJiaWu, YinBlade::kAfterLu,
                TrigramEchoReading::kBranches),
       "六冲",
       "",
       "",
       "反吟",
       "",
       "卦身亥（五爻）",
       "坤为地",
       "乾为天",
       "坤为地"},
      // The world on a yin line 1 starts at 午: the 午 of line 4 carries the body.
      {"天风妒",
       {},
       Settings(),
       "",
       "",
       "",
       "",
       "",
       "卦身午（四爻）",
       "乾为天",
       "地雷复",
       "泽天决"},
      {"天地否",
       {},
       Settings(),
       "六合",
       "",
       "",
       "",
       "",
       "卦身申（五爻）",
       "风山渐",
       "地天泰",
       "地天泰"},
      // 泽地萃 into 天地否 (top line): neither into 六合.
      {"泽地萃",
       {6},
       Settings(),
       "",
       "六合",
       "",
       "",
       "",
       "卦身未（初爻、上爻）",
       "风山渐",
       "山天大畜",
       "地风升"},
      // 天雷无妄 (六冲) into 天地否 (六合): 震 into 坤 through line 1.
      {"天雷无妄",
       {1},
       Settings(),
       "六冲",
       "六合",
       "六冲变六合",
       "",
       "",
       "卦身卯（卦身不上卦）",
       "风山渐",
       "地风升",
       "山天大畜"},
  };
  for (const auto& c : kCases) {
    const ChartAnnotations a = Annotate(ChartOf(c.name, c.moving), DayOf("寅", "甲子"), c.settings);
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Joined(ChartMarkTexts(a.chart_marks)), c.marks);
    EXPECT_EQ(Joined(ChartMarkTexts(a.changed_chart_marks)), c.changed_marks);
    EXPECT_EQ(ChartChangeText(a.change), c.change);
    EXPECT_EQ(TrigramEchoText(a.inner), c.inner);
    EXPECT_EQ(TrigramEchoText(a.outer), c.outer);
    EXPECT_EQ(GuaShenText(a), c.gua_shen);
    EXPECT_EQ(GuaNameOf(a.hu_row), c.hu);
    EXPECT_EQ(GuaNameOf(a.cuo_row), c.cuo);
    EXPECT_EQ(GuaNameOf(a.zong_row), c.zong);
  }
}

TEST(DayShensha, StarsOfTheDayUnderEachSetting) {
  AnnotationSettings before;
  before.yin_blade = YinBlade::kBeforeLu;
  AnnotationSettings none;
  none.yin_blade = YinBlade::kNone;
  AnnotationSettings geng;
  geng.guiren = GuirenVerse::kJiaWuGeng;
  const struct {
    const char* day;
    AnnotationSettings settings;
    const char* summary;
  } kCases[] = {
      {"甲子", {}, "驿马—寅 桃花—酉 华盖—辰 劫煞—巳 贵人—丑未 禄—寅 羊刃—卯 文昌—巳"},
      {"庚午", {}, "驿马—申 桃花—卯 华盖—戌 劫煞—亥 贵人—午寅 禄—申 羊刃—酉 文昌—亥"},
      {"庚午", geng, "驿马—申 桃花—卯 华盖—戌 劫煞—亥 贵人—丑未 禄—申 羊刃—酉 文昌—亥"},
      {"辛未", {}, "驿马—巳 桃花—子 华盖—未 劫煞—申 贵人—午寅 禄—酉 羊刃—戌 文昌—子"},
      {"辛未", geng, "驿马—巳 桃花—子 华盖—未 劫煞—申 贵人—午寅 禄—酉 羊刃—戌 文昌—子"},
      {"乙丑", {}, "驿马—亥 桃花—午 华盖—丑 劫煞—寅 贵人—子申 禄—卯 羊刃—辰 文昌—午"},
      {"乙丑", before, "驿马—亥 桃花—午 华盖—丑 劫煞—寅 贵人—子申 禄—卯 羊刃—寅 文昌—午"},
      {"乙丑", none, "驿马—亥 桃花—午 华盖—丑 劫煞—寅 贵人—子申 禄—卯 文昌—午"},
      {"丁卯", before, "驿马—巳 桃花—子 华盖—未 劫煞—申 贵人—亥酉 禄—午 羊刃—巳 文昌—酉"},
      {"己巳", {}, "驿马—亥 桃花—午 华盖—丑 劫煞—寅 贵人—子申 禄—午 羊刃—未 文昌—酉"},
      {"癸酉", before, "驿马—亥 桃花—午 华盖—丑 劫煞—寅 贵人—卯巳 禄—子 羊刃—亥 文昌—卯"},
      {"癸酉", {}, "驿马—亥 桃花—午 华盖—丑 劫煞—寅 贵人—卯巳 禄—子 羊刃—丑 文昌—卯"},
      // A yang stem keeps its blade whatever the yin stems' setting.
      {"壬申", none, "驿马—寅 桃花—酉 华盖—辰 劫煞—巳 贵人—卯巳 禄—亥 羊刃—子 文昌—寅"},
      {"戊戌", none, "驿马—申 桃花—卯 华盖—戌 劫煞—亥 贵人—丑未 禄—巳 羊刃—午 文昌—申"},
      {"丙寅", {}, "驿马—申 桃花—卯 华盖—戌 劫煞—亥 贵人—亥酉 禄—巳 羊刃—午 文昌—申"},
  };
  for (const auto& c : kCases) {
    const AnnotationDay d = DayOf("寅", c.day);
    EXPECT_EQ(ShenshaSummary(DayShensha(d.day_stem, d.day_branch, c.settings)), c.summary) << c.day;
  }
}

TEST(AnnotationDayOfLunarText, ReadsTheMonthBranchAndTheDayPillar) {
  const struct {
    const char* text;
    const char* month;  // expected month branch, or "" when missing
    const char* day;
    MissingDay missing;
  } kCases[] = {
      {" 乙亥年, 戊子月, 甲子日, 乙丑时(戌亥空)", "子", "甲子", MissingDay::kNone},
      {"阴历: 乙亥年, 戊子月, 甲子日, 乙丑时(戌亥空)", "子", "甲子", MissingDay::kNone},
      {"乙亥年戊子月甲子日", "子", "甲子", MissingDay::kNone},
      {"乙亥年, 戊子 月, 甲子  日", "子", "甲子", MissingDay::kNone},
      // A leap month has no pillar under the lunar calendar.
      {" 乙亥年, 月, 甲子日, 乙丑时(戌亥空)", "", "", MissingDay::kNoMonthBranch},
      {"甲子日", "", "", MissingDay::kNoMonthBranch},
      {"乙亥年十月初五", "", "", MissingDay::kNoDayPillar},
      {"乙亥年, 戊子月, 甲丑日", "", "", MissingDay::kNoDayPillar},
      {"", "", "", MissingDay::kNoDayPillar},
      // 月 as the trail byte of one character and lead of the next is no mark;
      // here the bytes before "日" are no pillar.
      {"戊子月子日", "", "", MissingDay::kNoDayPillar},
  };
  for (const auto& c : kCases) {
    const AnnotationDayResult r = AnnotationDayOfLunarText(c.text);
    EXPECT_EQ(r.missing, c.missing) << c.text;
    if (c.missing == MissingDay::kNone) {
      ASSERT_TRUE(r.day) << c.text;
      EXPECT_EQ(*r.day, DayOf(c.month, c.day)) << c.text;
    } else {
      EXPECT_FALSE(r.day) << c.text;
      EXPECT_FALSE(MissingDayText(r.missing).empty());
    }
  }
}

TEST(LinesCarrying, FindsMarksOnLinesAndOnTheChart) {
  const GuaChart chart = ChartOf("乾为天", {4, 1});
  const ChartAnnotations a = Annotate(chart, DayOf("酉", "庚午"), Settings());
  EXPECT_EQ(LinesCarrying(chart, a, "回头克"), 0x01);  // line 1
  EXPECT_EQ(LinesCarrying(chart, a, "化合"), 0x09);    // lines 1 and 4
  EXPECT_EQ(LinesCarrying(chart, a, "化合", 4), 0x08);
  EXPECT_EQ(LinesCarrying(chart, a, "回头克", 6), 0);
  EXPECT_EQ(LinesCarrying(chart, a, "空"), 0x20);
  EXPECT_EQ(LinesCarrying(chart, a, "驿马"), 0x10);
  EXPECT_EQ(LinesCarrying(chart, a, "六冲"), 0x3f);
  EXPECT_EQ(LinesCarrying(chart, a, "六冲变六冲", 1), 0x01);
  EXPECT_EQ(LinesCarrying(chart, a, "月破"), 0);
  EXPECT_TRUE(IsAnnotationMarkName("回头克"));
  EXPECT_TRUE(IsAnnotationMarkName("六冲变六合"));
  EXPECT_FALSE(IsAnnotationMarkName("回头"));
}

TEST(LineMarkRule, NamesTheBranchesOfTheRule) {
  const GuaChart chart = ChartOf("乾为天", {});
  const ChartAnnotations a = Annotate(chart, DayOf("寅", "甲子"), Settings());
  EXPECT_EQ(LineMarkRule(chart, a, 5, kMarkMonthBreak), "月破：寅月冲申");
  EXPECT_EQ(LineMarkRule(chart, a, 6, kMarkVoid), "旬空：甲子旬戌亥空，静空");
  EXPECT_EQ(LineMarkRule(chart, a, 4, kMarkHiddenMove), "暗动：子日冲静爻午，午相于寅月");
  EXPECT_EQ(LineMarkRule(chart, a, 4, kMarkMonthBreak), "");
}

TEST(AnnotationBlock, WritesTheChartAndEveryLine) {
  const GuaChart chart = ChartOf("乾为天", {4, 1});
  const ChartAnnotations a = Annotate(chart, DayOf("酉", "庚午"), Settings());
  const std::vector<std::string> expected = {
      "",
      "【标注】月建酉  日辰庚午  旬空戌亥",
      "本卦六冲  变卦六冲  六冲变六冲  内卦反吟  外卦反吟  卦身巳（卦身不上卦）",
      "互：乾为天  错：坤为地  综：乾为天",
      "神煞：驿马—申 桃花—卯 华盖—戌 劫煞—亥 贵人—午寅 禄—申 羊刃—酉 文昌—亥",
      "上爻 戌土 休 日生 空 华盖",
      "五爻 申金 旺 日克 驿马 禄",
      "四爻 午火 囚 日扶 临日 贵人  →  化未土 化合",
      "三爻 辰土 休 日生",
      "二爻 寅木 死 贵人",
      "初爻 子水 相 日冲  →  化丑土 回头克 化合",
  };
  EXPECT_EQ(AnnotationBlock(chart, a, Settings()), expected);
  AnnotationSettings q;
  q.void_qualifier = true;
  EXPECT_EQ(AnnotationBlock(chart, a, q)[5], "上爻 戌土 休 日生 静空 华盖");
}

// A moving line advances (化进) when it turns into the next branch of its own
// phase, forward in the cycle (亥→子 寅→卯 巳→午 申→酉; the earth branches
// 丑→辰→未→戌→丑), and retreats (化退) the other way; every line of every
// hexagram moved alone puts each pair to the test.
TEST(Annotate, AdvanceAndRetreatFollowThePhaseOrder) {
  auto next_of_phase = [](int b) {
    const bool earth = almanac::BranchPhaseOf(b) == almanac::Phase::kEarth;
    return (b - 1 + (earth ? 3 : 1)) % 12 + 1;
  };
  int advances = 0, retreats = 0;
  for (int row = 1; row <= kGuaCount; ++row) {
    for (int k = 1; k <= 6; ++k) {
      const GuaChart chart = ChartOf(GuaNameOf(row).c_str(), {k});
      const ChartAnnotations all = Annotate(chart, DayOf("寅", "甲子"), AnnotationSettings{});
      const LineAnnotation& a = all.line(k);
      const int from = chart.line(k).branch;
      const int to = chart.line(k).changed_branch;
      const bool same_phase = almanac::BranchPhaseOf(from) == almanac::BranchPhaseOf(to);
      const bool advance = same_phase && next_of_phase(from) == to;
      const bool retreat = same_phase && next_of_phase(to) == from;
      EXPECT_EQ((a.change & kChangeAdvance) != 0, advance) << GuaNameOf(row) << " line " << k;
      EXPECT_EQ((a.change & kChangeRetreat) != 0, retreat) << GuaNameOf(row) << " line " << k;
      advances += advance;
      retreats += retreat;
    }
  }
  EXPECT_GT(advances, 0);
  EXPECT_GT(retreats, 0);
}

}  // namespace
}  // namespace kelvari::sixline
