#ifndef KELVARI_SIXLINE_ANNOTATIONS_H_
#define KELVARI_SIXLINE_ANNOTATIONS_H_

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sixline/gua_chart.h"

// What a reader works out by hand on a six-line chart, derived from the chart,
// the month branch and the day pillar: void and month-broken lines, each
// line's strength in the month and its relation to the day, lines secretly
// moved or broken by the day, what every moving line turns into, the clash and
// combination hexagrams, the trigram echoes, the body line, the nuclear,
// opposite and reversed hexagrams and the day's spirit stars.
//
// Everything inside is numbers (branches 1..12, stems 1..10, table rows
// 1..64, bit sets); the *Text helpers below turn them into the chart's words
// at the edge. Nothing here is stored: a case keeps its chart inputs and its
// lunar time text, and the annotations are derived whenever they are shown.
//
//   auto day = sixline::AnnotationDayOfLunarText(record.lunar_time);
//   if (day.day) {
//     auto a = sixline::Annotate(chart, *day.day, settings);
//     for (int k = 6; k >= 1; --k) Show(sixline::LineMarkTexts(a.line(k).marks), ...);
//   } else {
//     ShowOnce(sixline::MissingDayText(day.missing));
//   }
namespace kelvari::sixline {

// --- The schools' choices. The defaults are what most readers use.
enum class TombSchool : uint8_t {
  kWaterEarth,  // earth shares water's tomb and end (辰/巳)
  kFireEarth,   // earth shares fire's (戌/亥)
};
enum class GuirenVerse : uint8_t {
  kJiaWu,      // 甲戊 share the ox and sheep; 庚辛 the horse and tiger
  kJiaWuGeng,  // 甲戊庚 share the ox and sheep; 辛 the horse and tiger
};
enum class YinBlade : uint8_t {
  kAfterLu,   // the blade of a yin stem is the branch after its 禄
  kBeforeLu,  // the branch before it
  kNone,      // yin stems have no blade
};
enum class TrigramEchoReading : uint8_t {
  kTrigramPairs,  // a trigram turning into its opposite of the later-heaven pairs
  kBranches,      // all three changed branches clash (反吟) or equal (伏吟) the base ones
};

struct AnnotationSettings {
  TombSchool tomb_school = TombSchool::kWaterEarth;
  GuirenVerse guiren = GuirenVerse::kJiaWu;
  YinBlade yin_blade = YinBlade::kAfterLu;
  TrigramEchoReading trigram_echo = TrigramEchoReading::kTrigramPairs;
  // Name what kind of void a void line is (临建不空, 冲空, 动空, 静空).
  bool void_qualifier = false;

