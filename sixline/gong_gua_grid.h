#ifndef KELVARI_SIXLINE_GONG_GUA_GRID_H_
#define KELVARI_SIXLINE_GONG_GUA_GRID_H_

#include <array>
#include <optional>
#include <string_view>

// Geometry of the hexagram grid (HexagramGrid): 8 columns (the palaces) by 9 rows
// (a header row, then the eight places), cells separated by grid lines. The
// window only paints what these functions place and asks them which cell a
// point hits; GongGuaLayout (gua_tables.h) tells which hexagram a cell holds.
namespace kelvari::sixline {

constexpr int kGridColumns = 8;
constexpr int kGridRows = 9;

struct GridRect {
  int left = 0, top = 0, width = 0, height = 0;
  friend bool operator==(const GridRect&, const GridRect&) = default;
};

struct GridMetrics {
  int column_width = 0;
  int row_height = 0;
  int grid_line_width = 1;
};
// On every resize: each column (width - 6 * line width) / 8, each row
// (height - 6 * line width) / 9 pixels (never below 0).
GridMetrics GongGuaMetrics(int width, int height, int grid_line_width);

// Cell of column c (0..7) and row r (0 header, 1..8 body); each cell is
// followed by a grid line.
GridRect GongGuaCellRect(const GridMetrics& m, int column, int row);
// The cell under a point, as {column, row}; nothing on a grid line or outside.
std::optional<std::array<int, 2>> GongGuaCellAt(const GridMetrics& m, int x, int y);

// One horizontal stroke of a drawn line.
struct Stroke {
  int x1 = 0, x2 = 0, y = 0;
  friend bool operator==(const Stroke&, const Stroke&) = default;
};
// The strokes of a hexagram in a body cell, line 6 at the top: the i-th line
// from the top (i = 1..6) at top + i * (height div 9); a yang line from 2/10 to
// 9/10 of the width, a yin line the pieces 2/10..4/10 and 7/10..9/10 (tenths
// taken as width div 10). Up to 12 strokes; `count` says how many.
struct HexagramStrokes {
  std::array<Stroke, 12> strokes;
  int count = 0;
};
HexagramStrokes GongGuaStrokes(const GridRect& cell, std::string_view yao_code);
// Top of the name below the lines: 3 * (height div 9) above the cell's bottom.
int GongGuaNameTop(const GridRect& cell);

}  // namespace kelvari::sixline

#endif  // KELVARI_SIXLINE_GONG_GUA_GRID_H_
