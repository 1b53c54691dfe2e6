#include "qimen/chart.h"

#include <gtest/gtest.h>

#include <set>

#include "almanac/sexagenary.h"

namespace kelvari::qimen {
namespace {

int Stem(const char* text) { return *almanac::StemNumber(text); }
int Branch(const char* text) { return *almanac::BranchNumber(text); }
int Decade(const char* name) { return *almanac::DecadeNumber(name); }
int Ju(const char* text) { return *JuIndexOfText(text); }

// The worked chart: yang 1, decade 甲子, hour 乙丑 (乙 on palace 9, so T = 9).
constexpr const char* kWorkedPillars = " 乙亥年, 戊子月, 甲子日, 乙丑时(戌亥空)";

TEST(QimenChart, WorkedExample) {
  auto chart = ChartFromMoment("阳一", kWorkedPillars);
  ASSERT_TRUE(chart);
  EXPECT_EQ(chart->inputs, (QimenInputs{Ju("阳一"), Decade("甲子旬"), 9, Branch("丑")}));
  EXPECT_EQ(chart->lead_palace, 1);
  EXPECT_EQ(chart->lead_star, Star::kCanopy);
  EXPECT_EQ(chart->lead_door, Door::kRest);
  EXPECT_EQ(chart->hours_elapsed, 1);
  EXPECT_EQ(chart->door_palace, 2);

  const struct {
    int palace;
    const char *earth, *heaven, *star, *door, *spirit;
  } kPalaces[] = {
      {4, "辛", "癸", "天心星", "惊门", "九天"},
      {9, "乙", "戊", "天篷星", "开门", "值符"},
      {2, "己", "丙", "天任星", "休门", "腾蛇"},
      {3, "庚", "丁", "天柱星", "死门", "九地"},
      {5, "壬", "", "", "", ""},
      {7, "丁", "庚", "天冲星", "生门", "太阴"},
      {8, "丙", "己", "天芮星", "景门", "玄武"},
      {1, "戊", "乙", "天英星", "杜门", "白虎"},
      {6, "癸", "辛", "天辅星", "伤门", "六合"},
  };
  for (const auto& row : kPalaces) {
    SCOPED_TRACE(row.palace);
    PalaceTexts t = CellTexts(*chart, row.palace);
    EXPECT_EQ(t.earth_stem, row.earth);
    EXPECT_EQ(t.heaven_stem, row.heaven);
    EXPECT_EQ(t.star, row.star);
    EXPECT_EQ(t.door, row.door);
    EXPECT_EQ(t.spirit, row.spirit);
    EXPECT_EQ(t.qin, row.palace == 8 ? "禽" : "");
    EXPECT_EQ(t.second_heaven_stem, row.palace == 8 ? "壬" : "");
    EXPECT_EQ(t.void_mark, row.palace == 6 ? "戌亥空" : "");
  }
  EXPECT_EQ(LeadSummary(*chart), "值符: 天篷星 值使: 休门 地宫:1");
  EXPECT_EQ(DoorSummary(*chart), "1  落 2");
  ChartSummaries s = MomentSummaries(*chart);
  EXPECT_EQ(s.lead_line, "值符天篷星落九宫");
  EXPECT_EQ(s.door_line, "值使休门落二宫");
  EXPECT_EQ(s.dun_line, "阳遁一局");
  EXPECT_EQ(s.decade_line, "甲子旬");
  EXPECT_EQ(JoinSummaries(s), "值符天篷星落九宫, 值使休门落二宫, 阳遁一局, 甲子旬");

  // The same chart from the choosers has no void marks and otherwise equal cells.
  QimenChart built = BuildQimenChart(chart->inputs);
  for (int p = 1; p <= 9; ++p) {
    PalaceCell with_void = chart->palace(p);
    with_void.void_mark = 0;
    EXPECT_EQ(built.palace(p), with_void) << p;
  }
}

TEST(QimenChart, YangOneAtTheDecadeHeadIsTheHiddenPlate) {
  QimenChart c = BuildQimenChart({Ju("阳一"), Decade("甲子旬"), 1, Branch("子")});
  EXPECT_EQ(c.lead_palace, 1);
  EXPECT_EQ(c.hours_elapsed, 0);
  EXPECT_EQ(c.door_palace, 1);
  for (int p : {1, 2, 3, 4, 6, 7, 8, 9}) {
    EXPECT_EQ(c.palace(p).star, StarOfHome(p)) << p;
    EXPECT_EQ(c.palace(p).door, DoorOfHome(p)) << p;
    EXPECT_EQ(c.palace(p).heaven_stem, c.palace(p).earth_stem) << p;
  }
  EXPECT_EQ(c.palace(1).spirit, Spirit::kChief);
}

TEST(QimenChart, EarthPlates) {
  const char* yang1[] = {"戊", "己", "庚", "辛", "壬", "癸", "丁", "丙", "乙"};
  const char* yin9[] = {"乙", "丙", "丁", "癸", "壬", "辛", "庚", "己", "戊"};
  EarthPlate a = LayEarthPlate(Ju("阳一"));
  EarthPlate b = LayEarthPlate(Ju("阴九"));
  for (int p = 1; p <= 9; ++p) {
    EXPECT_EQ(a[static_cast<size_t>(p)], Stem(yang1[p - 1])) << p;
    EXPECT_EQ(b[static_cast<size_t>(p)], Stem(yin9[p - 1])) << p;
  }
  // Yang 3 starts in palace 3 and wraps; yin 2 runs down from palace 2.
  EXPECT_EQ(LayEarthPlate(Ju("阳三"))[3], Stem("戊"));
  EXPECT_EQ(LayEarthPlate(Ju("阳三"))[1], Stem("丙"));
  EXPECT_EQ(LayEarthPlate(Ju("阴二"))[1], Stem("己"));
  EXPECT_EQ(LayEarthPlate(Ju("阴二"))[9], Stem("庚"));
}

TEST(QimenChart, LeadInTheCentre) {
  // Yang 1 puts 壬 in the centre: the 甲辰 decade's lead lies there.
  QimenChart c = BuildQimenChart({Ju("阳一"), Decade("甲辰旬"), 9, Branch("辰")});
  EXPECT_EQ(c.lead_palace, 5);
  EXPECT_EQ(StarText(c.lead_star), "天禽星");
  EXPECT_EQ(DoorText(c.lead_door), "死门");
  EXPECT_EQ(LeadSummary(c), "值符: 天禽星 值使: 死门 地宫:5");
  // 天芮 stands in for it in the target, with palace 2's stem, 禽 and the centre's stem.
  const PalaceCell& t = c.palace(9);
  EXPECT_EQ(t.star, Star::kGrain);
  EXPECT_EQ(t.heaven_stem, Stem("己"));
  EXPECT_TRUE(t.qin);
  EXPECT_EQ(t.second_heaven_stem, Stem("壬"));
  EXPECT_EQ(t.spirit, Spirit::kChief);
  // n = 0: the lead door stays in the centre, which sends it to palace 2.
  EXPECT_EQ(c.door_palace, 5);
  EXPECT_EQ(c.palace(2).door, Door::kDeath);
  EXPECT_EQ(DoorSummary(c), "0  落 5");
  EXPECT_EQ(MomentSummaries(c).door_line, "值使死门落二宫");
}

TEST(QimenChart, TargetInTheCentreActsAsPalaceTwo) {
  QimenChart c = BuildQimenChart({Ju("阳一"), Decade("甲子旬"), 5, Branch("子")});
  EXPECT_EQ(c.palace(2).star, Star::kCanopy);
  EXPECT_EQ(c.palace(2).heaven_stem, Stem("戊"));
  EXPECT_EQ(c.palace(2).spirit, Spirit::kChief);
  EXPECT_EQ(c.palace(5).star, Star::kNone);
  EXPECT_EQ(MomentSummaries(c).lead_line, "值符天篷星落五宫");
}

TEST(QimenChart, DoorWalk) {
  const struct {
    const char* ju;
    const char* decade;
    const char* hour;
    int n, d, shown;
  } kCases[] = {
      {"阳一", "甲子旬", "辰", 4, 5, 2},   // D = 5 goes to palace 2
      {"阳一", "甲子旬", "亥", 11, 3, 3},  // (1 + 11) mod 9
      {"阳一", "甲寅旬", "丑", 11, 8, 8},  // 丑 - 寅 + 12; lead 癸 in palace 6: (6 + 11) mod 9
      {"阴一", "甲子旬", "亥", 11, 8, 8},  // P = 1: 1 - 11 + 9 = -1, floor mod gives 8
      {"阴一", "甲子旬", "戌", 10, 9, 9},  // 1 - 10 + 9 = 0, read as 9
      {"阴九", "甲子旬", "丑", 1, 8, 8},   // 戊 on 9: 9 - 1
  };
  for (const auto& k : kCases) {
    SCOPED_TRACE(std::string(k.ju) + k.decade + k.hour);
    QimenChart c = BuildQimenChart({Ju(k.ju), Decade(k.decade), 1, Branch(k.hour)});
    EXPECT_EQ(c.hours_elapsed, k.n);
    EXPECT_EQ(c.door_palace, k.d);
    EXPECT_EQ(c.door_palace_shown(), k.shown);
    EXPECT_EQ(c.palace(k.shown).door, c.lead_door);
  }
}

TEST(QimenChart, AJiaHourLooksForItsYiStem) {
  auto c = ChartFromMoment("阳一", "甲午时");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->inputs.decade, Decade("甲午旬"));
  EXPECT_EQ(c->inputs.target_palace, 4);  // 辛 lies in palace 4 under yang 1
  EXPECT_EQ(c->inputs.hour_branch, Branch("午"));
  EXPECT_EQ(c->hours_elapsed, 0);
  EXPECT_EQ(CellTexts(*c, 4).void_mark, "辰巳空");
}

TEST(QimenChart, VoidMarksOfEachDecade) {
  const struct {
    const char* head;
    int first_palace;
    const char* first;
    int second_palace;
    const char* second;
  } kCases[] = {
      {"甲子", 6, "戌亥空", 0, ""}, {"甲戌", 2, "申空", 7, "酉空"}, {"甲申", 9, "午空", 2, "未空"},
      {"甲午", 4, "辰巳空", 0, ""}, {"甲辰", 3, "卯空", 8, "寅空"}, {"甲寅", 1, "子空", 8, "丑空"},
  };
  for (const auto& k : kCases) {
    auto c = ChartFromMoment("阴四局", std::string(k.head) + "时");
    ASSERT_TRUE(c) << k.head;
    for (int p = 1; p <= 9; ++p) {
      std::string want = p == k.first_palace ? k.first : p == k.second_palace ? k.second : "";
      EXPECT_EQ(CellTexts(*c, p).void_mark, want) << k.head << " palace " << p;
    }
  }
}

TEST(QimenChart, InputsThatChartNothing) {
  EXPECT_FALSE(ChartFromMoment("", kWorkedPillars));
  EXPECT_FALSE(ChartFromMoment("阳十", kWorkedPillars));
  EXPECT_FALSE(ChartFromMoment("阳一", " 乙亥年, 戊子月, 甲子日"));
  EXPECT_FALSE(ChartFromMoment("阳一", "甲丑时"));  // stem and branch of different parity
  EXPECT_FALSE(ChartFromMoment("阳一", "时"));
  EXPECT_TRUE(ChartFromMoment("阳一局", kWorkedPillars));
  // Out-of-range chooser values fall back to the first entries.
  EXPECT_EQ(BuildQimenChart({-1, 9, 0, 13}), BuildQimenChart({0, 0, 1, 1}));
}

// Every (ju, hour pillar): the plate's invariants.
TEST(QimenChart, EveryJuAndHourKeepsThePlateWhole) {
  for (int ju = 0; ju < kJuCount; ++ju) {
    for (int hour = 0; hour < 60; ++hour) {
      SCOPED_TRACE(JuEntryText(ju) + " hour " + almanac::PillarName(hour));
      const QimenChart c = ChartForHour(ju, hour);
      std::multiset<Star> stars;
      std::multiset<Door> doors;
      std::multiset<Spirit> spirits;
      std::set<int> earth;
      int qin_palaces = 0;
      int chief_palace = 0;
      for (int p = 1; p <= 9; ++p) {
        const PalaceCell& cell = c.palace(p);
        earth.insert(cell.earth_stem);
        if (p == kCentrePalace) continue;
        stars.insert(cell.star);
        doors.insert(cell.door);
        spirits.insert(cell.spirit);
        // Heaven stems travel with their stars: each brings its home's earth stem.
        const int home = static_cast<int>(cell.star);
        EXPECT_EQ(cell.heaven_stem, c.palace(home).earth_stem) << "palace " << p;
        EXPECT_EQ(cell.qin, cell.star == Star::kGrain);
        EXPECT_EQ(cell.second_heaven_stem, cell.qin ? c.palace(5).earth_stem : 0);
        if (cell.qin) ++qin_palaces;
        if (cell.spirit == Spirit::kChief) chief_palace = p;
      }
      EXPECT_EQ(earth.size(), 9u);
      EXPECT_EQ(earth.count(1), 0u);  // 甲 hides
      for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(stars.count(StarRingAt(i)), 1u);
        EXPECT_EQ(doors.count(DoorRingAt(i)), 1u);
        EXPECT_EQ(spirits.count(SpiritLaidAt(i, true)), 1u);
      }
      EXPECT_EQ(qin_palaces, 1);
      // 值符 stands with the lead star (天芮 carrying 天禽 for a centre lead),
      // in the palace where the hour stem lies (palace 2 for the centre).
      const Star lead_on_ring = c.lead_star == Star::kBird ? Star::kGrain : c.lead_star;
      EXPECT_EQ(c.palace(chief_palace).star, lead_on_ring);
      const int t = c.inputs.target_palace;
      EXPECT_EQ(chief_palace, t == kCentrePalace ? 2 : t);
      const int stem = hour % 10 + 1;
      EXPECT_EQ(c.palace(t).earth_stem, stem == 1 ? almanac::DecadeYiStem(c.inputs.decade) : stem);
      EXPECT_EQ(c.palace(c.door_palace_shown()).door, c.lead_door);
      // The centre holds only its earth stem.
      PalaceCell centre = c.palace(kCentrePalace);
      EXPECT_EQ(centre, (PalaceCell{c.palace(5).earth_stem}));
    }
  }
}

