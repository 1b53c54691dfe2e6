#include "sixline/annotations.h"

#include <algorithm>

#include "base/gbk.h"

namespace kelvari::sixline {
namespace {

using almanac::Phase;

// Branches are 1..12 here as everywhere in the engine; b0 is the same branch
// counted from 0.
int Wrap12(int n) { return ((n - 1) % 12 + 12) % 12 + 1; }

Phase PhaseOf(int branch) { return almanac::BranchPhaseOf(branch); }

// What each phase produces and controls: 木→火→土→金→水→木 and
// 木→土→水→火→金→木, indexed by the Phase enum (金 木 水 火 土).
constexpr std::array<Phase, 5> kProduces = {Phase::kWater, Phase::kFire, Phase::kWood,
                                            Phase::kEarth, Phase::kMetal};
constexpr std::array<Phase, 5> kControls = {Phase::kWood, Phase::kEarth, Phase::kFire,
                                            Phase::kMetal, Phase::kWater};

bool Produces(Phase a, Phase b) { return kProduces[static_cast<size_t>(a)] == b; }
bool Controls(Phase a, Phase b) { return kControls[static_cast<size_t>(a)] == b; }

bool Clash(int a, int b) { return a != 0 && b != 0 && ClashOf(a) == b; }

// The first branch of a branch's 三合 group: 申子辰 → 0, 巳酉丑 → 1, 寅午戌
// → 2, 亥卯未 → 3 (by the branch counted from 0, mod 4).
int TrineGroup(int branch) { return (branch - 1) % 4; }

// Per trine group (0 水 申子辰, 1 金 巳酉丑, 2 火 寅午戌, 3 木 亥卯未).
constexpr std::array<int, 4> kPost = {3, 12, 9, 6};     // 寅 亥 申 巳
constexpr std::array<int, 4> kPeach = {10, 7, 4, 1};    // 酉 午 卯 子
constexpr std::array<int, 4> kCanopy = {5, 2, 11, 8};   // 辰 丑 戌 未
constexpr std::array<int, 4> kRobbery = {6, 3, 12, 9};  // 巳 寅 亥 申

// Per day stem 1..10 ([0] unused).
constexpr std::array<int, 11> kLu = {0, 3, 4, 6, 7, 6, 7, 9, 10, 12, 1};
constexpr std::array<int, 11> kLetters = {0, 6, 7, 9, 10, 9, 10, 12, 1, 3, 4};
// 贵人 under the verse 甲戊兼牛羊 .. 庚辛逢马虎.
constexpr std::array<std::array<int, 2>, 11> kNoble = {{{0, 0},
                                                        {2, 8},    // 甲 丑未
                                                        {1, 9},    // 乙 子申
                                                        {12, 10},  // 丙 亥酉
                                                        {12, 10},  // 丁 亥酉
                                                        {2, 8},    // 戊 丑未
                                                        {1, 9},    // 己 子申
                                                        {7, 3},    // 庚 午寅
                                                        {7, 3},    // 辛 午寅
                                                        {4, 6},    // 壬 卯巳
                                                        {4, 6}}};  // 癸 卯巳

// 化进: the branch a line advances into (亥→子 寅→卯 巳→午 申→酉 丑→辰 辰→未
// 未→戌 戌→丑); 0 where a branch has no advance.
constexpr std::array<int, 13> kAdvance = {0, 0, 5, 4, 0, 8, 7, 0, 11, 10, 0, 2, 1};

uint8_t LineBit(int k) { return static_cast<uint8_t>(1u << (k - 1)); }

// Six-bit code of a YaoCode, line 1 in bit 0; -1 when it is none.
int CodeBits(std::string_view yao_code) {
  if (!IsYaoCode(yao_code)) return -1;
  int bits = 0;
  for (int k = 1; k <= kLineCount; ++k) {
    if (yao_code[static_cast<size_t>(CodeIndexOfLine(k))] == '1') bits |= 1 << (k - 1);
  }
  return bits;
}

// Table row of every six-bit code, built once.
const std::array<int, 64>& RowOfBits() {
  static const std::array<int, 64> table = [] {
    std::array<int, 64> t{};
    for (int bits = 0; bits < 64; ++bits) {
      std::string code(kLineCount, '0');
      for (int k = 1; k <= kLineCount; ++k) {
        if (bits & (1 << (k - 1))) code[static_cast<size_t>(CodeIndexOfLine(k))] = '1';
      }
      t[static_cast<size_t>(bits)] = FindGuaByCode(code).value_or(0);
    }
    return t;
  }();
  return table;
}

int RowOf(int bits) { return bits < 0 ? 0 : RowOfBits()[static_cast<size_t>(bits)]; }

int Bit(int bits, int line) { return (bits >> (line - 1)) & 1; }

int HuBits(int b) {
  // Lower trigram from lines 2-3-4, upper from lines 3-4-5.
  const int lines[6] = {Bit(b, 2), Bit(b, 3), Bit(b, 4), Bit(b, 3), Bit(b, 4), Bit(b, 5)};
  int out = 0;
  for (int k = 0; k < 6; ++k) out |= lines[k] << k;
  return out;
}

int ZongBits(int b) {
  int out = 0;
  for (int k = 1; k <= 6; ++k) out |= Bit(b, k) << (6 - k);
  return out;
}

uint8_t ChartMarksOf(const std::array<int, kLineCount>& branches) {
  bool clash = true;
  bool combine = true;
  for (int k = 0; k < 3; ++k) {
    const int a = branches[static_cast<size_t>(k)];
    const int b = branches[static_cast<size_t>(k + 3)];
    if (a == 0 || b == 0) return 0;
    clash = clash && Clash(a, b);
    combine = combine && Combine(a, b);
  }
  return static_cast<uint8_t>((clash ? kSixClash : 0) | (combine ? kSixCombine : 0));
}

// Trigram echo of one trigram (lines `first`..`first`+2) by the chosen reading.
TrigramEcho EchoOf(const GuaChart& chart, int first, TrigramEchoReading reading) {
  bool moves = false;
  for (int k = first; k < first + 3; ++k) moves = moves || chart.line(k).moving;
  if (!moves || !chart.changed) return TrigramEcho::kNone;
  if (reading == TrigramEchoReading::kBranches) {
    bool all_clash = true;
    bool all_same = true;
    for (int k = first; k < first + 3; ++k) {
      const GuaLine& l = chart.line(k);
      all_clash = all_clash && Clash(l.branch, l.changed_branch);
      all_same = all_same && l.branch != 0 && l.branch == l.changed_branch;
    }
    return all_clash ? TrigramEcho::kFanYin : all_same ? TrigramEcho::kFuYin : TrigramEcho::kNone;
  }
  // Trigrams as three bits, the bottom line in bit 0.
  int from = 0;
  int to = 0;
  for (int k = first; k < first + 3; ++k) {
    const GuaLine& l = chart.line(k);
    from |= (l.digit == '1') << (k - first);
    to |= (l.changed_digit == '1') << (k - first);
  }
  // 乾 7, 兑 3, 离 5, 震 1, 巽 6, 坎 2, 艮 4, 坤 0.
  auto pair = [from, to](int a, int b) { return (from == a && to == b) || (from == b && to == a); };
  if (pair(7, 1)) return TrigramEcho::kFuYin;
  if (pair(7, 6) || pair(0, 4) || pair(2, 5) || pair(3, 1)) return TrigramEcho::kFanYin;
  return TrigramEcho::kNone;
}

VoidKind VoidKindOf(int branch, bool moves, const AnnotationDay& day) {
  if (branch == day.month_branch) return VoidKind::kInMonth;
  if (Clash(branch, day.day_branch)) return VoidKind::kClashed;
  return moves ? VoidKind::kMoving : VoidKind::kStatic;
}

// 空 and 月破 of any line.
uint8_t VoidAndBreak(int branch, const std::array<int, 2>& void_branches, int month_branch) {
  if (branch == 0) return 0;
  uint8_t m = 0;
  if (branch == void_branches[0] || branch == void_branches[1]) m |= kMarkVoid;
  if (Clash(branch, month_branch)) m |= kMarkMonthBreak;
  return m;
}

// The `chars` two-byte characters before the first `mark` at a character
// boundary, blanks between them and the mark skipped; empty when there are
// not that many. Only character starts are used, so a trail byte and the next
// lead byte never pass for a character.
std::string_view BeforeMark(std::string_view text, std::string_view mark, size_t chars) {
  std::vector<size_t> starts;
  size_t i = 0;
  while (i < text.size() && text.substr(i, mark.size()) != mark) {
    starts.push_back(i);
    i += (gbk::IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) ? 2 : 1;
  }
  if (i >= text.size()) return {};
  size_t end = i;
  while (!starts.empty() && (text[starts.back()] == ' ' || text[starts.back()] == '\t')) {
    end = starts.back();
    starts.pop_back();
  }
  if (starts.size() < chars) return {};
  const size_t begin = starts[starts.size() - chars];
  for (size_t c = starts.size() - chars; c < starts.size(); ++c) {
    const size_t next = c + 1 < starts.size() ? starts[c + 1] : end;
    if (next - starts[c] != 2) return {};
  }
  return text.substr(begin, end - begin);
}

std::string BranchName(int b) { return b >= 1 && b <= 12 ? almanac::BranchText(b) : ""; }

std::string LineName(int k) {
  static const char* const kNames[] = {"", "初爻", "二爻", "三爻", "四爻", "五爻", "上爻"};
  return k >= 1 && k <= 6 ? kNames[k] : "";
}

std::string Join(const std::vector<std::string>& items, const char* sep) {
  std::string out;
  for (const std::string& s : items) {
    if (s.empty()) continue;
    if (!out.empty()) out += sep;
    out += s;
  }
  return out;
}

std::string BranchWithPhase(int b) {
  return b == 0 ? "" : BranchName(b) + almanac::PhaseText(PhaseOf(b));
}

std::string VoidTextOf(VoidKind k, bool qualifier) {
  return qualifier ? VoidKindText(k) : std::string("空");
}

// Line marks with the void written as the qualifier asks.
std::vector<std::string> ShownMarks(uint8_t marks, VoidKind kind, bool qualifier) {
  std::vector<std::string> out = LineMarkTexts(marks);
  if (!out.empty() && (marks & kMarkVoid)) out.front() = VoidTextOf(kind, qualifier);
  return out;
}

}  // namespace

// --- Keys.
const char* TombSchoolKey(TombSchool s) { return s == TombSchool::kFireEarth ? "huotu" : "shuitu"; }
std::optional<TombSchool> TombSchoolOfKey(std::string_view key) {
  if (key == "shuitu") return TombSchool::kWaterEarth;
  if (key == "huotu") return TombSchool::kFireEarth;
  return std::nullopt;
}
const char* GuirenVerseKey(GuirenVerse v) {
  return v == GuirenVerse::kJiaWuGeng ? "jiawugeng-niuyang" : "jiawu-niuyang";
}
std::optional<GuirenVerse> GuirenVerseOfKey(std::string_view key) {
  if (key == "jiawu-niuyang") return GuirenVerse::kJiaWu;
  if (key == "jiawugeng-niuyang") return GuirenVerse::kJiaWuGeng;
  return std::nullopt;
}
const char* YinBladeKey(YinBlade b) {
  switch (b) {
    case YinBlade::kAfterLu:
      return "after";
    case YinBlade::kBeforeLu:
      return "before";
    case YinBlade::kNone:
      return "none";
  }
  return "after";
}
std::optional<YinBlade> YinBladeOfKey(std::string_view key) {
  if (key == "after") return YinBlade::kAfterLu;
  if (key == "before") return YinBlade::kBeforeLu;
  if (key == "none") return YinBlade::kNone;
  return std::nullopt;
}
const char* TrigramEchoKey(TrigramEchoReading r) {
  return r == TrigramEchoReading::kBranches ? "branches" : "trigram";
}
std::optional<TrigramEchoReading> TrigramEchoOfKey(std::string_view key) {
  if (key == "trigram") return TrigramEchoReading::kTrigramPairs;
  if (key == "branches") return TrigramEchoReading::kBranches;
  return std::nullopt;
}

// --- The day.
std::optional<AnnotationDay> MakeAnnotationDay(int month_branch, int day_stem, int day_branch) {
  if (month_branch < 1 || month_branch > 12 || day_stem < 1 || day_stem > 10 || day_branch < 1 ||
      day_branch > 12 || day_stem % 2 != day_branch % 2) {
    return std::nullopt;
  }
  return AnnotationDay{month_branch, day_stem, day_branch};
}

AnnotationDayResult AnnotationDayOfPillars(std::string_view month_pillar,
                                           std::string_view day_pillar) {
  AnnotationDayResult r;
  const auto day = almanac::PillarIndex(day_pillar);
  if (!day) {
    r.missing = MissingDay::kNoDayPillar;
    return r;
  }
  // The month pillar's branch; a month given as its branch alone works too.
  std::optional<int> month;
  if (month_pillar.size() >= 2)
    month = almanac::BranchNumber(month_pillar.substr(month_pillar.size() - 2));
  if (!month) {
    r.missing = MissingDay::kNoMonthBranch;
    return r;
  }
  r.day = AnnotationDay{*month, *day % 10 + 1, *day % 12 + 1};
  return r;
}

AnnotationDayResult AnnotationDayOfLunarText(std::string_view lunar_text) {
  return AnnotationDayOfPillars(BeforeMark(lunar_text, "月", 1), BeforeMark(lunar_text, "日", 2));
}

std::string MissingDayText(MissingDay missing) {
  switch (missing) {
    case MissingDay::kNone:
      return "";
    case MissingDay::kNoMonthBranch:
      return "阴历时间中没有月建，不作标注";
    case MissingDay::kNoDayPillar:
      return "阴历时间中没有日辰，不作标注";
  }
  return "";
}

// --- Rules.
int ClashOf(int branch) { return branch == 0 ? 0 : Wrap12(branch + 6); }
bool Combine(int a, int b) { return a != 0 && b != 0 && (a + b) % 12 == 3; }

Strength StrengthIn(int month_branch, int branch) {
  const Phase m = PhaseOf(month_branch);
  const Phase p = PhaseOf(branch);
  if (m == p) return Strength::kProsper;
  if (Produces(m, p)) return Strength::kStrong;
  if (Produces(p, m)) return Strength::kRest;
  if (Controls(p, m)) return Strength::kPrisoned;
  return Strength::kDead;
}

int TombOf(Phase phase, TombSchool school) {
  switch (phase) {
    case Phase::kWood:
      return 8;  // 未
    case Phase::kFire:
      return 11;  // 戌
    case Phase::kMetal:
      return 2;  // 丑
    case Phase::kWater:
      return 5;  // 辰
    case Phase::kEarth:
      return school == TombSchool::kWaterEarth ? 5 : 11;
  }
  return 0;
}

int EndOf(Phase phase, TombSchool school) { return Wrap12(TombOf(phase, school) + 1); }

ShenshaBranches DayShensha(int day_stem, int day_branch, const AnnotationSettings& settings) {
  ShenshaBranches s{};
  if (day_stem < 1 || day_stem > 10 || day_branch < 1 || day_branch > 12) return s;
  const size_t g = static_cast<size_t>(TrineGroup(day_branch));
  const size_t st = static_cast<size_t>(day_stem);
  s[static_cast<size_t>(Shensha::kPost)] = {kPost[g], 0};
  s[static_cast<size_t>(Shensha::kPeach)] = {kPeach[g], 0};
  s[static_cast<size_t>(Shensha::kCanopy)] = {kCanopy[g], 0};
  s[static_cast<size_t>(Shensha::kRobbery)] = {kRobbery[g], 0};
  std::array<int, 2> noble = kNoble[st];
  if (settings.guiren == GuirenVerse::kJiaWuGeng && day_stem == 7) noble = {2, 8};  // 庚 丑未
  s[static_cast<size_t>(Shensha::kNoble)] = noble;
  const int lu = kLu[st];
  s[static_cast<size_t>(Shensha::kLu)] = {lu, 0};
  int blade = 0;
  if (day_stem % 2 == 1) {
    blade = Wrap12(lu + 1);
  } else if (settings.yin_blade == YinBlade::kAfterLu) {
    blade = Wrap12(lu + 1);
  } else if (settings.yin_blade == YinBlade::kBeforeLu) {
    blade = Wrap12(lu - 1);
  }
  s[static_cast<size_t>(Shensha::kBlade)] = {blade, 0};
  s[static_cast<size_t>(Shensha::kLetters)] = {kLetters[st], 0};
  return s;
}

ChartAnnotations Annotate(const GuaChart& chart, const AnnotationDay& day,
                          const AnnotationSettings& settings) {
  ChartAnnotations a;
  if (!MakeAnnotationDay(day.month_branch, day.day_stem, day.day_branch)) return a;
  a.day = day;
  const almanac::VoidBranches v = almanac::PillarVoid(day.day_stem, day.day_branch);
  a.void_branches = {v.first, v.second};
  a.shensha = DayShensha(day.day_stem, day.day_branch, settings);
  const Phase day_phase = PhaseOf(day.day_branch);

  std::array<int, kLineCount> base{};
  std::array<int, kLineCount> changed{};
  for (int k = 1; k <= kLineCount; ++k) {
    const GuaLine& l = chart.line(k);
    LineAnnotation& out = a.lines[static_cast<size_t>(k - 1)];
    base[static_cast<size_t>(k - 1)] = l.branch;
    changed[static_cast<size_t>(k - 1)] = l.changed_branch;
    if (l.branch != 0) {
      const Phase p = PhaseOf(l.branch);
      out.marks = VoidAndBreak(l.branch, a.void_branches, day.month_branch);
      if (out.marks & kMarkVoid) out.void_kind = VoidKindOf(l.branch, l.moving, day);
      if (l.branch == day.day_branch) out.marks |= kMarkOnDay;
      if (l.branch == day.month_branch) out.marks |= kMarkOnMonth;
      out.strength = StrengthIn(day.month_branch, l.branch);
      if (Clash(l.branch, day.day_branch)) {
        out.day_relation = DayRelation::kClashed;
        if (!l.moving && !(out.marks & (kMarkVoid | kMarkMonthBreak))) {
          const bool strong =
              out.strength == Strength::kProsper || out.strength == Strength::kStrong;
          out.marks |= strong ? kMarkHiddenMove : kMarkDayBreak;
        }
      } else if (Combine(l.branch, day.day_branch)) {
        out.day_relation = DayRelation::kCombined;
      } else if (Produces(day_phase, p)) {
        out.day_relation = DayRelation::kProduced;
      } else if (day_phase == p) {
        out.day_relation = DayRelation::kHelped;
      } else if (Controls(day_phase, p)) {
        out.day_relation = DayRelation::kControlled;
      }
      for (int s = 0; s < kShenshaCount; ++s) {
        const auto& bs = a.shensha[static_cast<size_t>(s)];
        if (bs[0] == l.branch || bs[1] == l.branch) out.shensha |= static_cast<uint8_t>(1u << s);
      }
    }
    if (l.moving && l.branch != 0 && l.changed_branch != 0) {
      const int from = l.branch;
      const int to = l.changed_branch;
      const Phase p = PhaseOf(from);
      const Phase q = PhaseOf(to);
      out.changed_marks = VoidAndBreak(to, a.void_branches, day.month_branch);
      if (out.changed_marks & kMarkVoid) out.changed_void_kind = VoidKindOf(to, false, day);
      uint16_t c = 0;
      if (Produces(q, p)) c |= kChangeProduces;
      if (Controls(q, p)) c |= kChangeControls;
      if (kAdvance[static_cast<size_t>(from)] == to) c |= kChangeAdvance;
      if (kAdvance[static_cast<size_t>(to)] == from) c |= kChangeRetreat;
      if (out.changed_marks & kMarkVoid) c |= kChangeVoid;
      if (out.changed_marks & kMarkMonthBreak) c |= kChangeBreak;
      if (to == TombOf(p, settings.tomb_school)) c |= kChangeTomb;
      if (to == EndOf(p, settings.tomb_school)) c |= kChangeEnd;
      if (to == from) c |= kChangeSame;
      if (Clash(from, to)) c |= kChangeClash;
      if (Combine(from, to)) c |= kChangeCombines;
      out.change = c;
    }
    if (l.hidden_branch != 0) {
      out.hidden_marks = VoidAndBreak(l.hidden_branch, a.void_branches, day.month_branch);
      if (out.hidden_marks & kMarkVoid) {
        out.hidden_void_kind = VoidKindOf(l.hidden_branch, false, day);
      }
    }
  }

  a.chart_marks = ChartMarksOf(base);
  if (chart.changed) {
    a.changed_chart_marks = ChartMarksOf(changed);
    const bool from_clash = a.chart_marks & kSixClash;
    const bool from_combine = a.chart_marks & kSixCombine;
    const bool to_clash = a.changed_chart_marks & kSixClash;
    const bool to_combine = a.changed_chart_marks & kSixCombine;
    if (from_clash && to_combine) a.change = ChartChange::kClashToCombine;
    if (from_combine && to_clash) a.change = ChartChange::kCombineToClash;
    if (from_clash && to_clash) a.change = ChartChange::kClashToClash;
    if (from_combine && to_combine) a.change = ChartChange::kCombineToCombine;
  }
  a.inner = EchoOf(chart, 1, settings.trigram_echo);
  a.outer = EchoOf(chart, 4, settings.trigram_echo);

  if (chart.world_line >= 1 && chart.world_line <= kLineCount) {
    const bool yang = chart.line(chart.world_line).digit == '1';
    a.gua_shen = Wrap12((yang ? 1 : 7) + chart.world_line - 1);
    for (int k = 1; k <= kLineCount; ++k) {
      if (chart.line(k).branch == a.gua_shen) a.gua_shen_lines |= LineBit(k);
    }
  }

  const int bits = CodeBits(chart.yao_code);
  if (bits >= 0) {
    a.hu_row = RowOf(HuBits(bits));
    a.cuo_row = RowOf(bits ^ 63);
    a.zong_row = RowOf(ZongBits(bits));
  }
  return a;
}

// --- Texts.
std::vector<std::string> LineMarkTexts(uint8_t marks) {
  static const char* const kNames[kLineMarkCount] = {"空", "月破", "暗动", "日破", "临日", "临月"};
  std::vector<std::string> out;
  for (int i = 0; i < kLineMarkCount; ++i) {
    if (marks & (1u << i)) out.emplace_back(kNames[i]);
  }
  return out;
}

std::string StrengthText(Strength s) {
  static const char* const kNames[] = {"旺", "相", "休", "囚", "死"};
  return kNames[static_cast<size_t>(s)];
}

std::string DayRelationText(DayRelation r) {
  static const char* const kNames[] = {"", "日生", "日扶", "日克", "日冲", "日合"};
  return kNames[static_cast<size_t>(r)];
}

std::string VoidKindText(VoidKind k) {
  static const char* const kNames[] = {"", "临建不空", "冲空", "动空", "静空"};
  return kNames[static_cast<size_t>(k)];
}

std::vector<std::string> ChangeMarkTexts(uint16_t change) {
  static const char* const kNames[kChangeMarkCount] = {
      "回头生", "回头克", "化进", "化退", "化空", "化破", "化墓", "化绝", "伏吟", "反吟", "化合"};
  std::vector<std::string> out;
  for (int i = 0; i < kChangeMarkCount; ++i) {
    if (change & (1u << i)) out.emplace_back(kNames[i]);
  }
  return out;
}

std::vector<std::string> ChangedLineTexts(const LineAnnotation& a) {
  std::vector<std::string> out = LineMarkTexts(a.changed_marks);
  for (std::string& s : ChangeMarkTexts(a.change)) out.push_back(std::move(s));
  return out;
}

std::string ShenshaName(Shensha s) {
  static const char* const kNames[kShenshaCount] = {"驿马", "桃花", "华盖", "劫煞",
                                                    "贵人", "禄",   "羊刃", "文昌"};
  return kNames[static_cast<size_t>(s)];
}

std::vector<std::string> ShenshaTexts(uint8_t bits) {
  std::vector<std::string> out;
  for (int i = 0; i < kShenshaCount; ++i) {
    if (bits & (1u << i)) out.push_back(ShenshaName(static_cast<Shensha>(i)));
  }
  return out;
}

std::vector<std::string> ChartMarkTexts(uint8_t marks) {
  std::vector<std::string> out;
  if (marks & kSixClash) out.emplace_back("六冲");
  if (marks & kSixCombine) out.emplace_back("六合");
  return out;
}

std::string ChartChangeText(ChartChange c) {
  static const char* const kNames[] = {"", "六冲变六合", "六合变六冲", "六冲变六冲", "六合变六合"};
  return kNames[static_cast<size_t>(c)];
}

std::string TrigramEchoText(TrigramEcho e) {
  static const char* const kNames[] = {"", "反吟", "伏吟"};
  return kNames[static_cast<size_t>(e)];
}

std::string ShenshaSummary(const ShenshaBranches& s) {
  std::vector<std::string> items;
  for (int i = 0; i < kShenshaCount; ++i) {
    const auto& b = s[static_cast<size_t>(i)];
    if (b[0] == 0) continue;
    items.push_back(ShenshaName(static_cast<Shensha>(i)) + "—" + BranchName(b[0]) +
                    BranchName(b[1]));
  }
  return Join(items, " ");
}

std::string GuaShenText(const ChartAnnotations& a) {
  if (a.gua_shen == 0) return "";
  std::string out = "卦身" + BranchName(a.gua_shen);
  if (a.gua_shen_lines == 0) return out + "（卦身不上卦）";
  std::vector<std::string> lines;
  for (int k = 1; k <= kLineCount; ++k) {
    if (a.gua_shen_lines & LineBit(k)) lines.push_back(LineName(k));
  }
  return out + "（" + Join(lines, "、") + "）";
}

std::string LineMarkRule(const GuaChart& chart, const ChartAnnotations& a, int line,
                         LineMark mark) {
  if (line < 1 || line > kLineCount) return "";
  const int b = chart.line(line).branch;
  const LineAnnotation& la = a.line(line);
  if (!(la.marks & mark)) return "";
  const std::string day = BranchName(a.day.day_branch);
  const std::string month = BranchName(a.day.month_branch);
  switch (mark) {
    case kMarkVoid: {
      const int decade = almanac::DecadeOf(a.day.day_stem, a.day.day_branch);
      std::string rule = "旬空：" + almanac::DecadeName(decade) + BranchName(a.void_branches[0]) +
                         BranchName(a.void_branches[1]) + "空";
      if (la.void_kind != VoidKind::kNotVoid) rule += "，" + VoidKindText(la.void_kind);
      return rule;
    }
    case kMarkMonthBreak:
      return "月破：" + month + "月冲" + BranchName(b);
    case kMarkHiddenMove:
      return "暗动：" + day + "日冲静爻" + BranchName(b) + "，" + BranchName(b) +
             StrengthText(la.strength) + "于" + month + "月";
    case kMarkDayBreak:
      return "日破：" + day + "日冲静爻" + BranchName(b) + "，" + BranchName(b) +
             StrengthText(la.strength) + "于" + month + "月";
    case kMarkOnDay:
      return "临日：爻值日辰" + day;
    case kMarkOnMonth:
      return "临月：爻值月建" + month;
  }
  return "";
}

std::vector<std::string> MissingAnnotationBlock(MissingDay missing) {
  return {"", "【标注】" + MissingDayText(missing)};
}

std::vector<std::string> AnnotationBlock(const GuaChart& chart, const ChartAnnotations& a,
                                         const AnnotationSettings& settings) {
  std::vector<std::string> out;
  out.emplace_back("");
  out.push_back("【标注】月建" + BranchName(a.day.month_branch) + "  日辰" +
                almanac::StemText(a.day.day_stem) + BranchName(a.day.day_branch) + "  旬空" +
                BranchName(a.void_branches[0]) + BranchName(a.void_branches[1]));
  std::vector<std::string> facts;
  const std::string base_marks = Join(ChartMarkTexts(a.chart_marks), "、");
  if (!base_marks.empty()) facts.push_back("本卦" + base_marks);
  const std::string changed_marks = Join(ChartMarkTexts(a.changed_chart_marks), "、");
  if (!changed_marks.empty()) facts.push_back("变卦" + changed_marks);
  facts.push_back(ChartChangeText(a.change));
  if (a.inner != TrigramEcho::kNone) facts.push_back("内卦" + TrigramEchoText(a.inner));
  if (a.outer != TrigramEcho::kNone) facts.push_back("外卦" + TrigramEchoText(a.outer));
  facts.push_back(GuaShenText(a));
  out.push_back(Join(facts, "  "));
  out.push_back("互：" + GuaNameOf(a.hu_row) + "  错：" + GuaNameOf(a.cuo_row) + "  综：" +
                GuaNameOf(a.zong_row));
  out.push_back("神煞：" + ShenshaSummary(a.shensha));
  for (int k = kLineCount; k >= 1; --k) {
    const GuaLine& l = chart.line(k);
    const LineAnnotation& la = a.line(k);
    if (l.branch == 0) continue;
    std::vector<std::string> items = {LineName(k), BranchWithPhase(l.branch),
                                      StrengthText(la.strength), DayRelationText(la.day_relation)};
    for (std::string& s : ShownMarks(la.marks, la.void_kind, settings.void_qualifier)) {
      items.push_back(std::move(s));
    }
    for (std::string& s : ShenshaTexts(la.shensha)) items.push_back(std::move(s));
    std::string row = Join(items, " ");
    if (l.moving && l.changed_branch != 0) {
      std::vector<std::string> c = {"化" + BranchWithPhase(l.changed_branch)};
      for (std::string& s :
           ShownMarks(la.changed_marks, la.changed_void_kind, settings.void_qualifier)) {
        c.push_back(std::move(s));
      }
      for (std::string& s : ChangeMarkTexts(la.change)) c.push_back(std::move(s));
      row += "  →  " + Join(c, " ");
    }
    if (l.hidden_branch != 0) {
      std::vector<std::string> h = {"伏" + BranchWithPhase(l.hidden_branch)};
      for (std::string& s :
           ShownMarks(la.hidden_marks, la.hidden_void_kind, settings.void_qualifier)) {
        h.push_back(std::move(s));
      }
      row += "  " + Join(h, " ");
    }
    out.push_back(row);
  }
  return out;
}

// --- Looking a mark up.
const std::vector<std::string>& AnnotationMarkNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n = LineMarkTexts(0x3f);
    for (int s = 0; s < 5; ++s) n.push_back(StrengthText(static_cast<Strength>(s)));
    for (int r = 1; r <= 5; ++r) n.push_back(DayRelationText(static_cast<DayRelation>(r)));
    for (std::string& c : ChangeMarkTexts(0x7ff)) n.push_back(std::move(c));
    for (std::string& s : ShenshaTexts(0xff)) n.push_back(std::move(s));
    n.emplace_back("六冲");
    n.emplace_back("六合");
    for (int c = 1; c <= 4; ++c) n.push_back(ChartChangeText(static_cast<ChartChange>(c)));
    n.emplace_back("卦身");
    std::vector<std::string> unique;
    for (std::string& s : n) {
      if (std::find(unique.begin(), unique.end(), s) == unique.end()) unique.push_back(s);
    }
    return unique;
  }();
  return names;
}

