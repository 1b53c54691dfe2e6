// Stems, branches and pillars as values: wrapping steps, no mixing of kinds,
// and the one day-pillar and hour-pillar rule held against dates whose
// pillars every almanac prints.
#include "almanac/cycle.h"

#include <gtest/gtest.h>

#include <type_traits>

#include "almanac/gregorian.h"

namespace kelvari::almanac {
namespace {

template <typename A, typename B>
concept Addable = requires(A a, B b) {
  a + b;
};
template <typename A, typename B>
concept Comparable = requires(A a, B b) {
  a == b;
};

// A stem plus a stem, a branch plus a stem, or a stem compared with a branch
// is a slip that must not compile; a stem plus a number of steps is the rule.
static_assert(!Addable<Stem, Stem>);
static_assert(!Addable<Branch, Stem>);
static_assert(!Addable<Pillar, Pillar>);
static_assert(!Comparable<Stem, Branch>);
static_assert(!Comparable<Stem, int>);
static_assert(Addable<Stem, int>);
static_assert(sizeof(Stem) == 1 && sizeof(Branch) == 1 && sizeof(Pillar) == 1);

TEST(CycleTest, StepsWrapBothWays) {
  EXPECT_EQ(Stem(10) + 1, Stem(1));
  EXPECT_EQ(Stem(1) - 1, Stem(10));
  EXPECT_EQ(Branch(12) + 1, Branch(1));
  EXPECT_EQ(Branch(3) - 27, Branch(12));
  EXPECT_EQ(Pillar(59) + 1, Pillar(0));
  EXPECT_EQ(Pillar(0) - 61, Pillar(59));
  EXPECT_EQ(Branch(1) - Branch(12), 1);  // steps forward from 亥 to 子
  EXPECT_EQ(Stem(1) - Stem(2), 9);
  EXPECT_EQ(Branch(4).opposite(), Branch(10));  // 卯 clashes 酉
  EXPECT_FALSE(Stem().ok());
  EXPECT_FALSE(Branch(13).ok());
  EXPECT_FALSE(Pillar().ok());
}

TEST(CycleTest, APillarIsAStemAndABranchOfOneParity) {
  for (int i = 0; i < 60; ++i) {
    const Pillar p(i);
    EXPECT_EQ(PillarOf(p.stem(), p.branch()), p) << i;
    EXPECT_EQ(p.stem().yang(), p.branch().yang()) << i;
  }
  EXPECT_FALSE(PillarOf(Stem(1), Branch(2)).ok());  // 甲丑
  EXPECT_EQ(PillarOf(Stem(10), Branch(12)), Pillar(59));
}

TEST(CycleTest, DayPillarsOfWellKnownDays) {
  EXPECT_EQ(DaysFromCivil(1994, 1, 1), kDayPillarAnchorDay);
  const struct {
    int y, m, d, index;
  } kDays[] = {
      {1949, 10, 1, 0},    // 甲子
      {2000, 1, 1, 54},    // 戊午
      {1912, 2, 18, 0},    // 甲子
      {2061, 3, 5, 18},    // 壬午
      {2100, 12, 31, 43},  // 丁未
  };
  for (const auto& k : kDays) {
    EXPECT_EQ(DayPillar(DaysFromCivil(k.y, k.m, k.d)), Pillar(k.index)) << k.y << "-" << k.m;
  }
}

TEST(CycleTest, HourPillarsStartFromTheDayStem) {
  // The 子 hour of 甲/己 days is 甲子, of 乙/庚 days 丙子, of 丙/辛 戊子, of
  // 丁/壬 庚子, of 戊/癸 壬子.
  const int kZiHourStem[] = {1, 3, 5, 7, 9, 1, 3, 5, 7, 9};
  for (int s = 1; s <= 10; ++s) {
    const Pillar day = PillarOf(Stem(s), Branch(s % 2 == 1 ? 1 : 2));
    EXPECT_EQ(HourPillar(day, Branch(1)).stem(), Stem(kZiHourStem[s - 1])) << s;
    EXPECT_EQ(HourPillar(day, Branch(12)) - HourPillar(day, Branch(1)), 11) << s;
  }
}

}  // namespace
}  // namespace kelvari::almanac
