#include "almanac/ui/month_calendar.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "base/ui/qt_text.h"

using kelvari::almanac::CalendarCell;
using kelvari::almanac::CellParts;
using kelvari::ui::FromGbk;

namespace {

const QColor kGridLine(0xc8, 0xc8, 0xc8);
const QColor kHeaderBack(0xee, 0xec, 0xe6);
const QColor kDayBack(Qt::white);
const QColor kSelectedBack(0xd6, 0xe6, 0xfb);
const QColor kSelectedFrame(0x2f, 0x6f, 0xd0);
const QColor kInk(0x20, 0x20, 0x20);
const QColor kPillarInk(0x50, 0x50, 0x50);
const QColor kSunday(0xd0, 0x10, 0x10);
const QColor kTermInk(0x10, 0x30, 0xd8);

constexpr int kMargin = 2;

// The control's font at half its size, for everything after the day number.
QFont HalfFont(const QFont& f) {
  QFont h = f;
  if (f.pixelSize() > 0) {
    h.setPixelSize(std::max(6, f.pixelSize() / 2));
  } else {
    h.setPointSizeF(std::max(4.0, f.pointSizeF() / 2));
  }
  h.setBold(false);
  return h;
}

}  // namespace

MonthCalendar::MonthCalendar(const std::filesystem::path& term_file, QWidget* parent,
                             kelvari::almanac::Clock clock)
    : QWidget(parent), model_(term_file, std::move(clock)) {
  setObjectName(QStringLiteral("RavoCal"));
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  QFont f;
  f.setFamilies({QStringLiteral("宋体"), QStringLiteral("Noto Serif CJK SC")});
  f.setPointSize(14);
  setFont(f);
  model_.SetOnRebuilt([this] { update(); });
  model_.SetOnChange([this] { emit changed(); });
  model_.SetOnClick([this] { emit clicked(); });
}

QDate MonthCalendar::calendarDate() const {
  const auto& d = model_.Date();
  return QDate(d.year, d.month, d.day);
}

bool MonthCalendar::setCalendarDate(const QDate& date) {
  if (!date.isValid()) return false;
  return model_.SetCalendarDate({date.year(), date.month(), date.day()});
}

QString MonthCalendar::lYearName() const { return FromGbk(model_.LYearName()); }
QString MonthCalendar::lMonthName() const { return FromGbk(model_.LMonthName()); }
QString MonthCalendar::lDateName() { return FromGbk(model_.LDateName()); }
QString MonthCalendar::juShu() const { return FromGbk(model_.JuShu()); }

void MonthCalendar::setGridLineWidth(int width) {
  if (width < 0 || width == grid_line_width_) return;
  grid_line_width_ = width;
  update();
}

QString MonthCalendar::CellText(int col, int row) { return FromGbk(model_.CellText({col, row})); }

kelvari::almanac::GridGeometry MonthCalendar::CellGrid() const {
  return kelvari::almanac::GridGeometryFor(width(), height(), grid_line_width_);
}

QRect MonthCalendar::CellRect(int col, int row) const {
  auto r = kelvari::almanac::CellRectOf(CellGrid(), {col, row});
  return QRect(r.x, r.y, r.width, r.height);
}

void MonthCalendar::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  p.fillRect(event->rect(), kGridLine);
  for (int row = 0; row < kelvari::almanac::kCalendarRows; ++row) {
    for (int col = 0; col < kelvari::almanac::kCalendarColumns; ++col) {
      const QRect r = CellRect(col, row);
      if (r.intersects(event->rect())) PaintCell(p, {col, row}, r);
    }
  }
  // What the seven columns and rows leave over at the right and bottom.
  const QRect last = CellRect(6, 6);
  p.fillRect(QRect(last.right() + 1 + grid_line_width_, 0, width(), height()), kDayBack);
  p.fillRect(QRect(0, last.bottom() + 1 + grid_line_width_, width(), height()), kDayBack);
}

void MonthCalendar::PaintCell(QPainter& p, const CalendarCell& cell, const QRect& r) {
  const bool sunday = cell.col == kelvari::almanac::SundayColumn(model_.StartOfWeek());
  const std::string text = model_.CellText(cell);
  if (cell.row == 0) {
    p.fillRect(r, kHeaderBack);
    p.setFont(font());
    p.setPen(sunday ? kSunday : kInk);
    p.drawText(r, Qt::AlignCenter, FromGbk(text));
    return;
  }
  const bool selected = cell == model_.CurrentCell() && !text.empty();
  p.fillRect(r, selected ? kSelectedBack : kDayBack);
  if (text.empty()) return;
  if (selected) {
    p.setPen(QPen(kSelectedFrame, hasFocus() ? 2 : 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0, 0, -1, -1));
  }

  const CellParts parts = kelvari::almanac::SplitCellText(text);
  const QRect inner = r.adjusted(kMargin, kMargin, -kMargin, -kMargin);
  // The day number hangs from the top margin by its digit height.
  p.setFont(font());
  p.setPen(sunday ? kSunday : kInk);
  p.drawText(QPointF(inner.left(), inner.top() + QFontMetricsF(font()).capHeight()),
             FromGbk(parts.day));

  // The small texts stand in three lines on the right: pillar at the top,
  // ju above the lunar text at the bottom. CJK fonts carry a line height far
  // above their glyphs, so the lines are placed by the glyph box (about the
  // pixel size, an eighth of it below the baseline), not by the line height.
  const QFont small = HalfFont(font());
  p.setFont(small);
  const QFontMetricsF fm(small);
  const qreal px = small.pixelSize() > 0 ? small.pixelSize() : fm.height() * 0.7;
  const qreal below = px * 0.12;
  const qreal top_base = inner.top() + px - below;
  const qreal bottom_base = inner.bottom() + 1 - below;
  const qreal ju_base = bottom_base - px - 1;
  auto right = [&](const std::string& t, qreal base) {
    const QString q = FromGbk(t);
    p.drawText(QPointF(inner.right() + 1 - fm.horizontalAdvance(q), base), q);
  };
  p.setPen(sunday ? kSunday : kPillarInk);
  right(parts.pillar, top_base);
  p.setPen(sunday ? kSunday : kInk);
  right(parts.lunar, bottom_base);
  p.setPen(kTermInk);
  if (!parts.term.empty()) p.drawText(QPointF(inner.left(), bottom_base), FromGbk(parts.term));
  if (!parts.ju.empty()) right(parts.ju, ju_base);
}

void MonthCalendar::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  const QPoint at = event->position().toPoint();
  auto cell = kelvari::almanac::CellAt(CellGrid(), at.x(), at.y());
  if (cell && model_.SelectCell(*cell)) update();
}

void MonthCalendar::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // The second press of a double click selects as a single one does, so that
  // the day under the pointer is the one chosen.
  const QPoint at = event->position().toPoint();
  auto cell = kelvari::almanac::CellAt(CellGrid(), at.x(), at.y());
  if (cell && model_.SelectCell(*cell)) update();
  emit doubleClicked();
}

void MonthCalendar::keyPressEvent(QKeyEvent* event) {
  CalendarCell to = model_.CurrentCell();
  switch (event->key()) {
    case Qt::Key_Left:
      --to.col;
      break;
    case Qt::Key_Right:
      ++to.col;
      break;
    case Qt::Key_Up:
      --to.row;
      break;
    case Qt::Key_Down:
      ++to.row;
      break;
    default:
      QWidget::keyPressEvent(event);
      return;
  }
  if (model_.SelectCell(to)) update();
}
