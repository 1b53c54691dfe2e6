#include "sixline/gua_chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "sixline/chart_state.h"

namespace kelvari::sixline {
namespace {

MovingFlags Moving(std::initializer_list<int> lines) {
  MovingFlags f{};
  for (int k : lines) f[static_cast<size_t>(CodeIndexOfLine(k))] = true;
  return f;
}

GuaChart ChartOf(const char* name, std::initializer_list<int> moving, const char* stem = "") {
  const int row = *FindGuaByName(name);
  return DeriveGuaChartForStem(GuaCodeOf(row), name, Moving(moving), stem);
}

TEST(DeriveGuaChart, FullChartWithTwoMovingLines) {
  const GuaChart c = ChartOf("乾为天", {4, 1}, "甲");
  EXPECT_EQ(c.palace_label, "乾宫属金");
  EXPECT_EQ(c.palace_phase, "金");
  EXPECT_EQ(c.heading, "<< 乾为天 >>");
  ASSERT_TRUE(c.changed);
  EXPECT_EQ(c.changed->name, "巽为风");
  EXPECT_EQ(c.changed->gua_code, "11011014");
  EXPECT_EQ(c.changed->yao_code, "110110");
  EXPECT_EQ(c.changed_heading, "<< 巽为风 >>");
  const struct {
    int line;
    const char *spirit, *text, *symbol, *mark, *changed_text, *changed_symbol, *changed_mark,
        *moved_branch, *moved_relative;
  } kRows[] = {
      {6, "玄武", "父母戌土", "/", "世", "妻财卯木", "/", "世", "", ""},
      {5, "白虎", "兄弟申金", "/", "", "官鬼巳火", "/", "", "", ""},
      {4, "腾蛇", "官鬼午火", "O", "", "父母未土", "//", "", "未", "父母"},
      {3, "勾陈", "父母辰土", "/", "应", "兄弟酉金", "/", "应", "", ""},
      {2, "朱雀", "妻财寅木", "/", "", "子孙亥水", "/", "", "", ""},
      {1, "青龙", "子孙子水", "O", "", "父母丑土", "//", "", "丑", "父母"},
  };
  for (const auto& r : kRows) {
    SCOPED_TRACE("line " + std::to_string(r.line));
    const GuaLine& l = c.line(r.line);
    EXPECT_EQ(l.spirit_text, r.spirit);
    EXPECT_EQ(l.line_text, r.text);
    EXPECT_EQ(l.symbol, r.symbol);
    EXPECT_EQ(l.mark, r.mark);
    EXPECT_EQ(l.changed_line_text, r.changed_text);
    EXPECT_EQ(l.changed_symbol, r.changed_symbol);
    EXPECT_EQ(l.changed_mark, r.changed_mark);
    EXPECT_EQ(l.moved_branch, r.moved_branch);
    EXPECT_EQ(l.moved_relative, r.moved_relative);
    EXPECT_EQ(l.hidden, "");
  }
  EXPECT_EQ(c.line(4).picture, "DYANG");
  EXPECT_EQ(c.line(4).state, LineState::kOldYang);
  EXPECT_EQ(c.line(6).picture, "YANG");
  EXPECT_EQ(LinePicture(c.line(1).state, true), "DYANG1");
}

TEST(DeriveGuaChart, OneWorldHexagramWithoutMovingLines) {
  const GuaChart c = ChartOf("天风妒", {});
  const char* kTexts[] = {"父母丑土", "子孙亥水", "兄弟酉金", "官鬼午火", "兄弟申金", "父母戌土"};
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(c.line(k).line_text, kTexts[k - 1]) << k;
  EXPECT_EQ(c.line(1).mark, "世");
  EXPECT_EQ(c.line(4).mark, "应");
  EXPECT_EQ(c.line(2).hidden, "伏寅木妻财");
  EXPECT_EQ(c.line(1).symbol, "//");
  EXPECT_EQ(c.line(1).picture, "YIN");
  for (int k : {1, 3, 4, 5, 6}) EXPECT_EQ(c.line(k).hidden, "") << k;
  EXPECT_FALSE(c.changed);
  EXPECT_EQ(c.changed_heading, "");
  for (const GuaLine& l : c.lines) {
    EXPECT_EQ(l.changed_line_text, "");
    EXPECT_EQ(l.changed_symbol, "");
    EXPECT_EQ(l.changed_mark, "");
    EXPECT_EQ(l.spirit_text, "");  // no day stem, no spirits
  }
}

TEST(DeriveGuaChart, EdgeCases) {
  // A moving first line: the changed relative is reckoned against 金.
  const GuaChart one = ChartOf("乾为天", {1});
  EXPECT_EQ(one.line(1).symbol, "O");
  ASSERT_TRUE(one.changed);
  EXPECT_EQ(one.changed->name, "天风妒");
  EXPECT_EQ(one.changed->world_line, 1);
  EXPECT_EQ(one.changed->response_line, 4);
  EXPECT_EQ(one.line(1).changed_mark, "世");
  EXPECT_EQ(one.line(4).changed_mark, "应");
  EXPECT_EQ(one.line(1).moved_branch, "丑");
  EXPECT_EQ(one.line(1).moved_relative, "父母");

  // Two hidden lines.
  const GuaChart guan = ChartOf("风地观", {});
  EXPECT_EQ(guan.line(5).hidden, "伏申金兄弟");
  EXPECT_EQ(guan.line(1).hidden, "伏子水子孙");
  int hidden = 0;
  for (const GuaLine& l : guan.lines) hidden += l.hidden.empty() ? 0 : 1;
  EXPECT_EQ(hidden, 2);

  // Every line moving: 坤为地 against the base palace 金.
  const GuaChart all = ChartOf("乾为天", {1, 2, 3, 4, 5, 6});
  ASSERT_TRUE(all.changed);
  EXPECT_EQ(all.changed->name, "坤为地");
  EXPECT_EQ(all.line(6).changed_line_text, "兄弟酉金");
  EXPECT_EQ(all.line(6).moved_relative, "兄弟");

  // The day of 庚.
  const GuaChart geng = ChartOf("坤为地", {}, "庚");
  EXPECT_EQ(geng.line(1).spirit_text, "白虎");
  EXPECT_EQ(geng.line(2).spirit_text, "玄武");
  const GuaChart ren = ChartOf("坤为地", {}, "壬");
  EXPECT_EQ(ren.line(1).spirit_text, "玄武");
  EXPECT_EQ(ren.line(6).spirit_text, "白虎");
  EXPECT_EQ(ChartOf("坤为地", {}, "子").spirit_start, 0);
}

TEST(DeriveGuaChart, PureHexagramsHoldAllRelativesAndNoHiddenLines) {
  for (int row = 1; row <= 8; ++row) {
    const GuaChart c = DeriveGuaChart(GuaCodeOf(row), GuaNameOf(row), {}, 0);
    std::set<Relative> seen;
    for (const GuaLine& l : c.lines) {
      ASSERT_TRUE(l.relative) << row;
      seen.insert(*l.relative);
      EXPECT_EQ(l.hidden, "") << row;
    }
    EXPECT_EQ(seen.size(), 5u) << GuaNameOf(row);
  }
  const GuaChart qian = ChartOf("乾为天", {});
  const char* kFromTop[] = {"父母戌土", "兄弟申金", "官鬼午火", "父母辰土", "妻财寅木", "子孙子水"};
  for (int k = 6; k >= 1; --k) EXPECT_EQ(qian.line(k).line_text, kFromTop[6 - k]);
}

// A stored case may hold a code or name the table does not know: the chart
// is still derived, with the unknown parts left empty.
TEST(DeriveGuaChart, UnknownCodeOrNameGivesEmptyTexts) {
  const GuaChart odd_name = DeriveGuaChart("11111114", "山风蛊", Moving({1}), 1);
  EXPECT_EQ(odd_name.palace_phase, "");
  EXPECT_EQ(odd_name.palace_label, "乾宫属金");
  for (const GuaLine& l : odd_name.lines) {
    EXPECT_EQ(l.relative_text, "");
    EXPECT_EQ(l.changed_relative_text, "");
    EXPECT_EQ(l.hidden, "");
    EXPECT_FALSE(l.branch_text.empty());
  }
  EXPECT_EQ(odd_name.line(6).line_text, "戌土");

  const GuaChart broken = DeriveGuaChart("11x", "", Moving({6}), 0);
  EXPECT_EQ(broken.palace_label, "");
  EXPECT_EQ(broken.world_line, 0);
  ASSERT_TRUE(broken.changed);
  EXPECT_EQ(broken.changed->name, "");
  EXPECT_EQ(broken.line(1).branch, 0);
}

// Every base hexagram with every set of moving lines.
TEST(DeriveGuaChart, InvariantsOverAllCombinations) {
  std::mt19937 shuffle_rng(7);
  for (int row = 1; row <= kGuaCount; ++row) {
    const std::string code = GuaCodeOf(row);
    const std::string name = GuaNameOf(row);
    for (int bits = 0; bits < 64; ++bits) {
      MovingFlags moving{};
      for (int i = 0; i < 6; ++i) moving[static_cast<size_t>(i)] = (bits >> (5 - i)) & 1;
      SCOPED_TRACE(name + " " + MovingFlagsText(moving));
      const GuaChart c = DeriveGuaChart(code, name, moving, 3);

      const std::string changed_code = ChangedYaoCodeOf(code.substr(0, 6), moving);
      for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(changed_code[static_cast<size_t>(i)] != code[static_cast<size_t>(i)],
                  moving[static_cast<size_t>(i)]);
      }
      ASSERT_EQ(c.changed.has_value(), bits != 0);
      if (c.changed) {
        EXPECT_EQ(c.changed->yao_code, changed_code);
        ASSERT_TRUE(c.changed->row);
        EXPECT_EQ(c.changed->gua_code, GuaCodeOf(*c.changed->row));
        EXPECT_EQ(c.changed->gua_code.substr(0, 6), changed_code);
        EXPECT_EQ(c.changed_heading, "<< " + c.changed->name + " >>");
      } else {
        EXPECT_EQ(c.changed_heading, "");
      }

      const int world = 7 - (code[6] - '0');
      const int response = 7 - (code[7] - '0');
      std::set<Relative> base_relatives;
      for (int k = 1; k <= 6; ++k) {
        const GuaLine& l = c.line(k);
        ASSERT_TRUE(l.relative);
        base_relatives.insert(*l.relative);
        EXPECT_EQ(l.line_text, l.relative_text + l.branch_text + l.phase);
        EXPECT_EQ(l.moving, moving[static_cast<size_t>(6 - k)]);
        EXPECT_EQ(l.mark, k == world ? "世" : k == response ? "应" : "");
        EXPECT_EQ(l.spirit_text, SpiritText(3 + k - 1));
        if (c.changed) {
          const int cw = 7 - (c.changed->gua_code[6] - '0');
          const int cr = 7 - (c.changed->gua_code[7] - '0');
          EXPECT_EQ(l.changed_mark, k == cw ? "世" : k == cr ? "应" : "");
          ASSERT_TRUE(l.changed_relative);
          EXPECT_EQ(l.changed_line_text,
                    l.changed_relative_text + l.changed_branch_text + l.changed_phase);
          EXPECT_EQ(l.moved_branch, l.moving ? l.changed_branch_text : "");
          EXPECT_EQ(l.moved_relative, l.moving ? l.changed_relative_text : "");
        } else {
          EXPECT_EQ(l.changed_line_text, "");
          EXPECT_EQ(l.changed_mark, "");
          EXPECT_EQ(l.changed_digit, 0);
        }
      }
      // Hidden lines: exactly the relatives the base lacks, one per line at most
      // (each line holds one text), found in the pure hexagram of the palace.
      std::set<Relative> hidden;
      const GuaChart pure = DeriveGuaChart(GuaCodeOf(PureRowOf(row)), name, {}, 0);
      for (int k = 1; k <= 6; ++k) {
        const GuaLine& l = c.line(k);
        EXPECT_EQ(l.hidden.empty(), !l.hidden_relative);
        if (!l.hidden_relative) continue;
        EXPECT_EQ(base_relatives.count(*l.hidden_relative), 0u);
        EXPECT_TRUE(hidden.insert(*l.hidden_relative).second);
        EXPECT_EQ(pure.line(k).relative, l.hidden_relative);
        EXPECT_EQ(l.hidden, "伏" + pure.line(k).branch_text + pure.line(k).phase +
                                RelativeText(*l.hidden_relative));
      }
      EXPECT_EQ(hidden.size() + base_relatives.size(), 5u);

      // The same chart through toggles in a random order, and a line toggled
      // twice changes nothing.
      GuaChartState s;
      s.SetDayStem("戊");
      s.InstallRow(row);
      std::vector<int> order = {1, 2, 3, 4, 5, 6};
      std::shuffle(order.begin(), order.end(), shuffle_rng);
      for (int k : order) {
        if (moving[static_cast<size_t>(6 - k)]) s.ToggleLine(k);
      }
      const int extra = order.front();
      s.ToggleLine(extra);
      s.ToggleLine(extra);
      EXPECT_EQ(s.Derive(), c);
      EXPECT_EQ(s.changed_yao_code(), changed_code);
    }
  }
}

// The branches of a trigram's lines by the rule they come from: a yang
// trigram (an odd number of yang lines) climbs by two branches from line to
// line, a yin one descends by two; 乾 starts at 子 and 坤 at 未, a son at
// 子, 寅 or 辰 as its one yang line lies at the bottom, middle or top, a
// daughter at 丑, 卯 or 巳 as her one yin line does; the upper trigram takes
// the branches opposite (six places on) those it would take below.
std::array<int, 3> TrigramBranches(std::string_view code, bool outer) {
  // code is top line first; bottom, middle, top:
  const char lines[3] = {code[2], code[1], code[0]};
  const int yang = static_cast<int>(std::count(code.begin(), code.end(), '1'));
  const bool yang_trigram = yang % 2 == 1;
  int start = 0;
  if (yang == 3) start = 1;
  if (yang == 0) start = 8;
  for (int i = 0; i < 3; ++i) {
    if (yang == 1 && lines[i] == '1') start = 1 + 2 * i;
    if (yang == 2 && lines[i] == '0') start = 2 + 2 * i;
  }
  std::array<int, 3> b{};
  for (int i = 0; i < 3; ++i) {
    const int n = start + (yang_trigram ? 2 : -2) * i + (outer ? 6 : 0);
    b[static_cast<size_t>(i)] = ((n - 1) % 12 + 12) % 12 + 1;
  }
  return b;
}

// Branch of line k (1..6) of a six-digit code, by the rule above.
int LineBranch(std::string_view yao_code, int k) {
  return k <= 3 ? TrigramBranches(yao_code.substr(3, 3), false)[static_cast<size_t>(k - 1)]
                : TrigramBranches(yao_code.substr(0, 3), true)[static_cast<size_t>(k - 4)];
}

// A palace takes the phase of its trigram.
almanac::Phase TrigramPhase(std::string_view code) {
  if (code == "111" || code == "011") return almanac::Phase::kMetal;
  if (code == "001" || code == "110") return almanac::Phase::kWood;
  if (code == "010") return almanac::Phase::kWater;
  if (code == "101") return almanac::Phase::kFire;
  return almanac::Phase::kEarth;
}

// The relative of a line phase to the palace phase by the producing cycle
// 木 火 土 金 水: the same phase, the one the palace produces, the one it
// controls (two on), the one controlling it, the one producing it.
Relative RelationOf(almanac::Phase palace, almanac::Phase line) {
  const almanac::Phase kCycle[] = {almanac::Phase::kWood, almanac::Phase::kFire,
                                   almanac::Phase::kEarth, almanac::Phase::kMetal,
                                   almanac::Phase::kWater};
  auto at = [&](almanac::Phase p) {
    return static_cast<int>(std::find(std::begin(kCycle), std::end(kCycle), p) - kCycle);
  };
  switch ((at(line) - at(palace) + 5) % 5) {
    case 0:
      return Relative::kBrother;
    case 1:
      return Relative::kChild;
    case 2:
      return Relative::kWealth;
    case 3:
      return Relative::kOfficial;
    default:
      return Relative::kParent;
  }
}

// World line by the place in the palace: the pure hexagram on line 6, 一世
// to 五世 on lines 1 to 5, 游魂 on line 4, 归魂 on line 3; the response
// three lines away.
int WorldOfPlace(int place) {
  if (place == 1) return 6;
  if (place == 2) return 3;
  if (place == 3) return 4;
  return 9 - place;
}

// Every base hexagram with every set of moving lines, each line derived from
// the rules the tables come from.
TEST(DeriveGuaChart, LinesFollowTheirTrigramsAndTheBasePalace) {
  for (int row = 1; row <= kGuaCount; ++row) {
    const std::string code = GuaCodeOf(row);
    const std::string name = GuaNameOf(row);
    const std::string pure_code = GuaCodeOf(PureRowOf(row));
    ASSERT_EQ(pure_code.substr(0, 3), pure_code.substr(3, 3));
    const almanac::Phase palace = TrigramPhase(pure_code.substr(0, 3));
    const int world = WorldOfPlace(PlaceInPalace(row));
    const int response = world > 3 ? world - 3 : world + 3;
    for (int bits = 0; bits < 64; ++bits) {
      MovingFlags moving{};
      for (int i = 0; i < 6; ++i) moving[static_cast<size_t>(i)] = (bits >> (5 - i)) & 1;
      SCOPED_TRACE(name + " " + MovingFlagsText(moving));
      const GuaChart c = DeriveGuaChart(code, name, moving, 1);
      EXPECT_EQ(c.world_line, world);
      EXPECT_EQ(c.response_line, response);
      EXPECT_EQ(c.line(world).mark, "世");
      EXPECT_EQ(c.line(response).mark, "应");
      EXPECT_EQ(c.palace_phase, almanac::PhaseText(palace));
      std::set<Relative> present;
      for (int k = 1; k <= 6; ++k) {
        const GuaLine& l = c.line(k);
        ASSERT_EQ(l.branch, LineBranch(code, k)) << "line " << k;
        ASSERT_EQ(l.relative, RelationOf(palace, almanac::BranchPhaseOf(l.branch))) << "line " << k;
        present.insert(*l.relative);
        if (!c.changed) continue;
        // The changed lines are reckoned against the base hexagram's palace.
        ASSERT_EQ(l.changed_branch, LineBranch(c.changed->yao_code, k)) << "line " << k;
        ASSERT_EQ(l.changed_relative, RelationOf(palace, almanac::BranchPhaseOf(l.changed_branch)))
            << "line " << k;
      }
      // A missing relative hides under the highest line of the pure
      // hexagram that carries it.
      for (int r = 0; r < kRelativeCount; ++r) {
        const auto relative = static_cast<Relative>(r);
        if (present.count(relative) != 0u) continue;
        int top = 0;
        for (int k = 6; k >= 1 && top == 0; --k) {
          if (RelationOf(palace, almanac::BranchPhaseOf(LineBranch(pure_code, k))) == relative) {
            top = k;
          }
        }
        ASSERT_NE(top, 0);
        EXPECT_EQ(c.line(top).hidden_relative, relative) << RelativeText(relative);
        EXPECT_EQ(c.line(top).hidden_branch, LineBranch(pure_code, top));
      }
    }
  }
}

TEST(GuaChartState, StartsWithQianAndKeepsSpiritsAcrossCastings) {
  GuaChartState s;
  EXPECT_EQ(s.gua_code(), "11111114");
  EXPECT_EQ(s.name(), "乾为天");
  EXPECT_FALSE(AnyMoving(s.moving()));
  EXPECT_EQ(s.changed_yao_code(), "111111");
  EXPECT_TRUE(s.SetDayStem("甲子"));
  EXPECT_FALSE(s.SetDayStem("子"));  // no stem: the spirits stay
  EXPECT_EQ(s.spirit_start(), 1);
  s.ToggleLine(3);
  s.InstallRow(7);
  EXPECT_FALSE(AnyMoving(s.moving()));
  EXPECT_EQ(s.spirit_start(), 1);
  EXPECT_FALSE(s.Derive().changed);
  s.InstallRow(65);  // no such row
  EXPECT_EQ(s.name(), "坤为地");
  s.ToggleLine(0);
  s.ToggleLine(7);
  EXPECT_FALSE(AnyMoving(s.moving()));
}

TEST(GuaChartState, ToggleOnAndOffLeavesNoChangedPart) {
  GuaChartState s;
  s.InstallRow(*FindGuaByName("风地观"));
  const GuaChart before = s.Derive();
  s.ToggleLine(2);
  EXPECT_TRUE(s.Derive().changed);
  EXPECT_TRUE(s.is_moving(2));
  s.ToggleLine(2);
  EXPECT_EQ(s.Derive(), before);
  EXPECT_FALSE(s.Derive().changed);
}

TEST(GuaChartState, LoadStoredKeepsWhatTheCaseHolds) {
  GuaChartState s;
  s.LoadStored("01000152", "水雷屯", Moving({2, 5}));
  EXPECT_TRUE(s.is_moving(2));
  EXPECT_TRUE(s.is_moving(5));
  const GuaChart c = s.Derive();
  ASSERT_TRUE(c.changed);
  EXPECT_EQ(c.changed->yao_code, "000011");
  EXPECT_EQ(c.changed->name, "地泽临");
  // A record with a name the table does not know is shown as stored.
  s.LoadStored("10011041", "山风蛊", {});
  EXPECT_EQ(s.name(), "山风蛊");
  EXPECT_EQ(s.Derive().palace_label, "巽宫属木");
  EXPECT_EQ(s.Derive().palace_phase, "");
}

TEST(MovingFlags, TextRoundTrip) {
  auto f = ParseMovingFlags("001001");
  ASSERT_TRUE(f);
  EXPECT_EQ(*f, Moving({4, 1}));
  EXPECT_EQ(MovingFlagsText(*f), "001001");
  EXPECT_FALSE(ParseMovingFlags("00100"));
  EXPECT_FALSE(ParseMovingFlags("0010010"));
  EXPECT_FALSE(ParseMovingFlags("00100x"));
}

}  // namespace
}  // namespace kelvari::sixline
