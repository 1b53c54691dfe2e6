#include "almanac/pillars.h"

#include <array>

#include "almanac/cycle.h"
#include "almanac/gregorian.h"
#include "almanac/lunar_calendar.h"
#include "almanac/sexagenary.h"

namespace kelvari::almanac {
namespace {

int Mod(long x, int m) { return static_cast<int>(((x % m) + m) % m); }

// Stem offset of the month rule, by stem number 1..10.
int MonthStemOffset(int stem) { return ((stem - 1) % 5) * 2 + 2; }

// The 24 names in the cyclic order used for "previous" and "next"
// (position 24 repeats position 0).
constexpr std::array<const char*, 25> kCyclicTerms = {
    "大寒", "立春", "雨水", "惊蛰", "春分", "清明", "谷雨", "立夏", "小满",
    "芒种", "夏至", "小暑", "大暑", "立秋", "处暑", "白露", "秋分", "寒露",
    "霜降", "立冬", "小雪", "大雪", "冬至", "小寒", "大寒"};

struct JuRow {
  const char* term;
  int upper, middle, lower;  // + yang, - yin
};
constexpr std::array<JuRow, 24> kJu = {{
    {"冬至", 1, 7, 4},    {"小寒", 2, 8, 5},    {"大寒", 3, 9, 6},    {"立春", 8, 5, 2},
    {"雨水", 9, 6, 3},    {"惊蛰", 1, 7, 4},    {"春分", 3, 9, 6},    {"清明", 4, 1, 7},
    {"谷雨", 5, 2, 8},    {"立夏", 4, 1, 7},    {"小满", 5, 2, 8},    {"芒种", 6, 3, 9},
    {"夏至", -9, -3, -6}, {"小暑", -8, -2, -5}, {"大暑", -7, -1, -4}, {"立秋", -2, -5, -8},
    {"处暑", -1, -4, -7}, {"白露", -9, -3, -6}, {"秋分", -7, -1, -4}, {"寒露", -6, -9, -3},
    {"霜降", -5, -8, -2}, {"立冬", -6, -9, -3}, {"小雪", -5, -8, -2}, {"大雪", -4, -7, -1},
}};

constexpr std::array<const char*, 9> kNumerals = {"一", "二", "三", "四", "五",
                                                  "六", "七", "八", "九"};

// Month index before and after a governing section term, and how the year
// pillar is chosen.
enum class YearRule { kLunar, kSmallCold, kSpring };
struct SectionRow {
  const char* term;
  int before, after;
  YearRule rule;
};
constexpr std::array<SectionRow, 12> kSections = {{
    {"小寒", 11, 12, YearRule::kSmallCold},
    {"立春", 12, 1, YearRule::kSpring},
    {"惊蛰", 1, 2, YearRule::kLunar},
    {"清明", 2, 3, YearRule::kLunar},
    {"立夏", 3, 4, YearRule::kLunar},
    {"芒种", 4, 5, YearRule::kLunar},
    {"小暑", 5, 6, YearRule::kLunar},
    {"立秋", 6, 7, YearRule::kLunar},
    {"白露", 7, 8, YearRule::kLunar},
    {"寒露", 8, 9, YearRule::kLunar},
    {"立冬", 9, 10, YearRule::kLunar},
    {"大雪", 10, 11, YearRule::kLunar},
}};

// Index of the first record whose month is `month` or later, or -1.
int GoverningIndex(const YearTerms& terms, int month) {
  for (size_t i = 0; i < terms.size(); ++i) {
    if (terms[i].month >= month) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

int DayCycleIndex(int year, int month, int day) {
  return almanac::DayPillar(DaysFromCivil(year, month, day)).index();
}

std::string DayPillar(int year, int month, int day) {
  return PillarName(DayCycleIndex(year, month, day));
}

std::string HourPillarOf(int day_stem, int h) {
  // Any day of that stem gives the same hours.
  return PillarName(almanac::HourPillar(Pillar(day_stem - 1), Branch(HourBranch(h))).index());
}

std::string HourPillar(std::string_view day_stem, int h) {
  auto s = StemNumber(day_stem);
  return s ? HourPillarOf(*s, h) : std::string();
}

std::string MonthPillar(std::string_view year_stem, int n) {
  auto s = StemNumber(year_stem);
  if (!s) return std::string();
  return StemText(n + MonthStemOffset(*s)) + BranchText(n + 2);
}

std::optional<YearMonthPillars> LunarPillars(int year, int month, int day) {
  auto ld = SolarToLunar(year, month, day);
  if (!ld) return std::nullopt;
  YearMonthPillars p;
  p.year = CyclicYearName(ld->year);
  if (ld->month > 0) p.month = MonthPillar(p.year.substr(0, 2), ld->month);
  return p;
}

bool IsBeforeTerm(int day, int hour, int minute, const TermRecord& t) {
  if (day != t.day) return day < t.day;
  if (hour != t.hour) return hour < t.hour;
  return minute <= t.minute;
}

std::optional<YearMonthPillars> TermPillars(const YearTerms& terms, int year, int month, int day,
                                            int hc, int mi) {
  auto ld = SolarToLunar(year, month, day);
  if (!ld) return std::nullopt;
  const std::string lunar_year = CyclicYearName(ld->year);
  int gi = GoverningIndex(terms, month);
  YearMonthPillars p;
  int n = ld->month;
  p.year = lunar_year;
  if (gi >= 0) {
    const TermRecord& g = terms[static_cast<size_t>(gi)];
    const bool before = IsBeforeTerm(day, hc, mi, g);
    for (const SectionRow& row : kSections) {
      if (g.name != row.term) continue;
      n = before ? row.before : row.after;
      switch (row.rule) {
        case YearRule::kLunar:
          break;
        case YearRule::kSmallCold:
          if (!before) p.year = CyclicYearName(year - 1912);
          break;
        case YearRule::kSpring:
          p.year = CyclicYearName(before ? year - 1912 : year - 1911);
          break;
      }
      break;
    }
  }
  p.month = MonthPillar(p.year.substr(0, 2), n);
  return p;
}

std::string CurrentTerm(const YearTerms& terms, int month, int day, int hc, int mi) {
  int c = GoverningIndex(terms, month);
  if (c < 0) return std::string();
  const TermRecord& rc = terms[static_cast<size_t>(c)];
  int pos = -1;
  for (int i = 1; i <= 24; ++i) {
    if (rc.name == kCyclicTerms[static_cast<size_t>(i)]) {
      pos = i;
      break;
    }
  }
  if (pos < 0) return std::string();
  if (IsBeforeTerm(day, hc, mi, rc)) return kCyclicTerms[static_cast<size_t>(pos - 1)];
  if (static_cast<size_t>(c) + 1 >= terms.size()) return rc.name;
  const TermRecord& next = terms[static_cast<size_t>(c) + 1];
  if (IsBeforeTerm(day, hc, mi, next)) return rc.name;
  return pos + 1 <= 24 ? kCyclicTerms[static_cast<size_t>(pos + 1)] : kCyclicTerms[1];
}

int DayPeriodOfIndex(int cycle_index) {
  int i = Mod(cycle_index, 60);
  int s = i % 10 + 1;
  int back = s <= 5 ? s - 1 : s - 6;
  int head_branch = Mod(i - back, 60) % 12 + 1;
  switch (head_branch) {
    case 1:
    case 7:
    case 4:
    case 10:
      return 1;  // 子 午 卯 酉
    case 3:
    case 9:
    case 6:
    case 12:
      return 2;  // 寅 申 巳 亥
    default:
      return 3;  // 辰 戌 丑 未
  }
}

int DayPeriod(std::string_view day_pillar) {
  auto i = PillarIndex(day_pillar);
  return i ? DayPeriodOfIndex(*i) : 0;
}

int JuNumber(std::string_view term, int period) {
  for (const JuRow& r : kJu) {
    if (term != r.term) continue;
    switch (period) {
      case 1:
        return r.upper;
      case 2:
        return r.middle;
      case 3:
        return r.lower;
      default:
        return 0;
    }
  }
  return 0;
}

std::string JuTextOfNumber(int ju) {
  if (ju == 0 || ju > 9 || ju < -9) return std::string();
  return std::string(ju > 0 ? "阳" : "阴") +
         kNumerals[static_cast<size_t>((ju > 0 ? ju : -ju) - 1)];
}

std::string JuText(std::string_view term, int period) {
  return JuTextOfNumber(JuNumber(term, period));
}

int JuNumberOfText(std::string_view ju_text) {
  if (ju_text.size() != 4) return 0;
  int sign = 0;
  if (ju_text.substr(0, 2) == "阳") sign = 1;
  if (ju_text.substr(0, 2) == "阴") sign = -1;
  if (sign == 0) return 0;
  for (size_t k = 0; k < kNumerals.size(); ++k) {
    if (ju_text.substr(2, 2) == kNumerals[k]) return sign * static_cast<int>(k + 1);
  }
  return 0;
}

}  // namespace kelvari::almanac
