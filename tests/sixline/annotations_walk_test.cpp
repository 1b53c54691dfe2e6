// Every base hexagram with every pattern of moving lines, on each of the
// sixty days in each of the twelve months: properties that hold whatever the
// chart, checked without restating the rules that produce them.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "sixline/annotations.h"

namespace kelvari::sixline {
namespace {

MovingFlags FlagsOf(int bits) {
  MovingFlags f{};
  for (int k = 1; k <= kLineCount; ++k) {
    f[static_cast<size_t>(CodeIndexOfLine(k))] = (bits >> (k - 1)) & 1;
  }
  return f;
}

TEST(AnnotationsWalk, EveryChartOnEveryDayInEveryMonth) {
  // The charts once: 64 bases x 64 moving patterns.
  std::vector<GuaChart> charts;
  charts.reserve(64 * 64);
  for (int row = 1; row <= kGuaCount; ++row) {
    for (int bits = 0; bits < 64; ++bits) {
      charts.push_back(DeriveGuaChart(GuaCodeOf(row), GuaNameOf(row), FlagsOf(bits), 1));
    }
  }
  const AnnotationSettings settings;

  std::set<std::string> clash_names;
  std::set<std::string> combine_names;
  std::set<std::pair<int, int>> advances;
  std::set<std::pair<int, int>> retreats;
  std::map<int, std::array<int, 2>> void_of_decade;
  std::vector<std::optional<ShenshaBranches>> stars_of_day(60);
  long failures = 0;
// A failed property is reported with its chart and day; the walk stops after
// a few so that one fault does not print millions of lines.
#define WALK_CHECK(cond)                                                                        \
  if (!(cond)) {                                                                                \
    ADD_FAILURE() << #cond << ": " << chart.name << " moving " << MovingFlagsText(chart.moving) \
                  << ", month " << month << ", day " << day;                                    \
    if (++failures > 20) return;                                                                \
  }

  for (int month = 1; month <= 12; ++month) {
    for (int day = 0; day < 60; ++day) {
      const AnnotationDay d = *MakeAnnotationDay(month, day % 10 + 1, day % 12 + 1);
      for (const GuaChart& chart : charts) {
        const ChartAnnotations a = Annotate(chart, d, settings);
        if (month == 1 && day == 0 && !chart.changed) {
          if (a.chart_marks & kSixClash) clash_names.insert(chart.name);
          if (a.chart_marks & kSixCombine) combine_names.insert(chart.name);
        }
        // The void pair: two neighbouring branches, one pair per decade.
        const int v0 = a.void_branches[0];
        const int v1 = a.void_branches[1];
        WALK_CHECK(v1 == v0 % 12 + 1);
        const int decade = almanac::DecadeOf(d.day_stem, d.day_branch);
        auto [it, fresh] = void_of_decade.emplace(decade, a.void_branches);
        if (!fresh) {
          WALK_CHECK(it->second == a.void_branches);
        }
        // The stars depend on the day alone, never on the chart or the month.
        auto& stars = stars_of_day[static_cast<size_t>(day)];
        if (!stars) stars = a.shensha;
        WALK_CHECK(*stars == a.shensha);

        for (int k = 1; k <= kLineCount; ++k) {
          const GuaLine& l = chart.line(k);
          const LineAnnotation& la = a.line(k);
          // 回头生 and 回头克 exclude each other.
          WALK_CHECK(!((la.change & kChangeProduces) && (la.change & kChangeControls)));
          if (la.change & kChangeAdvance) advances.emplace(l.branch, l.changed_branch);
          if (la.change & kChangeRetreat) retreats.emplace(l.branch, l.changed_branch);
          // A static line has no change marks at all.
          if (!l.moving) {
            WALK_CHECK(la.change == 0 && la.changed_marks == 0);
          }
          // 暗动 and 日破 only on a static line clashed by the day, never both,
          // and never on a line already broken or void.
          const bool hidden_move = la.marks & kMarkHiddenMove;
          const bool day_break = la.marks & kMarkDayBreak;
          if (hidden_move || day_break) {
            WALK_CHECK(!l.moving && ClashOf(l.branch) == d.day_branch &&
                       !(la.marks & (kMarkVoid | kMarkMonthBreak)) && !(hidden_move && day_break));
          } else if (!l.moving && ClashOf(l.branch) == d.day_branch) {
            WALK_CHECK(la.marks & (kMarkVoid | kMarkMonthBreak));
          }
          // A clashed line's relation to the day is the clash.
          if (ClashOf(l.branch) == d.day_branch) {
            WALK_CHECK(la.day_relation == DayRelation::kClashed);
          }
        }
      }
    }
  }

#undef WALK_CHECK
  EXPECT_EQ(clash_names,
            (std::set<std::string>{"乾为天", "坎为水", "艮为山", "震为雷", "巽为风", "离为火",
                                   "坤为地", "兑为泽", "天雷无妄", "雷天大壮"}));
  EXPECT_EQ(combine_names, (std::set<std::string>{"天地否", "地天泰", "泽水困", "水泽节", "火山旅",
                                                  "山火贲", "雷地豫", "地雷复"}));
  // 化进 and 化退 are exact reverses of each other, and both occur.
  EXPECT_FALSE(advances.empty());
  std::set<std::pair<int, int>> reversed;
  for (auto [from, to] : advances) reversed.emplace(to, from);
  EXPECT_EQ(retreats, reversed);
  EXPECT_EQ(void_of_decade.size(), 6u);
}

}  // namespace
}  // namespace kelvari::sixline