// The eight outer palaces clockwise, as the square is drawn (4 9 2 / 3 5 7 / 8 1 6).
int Clockwise(int palace) {
  const int kNext[10] = {0, 8, 7, 4, 9, 0, 1, 6, 3, 2};
  return kNext[palace];
}

// Every ju and hour pillar against the rules of the rotating plate, each
// stated on its own: the nine stems laid forward or backward through the
// palaces from the ju's number, the lead of the hour's decade, the stars and
// doors turning as rigid rings, the lead door walking the elapsed hours and
// the spirits laid clockwise in yang dun and anticlockwise in yin dun.
TEST(QimenChart, EveryJuAndHourFollowsTheTurningRules) {
  // 戊 己 庚 辛 壬 癸 丁 丙 乙.
  const int kStemOrder[9] = {5, 6, 7, 8, 9, 10, 4, 3, 2};
  for (int ju = 0; ju < kJuCount; ++ju) {
    const bool yang = ju < 9;  // the chooser lists yang 1..9, then yin 1..9
    const int number = ju % 9 + 1;
    for (int hour = 0; hour < 60; ++hour) {
      SCOPED_TRACE(JuEntryText(ju) + " hour " + almanac::PillarName(hour));
      const QimenChart c = ChartForHour(ju, hour);
      int palace = number;
      for (int k = 0; k < 9; ++k) {
        ASSERT_EQ(c.palace(palace).earth_stem, kStemOrder[k]) << "stem " << k;
        palace = yang ? palace % 9 + 1 : (palace + 7) % 9 + 1;
      }
      // The decade of the hour (ten pillars each, in chooser order) hides its
      // 甲 under the yi stem of its place in the order.
      const int decade = hour / 10;
      EXPECT_EQ(c.inputs.decade, decade);
      int lead = 0;
      for (int p = 1; p <= 9; ++p) {
        if (c.palace(p).earth_stem == kStemOrder[decade]) lead = p;
      }
      EXPECT_EQ(c.lead_palace, lead);
      EXPECT_EQ(c.lead_star, StarOfHome(lead));
      EXPECT_EQ(c.lead_door, DoorOfHome(lead));
      // The lead door walks one palace an hour from the decade's head, through
      // all nine in number order, forward in yang dun and backward in yin.
      const int elapsed = hour % 10;
      EXPECT_EQ(c.hours_elapsed, elapsed);
      int door_palace = lead;
      for (int i = 0; i < elapsed; ++i) {
        door_palace = yang ? door_palace % 9 + 1 : (door_palace + 7) % 9 + 1;
      }
      EXPECT_EQ(c.door_palace, door_palace);
      EXPECT_EQ(c.palace(door_palace == 5 ? 2 : door_palace).door, c.lead_door);
      const int target = c.inputs.target_palace == 5 ? 2 : c.inputs.target_palace;
      EXPECT_EQ(c.palace(target).spirit, Spirit::kChief);
      for (int p = 1; p <= 9; ++p) {
        if (p == kCentrePalace) continue;
        const PalaceCell& here = c.palace(p);
        const PalaceCell& next = c.palace(Clockwise(p));
        // A star or door in the clockwise next palace is the one whose home is
        // clockwise next to this one's home.
        EXPECT_EQ(static_cast<int>(next.star), Clockwise(static_cast<int>(here.star))) << p;
        EXPECT_EQ(static_cast<int>(next.door), Clockwise(static_cast<int>(here.door))) << p;
        const int step = yang ? 1 : 7;
        EXPECT_EQ(static_cast<int>(next.spirit), (static_cast<int>(here.spirit) - 1 + step) % 8 + 1)
            << p;
      }
    }
  }
}

