// The practice's numbers over a store written by the test.
#include "cases/practice_statistics.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "almanac/conventions.h"
#include "cases_testutil.h"
#include "store/case_store.h"

namespace kelvari::cases {
namespace {

using testing::SixLine;
using testing::TestCase;
using testing::WriteStore;

std::vector<std::pair<std::string, size_t>> LabelsAndCounts(const std::vector<Bucket>& buckets) {
  std::vector<std::pair<std::string, size_t>> out;
  for (const Bucket& b : buckets) out.emplace_back(b.label, b.count);
  return out;
}

class PracticeStatisticsTest : public ::testing::Test {
 protected:
  // Six cases: four six-line, one Qi Men with a ju, one of an unknown kind.
  void SetUp() override {
    std::vector<TestCase> cases = {
        SixLine("a", "", " 2019年, 11月, 3日, 10时"), SixLine("b", "", " 2020年, 2月, 1日, 10时"),
        SixLine("c", "", " 2019年, 11月, 30日, 1时"), SixLine("d", "", "time unknown"),
        SixLine("e", "", " 2020年, 1月, 5日, 10时"),  SixLine("f", "", " 2020年, 1月, 6日, 10时"),
    };
    cases[1].record.category = "婚姻";
    cases[1].record.asker = "张三";
    cases[1].record.gua_code = "00000014";
    cases[2].record.gua_code = "00000014";
    cases[3].record.asker = "";
    cases[4].record.kind = store::kKindQimen;
    cases[4].record.ju_prefix = "阳一";
    cases[5].record.kind = 7;
    WriteStore(dir_.path(), cases.size(), [&](size_t i) { return cases[i]; });
  }
  testing::TempDir dir_;
};

TEST_F(PracticeStatisticsTest, CountsEveryDimension) {
  store::CaseStore s(dir_.path());
  const PracticeStatistics st = CountPractice(s);
  EXPECT_EQ(st.total, 6u);
  EXPECT_EQ(st.six_line, 4u);
  EXPECT_EQ(st.qimen, 1u);
  using V = std::vector<std::pair<std::string, size_t>>;
  // Every month from the first to the last, the empty ones too; then the unknown.
  EXPECT_EQ(LabelsAndCounts(st.Of(Dimension::kMonth)),
            (V{{"2019-11", 2}, {"2019-12", 0}, {"2020-01", 2}, {"2020-02", 1}, {"时间不明", 1}}));
  EXPECT_EQ(LabelsAndCounts(st.Of(Dimension::kYear)),
            (V{{"2019", 2}, {"2020", 3}, {"时间不明", 1}}));
  EXPECT_EQ(LabelsAndCounts(st.Of(Dimension::kCategory)), (V{{"求财", 5}, {"婚姻", 1}}));
  EXPECT_EQ(LabelsAndCounts(st.Of(Dimension::kKind)), (V{{"六爻", 4}, {"奇门", 1}, {"其它", 1}}));
  // Main hexagrams of six-line cases only, named from the table.
  EXPECT_EQ(LabelsAndCounts(st.Of(Dimension::kHexagram)), (V{{"乾为天", 2}, {"坤为地", 2}}));
  EXPECT_EQ(LabelsAndCounts(st.Of(Dimension::kJu)), (V{{"阳一局", 1}}));
  EXPECT_EQ(LabelsAndCounts(st.Of(Dimension::kAsker)),
            (V{{"李先生", 4}, {"张三", 1}, {"（未填）", 1}}));
}

TEST_F(PracticeStatisticsTest, ABucketsCasesAreTheOnesItCounts) {
  store::CaseStore s(dir_.path());
  const PracticeStatistics st = CountPractice(s);
  for (int d = 0; d < kDimensionCount; ++d) {
    for (const Bucket& b : st.Of(static_cast<Dimension>(d))) {
      size_t n = 0;
      ForEachCaseIn(s, static_cast<Dimension>(d), b.key, [&](size_t, const store::DAray&) { ++n; });
      EXPECT_EQ(n, b.count) << DimensionName(static_cast<Dimension>(d)) << " " << b.key;
    }
  }
  std::vector<size_t> positions;
  ForEachCaseIn(s, Dimension::kMonth, "2019-11",
                [&](size_t i, const store::DAray&) { positions.push_back(i); });
  EXPECT_EQ(positions, (std::vector<size_t>{0, 2}));
}

TEST(PracticeStatisticsTopTest, HexagramsKeepTheTwentyMostFrequentTiesInIndexOrder) {
  testing::TempDir dir;
  // Hexagram k of the 64 appears k % 5 + 1 times.
  std::vector<TestCase> cases;
  for (int row = 1; row <= 64; ++row) {
    TestCase c = SixLine("s", "");
    c.record.gua_code = std::string(6, '0');
    for (int bit = 0; bit < 6; ++bit)
      c.record.gua_code[static_cast<size_t>(bit)] = ((row - 1) >> bit) & 1 ? '1' : '0';
    c.record.gua_code += "14";
    for (int k = 0; k < row % 5 + 1; ++k) cases.push_back(c);
  }
  WriteStore(dir.path(), cases.size(), [&](size_t i) { return cases[i]; });
  store::CaseStore s(dir.path());
  const std::vector<Bucket> top = CountPractice(s).Of(Dimension::kHexagram);
  ASSERT_EQ(top.size(), kTopCount);
  // Thirteen hexagrams appear five times (rows 4, 9, ..., 64), then rows 3, 8, ... four times.
  EXPECT_EQ(top[0].count, 5u);
  EXPECT_EQ(top[12].count, 5u);
  EXPECT_EQ(top[13].count, 4u);
  EXPECT_EQ(top[0].key, "110000");   // row 4 (bits of 3), the first of them in the index
  EXPECT_EQ(top[13].key, "010000");  // row 3
}

TEST(PracticeStatisticsCsvTest, LabelsAreQuotedWhereCsvNeedsIt) {
  const std::vector<Bucket> buckets = {{"a", "求财", 3}, {"b", "a,\"b\"", 1}};
  EXPECT_EQ(BucketsCsv(Dimension::kCategory, buckets),
            "类别,卦例数\r\n求财,3\r\n\"a,\"\"b\"\"\",1\r\n");
}

// A label from someone else's case file that a spreadsheet would run as a
// formula is written as text.
TEST(PracticeStatisticsCsvTest, LabelsThatLookLikeFormulasStayText) {
  const struct {
    std::string label, cell;
  } kCases[] = {
      {"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""},
      {"+1+1", "'+1+1"},
      {"-2+3", "'-2+3"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"\t=1", "'\t=1"},
      {"a=b", "a=b"},
      {"求-财", "求-财"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(BucketsCsv(Dimension::kAsker, {{"k", c.label, 2}}),
              "求占人,卦例数\r\n" + c.cell + ",2\r\n")
        << c.label;
  }
}

TEST(CaseFirstLineTest, ShowsTheFirstLineThatSaysSomething) {
  const std::string mark = almanac::ConventionsLineMark();
  struct Row {
    std::string text, line;
  };
  const Row rows[] = {
      {"问今年买房。\r\n世爻持财。\r\n", "问今年买房。"},
      {"\r\n  \r\n\t第二行\r\n", "第二行"},
      // Full-width spaces at either end go; one inside stays.
      {"　　问　婚期　\r\n", "问　婚期"},
      // A line of full-width spaces only says nothing; the A1 trail byte of
      // "啊" and the A1 lead byte of "、" are no full-width space.
      {"　　\r\n啊、\r\n", "啊、"},
      // How the chart was cast is no content.
      {mark + "真太阳时\r\n卦象平和。\r\n", "卦象平和。"},
      {"没有换行", "没有换行"},
      {"", ""},
      {"   \r\n\r\n", ""},
  };
  for (const Row& r : rows) EXPECT_EQ(CaseFirstLine(r.text), r.line) << r.text;
}

std::vector<Bucket> Months(int year, int month, int count, bool unknown = false) {
  std::vector<Bucket> out;
  for (int i = 0; i < count; ++i) {
    const int m = year * 12 + month - 1 + i;
    char key[8];
    std::snprintf(key, sizeof key, "%04d-%02d", m / 12, m % 12 + 1);
    out.push_back({key, key, 1});
  }
  if (unknown) out.push_back({"?", "时间不明", 1});
  return out;
}

TEST(MonthTicksTest, TicksFallOnAnEvenCalendarGrid) {
  using T = std::vector<MonthTick>;
  struct Row {
    std::vector<Bucket> months;
    size_t max_labels;
    T ticks;
  };
  const Row rows[] = {
      // Few months: every one.
      {Months(2020, 11, 3), 8, T{{0, "2020-11"}, {1, "2020-12"}, {2, "2021-01"}}},
      // Every second month from January, not from the first case's month.
      {Months(2020, 2, 12, true), 6,
       T{{1, "2020-03"},
         {3, "2020-05"},
         {5, "2020-07"},
         {7, "2020-09"},
         {9, "2020-11"},
         {11, "2021-01"}}},
      // Quarters.
      {Months(2020, 1, 24), 8,
       T{{0, "2020-01"},
         {3, "2020-04"},
         {6, "2020-07"},
         {9, "2020-10"},
         {12, "2021-01"},
         {15, "2021-04"},
         {18, "2021-07"},
         {21, "2021-10"}}},
      // Years at January, labelled by the year; the unknown time is off the axis.
      {Months(2019, 6, 60, true), 8,
       T{{7, "2020"}, {19, "2021"}, {31, "2022"}, {43, "2023"}, {55, "2024"}}},
      // Decades of cases: every fifth year.
      {Months(2001, 1, 300), 6,
       T{{48, "2005"}, {108, "2010"}, {168, "2015"}, {228, "2020"}, {288, "2025"}}},
      {{}, 8, T{}},
      {{{"?", "时间不明", 3}}, 8, T{}},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(MonthTicks(r.months, r.max_labels), r.ticks) << r.months.size();
  }
}

}  // namespace
}  // namespace kelvari::cases