bool IsAnnotationMarkName(std::string_view name) {
  const auto& n = AnnotationMarkNames();
  return std::find(n.begin(), n.end(), name) != n.end();
}

uint8_t LinesCarrying(const GuaChart& chart, const ChartAnnotations& a, std::string_view name,
                      int only_line) {
  uint8_t lines = 0;
  auto has = [name](const std::vector<std::string>& texts) {
    return std::find(texts.begin(), texts.end(), name) != texts.end();
  };
  for (int k = 1; k <= kLineCount; ++k) {
    const GuaLine& l = chart.line(k);
    const LineAnnotation& la = a.line(k);
    if (l.branch == 0) continue;
    const bool on =
        has(LineMarkTexts(la.marks)) || StrengthText(la.strength) == name ||
        (la.day_relation != DayRelation::kNone && DayRelationText(la.day_relation) == name) ||
        has(ShenshaTexts(la.shensha)) || has(ChangedLineTexts(la)) ||
        has(LineMarkTexts(la.hidden_marks)) || (name == "卦身" && (a.gua_shen_lines & LineBit(k)));
    if (on) lines |= LineBit(k);
  }
  const bool chart_wide = has(ChartMarkTexts(a.chart_marks)) ||
                          (a.change != ChartChange::kNone && ChartChangeText(a.change) == name) ||
                          (a.inner != TrigramEcho::kNone && TrigramEchoText(a.inner) == name) ||
                          (a.outer != TrigramEcho::kNone && TrigramEchoText(a.outer) == name);
  if (chart_wide) lines = 0x3f;
  if (only_line >= 1 && only_line <= kLineCount) lines &= LineBit(only_line);
  return lines;
}

}  // namespace kelvari::sixline