TEST(QimenPlate, ColourRule) {
  const struct {
    const char* item;
    CellColour colour;
  } kCases[] = {
      {"天心星", CellColour::kRed},   {"天任星", CellColour::kRed},
      {"天辅星", CellColour::kRed},   {"天禽星", CellColour::kRed},
      {"天柱星", CellColour::kBlack}, {"天芮星", CellColour::kBlack},
      {"天篷星", CellColour::kBlack}, {"天冲星", CellColour::kBlue},
      {"天英星", CellColour::kBlue},  {"休门", CellColour::kRed},
      {"生门", CellColour::kRed},     {"开门", CellColour::kRed},
      {"伤门", CellColour::kBlack},   {"死门", CellColour::kBlack},
      {"惊门", CellColour::kBlack},   {"杜门", CellColour::kBlue},
      {"景门", CellColour::kBlue},    {"值符", CellColour::kRed},
      {"太阴", CellColour::kRed},     {"九地", CellColour::kRed},
      {"九天", CellColour::kRed},     {"六合", CellColour::kRed},
      {"腾蛇", CellColour::kBlack},   {"白虎", CellColour::kBlack},
      {"玄武", CellColour::kBlack},
  };
  for (const auto& k : kCases) {
    CellColour on, off;
    if (auto s = StarOfText(k.item)) {
      on = StarColour(*s, true);
      off = StarColour(*s, false);
    } else if (auto d = DoorOfText(k.item)) {
      on = DoorColour(*d, true);
      off = DoorColour(*d, false);
    } else {
      auto sp = SpiritOfText(k.item);
      ASSERT_TRUE(sp) << k.item;
      on = SpiritColour(*sp, true);
      off = SpiritColour(*sp, false);
    }
    EXPECT_EQ(on, k.colour) << k.item;
    EXPECT_EQ(off, CellColour::kBlack) << k.item;
  }
  EXPECT_EQ(QinColour(true, true), CellColour::kRed);
  EXPECT_EQ(QinColour(false, true), CellColour::kBlack);
  EXPECT_EQ(QinColour(true, false), CellColour::kBlack);
}

