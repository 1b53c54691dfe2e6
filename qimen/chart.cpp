#include "qimen/chart.h"

#include "almanac/sexagenary.h"
#include "qimen/pillar_text.h"

namespace kelvari::qimen {
namespace {

// Floor modulo: the door walk of the yin dun goes below zero before it is
// taken into 0..8.
int FloorMod(int n, int m) { return ((n % m) + m) % m; }

QimenInputs Normalised(QimenInputs in) {
  if (in.ju_index < 0 || in.ju_index >= kJuCount) in.ju_index = 0;
  if (in.decade < 0 || in.decade >= almanac::kDecadeCount) in.decade = 0;
  if (in.target_palace < 1 || in.target_palace > kPalaceCount) in.target_palace = 1;
  if (in.hour_branch < 1 || in.hour_branch > 12) in.hour_branch = 1;
  return in;
}

// Palaces that carry the void marks of each decade: the first and the second
// void text (0 where the decade's two void branches share one palace).
struct VoidPalaces {
  int first, second;
};
constexpr std::array<VoidPalaces, almanac::kDecadeCount> kVoidPalaces = {{
    {6, 0},  // 戌亥空
    {2, 7},  // 申空, 酉空
    {9, 2},  // 午空, 未空
    {4, 0},  // 辰巳空
    {3, 8},  // 卯空, 寅空
    {1, 8},  // 子空, 丑空
}};

std::string StemOrEmpty(int stem) { return stem == 0 ? std::string() : almanac::StemText(stem); }

}  // namespace

EarthPlate LayEarthPlate(int ju_index) {
  EarthPlate plate{};
  const int m = JuDigit(ju_index);
  const bool yang = IsYangJu(ju_index);
  for (int k = 0; k < almanac::kQimenStemCount; ++k) {
    const int palace = FloorMod(yang ? m - 1 + k : m - 1 - k, 9) + 1;
    plate[static_cast<size_t>(palace)] = almanac::QimenStemOrder(k);
  }
  return plate;
}

Lead LeadOfDecade(int decade, const EarthPlate& plate) {
  const int yi = almanac::DecadeYiStem(decade);
  Lead lead;
  for (int p = 1; p <= kPalaceCount; ++p) {
    if (plate[static_cast<size_t>(p)] == yi) {
      lead.palace = p;
      break;
    }
  }
  lead.star = StarOfHome(lead.palace);
  lead.door = DoorOfHome(lead.palace);
  return lead;
}

QimenChart BuildQimenChart(const QimenInputs& raw_inputs) {
  const QimenInputs in = Normalised(raw_inputs);
  const bool yang = IsYangJu(in.ju_index);
  const EarthPlate plate = LayEarthPlate(in.ju_index);

  QimenChart chart;
  chart.inputs = in;
  for (int p = 1; p <= kPalaceCount; ++p) {
    chart.palaces[static_cast<size_t>(p)].earth_stem = plate[static_cast<size_t>(p)];
  }
  const Lead lead = LeadOfDecade(in.decade, plate);
  chart.lead_palace = lead.palace;
  chart.lead_star = lead.star;
  chart.lead_door = lead.door;
  auto cell = [&](int ring_position) -> PalaceCell& {
    return chart.palaces[static_cast<size_t>(RingPalace(ring_position))];
  };

  // Stars and heaven stems turn together: the lead star (天芮 standing in
  // for 天禽 of the centre) goes to the target and carries the stem of its
  // home (palace 2's for the centre).
  const int target_pos = RingPosition(in.target_palace);
  const int lead_pos = RingPosition(lead.palace);
  const int star_index = StarRingIndex(lead.palace == kCentrePalace ? Star::kGrain : lead.star);
  for (int j = 0; j < kRingSize; ++j) {
    PalaceCell& c = cell(target_pos + j);
    c.star = StarRingAt(star_index + j);
    c.heaven_stem = plate[static_cast<size_t>(RingPalace(lead_pos + j))];
    c.spirit = SpiritLaidAt(j, yang);
  }
  // 天禽 and the centre's stem travel with 天芮.
  for (int j = 0; j < kRingSize; ++j) {
    PalaceCell& c = cell(j);
    if (c.star == Star::kGrain) {
      c.qin = true;
      c.second_heaven_stem = plate[kCentrePalace];
    }
  }

  // The lead door walks through all nine palaces in number order (forward in
  // yang dun, backward in yin dun), one palace per hour since the decade's
  // head; then the door ring turns clockwise from where it landed.
  const int head = *almanac::BranchNumber(almanac::DecadeHeadBranch(in.decade));
  int n = in.hour_branch - head;
  if (n < 0) n += 12;
  chart.hours_elapsed = n;
  int d = yang ? FloorMod(lead.palace + n, 9) : FloorMod(lead.palace - n + 9, 9);
  if (d == 0) d = 9;
  chart.door_palace = d;
  const int door_pos = RingPosition(chart.door_palace_shown());
  const int door_index = DoorRingIndex(lead.door);
  for (int j = 0; j < kRingSize; ++j) cell(door_pos + j).door = DoorRingAt(door_index + j);
  chart.horse_palace = HorsePalace(in.hour_branch);
  return chart;
}

int PalaceOfBranch(int branch) {
  static constexpr std::array<int, 13> kPalace = {0, 1, 8, 8, 3, 4, 4, 9, 2, 2, 7, 6, 6};
  return branch >= 1 && branch <= 12 ? kPalace[static_cast<size_t>(branch)] : 0;
}

int HorsePalace(int hour_branch) {
  if (hour_branch < 1 || hour_branch > 12) return 0;
  // The trine of 申子辰 rides at 寅, 巳酉丑 at 亥, 寅午戌 at 申, 亥卯未 at 巳.
  static constexpr std::array<int, 4> kHorse = {3, 12, 9, 6};
  return PalaceOfBranch(kHorse[static_cast<size_t>((hour_branch - 1) % 4)]);
}

std::array<int, 2> VoidPalacesOfDay(int day_pillar) {
  const int i = FloorMod(day_pillar, 60);
  const almanac::VoidBranches v = almanac::PillarVoid(i % 10 + 1, i % 12 + 1);
  const int first = PalaceOfBranch(v.first);
  const int second = PalaceOfBranch(v.second);
  return {first, second == first ? 0 : second};
}

QimenChart ChartForHour(int ju_index, int hour_pillar) {
  const int i = FloorMod(hour_pillar, 60);
  const int stem = i % 10 + 1;
  const int branch = i % 12 + 1;
  const int decade = almanac::DecadeOf(stem, branch);
  // A 甲 hour hides under its decade's yi stem.
  const int hour_stem = stem == 1 ? almanac::DecadeYiStem(decade) : stem;
  const EarthPlate plate = LayEarthPlate(ju_index);
  int target = 1;
  for (int p = 1; p <= kPalaceCount; ++p) {
    if (plate[static_cast<size_t>(p)] == hour_stem) {
      target = p;
      break;
    }
  }
  QimenChart chart = BuildQimenChart({ju_index, decade, target, branch});
  const VoidPalaces& v = kVoidPalaces[static_cast<size_t>(decade)];
  chart.palaces[static_cast<size_t>(v.first)].void_mark = 1;
  if (v.second != 0) chart.palaces[static_cast<size_t>(v.second)].void_mark = 2;
  return chart;
}

std::optional<QimenChart> ChartFromMoment(std::string_view ju_text, std::string_view pillar_text) {
  auto ju = JuIndexOfText(ju_text);
  if (!ju) return std::nullopt;
  auto hour = almanac::PillarIndex(HourPillarText(pillar_text));
  if (!hour) return std::nullopt;
  QimenChart chart = ChartForHour(*ju, *hour);
  if (auto day = almanac::PillarIndex(DayPillarText(pillar_text))) {
    chart.day_void_palaces = VoidPalacesOfDay(*day);
  }
  return chart;
}

PalaceTexts CellTexts(const QimenChart& chart, int palace) {
  PalaceTexts t;
  if (palace < 1 || palace > kPalaceCount) return t;
  const PalaceCell& c = chart.palace(palace);
  if (c.void_mark != 0) {
    almanac::VoidTexts v = almanac::DecadeVoidTexts(chart.inputs.decade);
    t.void_mark = c.void_mark == 1 ? v.first : v.second;
  }
  t.spirit = SpiritText(c.spirit);
  t.second_heaven_stem = StemOrEmpty(c.second_heaven_stem);
  t.door = DoorText(c.door);
  t.heaven_stem = StemOrEmpty(c.heaven_stem);
  t.qin = c.qin ? "禽" : "";
  t.star = StarText(c.star);
  t.earth_stem = StemOrEmpty(c.earth_stem);
  return t;
}

ChartSummaries MomentSummaries(const QimenChart& chart) {
  ChartSummaries s;
  s.lead_line = "值符" + StarText(chart.lead_star) + "落" + PalaceName(chart.inputs.target_palace);
  s.door_line =
      "值使" + DoorText(chart.lead_door) + "落" + PalaceNumeral(chart.door_palace_shown()) + "宫";
  const std::string entry = JuEntryText(chart.inputs.ju_index);
  s.dun_line = entry.substr(0, 2) + "遁" + entry.substr(2);
  s.decade_line = almanac::DecadeName(chart.inputs.decade);
  return s;
}

std::string JoinSummaries(const ChartSummaries& s) {
  return s.lead_line + ", " + s.door_line + ", " + s.dun_line + ", " + s.decade_line;
}

std::string LeadSummary(const QimenChart& chart) {
  return "值符: " + StarText(chart.lead_star) + " 值使: " + DoorText(chart.lead_door) +
         " 地宫:" + std::to_string(chart.lead_palace);
}

std::string DoorSummary(const QimenChart& chart) {
  return std::to_string(chart.hours_elapsed) + "  " + "落 " + std::to_string(chart.door_palace);
}

}  // namespace kelvari::qimen
