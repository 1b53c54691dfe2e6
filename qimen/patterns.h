#ifndef KELVARI_QIMEN_PATTERNS_H_
#define KELVARI_QIMEN_PATTERNS_H_

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qimen/chart.h"

// The named configurations (格局) of a finished chart: auspicious and
// inauspicious patterns. Most are tested palace by palace (outer palaces
// only) on heaven stem, earth stem, door, spirit and palace; a few on the
// chart as a whole from the decade and the pillars of the moment.
//
// Patterns are numbered 0..59 in the order of the search dialog's lists: the
// 31 auspicious names first, then the 29 inauspicious ones. A PatternSet is
// a bit set over these numbers. Two names have no rule: "悖格" (none is
// known) never matches.
//
//   auto lists = qimen::FindPatterns(chart, pillar_text, decade_name);
//   // lists.auspicious: e.g. entries "青龙回首 [三宫]", sorted, each once
namespace kelvari::qimen {

constexpr int kPatternCount = 60;
constexpr int kAuspiciousCount = 31;

using PatternSet = uint64_t;
inline PatternSet PatternBit(int pattern) { return PatternSet{1} << pattern; }
inline bool HasPattern(PatternSet s, int pattern) { return (s & PatternBit(pattern)) != 0; }

bool IsAuspicious(int pattern);
// The bare name, e.g. "青龙回首"; empty outside 0..59.
std::string PatternName(int pattern);
std::optional<int> PatternOfName(std::string_view name);

// What the rules read from the pillar text of the moment. Stems 1..10, 0 when
// the text has no such pillar.
struct MomentPillars {
  // The pillar stems of the 格 rules: a pillar's stem, or for a 甲 pillar the
  // yi stem of the pillar's decade.
  int year_stem = 0, month_stem = 0, day_stem = 0, hour_stem = 0;
  int day_stem_plain = 0;   // the day pillar's stem as written
  int hour_pillar = -1;     // cycle index of the hour pillar, -1 when it is no pillar
  uint64_t hour_texts = 0;  // bit i: the text holds pillar i followed by "时"
  friend bool operator==(const MomentPillars&, const MomentPillars&) = default;
};
MomentPillars ParsePillarText(std::string_view pillar_text);
// The same for pillars given as cycle indices (-1 where a pillar is missing).
MomentPillars PillarsOfIndices(int year, int month, int day, int hour);
// The pillar stem of the 格 rules for a cycle index (0 for -1).
int GeStemOfPillar(int cycle_index);

// Where each pattern was found: per outer palace, and for the whole chart.
struct PatternMatches {
  std::array<PatternSet, 10> palace{};  // [1..9]; [5] stays empty
  PatternSet whole = 0;
  // Every name found, wherever.
  PatternSet Names() const;
  friend bool operator==(const PatternMatches&, const PatternMatches&) = default;
};
// `decade` 0..5 is the chart's decade as its chooser names it; -1 for none.
PatternMatches DetectPatterns(const QimenChart& chart, const MomentPillars& pillars, int decade);

// The two menus' lists: entry texts in ascending byte order, each once.
struct PatternLists {
  std::vector<std::string> auspicious;
  std::vector<std::string> inauspicious;
  friend bool operator==(const PatternLists&, const PatternLists&) = default;
};
PatternLists ListPatterns(const PatternMatches& matches);
// Everything at once from the texts the windows hold: the chart, the lunar
// time text of the moment and the decade chooser's text (e.g. "甲子旬").
PatternLists FindPatterns(const QimenChart& chart, std::string_view pillar_text,
                          std::string_view decade_name);

// The entry text of a palace pattern, e.g. "青龙回首 [三宫]", or the bare name
// of a whole-chart pattern (palace 0).
std::string EntryText(int pattern, int palace);
// The name an entry stands for: the text before its first "[", trimmed.
std::string EntryName(std::string_view entry);
// The key under which a menu caption's pattern text is looked up: the caption
// up to its first "(" (all of it when there is none).
std::string PatternTextKey(std::string_view caption);

// Whether every wanted name is the name of at least one entry of either
// list; never true when both lists are empty.
bool MomentMatches(const PatternLists& lists, const std::vector<std::string>& wanted_names);
// The same on numbers: `names` is PatternMatches::Names() of the moment.
inline bool NamesMatch(PatternSet names, PatternSet wanted) {
  return names != 0 && (names & wanted) == wanted;
}

// The names in the order of the search dialog's two pages.
std::vector<std::string> AuspiciousPatternNames();
std::vector<std::string> InauspiciousPatternNames();

// The names whose rules read the year, month or day pillar (all other rules
// read only the chart, its decade and the hour pillar).
PatternSet DayBoundPatterns();
// Of these, the ones that read the year or the month pillar.
PatternSet YearMonthPatterns();
// Facts of a chart that the day-bound rules need: the earth stem under a
// heaven 庚 and the heaven stem over an earth 庚 (outer palaces; 0 when the
// centre holds 庚).
struct GengFacts {
  int earth_under_heaven_geng = 0;
  int heaven_over_earth_geng = 0;
};
GengFacts GengFactsOf(const QimenChart& chart);
// The day-bound names of a moment from those facts; equals the day-bound part
// of DetectPatterns(...).Names().
PatternSet DayBoundNames(const GengFacts& facts, const MomentPillars& pillars);

}  // namespace kelvari::qimen

#endif  // KELVARI_QIMEN_PATTERNS_H_
