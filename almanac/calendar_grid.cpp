#include "almanac/calendar_grid.h"

#include <array>

namespace kelvari::almanac {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

GridGeometry GridGeometryFor(int client_width, int client_height, int line_width) {
  GridGeometry g;
  g.line_width = line_width < 0 ? 0 : line_width;
  const int lines = (kCalendarColumns - 1) * g.line_width;
  g.col_width = client_width > lines ? (client_width - lines) / kCalendarColumns : 0;
  g.row_height = client_height > lines ? (client_height - lines) / kCalendarRows : 0;
  return g;
}

CellRect CellRectOf(const GridGeometry& g, const CalendarCell& cell) {
  return CellRect{cell.col * (g.col_width + g.line_width), cell.row * (g.row_height + g.line_width),
                  g.col_width, g.row_height};
}

std::optional<CalendarCell> CellAt(const GridGeometry& g, int x, int y) {
  const int pitch_x = g.col_width + g.line_width;
  const int pitch_y = g.row_height + g.line_width;
  if (x < 0 || y < 0 || g.col_width <= 0 || g.row_height <= 0) return std::nullopt;
  CalendarCell c{x / pitch_x, y / pitch_y};
  if (c.col >= kCalendarColumns || c.row >= kCalendarRows) return std::nullopt;
  return c;
}

CellParts SplitCellText(std::string_view text) {
  CellParts p;
  size_t i = 0;
  while (i < text.size() && IsDigit(text[i])) ++i;
  p.day = std::string(text.substr(0, i));
  std::string_view rest = text.substr(i);
  const size_t slash = rest.find('/');
  p.lunar = std::string(rest.substr(0, slash));
  if (slash == std::string_view::npos) return p;
  std::string_view after = rest.substr(slash + 1);
  const size_t hash = after.find('#');
  std::string_view before_ju = after.substr(0, hash);
  if (hash != std::string_view::npos) p.ju = std::string(after.substr(hash + 1));
  const size_t dollar = before_ju.find('$');
  p.pillar = std::string(before_ju.substr(0, dollar));
  if (dollar != std::string_view::npos) p.term = std::string(before_ju.substr(dollar + 1));
  return p;
}

std::string WeekdayShortName(int weekday) {
  static constexpr std::array<const char*, 7> kNames = {"日", "一", "二", "三", "四", "五", "六"};
  return kNames[static_cast<size_t>(((weekday % 7) + 7) % 7)];
}

int SundayColumn(int start_of_week) { return ((7 - start_of_week) % 7 + 7) % 7; }

}  // namespace kelvari::almanac