  bool IsDefault() const { return *this == AnnotationSettings{}; }
  friend bool operator==(const AnnotationSettings&, const AnnotationSettings&) = default;
};

// Command-line keys of the choices ("shuitu", "huotu"; "jiawu-niuyang",
// "jiawugeng-niuyang"; "after", "before", "none"; "trigram", "branches").
const char* TombSchoolKey(TombSchool s);
std::optional<TombSchool> TombSchoolOfKey(std::string_view key);
const char* GuirenVerseKey(GuirenVerse v);
std::optional<GuirenVerse> GuirenVerseOfKey(std::string_view key);
const char* YinBladeKey(YinBlade b);
std::optional<YinBlade> YinBladeOfKey(std::string_view key);
const char* TrigramEchoKey(TrigramEchoReading r);
std::optional<TrigramEchoReading> TrigramEchoOfKey(std::string_view key);

// --- The day a chart is read on.
struct AnnotationDay {
  int month_branch = 0;  // 1..12, the branch of the month pillar
  int day_stem = 0;      // 1..10
  int day_branch = 0;    // 1..12, of the same parity as the stem
  friend bool operator==(const AnnotationDay&, const AnnotationDay&) = default;
};
// Nothing unless the month branch is a branch and stem and branch form a pillar.
std::optional<AnnotationDay> MakeAnnotationDay(int month_branch, int day_stem, int day_branch);

// Why a day could not be read from a text.
enum class MissingDay : uint8_t { kNone, kNoMonthBranch, kNoDayPillar };
struct AnnotationDayResult {
  std::optional<AnnotationDay> day;
  MissingDay missing = MissingDay::kNone;  // kNone exactly when `day` is set
};
// From a lunar time text ("乙亥年, 戊子月, 甲子日, 乙丑时(戌亥空)", with or
// without the leading label): the branch before the first month mark and the
// pillar before the first day mark, marks found at character boundaries,
// blanks between a pillar and its mark allowed. A text from before the month
// pillars were written (a lunar month name, a leap month with no pillar) or
// typed by hand without them gives the reason instead.
AnnotationDayResult AnnotationDayOfLunarText(std::string_view lunar_text);
// From the month and day pillar texts of a moment (almanac::MomentInfo's
// month_pillar and day_pillar, which already follow the chosen conventions).
AnnotationDayResult AnnotationDayOfPillars(std::string_view month_pillar,
                                           std::string_view day_pillar);
// One line saying why a chart carries no annotations; empty for kNone.
std::string MissingDayText(MissingDay missing);

// --- Per line.
// Bits of LineAnnotation::marks, changed_marks and hidden_marks.
enum LineMark : uint8_t {
  kMarkVoid = 1 << 0,        // 空
  kMarkMonthBreak = 1 << 1,  // 月破
  kMarkHiddenMove = 1 << 2,  // 暗动
  kMarkDayBreak = 1 << 3,    // 日破
  kMarkOnDay = 1 << 4,       // 临日: the day branch itself
  kMarkOnMonth = 1 << 5,     // 临月: the month branch itself
};
constexpr int kLineMarkCount = 6;

enum class Strength : uint8_t { kProsper, kStrong, kRest, kPrisoned, kDead };  // 旺相休囚死
enum class DayRelation : uint8_t { kNone, kProduced, kHelped, kControlled, kClashed, kCombined };
enum class VoidKind : uint8_t {
  kNotVoid,
  kInMonth,  // 临建不空: void but the month branch itself
  kClashed,  // 冲空: clashed by the day
  kMoving,   // 动空
  kStatic,   // 静空
};

// Bits of LineAnnotation::change: what a moving line turns into.
enum ChangeMark : uint16_t {
  kChangeProduces = 1 << 0,   // 回头生
  kChangeControls = 1 << 1,   // 回头克
  kChangeAdvance = 1 << 2,    // 化进
  kChangeRetreat = 1 << 3,    // 化退
  kChangeVoid = 1 << 4,       // 化空
  kChangeBreak = 1 << 5,      // 化破
  kChangeTomb = 1 << 6,       // 化墓
  kChangeEnd = 1 << 7,        // 化绝
  kChangeSame = 1 << 8,       // 伏吟
  kChangeClash = 1 << 9,      // 反吟
  kChangeCombines = 1 << 10,  // 化合
};
constexpr int kChangeMarkCount = 11;

// The day's spirit stars, in the order the summary names them.
enum class Shensha : uint8_t {
  kPost,     // 驿马
  kPeach,    // 桃花
  kCanopy,   // 华盖
  kRobbery,  // 劫煞
  kNoble,    // 贵人 (two branches)
  kLu,       // 禄
  kBlade,    // 羊刃 (none for a yin stem when the setting says so)
  kLetters,  // 文昌
};
constexpr int kShenshaCount = 8;

struct LineAnnotation {
  uint8_t marks = 0;  // LineMark bits
  VoidKind void_kind = VoidKind::kNotVoid;
  Strength strength = Strength::kProsper;
  DayRelation day_relation = DayRelation::kNone;
  uint8_t shensha = 0;  // bit (1 << Shensha) for every star on the line's branch
  // The changed line of a moving line (all zero for a static line).
  uint8_t changed_marks = 0;  // kMarkVoid, kMarkMonthBreak
  VoidKind changed_void_kind = VoidKind::kNotVoid;
  uint16_t change = 0;  // ChangeMark bits
  // The hidden line under this line (zero where none hides).
  uint8_t hidden_marks = 0;  // kMarkVoid, kMarkMonthBreak
  VoidKind hidden_void_kind = VoidKind::kNotVoid;
  friend bool operator==(const LineAnnotation&, const LineAnnotation&) = default;
};

// --- Per chart.
enum ChartMark : uint8_t { kSixClash = 1 << 0, kSixCombine = 1 << 1 };  // 六冲, 六合
enum class ChartChange : uint8_t {
  kNone,
  kClashToCombine,
  kCombineToClash,
  kClashToClash,
  kCombineToCombine
};
enum class TrigramEcho : uint8_t { kNone, kFanYin, kFuYin };  // 反吟, 伏吟

// The branches of each star; 0 where a star has no (second) branch.
using ShenshaBranches = std::array<std::array<int, 2>, kShenshaCount>;

struct ChartAnnotations {
  AnnotationDay day;
  std::array<int, 2> void_branches{};              // the day decade's two void branches
  std::array<LineAnnotation, kLineCount> lines{};  // lines[k - 1] is line k
  uint8_t chart_marks = 0;                         // ChartMark bits of the base hexagram
  uint8_t changed_chart_marks = 0;                 // of the changed hexagram (0 without one)
  ChartChange change = ChartChange::kNone;
  TrigramEcho inner = TrigramEcho::kNone;
  TrigramEcho outer = TrigramEcho::kNone;
  int gua_shen = 0;            // branch of the body (卦身), 0 when the world line is unknown
  uint8_t gua_shen_lines = 0;  // bit (1 << (k - 1)) for each line k carrying it; 0: 卦身不上卦
  int hu_row = 0;              // rows of the nuclear (互), opposite (错) and reversed (综)
  int cuo_row = 0;             // hexagrams; 0 for a code outside the table
  int zong_row = 0;
  ShenshaBranches shensha{};

