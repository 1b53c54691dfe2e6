#ifndef KELVARI_QIMEN_CHART_H_
#define KELVARI_QIMEN_CHART_H_

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "qimen/plate.h"

// The nine-palace chart of the rotating-plate method: from a ju entry and
// the hour of a moment it lays the earth stems, finds the lead star and lead
// door of the hour's decade, turns the star ring (with the heaven stems)
// onto the palace where the hour stem stands, lays the spirits from there,
// walks the lead door by the hours elapsed in the decade and, for a chart of
// a moment, marks the void palaces.
//
// Stems are numbered 1..10 and branches 1..12 as in almanac/sexagenary.h;
// 0 means an empty cell. Palaces are 1..9 in Luo Shu order.
//
//   auto chart = qimen::ChartFromMoment(ju_text, pillar_text);  // e.g. a case's
//   if (chart) Show(qimen::CellTexts(*chart, 9), qimen::MomentSummaries(*chart));
namespace kelvari::qimen {

// The four choosers of a chart. Values outside their ranges fall back to the
// first entry, as the choosers do when nothing is chosen.
struct QimenInputs {
  int ju_index = 0;       // 0..17 (plate.h)
  int decade = 0;         // 0..5, the decades in chooser order
  int target_palace = 1;  // 1..9: where the hour stem stands on the earth plate
  int hour_branch = 1;    // 1..12
  friend bool operator==(const QimenInputs&, const QimenInputs&) = default;
};

// One palace of the chart. The centre holds only its earth stem (and never a
// void mark, as no void branch lies there).
struct PalaceCell {
  int earth_stem = 0;
  int heaven_stem = 0;
  int second_heaven_stem = 0;  // the centre's earth stem, where 天芮 stands
  Star star = Star::kNone;
  bool qin = false;  // the 禽 mark, where 天芮 stands
  Door door = Door::kNone;
  Spirit spirit = Spirit::kNone;
  int void_mark = 0;  // 0 none; 1 or 2: the first or second void text of the chart's decade
  friend bool operator==(const PalaceCell&, const PalaceCell&) = default;
};

struct QimenChart {
  QimenInputs inputs;
  std::array<PalaceCell, 10> palaces{};  // [1..9]; [0] unused
  int lead_palace = 0;                   // P, 1..9: where the decade's yi stem lies
  Star lead_star = Star::kNone;          // the star of home P (天禽 for the centre)
  Door lead_door = Door::kNone;          // the door of home P (死门 for the centre)
  int hours_elapsed = 0;                 // n, 0..11
  int door_palace = 0;                   // D, 1..9, before the centre correction
  // Marks beside the cells: the palace of the hour's 马星 (from the hour
  // branch's trine), and the palaces of the DAY decade's two void branches
  // (one palace, or two in order; 0 where none), which only a chart of a
  // moment knows.
  int horse_palace = 0;
  std::array<int, 2> day_void_palaces{};

  const PalaceCell& palace(int p) const { return palaces[static_cast<size_t>(p)]; }
  // The palace the lead door actually stands in: D, with 5 read as 2.
  int door_palace_shown() const { return door_palace == kCentrePalace ? 2 : door_palace; }
  friend bool operator==(const QimenChart&, const QimenChart&) = default;
};

// The outer palace a branch lies in (子 1, 丑寅 8, 卯 3, 辰巳 4, 午 9, 未申 2,
// 酉 7, 戌亥 6); 0 for a number that is no branch.
int PalaceOfBranch(int branch);
// The palace of the 马星 of an hour branch: 申子辰 寅 (8), 寅午戌 申 (2), 巳酉丑
// 亥 (6), 亥卯未 巳 (4); 0 for a number that is no branch.
int HorsePalace(int hour_branch);
// The palaces of the void branches of a day pillar (cycle index), as above.
std::array<int, 2> VoidPalacesOfDay(int day_pillar);

// Earth stems of palaces 1..9 ([0] unused) for a ju entry.
using EarthPlate = std::array<int, 10>;
EarthPlate LayEarthPlate(int ju_index);

struct Lead {
  int palace = 0;  // P
  Star star = Star::kNone;
  Door door = Door::kNone;
};
// The palace whose earth stem is the decade's yi stem (palaces searched 1..9)
// and its home star and door.
Lead LeadOfDecade(int decade, const EarthPlate& plate);

// Recomputes every cell from the inputs; the void marks are left clear.
QimenChart BuildQimenChart(const QimenInputs& inputs);

// The chart of a ju entry and an hour pillar (cycle index 0..59): the decade
// and branch of the hour, the target palace where the hour stem (for a 甲
// hour its decade's yi stem) lies on the earth plate, and the void marks of
// the decade. What ChartFromMoment computes once it has read its texts.
QimenChart ChartForHour(int ju_index, int hour_pillar);

// The chart of a stored or current moment: `ju_text` a ju text ("阳一") or
// entry ("阳一局"), `pillar_text` a lunar time text whose hour pillar is the
// four bytes before its first "时" (and whose day pillar, the four bytes
// before its first "日", gives the day-void palaces when it is one). Nothing when the ju is no ju
// (no solar term known) or the hour pillar is no pillar.
std::optional<QimenChart> ChartFromMoment(std::string_view ju_text, std::string_view pillar_text);

// The texts of one palace as the chart shows them; empty where nothing is set.
struct PalaceTexts {
  std::string void_mark;
  std::string spirit;
  std::string second_heaven_stem;
  std::string door;
  std::string heaven_stem;
  std::string qin;
  std::string star;
  std::string earth_stem;
};
PalaceTexts CellTexts(const QimenChart& chart, int palace);

// The four texts beside the plate of a moment's chart: the 值符 line (e.g.
// 值符天篷星落三宫), the 值使 line (e.g. 值使休门落七宫), the 遁 line (e.g.
// 阳遁一局) and the decade name (e.g. 甲子旬).
struct ChartSummaries {
  std::string lead_line;
  std::string door_line;
  std::string dun_line;
  std::string decade_line;
};
ChartSummaries MomentSummaries(const QimenChart& chart);
// The summaries joined by ", " (how the case text writes them).
std::string JoinSummaries(const ChartSummaries& s);

// "值符: " star " 值使: " door " 地宫:" P, e.g. 值符: 天篷星 值使: 休门 地宫:1.
std::string LeadSummary(const QimenChart& chart);
// n, two blanks, "落 ", D (before the centre correction), e.g. "1  落 2".
std::string DoorSummary(const QimenChart& chart);

}  // namespace kelvari::qimen

#endif  // KELVARI_QIMEN_CHART_H_