TEST(QimenPlate, PalaceNames) {
  const char* trigrams[] = {"坎", "坤", "震", "巽", "", "乾", "兑", "艮", "离"};
  for (int p = 1; p <= 9; ++p) {
    EXPECT_EQ(PalaceOfName(PalaceName(p)), p);
    EXPECT_EQ(PalaceName(p), PalaceNumeral(p) + "宫");
    EXPECT_EQ(PalaceTrigram(p), trigrams[p - 1]);
    EXPECT_EQ(PalaceWindowTitle(p).substr(0, 2), PalaceTrigram(p));
  }
  EXPECT_EQ(PalaceWindowTitle(9), "离宫属火");
  EXPECT_EQ(PalaceWindowTitle(5), "");
  EXPECT_EQ(PalaceName(0), "");
  // The ring: each outer palace once, clockwise from the south-east corner.
  for (int i = 0; i < kRingSize; ++i) EXPECT_EQ(RingPosition(RingPalace(i)), i);
  EXPECT_EQ(RingPosition(5), RingPosition(2));
}

TEST(QimenPlate, JuEntries) {
  EXPECT_EQ(JuEntryText(0), "阳一局");
  EXPECT_EQ(JuEntryText(8), "阳九局");
  EXPECT_EQ(JuEntryText(9), "阴一局");
  EXPECT_EQ(JuEntryText(17), "阴九局");
  for (int i = 0; i < kJuCount; ++i) {
    EXPECT_EQ(JuIndexOfText(JuEntryText(i)), i);
    EXPECT_EQ(JuIndexOfText(JuEntryText(i).substr(0, 4)), i);
    EXPECT_EQ(JuIndexOfNumber(JuNumberOfIndex(i)), i);
  }
  EXPECT_FALSE(JuIndexOfText("阳"));
  EXPECT_FALSE(JuIndexOfText("阳一局 "));
}

}  // namespace
}  // namespace kelvari::qimen
