#include "sixline/ui/hexagram_grid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "base/ui/qt_text.h"
#include "sixline/gua_tables.h"

namespace {

using kelvari::sixline::GongGuaLayout;
using kelvari::sixline::GridRect;
using kelvari::sixline::kGridColumns;
using kelvari::sixline::kGridRows;

QRect ToQRect(const GridRect& r) { return QRect(r.left, r.top, r.width, r.height); }

// The grid's own face is a Ming face at 12 points; where it is not installed
// the serif CJK face that every installation carries stands in.
QFont GridFont() {
  QFont f;
  f.setFamilies({QStringLiteral("细明体"), QStringLiteral("Noto Serif CJK SC")});
  f.setPointSize(12);
  return f;
}

// Names and phase texts are drawn 8 points high in the grid's family.
QFont SmallFont(const QFont& base) {
  QFont f = base;
  f.setBold(false);
  f.setPointSize(8);
  return f;
}

const QColor kGridLine(0xa0, 0xa0, 0xa0);
const QColor kHeaderFace(0xec, 0xe9, 0xe2);
const QColor kSelectedFace(0xcc, 0xe0, 0xff);
const QColor kSelectedFrame(0x33, 0x66, 0xcc);

}  // namespace

HexagramGrid::HexagramGrid(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Vantel1"));
  setFont(GridFont());
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

kelvari::sixline::GridMetrics HexagramGrid::Metrics() const {
  return kelvari::sixline::GongGuaMetrics(width(), height(), kGridLineWidth);
}

QRect HexagramGrid::CellRect(int column, int row) const {
  return ToQRect(kelvari::sixline::GongGuaCellRect(Metrics(), column, row));
}

int HexagramGrid::selectedGuaRow() const { return GongGuaLayout(column_, row_); }

bool HexagramGrid::SelectCell(int column, int row) {
  if (column < 0 || column >= kGridColumns || row < 1 || row >= kGridRows) return false;
  if (column == column_ && row == row_) return true;
  column_ = column;
  row_ = row;
  update();
  emit selectionChanged();
  return true;
}

bool HexagramGrid::SelectGuaRow(int gua_row) {
  if (gua_row < 1 || gua_row > kelvari::sixline::kGuaCount) return false;
  return SelectCell((gua_row - 1) % kGridColumns, (gua_row - 1) / kGridColumns + 1);
}

std::string HexagramGrid::LGuaName() const { return kelvari::sixline::GuaCodeOf(selectedGuaRow()); }
std::string HexagramGrid::LCGuaNameGbk() const {
  return kelvari::sixline::GuaNameOf(selectedGuaRow());
}
QString HexagramGrid::LCGuaName() const { return kelvari::ui::FromGbk(LCGuaNameGbk()); }

// Cells of about 80 x 60 pixels leave the six lines apart and the name room
// below them; below 60 x 56 the lines run together.
QSize HexagramGrid::sizeHint() const { return QSize(8 * 82 + 6, 9 * 60 + 6); }
QSize HexagramGrid::minimumSizeHint() const { return QSize(8 * 60 + 6, 9 * 56 + 6); }

bool HexagramGrid::BodyCellAt(const QPoint& at, int* column, int* row) const {
  const auto cell = kelvari::sixline::GongGuaCellAt(Metrics(), at.x(), at.y());
  if (!cell || (*cell)[1] == 0) return false;
  *column = (*cell)[0];
  *row = (*cell)[1];
  return true;
}

void HexagramGrid::mousePressEvent(QMouseEvent* event) {
  int c = 0, r = 0;
  if (event->button() == Qt::LeftButton && BodyCellAt(event->position().toPoint(), &c, &r)) {
    SelectCell(c, r);
  }
  QWidget::mousePressEvent(event);
}

void HexagramGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  int c = 0, r = 0;
  if (event->button() == Qt::LeftButton && BodyCellAt(event->position().toPoint(), &c, &r)) {
    SelectCell(c, r);
    emit cellDoubleClicked();
    return;
  }
  QWidget::mouseDoubleClickEvent(event);
}

