#ifndef KELVARI_ALMANAC_CALENDAR_GRID_H_
#define KELVARI_ALMANAC_CALENDAR_GRID_H_

#include <optional>
#include <string>
#include <string_view>

// How the month calendar is laid out and what a cell shows: the grid's
// geometry (cell to rectangle, point to cell), the parts of a day cell's text
// and the weekday names of the first row. Pure functions, so that the window
// only paints.
namespace kelvari::almanac {

constexpr int kCalendarColumns = 7;
constexpr int kCalendarRows = 7;  // the weekday row and six rows of days

struct CalendarCell {
  int col = 0;
  int row = 0;
  friend bool operator==(const CalendarCell&, const CalendarCell&) = default;
};

// Cell sizes of a grid filling a client area: each of the seven columns is
// (width - 6 lines) / 7 wide, each of the seven rows (height - 6 lines) / 7
// high; a grid line follows every cell.
struct GridGeometry {
  int col_width = 0;
  int row_height = 0;
  int line_width = 1;
};
GridGeometry GridGeometryFor(int client_width, int client_height, int line_width);

struct CellRect {
  int x = 0, y = 0, width = 0, height = 0;
};
CellRect CellRectOf(const GridGeometry& g, const CalendarCell& cell);
// The cell under a point; a point on a grid line belongs to the cell before
// it. Nothing outside the seven by seven cells.
std::optional<CalendarCell> CellAt(const GridGeometry& g, int x, int y);

// A day cell's text is the day number, the lunar text, "/", the day pillar,
// then "$" and the solar term when one begins that day, then "#" and the ju.
struct CellParts {
  std::string day;     // leading decimal digits
  std::string lunar;   // lunar day, or the month name on its first day
  std::string pillar;  // day pillar
  std::string term;    // solar term beginning that day, or empty
  std::string ju;      // ju text, or empty
};
// Splits a cell text; every part is empty for an empty text. The marks are
// ASCII bytes below 0x40, so they never occur inside a double-byte character.
CellParts SplitCellText(std::string_view text);

// Short weekday name for the first row, 0 = Sunday .. 6 = Saturday.
std::string WeekdayShortName(int weekday);

// The column that holds Sundays when the first column is `start_of_week`.
int SundayColumn(int start_of_week);

}  // namespace kelvari::almanac

#endif  // KELVARI_ALMANAC_CALENDAR_GRID_H_