  const LineAnnotation& line(int k) const { return lines[static_cast<size_t>(k - 1)]; }
  friend bool operator==(const ChartAnnotations&, const ChartAnnotations&) = default;
};

// Every annotation of `chart` on `day`. Pure and total: lines whose branch is
// unknown (a code outside the table) carry nothing.
ChartAnnotations Annotate(const GuaChart& chart, const AnnotationDay& day,
                          const AnnotationSettings& settings);

// The day's stars alone (a function of the day pillar and the settings).
ShenshaBranches DayShensha(int day_stem, int day_branch, const AnnotationSettings& settings);

// --- Rules as numbers, for callers that explain a mark.
int ClashOf(int branch);     // the branch six places on
bool Combine(int a, int b);  // 六合
Strength StrengthIn(int month_branch, int branch);
int TombOf(almanac::Phase phase, TombSchool school);  // 墓
int EndOf(almanac::Phase phase, TombSchool school);   // 绝

// --- Texts (code page 936) at the edge.
// The names of the set bits in table order: 空 月破 暗动 日破 临日 临月.
std::vector<std::string> LineMarkTexts(uint8_t marks);
std::string StrengthText(Strength s);        // 旺 相 休 囚 死
std::string DayRelationText(DayRelation r);  // 日生 .. 日合, empty for none
std::string VoidKindText(VoidKind k);  // 临建不空 冲空 动空 静空, empty when not void
// 回头生 回头克 化进 化退 化空 化破 化墓 化绝 伏吟 反吟 化合, in that order.
std::vector<std::string> ChangeMarkTexts(uint16_t change);
// A changed line's marks as the command line lists them: 空 and 月破 of the
// line itself, then its change marks.
std::vector<std::string> ChangedLineTexts(const LineAnnotation& a);
std::string ShenshaName(Shensha s);                      // 驿马 .. 文昌
std::vector<std::string> ShenshaTexts(uint8_t bits);     // names of the set bits
std::vector<std::string> ChartMarkTexts(uint8_t marks);  // 六冲, 六合
std::string ChartChangeText(ChartChange c);              // 六冲变六合 .., empty for none
std::string TrigramEchoText(TrigramEcho e);              // 反吟, 伏吟, empty for none
// The summary row of the day's stars, e.g. "驿马—寅 桃花—酉 贵人—丑未".
std::string ShenshaSummary(const ShenshaBranches& s);
// The body line: its branch with the lines that carry it, or 卦身不上卦.
std::string GuaShenText(const ChartAnnotations& a);
// The hover text of a mark: the rule with the chart's own branches, e.g.
// 月破：酉月冲卯. Empty for a mark the line does not carry.
std::string LineMarkRule(const GuaChart& chart, const ChartAnnotations& a, int line, LineMark mark);

// The annotation block that follows a case text: a heading, the chart's
// facts and one row per line (line 6 first).
std::vector<std::string> AnnotationBlock(const GuaChart& chart, const ChartAnnotations& a,
                                         const AnnotationSettings& settings);
// The heading alone with the reason, for a case without annotations.
std::vector<std::string> MissingAnnotationBlock(MissingDay missing);

// --- Looking a mark up, for the search by annotation.
// Every name a chart can carry that `ChartCarries` understands.
const std::vector<std::string>& AnnotationMarkNames();
bool IsAnnotationMarkName(std::string_view name);
// The lines (bit (1 << (k - 1)) for line k) on which the mark named so lies:
// a line mark, a strength, a day relation or a spirit star of a base line, a
// mark of a moving line's changed line, or a mark of a hidden line. A chart
// mark (六冲, 六合, a change such as 六冲变六合, the trigram 反吟/伏吟) lies on
// every line (0x3f) when the chart carries it. `only_line` (1..6) keeps that
// one line; 0 keeps all.
uint8_t LinesCarrying(const GuaChart& chart, const ChartAnnotations& a, std::string_view name,
                      int only_line = 0);

}  // namespace kelvari::sixline

#endif  // KELVARI_SIXLINE_ANNOTATIONS_H_