void HexagramGrid::keyPressEvent(QKeyEvent* event) {
  int c = column_, r = row_;
  switch (event->key()) {
    case Qt::Key_Left:
      --c;
      break;
    case Qt::Key_Right:
      ++c;
      break;
    case Qt::Key_Up:
      --r;
      break;
    case Qt::Key_Down:
      ++r;
      break;
    case Qt::Key_Home:
      c = 0;
      break;
    case Qt::Key_End:
      c = kGridColumns - 1;
      break;
    case Qt::Key_PageUp:
      r = 1;
      break;
    case Qt::Key_PageDown:
      r = kGridRows - 1;
      break;
    default:
      QWidget::keyPressEvent(event);
      return;  // Enter reaches the dialog's default button
  }
  SelectCell(c, r);  // a move off the body keeps the selection where it is
}

void HexagramGrid::PaintHeaderCell(QPainter& p, int column, const QRect& r) const {
  p.fillRect(r, kHeaderFace);
  p.setPen(Qt::black);
  const int split = r.top() + r.height() * 11 / 20;
  p.setFont(font());
  p.drawText(QRect(r.left(), r.top(), r.width(), split - r.top()),
             Qt::AlignHCenter | Qt::AlignBottom,
             kelvari::ui::FromGbk(kelvari::sixline::PalaceTitle(column)));
  p.setFont(SmallFont(font()));
  p.drawText(QRect(r.left(), split + 1, r.width(), r.bottom() - split),
             Qt::AlignHCenter | Qt::AlignTop,
             kelvari::ui::FromGbk(kelvari::sixline::PalacePhaseTitle(column)));
}

void HexagramGrid::PaintBodyCell(QPainter& p, int column, int row, const QRect& r) const {
  const bool selected = column == column_ && row == row_;
  p.fillRect(r, selected ? kSelectedFace : QColor(Qt::white));
  if (selected) {
    p.setPen(QPen(kSelectedFrame, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    if (hasFocus()) {
      p.setPen(QPen(kSelectedFrame, 1, Qt::DotLine));
      p.drawRect(r.adjusted(2, 2, -3, -3));
    }
  }
  const int gua_row = GongGuaLayout(column, row);
  const GridRect cell{r.left(), r.top(), r.width(), r.height()};
  const auto strokes =
      kelvari::sixline::GongGuaStrokes(cell, kelvari::sixline::GuaCodeOf(gua_row).substr(0, 6));
  QPen ink(Qt::black, 3);
  ink.setCapStyle(Qt::FlatCap);
  p.setPen(ink);
  for (int i = 0; i < strokes.count; ++i) {
    const auto& s = strokes.strokes[static_cast<size_t>(i)];
    p.drawLine(s.x1, s.y, s.x2, s.y);
  }
  p.setFont(SmallFont(font()));
  p.setPen(Qt::black);
  const int name_top = kelvari::sixline::GongGuaNameTop(cell);
  p.drawText(QRect(r.left(), name_top, r.width(), r.bottom() + 1 - name_top),
             Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip,
             kelvari::ui::FromGbk(kelvari::sixline::GuaNameOf(gua_row)));
}

void HexagramGrid::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().window());
  const auto m = Metrics();
  // The grid lines: the band that the cells and their lines cover.
  const int grid_w = kGridColumns * (m.column_width + m.grid_line_width);
  const int grid_h = kGridRows * (m.row_height + m.grid_line_width);
  p.fillRect(QRect(0, 0, grid_w, grid_h), kGridLine);
  for (int c = 0; c < kGridColumns; ++c) {
    PaintHeaderCell(p, c, CellRect(c, 0));
    for (int r = 1; r < kGridRows; ++r) PaintBodyCell(p, c, r, CellRect(c, r));
  }
}
