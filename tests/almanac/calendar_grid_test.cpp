#include "almanac/calendar_grid.h"

#include <gtest/gtest.h>

namespace kelvari::almanac {
namespace {

TEST(CalendarGrid, SplitCellText) {
  const struct {
    const char* text;
    CellParts parts;
  } kCases[] = {
      {"4廿九/壬辰$立春#阳六", {"4", "廿九", "壬辰", "立春", "阳六"}},
      {"23闰五月/甲子#", {"23", "闰五月", "甲子", "", ""}},
      {"5正月/癸巳#阳二", {"5", "正月", "癸巳", "", "阳二"}},
      {"17初三/乙丑$冬至#", {"17", "初三", "乙丑", "冬至", ""}},
      {"", {}},
      {"日", {"", "日", "", "", ""}},
  };
  for (const auto& c : kCases) {
    CellParts p = SplitCellText(c.text);
    EXPECT_EQ(p.day, c.parts.day) << c.text;
    EXPECT_EQ(p.lunar, c.parts.lunar) << c.text;
    EXPECT_EQ(p.pillar, c.parts.pillar) << c.text;
    EXPECT_EQ(p.term, c.parts.term) << c.text;
    EXPECT_EQ(p.ju, c.parts.ju) << c.text;
  }
}

TEST(CalendarGrid, GeometryAndHitTesting) {
  GridGeometry g = GridGeometryFor(535, 346, 1);
  EXPECT_EQ(g.col_width, (535 - 6) / 7);
  EXPECT_EQ(g.row_height, (346 - 6) / 7);
  for (int row = 0; row < kCalendarRows; ++row) {
    for (int col = 0; col < kCalendarColumns; ++col) {
      CellRect r = CellRectOf(g, {col, row});
      // Every pixel of a cell and the grid line after it hit that cell.
      for (int x : {r.x, r.x + r.width - 1, r.x + r.width}) {
        for (int y : {r.y, r.y + r.height - 1, r.y + r.height}) {
          auto c = CellAt(g, x, y);
          ASSERT_TRUE(c) << x << "," << y;
          EXPECT_EQ(*c, (CalendarCell{col, row})) << x << "," << y;
        }
      }
    }
  }
  EXPECT_FALSE(CellAt(g, -1, 5));
  EXPECT_FALSE(CellAt(g, 7 * (g.col_width + 1), 5));
  EXPECT_FALSE(CellAt(GridGeometryFor(0, 0, 1), 0, 0));
}

TEST(CalendarGrid, WeekdayNamesAndSundayColumn) {
  EXPECT_EQ(WeekdayShortName(0), "日");
  EXPECT_EQ(WeekdayShortName(6), "六");
  EXPECT_EQ(WeekdayShortName(7), "日");
  for (int sow = 0; sow < 7; ++sow) {
    EXPECT_EQ((sow + SundayColumn(sow)) % 7, 0) << sow;
  }
}

}  // namespace
}  // namespace kelvari::almanac
