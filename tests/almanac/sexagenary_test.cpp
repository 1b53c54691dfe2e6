#include "almanac/sexagenary.h"

#include <gtest/gtest.h>

namespace kelvari::almanac {
namespace {

TEST(Sexagenary, WrappedLookups) {
  EXPECT_EQ(StemText(10), "癸");
  EXPECT_EQ(StemText(0), "癸");
  EXPECT_EQ(StemText(1), "甲");
  EXPECT_EQ(StemText(11), "甲");
  EXPECT_EQ(BranchText(12), "亥");
  EXPECT_EQ(BranchText(0), "亥");
  EXPECT_EQ(BranchText(13), "子");
  EXPECT_EQ(StemNumber("壬"), 9);
  EXPECT_EQ(BranchNumber("酉"), 10);
  EXPECT_FALSE(StemNumber("子").has_value());
  EXPECT_FALSE(BranchNumber("").has_value());
}

TEST(Sexagenary, PillarsAndTheirIndices) {
  EXPECT_EQ(PillarName(0), "甲子");
  EXPECT_EQ(PillarName(59), "癸亥");
  for (int i = 0; i < 60; ++i) EXPECT_EQ(PillarIndex(PillarName(i)), i);
  EXPECT_FALSE(PillarIndex("甲丑").has_value());  // parities differ
  EXPECT_FALSE(PillarIndex("甲").has_value());
}

TEST(Sexagenary, Decades) {
  struct Case {
    const char* pillar;
    const char* decade;
  } cases[] = {{"甲子", "甲子旬"}, {"癸酉", "甲子旬"}, {"甲戌", "甲戌旬"}, {"癸亥", "甲寅旬"},
               {"乙丑", "甲子旬"}, {"庚午", "甲子旬"}, {"甲午", "甲午旬"}};
  for (const auto& c : cases) {
    int i = *PillarIndex(c.pillar);
    EXPECT_EQ(DecadeName(DecadeOf(i % 10 + 1, i % 12 + 1)), c.decade) << c.pillar;
  }
  EXPECT_EQ(DecadeYi(0), "戊");
  EXPECT_EQ(DecadeYi(5), "癸");
  EXPECT_EQ(DecadeVoidTexts(0).first, "戌亥空");
  EXPECT_EQ(DecadeVoidTexts(4).first, "卯空");
  EXPECT_EQ(DecadeVoidTexts(4).second, "寅空");
}

TEST(Sexagenary, VoidOfAPillarAgreesWithItsDecade) {
  EXPECT_EQ(PillarVoidText(1, 11), "申酉");  // 甲戌
  EXPECT_EQ(PillarVoidText(1, 3), "子丑");   // 甲寅
  EXPECT_EQ(PillarVoidText(1, 1), "戌亥");   // 甲子
  for (int i = 0; i < 60; ++i) {
    int s = i % 10 + 1, b = i % 12 + 1;
    VoidBranches direct = PillarVoid(s, b);
    VoidBranches table = DecadeVoid(DecadeOf(s, b));
    EXPECT_EQ(direct.first, table.first) << PillarName(i);
    EXPECT_EQ(direct.second, table.second) << PillarName(i);
  }
}

TEST(Sexagenary, HourBranches) {
  EXPECT_EQ(HourBranch(0), 1);
  EXPECT_EQ(HourBranch(23), 1);
  EXPECT_EQ(HourBranch(1), 2);
  EXPECT_EQ(HourBranch(2), 2);
  EXPECT_EQ(HourBranch(3), 3);
  EXPECT_EQ(HourBranch(22), 12);
}

TEST(Sexagenary, PhasesAndPlateOrder) {
  EXPECT_EQ(BranchPhase("子"), "水");
  EXPECT_EQ(BranchPhase("戌"), "土");
  EXPECT_EQ(BranchPhase("申"), "金");
  EXPECT_EQ(BranchPhase("x"), "");
  std::string order;
  for (int k = 0; k < 9; ++k) order += StemText(QimenStemOrder(k));
  EXPECT_EQ(order, "戊己庚辛壬癸丁丙乙");
}

}  // namespace
}  // namespace kelvari::almanac
