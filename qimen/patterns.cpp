#include "qimen/patterns.h"

#include <algorithm>

#include "almanac/sexagenary.h"
#include "base/gbk.h"
#include "qimen/pillar_text.h"

namespace kelvari::qimen {
namespace {

// Pattern numbers, in the order of the search dialog's two pages.
enum P : int {
  // auspicious
  kQingLongHuiShou,
  kFeiNiaoDieXue,
  kTianDun,
  kDiDun,
  kRenDun,
  kFengDun,
  kYunDun,
  kLongDun,
  kHuDun,
  kShenDun,
  kGuiDun,
  kSanQiDeShi,
  kYuNvShouMen,
  kGuiRenYiMao,
  kGuiRenBingWu,
  kGuiRenDingYou,
  kTianXianShiGe,
  kZhenZha,
  kXiuZha,
  kChongZha,
  kTianJia,
  kDiJia,
  kRenJia,
  kShenJia,
  kWuJia,
  kGuiJia,
  kSanQiZhiLing,
  kQiYouLuWei,
  kHuanYi,
  kQiYiXiangHe,
  kMenGongHeYi,
  // inauspicious
  kQingLongTaoZou,
  kBaiHuChangKuang,
  kZhuQueTouJiang,
  kTengSheYaoJiao,
  kYingRuTaiBai,
  kTaiBaiRuYing,
  kDaGe,
  kShangGe,
  kXingGe,
  kHeGe,
  kZeiGe,
  kPoGe,
  kFuGongGe,
  kFeiGongGe,
  kSuiGe,
  kYueGe,
  kRiGe,
  kFeiGanGe,
  kShiGe,
  kLiuYiJiXing,
  kSanQiRuMu,
  kSanQiShouXing,
  kShiGanRuMu,
  kMenPo,
  kFuYin,
  kFanYin,
  kBeiGe,
  kTianWangSiZhang,
  kWuBuYuShi,
  kPatternEnd
};
static_assert(kPatternEnd == kPatternCount);
static_assert(kQingLongTaoZou == kAuspiciousCount);

constexpr std::array<const char*, kPatternCount> kNames = {"青龙回首",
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
                                                           "门宫和义",
                                                           "青龙逃走",
                                                           "白虎猖狂",
                                                           "朱雀投江",
                                                           "藤蛇夭矫",
                                                           "荧入太白",
                                                           "太白入荧",
                                                           "大格",
                                                           "上格",
                                                           "刑格",
                                                           "合格",
                                                           "贼格",
                                                           "破格",
                                                           "伏宫格",
                                                           "飞宫格",
                                                           "岁格",
                                                           "月格",
                                                           "日格",
                                                           "飞干格",
                                                           "时格",
                                                           "六仪击刑",
                                                           "三奇入墓",
                                                           "三奇受刑",
                                                           "时干入墓",
                                                           "门迫",
                                                           "伏吟",
                                                           "反吟",
                                                           "悖格",
                                                           "天网四张",
                                                           "五不遇时"};

// Stem numbers.
enum Stem : int { kJia = 1, kYi, kBing, kDing, kWu, kJi, kGeng, kXin, kRenStem, kGui };

PatternSet Bit(int p) { return PatternBit(p); }

bool IsWonder(int h) { return h == kYi || h == kBing || h == kDing; }
bool IsGoodDoor(Door d) { return d == Door::kOpen || d == Door::kRest || d == Door::kLife; }
bool IsJiGuiDing(int h) { return h == kJi || h == kGui || h == kDing; }
template <typename T>
bool In(T v, std::initializer_list<T> set) {
  return std::find(set.begin(), set.end(), v) != set.end();
}

// Cycle indices of pillar texts held in the tables below (computed once).
int PillarOf(const char* text) { return almanac::PillarIndex(text).value_or(-1); }

// 时干入墓: a heaven stem in a palace at an hour of that stem's grave.
struct GraveHour {
  int heaven;
  const char* hour;
  int palace;
};
constexpr std::array<GraveHour, 6> kGraveHours = {{
    {kBing, "丙戌", 6},
    {kRenStem, "壬辰", 4},
    {kGui, "癸未", 2},
    {kWu, "戊戌", 6},
    {kJi, "己丑", 8},
    {kDing, "丁丑", 8},
}};

// 玉女守门: the hour of each decade (decades in chooser order).
constexpr std::array<const char*, almanac::kDecadeCount> kJadeMaidenHours = {
    "庚午", "己卯", "戊子", "丁酉", "丙午", "乙卯"};

// 天显时格: by day stem 1..10, the 甲 hours that show it.
constexpr std::array<const char*, 5> kShowingHours = {"甲子", "甲申", "甲午", "甲辰", "甲寅"};

// 五不遇时: the hour pillar of each day stem 1..10.
constexpr std::array<const char*, 10> kNotMeetingHours = {"庚午", "辛巳", "壬辰", "癸卯", "甲寅",
                                                          "乙丑", "丙子", "丁酉", "戊申", "己未"};

struct HourTables {
  std::array<int, 6> grave{};
  std::array<int, almanac::kDecadeCount> jade{};
  std::array<int, 5> showing{};
  int showing_extra = -1;  // 甲戌 also shows on 甲 and 己 days
  std::array<int, 10> not_meeting{};
};
const HourTables& Hours() {
  static const HourTables t = [] {
    HourTables h;
    for (size_t i = 0; i < h.grave.size(); ++i) h.grave[i] = PillarOf(kGraveHours[i].hour);
    for (size_t i = 0; i < h.jade.size(); ++i) h.jade[i] = PillarOf(kJadeMaidenHours[i]);
    for (size_t i = 0; i < h.showing.size(); ++i) h.showing[i] = PillarOf(kShowingHours[i]);
    h.showing_extra = PillarOf("甲戌");
    for (size_t i = 0; i < h.not_meeting.size(); ++i)
      h.not_meeting[i] = PillarOf(kNotMeetingHours[i]);
    return h;
  }();
  return t;
}

bool HasHourText(uint64_t hour_texts, int pillar) {
  return pillar >= 0 && (hour_texts >> pillar & 1) != 0;
}

// The whole-chart rules that read the day stem and the hour.
bool ShowsTianXian(const MomentPillars& m) {
  if (m.day_stem_plain < 1 || m.day_stem_plain > 10) return false;
  const HourTables& h = Hours();
  const int group = (m.day_stem_plain - 1) % 5;  // 甲己, 乙庚, 丙辛, 丁壬, 戊癸
  if (HasHourText(m.hour_texts, h.showing[static_cast<size_t>(group)])) return true;
  return group == 0 && HasHourText(m.hour_texts, h.showing_extra);
}

bool IsNotMeetingHour(const MomentPillars& m) {
  if (m.day_stem_plain < 1 || m.day_stem_plain > 10 || m.hour_pillar < 0) return false;
  return Hours().not_meeting[static_cast<size_t>(m.day_stem_plain - 1)] == m.hour_pillar;
}

PatternSet PalaceRules(const PalaceCell& c, int p, int target, const MomentPillars& m) {
  const int h = c.heaven_stem;
  const int e = c.earth_stem;
  const Door door = c.door;
  const Spirit sp = c.spirit;
  const bool wonder = IsWonder(h);
  const bool good = IsGoodDoor(door);
  PatternSet s = 0;
  auto add = [&s](bool cond, int pattern) {
    if (cond) s |= Bit(pattern);
  };

  // Auspicious.
  add(h == kWu && e == kBing, kQingLongHuiShou);
  add(h == kBing && e == kWu, kFeiNiaoDieXue);
  add(h == kBing && e == kDing && door == Door::kLife, kTianDun);
  add(h == kYi && e == kJi && door == Door::kOpen, kDiDun);
  add(h == kDing && door == Door::kRest && sp == Spirit::kMoon, kRenDun);
  add(h == kYi && p == 4 && good, kFengDun);
  add(h == kYi && e == kXin && good, kYunDun);
  add(h == kYi && (e == kGui || p == 1) && good, kLongDun);
  add((h == kYi && e == kXin && p == 8 && (door == Door::kLife || door == Door::kRest)) ||
          (h == kGeng && p == 7 && door == Door::kOpen),
      kHuDun);
  add(h == kBing && door == Door::kLife && sp == Spirit::kNineHeaven, kShenDun);
  add(h == kDing && door == Door::kBlock && sp == Spirit::kNineEarth, kGuiDun);
  add((h == kYi && (e == kJi || e == kXin)) || (h == kBing && (e == kWu || e == kGeng)) ||
          (h == kDing && (e == kRenStem || e == kGui)),
      kSanQiDeShi);
  add(h == kYi && p == 3, kGuiRenYiMao);
  add(h == kBing && p == 9, kGuiRenBingWu);
  add(h == kDing && p == 7, kGuiRenDingYou);
  add(wonder && good && sp == Spirit::kMoon, kZhenZha);
  add(wonder && good && sp == Spirit::kHarmony, kXiuZha);
  add(wonder && good && sp == Spirit::kNineEarth, kChongZha);
  add(door == Door::kView && wonder && sp == Spirit::kNineHeaven, kTianJia);
  add(door == Door::kBlock && IsJiGuiDing(h) &&
          (sp == Spirit::kNineEarth || sp == Spirit::kHarmony),
      kDiJia);
  add(door == Door::kFright && h == kRenStem && sp == Spirit::kNineHeaven, kRenJia);
  add(door == Door::kHarm && IsJiGuiDing(h) && sp == Spirit::kNineEarth, kShenJia);
  add(door == Door::kHarm && IsJiGuiDing(h) && sp == Spirit::kHarmony, kWuJia);
  add(door == Door::kDeath && IsJiGuiDing(h) && sp == Spirit::kNineEarth, kGuiJia);
  add(wonder && good &&
          In(sp, {Spirit::kMoon, Spirit::kHarmony, Spirit::kNineEarth, Spirit::kNineHeaven}),
      kSanQiZhiLing);
  add(good && ((h == kYi && p == 3) || (h == kBing && p == 4) || (h == kDing && p == 9)),
      kQiYouLuWei);
  // 欢怡: the palace of the hour stem receiving a wonder through a good door
  // (the rule the neighbouring wonder-and-door patterns follow).
  add(p == target && wonder && good, kHuanYi);
  add(good && ((h == kYi && e == kGeng) || (h == kGeng && e == kYi) || (h == kBing && e == kXin) ||
               (h == kXin && e == kBing) || (h == kDing && e == kRenStem) ||
               (h == kRenStem && e == kDing)),
      kQiYiXiangHe);
  add(((door == Door::kFright || door == Door::kOpen) && In(p, {1, 2, 8})) ||
          (door == Door::kRest && In(p, {3, 4, 6, 7})) ||
          ((door == Door::kHarm || door == Door::kBlock) && In(p, {1, 9})) ||
          ((door == Door::kLife || door == Door::kDeath) && In(p, {6, 7, 9})) ||
          (door == Door::kView && In(p, {2, 3, 4, 8})),
      kMenGongHeYi);

  // Inauspicious.
  add(h == kYi && e == kXin, kQingLongTaoZou);
  add(h == kXin && e == kYi, kBaiHuChangKuang);
  add(h == kDing && e == kGui, kZhuQueTouJiang);
  add(h == kGui && e == kDing, kTengSheYaoJiao);
  add(h == kBing && e == kGeng, kYingRuTaiBai);
  add(h == kGeng && e == kBing, kTaiBaiRuYing);
  add(h == kGeng && e == kGui, kDaGe);
  add(h == kGeng && e == kRenStem, kShangGe);
  add(h == kGeng && e == kJi, kXingGe);
  add(h == kGeng && e == kYi, kHeGe);
  add(h == kGeng && e == kBing, kZeiGe);
  add(h == kGeng && e == kDing, kPoGe);
  add(h == kGeng && p == target, kFuGongGe);
  add(e == kGeng && p == target, kFeiGongGe);
  add(h == kGeng && e == m.year_stem, kSuiGe);
  add(h == kGeng && e == m.month_stem, kYueGe);
  add(h == kGeng && e == m.day_stem, kRiGe);
  add(h == m.day_stem && e == kGeng, kFeiGanGe);
  add(h == kGeng && e == m.hour_stem, kShiGe);
  add((h == kWu && p == 3) || (h == kJi && p == 2) || (h == kGeng && p == 8) ||
          (h == kXin && p == 9) || (h == kRenStem && p == 4) || (h == kGui && p == 4),
      kLiuYiJiXing);
  add((h == kYi && (p == 6 || p == 2)) || (h == kBing && p == 6) || (h == kDing && p == 8),
      kSanQiRuMu);
  add((h == kYi && (p == 6 || p == 7)) || (h == kYi && (e == kGeng || e == kXin)) ||
          ((h == kBing || h == kDing) && p == 1) ||
          ((h == kBing || h == kDing) && (e == kRenStem || e == kGui)),
      kSanQiShouXing);
  {
    const HourTables& hours = Hours();
    bool grave = false;
    for (size_t i = 0; i < kGraveHours.size(); ++i) {
      grave = grave || (h == kGraveHours[i].heaven && p == kGraveHours[i].palace &&
                        m.hour_pillar >= 0 && m.hour_pillar == hours.grave[i]);
    }
    add(grave, kShiGanRuMu);
  }
  add(((door == Door::kFright || door == Door::kOpen) && (p == 3 || p == 4)) ||
          (door == Door::kRest && p == 9) ||
          ((door == Door::kHarm || door == Door::kBlock) && (p == 2 || p == 8)) ||
          ((door == Door::kLife || door == Door::kDeath) && p == 1) ||
          (door == Door::kView && (p == 6 || p == 7)),
      kMenPo);
  add(h == kGui && e == kGui, kTianWangSiZhang);
  return s;
}

int GeStemOfText(std::string_view pillar) {
  auto stem = almanac::StemNumber(pillar.substr(0, std::min<size_t>(2, pillar.size())));
  if (!stem) return 0;
  if (*stem != kJia) return *stem;
  auto index = almanac::PillarIndex(pillar);
  return index ? GeStemOfPillar(*index) : kJia;
}

std::string_view Before(std::string_view text, std::string_view mark) {
  auto at = FindAtBoundary(text, mark);
  return at ? text.substr(0, *at) : text;
}

}  // namespace

bool IsAuspicious(int pattern) { return pattern >= 0 && pattern < kAuspiciousCount; }

std::string PatternName(int pattern) {
  if (pattern < 0 || pattern >= kPatternCount) return std::string();
  return kNames[static_cast<size_t>(pattern)];
}

std::optional<int> PatternOfName(std::string_view name) {
  for (int i = 0; i < kPatternCount; ++i) {
    if (name == kNames[static_cast<size_t>(i)]) return i;
  }
  return std::nullopt;
}

int GeStemOfPillar(int cycle_index) {
  if (cycle_index < 0) return 0;
  const int stem = cycle_index % 10 + 1;
  if (stem != kJia) return stem;
  return almanac::DecadeYiStem(almanac::DecadeOf(stem, cycle_index % 12 + 1));
}

MomentPillars ParsePillarText(std::string_view text) {
  MomentPillars m;
  m.year_stem = GeStemOfText(YearPillarText(text));
  m.month_stem = GeStemOfText(MonthPillarText(text));
  const std::string_view day = DayPillarText(text);
  m.day_stem = GeStemOfText(day);
  m.day_stem_plain = day.empty() ? 0 : almanac::StemNumber(day.substr(0, 2)).value_or(0);
  const std::string_view hour = HourPillarText(text);
  m.hour_stem = GeStemOfText(hour);
  m.hour_pillar = almanac::PillarIndex(hour).value_or(-1);
  // Every pillar written before a "时", wherever it stands.
  size_t from = 0;
  while (from < text.size()) {
    auto at = FindAtBoundary(text.substr(from), "时");
    if (!at) break;
    const size_t pos = from + *at;
    if (pos >= 4) {
      auto index = almanac::PillarIndex(text.substr(pos - 4, 4));
      if (index) m.hour_texts |= uint64_t{1} << *index;
    }
    from = pos + 2;
  }
  return m;
}

MomentPillars PillarsOfIndices(int year, int month, int day, int hour) {
  MomentPillars m;
  m.year_stem = GeStemOfPillar(year);
  m.month_stem = GeStemOfPillar(month);
  m.day_stem = GeStemOfPillar(day);
  m.day_stem_plain = day >= 0 ? day % 10 + 1 : 0;
  m.hour_stem = GeStemOfPillar(hour);
  m.hour_pillar = hour;
  m.hour_texts = hour >= 0 ? uint64_t{1} << hour : 0;
  return m;
}

PatternSet PatternMatches::Names() const {
  PatternSet s = whole;
  for (PatternSet p : palace) s |= p;
  return s;
}

PatternMatches DetectPatterns(const QimenChart& chart, const MomentPillars& pillars, int decade) {
  PatternMatches out;
  for (int p = 1; p <= kPalaceCount; ++p) {
    if (p == kCentrePalace) continue;
    out.palace[static_cast<size_t>(p)] =
        PalaceRules(chart.palace(p), p, chart.inputs.target_palace, pillars);
  }
  if (decade >= 0 && decade < almanac::kDecadeCount &&
      HasHourText(pillars.hour_texts, Hours().jade[static_cast<size_t>(decade)])) {
    out.whole |= Bit(kYuNvShouMen);
  }
  if (ShowsTianXian(pillars)) out.whole |= Bit(kTianXianShiGe);
  const PalaceCell& one = chart.palace(1);
  if (one.star == Star::kCanopy || one.door == Door::kRest) out.whole |= Bit(kFuYin);
  if (one.star == Star::kHero || one.door == Door::kView) out.whole |= Bit(kFanYin);
  if (IsNotMeetingHour(pillars)) out.whole |= Bit(kWuBuYuShi);
  return out;
}

std::string EntryText(int pattern, int palace) {
  if (palace == 0) return PatternName(pattern);
  return PatternName(pattern) + " [" + PalaceName(palace) + "]";
}

PatternLists ListPatterns(const PatternMatches& matches) {
  PatternLists lists;
  auto add = [&lists](int pattern, int palace) {
    (IsAuspicious(pattern) ? lists.auspicious : lists.inauspicious)
        .push_back(EntryText(pattern, palace));
  };
  for (int p = 1; p <= kPalaceCount; ++p) {
    for (int i = 0; i < kPatternCount; ++i) {
      if (HasPattern(matches.palace[static_cast<size_t>(p)], i)) add(i, p);
    }
  }
  for (int i = 0; i < kPatternCount; ++i) {
    if (HasPattern(matches.whole, i)) add(i, 0);
  }
  for (auto* list : {&lists.auspicious, &lists.inauspicious}) {
    // std::string compares bytes as unsigned: the code page's byte order.
    std::sort(list->begin(), list->end());
    list->erase(std::unique(list->begin(), list->end()), list->end());
  }
  return lists;
}

PatternLists FindPatterns(const QimenChart& chart, std::string_view pillar_text,
                          std::string_view decade_name) {
  const int decade = almanac::DecadeNumber(decade_name).value_or(-1);
  return ListPatterns(DetectPatterns(chart, ParsePillarText(pillar_text), decade));
}

std::string EntryName(std::string_view entry) { return std::string(gbk::Trim(Before(entry, "["))); }

std::string PatternTextKey(std::string_view caption) { return std::string(Before(caption, "(")); }

bool MomentMatches(const PatternLists& lists, const std::vector<std::string>& wanted_names) {
  if (lists.auspicious.empty() && lists.inauspicious.empty()) return false;
  for (const std::string& want : wanted_names) {
    bool found = false;
    for (const auto* list : {&lists.auspicious, &lists.inauspicious}) {
      for (const std::string& entry : *list) {
        if (EntryName(entry) == want) {
          found = true;
          break;
        }
      }
      if (found) break;
    }
    if (!found) return false;
  }
  return true;
}

std::vector<std::string> AuspiciousPatternNames() {
  return std::vector<std::string>(kNames.begin(), kNames.begin() + kAuspiciousCount);
}

std::vector<std::string> InauspiciousPatternNames() {
  return std::vector<std::string>(kNames.begin() + kAuspiciousCount, kNames.end());
}

PatternSet DayBoundPatterns() {
  return Bit(kSuiGe) | Bit(kYueGe) | Bit(kRiGe) | Bit(kFeiGanGe) | Bit(kTianXianShiGe) |
         Bit(kWuBuYuShi);
}

PatternSet YearMonthPatterns() { return Bit(kSuiGe) | Bit(kYueGe); }

GengFacts GengFactsOf(const QimenChart& chart) {
  GengFacts f;
  for (int p = 1; p <= kPalaceCount; ++p) {
    if (p == kCentrePalace) continue;
    const PalaceCell& c = chart.palace(p);
    if (c.heaven_stem == kGeng) f.earth_under_heaven_geng = c.earth_stem;
    if (c.earth_stem == kGeng) f.heaven_over_earth_geng = c.heaven_stem;
  }
  return f;
}

PatternSet DayBoundNames(const GengFacts& f, const MomentPillars& m) {
  PatternSet s = 0;
  const int under = f.earth_under_heaven_geng;
  if (under != 0 && m.year_stem == under) s |= Bit(kSuiGe);
  if (under != 0 && m.month_stem == under) s |= Bit(kYueGe);
  if (under != 0 && m.day_stem == under) s |= Bit(kRiGe);
  if (f.heaven_over_earth_geng != 0 && m.day_stem == f.heaven_over_earth_geng) s |= Bit(kFeiGanGe);
  if (ShowsTianXian(m)) s |= Bit(kTianXianShiGe);
  if (IsNotMeetingHour(m)) s |= Bit(kWuBuYuShi);
  return s;
}

}  // namespace kelvari::qimen
