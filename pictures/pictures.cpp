#include "pictures/pictures.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <iterator>

namespace kelvari::pictures {
namespace {

const QColor kInk(0x2b, 0x2b, 0x2b);
const QColor kMoving(0xc0, 0x1f, 0x1f);
const QColor kBrass(0xc9, 0x9a, 0x2e);
const QColor kBrassDark(0x8a, 0x62, 0x12);

void DrawLine(QPainter& p, QSize size, bool yang, bool moving) {
  const qreal w = size.width(), h = size.height();
  const qreal bar_h = h * 0.5;
  const qreal top = (h - bar_h) / 2;
  const qreal left = w * 0.03;
  const qreal right = w * 0.83;
  const QColor c = moving ? kMoving : kInk;
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  if (yang) {
    p.drawRoundedRect(QRectF(left, top, right - left, bar_h), 1.5, 1.5);
  } else {
    const qreal gap = (right - left) * 0.14;
    const qreal half = (right - left - gap) / 2;
    p.drawRoundedRect(QRectF(left, top, half, bar_h), 1.5, 1.5);
    p.drawRoundedRect(QRectF(right - half, top, half, bar_h), 1.5, 1.5);
  }
  if (moving) {
    const qreal m = h * 0.36;
    const QPointF c0((right + w) / 2, h / 2);
    QPen pen(kMoving, std::max<qreal>(1.5, h / 10));
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    if (yang) {
      p.drawEllipse(c0, m, m);
    } else {
      p.drawLine(c0 + QPointF(-m, -m), c0 + QPointF(m, m));
      p.drawLine(c0 + QPointF(-m, m), c0 + QPointF(m, -m));
    }
  }
}

void DrawCoin(QPainter& p, QSize size, bool inscribed) {
  const qreal s = std::min(size.width(), size.height());
  const QPointF c(size.width() / 2.0, size.height() / 2.0);
  const qreal r = s / 2 - 1;
  QRadialGradient g(c - QPointF(r / 3, r / 3), r * 1.4);
  g.setColorAt(0, kBrass.lighter(130));
  g.setColorAt(1, kBrassDark);
  p.setPen(QPen(kBrassDark.darker(130), 1.2));
  p.setBrush(g);
  p.drawEllipse(c, r, r);
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(c, r * 0.86, r * 0.86);
  const qreal hole = r * 0.32;
  p.setBrush(QColor(0xf4, 0xf1, 0xe8));
  p.drawRect(QRectF(c.x() - hole / 2, c.y() - hole / 2, hole, hole));
  if (inscribed) {
    QFont f(QStringLiteral("Noto Serif CJK SC"));
    f.setPixelSize(std::max(6, static_cast<int>(r * 0.42)));
    f.setBold(true);
    p.setFont(f);
    p.setPen(kBrassDark.darker(160));
    const qreal d = r * 0.58;
    const QString chars = QStringLiteral("开元通宝");
    const QPointF at[4] = {{0, -d}, {0, d}, {d, 0}, {-d, 0}};
    for (int i = 0; i < 4; ++i) {
      QRectF box(c.x() + at[i].x() - r * 0.25, c.y() + at[i].y() - r * 0.25, r * 0.5, r * 0.5);
      p.drawText(box, Qt::AlignCenter, chars.mid(i, 1));
    }
  } else {
    // The back: a crescent above the hole.
    QPen pen(kBrassDark.darker(150), std::max<qreal>(1.2, r / 12));
    p.setPen(pen);
    p.drawArc(QRectF(c.x() - r * 0.35, c.y() - r * 0.7, r * 0.7, r * 0.5), 200 * 16, 140 * 16);
  }
}

QPixmap Render(QSize size, qreal dpr, const std::function<void(QPainter&)>& draw) {
  QPixmap pm(size * dpr);
  pm.setDevicePixelRatio(dpr);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  draw(p);
  return pm;
}

void DrawSheet(QPainter& p, const QRectF& r, const QColor& fill) {
  QPainterPath path;
  const qreal fold = r.width() * 0.3;
  path.moveTo(r.left(), r.top());
  path.lineTo(r.right() - fold, r.top());
  path.lineTo(r.right(), r.top() + fold);
  path.lineTo(r.right(), r.bottom());
  path.lineTo(r.left(), r.bottom());
  path.closeSubpath();
  p.setPen(QPen(QColor(0x55, 0x55, 0x55), 1.2));
  p.setBrush(fill);
  p.drawPath(path);
  p.setPen(QPen(QColor(0x9a, 0x9a, 0x9a), 1.0));
  for (int i = 1; i <= 3; ++i) {
    const qreal y = r.top() + r.height() * (0.3 + 0.16 * i);
    p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3, y));
  }
}

void DrawBadge(QPainter& p, QPointF c, qreal r, const QColor& color, const QString& sign) {
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawEllipse(c, r, r);
  QPen pen(Qt::white, r / 3.2, Qt::SolidLine, Qt::RoundCap);
  p.setPen(pen);
  const qreal a = r * 0.5;
  if (sign == QLatin1String("+")) {
    p.drawLine(c + QPointF(-a, 0), c + QPointF(a, 0));
    p.drawLine(c + QPointF(0, -a), c + QPointF(0, a));
  } else if (sign == QLatin1String("x")) {
    p.drawLine(c + QPointF(-a, -a), c + QPointF(a, a));
    p.drawLine(c + QPointF(-a, a), c + QPointF(a, -a));
  }
}

// A square tile in `color` bearing one character, like a seal.
void DrawCharacterTile(QPainter& p, qreal s, const QColor& color, const QString& character) {
  const QRectF tile(0.08 * s, 0.08 * s, 0.84 * s, 0.84 * s);
  p.setPen(QPen(color.darker(140), std::max<qreal>(1.0, s / 24)));
  p.setBrush(color);
  p.drawRoundedRect(tile, 0.14 * s, 0.14 * s);
  p.setPen(QPen(QColor(255, 255, 255, 150), std::max<qreal>(0.8, s / 40)));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(tile.adjusted(0.07 * s, 0.07 * s, -0.07 * s, -0.07 * s), 0.09 * s, 0.09 * s);
  QFont f(QStringLiteral("Noto Serif CJK SC"));
  f.setPixelSize(std::max(6, static_cast<int>(s * 0.52)));
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(tile, Qt::AlignCenter, character);
}

// The tool icons' shared colours.
const QColor kPaper(0xfb, 0xf8, 0xef);
const QColor kRed(0xb8, 0x32, 0x27);
const QColor kGreen(0x3a, 0x8a, 0x3a);
const QColor kBlue(0x2f, 0x5f, 0xa8);

void PaintAddCase(QPainter& p, qreal s) {
  auto R = [s](qreal x, qreal y, qreal w, qreal h) { return QRectF(x * s, y * s, w * s, h * s); };
  auto P = [s](qreal x, qreal y) { return QPointF(x * s, y * s); };
  DrawSheet(p, R(0.16, 0.08, 0.56, 0.78), kPaper);
  DrawBadge(p, P(0.72, 0.72), 0.2 * s, kGreen, QStringLiteral("+"));
}

void PaintDeleteCase(QPainter& p, qreal s) {
  auto R = [s](qreal x, qreal y, qreal w, qreal h) { return QRectF(x * s, y * s, w * s, h * s); };
  auto P = [s](qreal x, qreal y) { return QPointF(x * s, y * s); };
  DrawSheet(p, R(0.16, 0.08, 0.56, 0.78), kPaper);
  DrawBadge(p, P(0.72, 0.72), 0.2 * s, kRed, QStringLiteral("x"));
}

void PaintEditCase(QPainter& p, qreal s) {
  auto R = [s](qreal x, qreal y, qreal w, qreal h) { return QRectF(x * s, y * s, w * s, h * s); };
  auto P = [s](qreal x, qreal y) { return QPointF(x * s, y * s); };
  DrawSheet(p, R(0.12, 0.08, 0.56, 0.78), kPaper);
  p.save();
  p.translate(P(0.62, 0.62));
  p.rotate(45);
  p.setPen(QPen(QColor(0x55, 0x40, 0x10), 1));
  p.setBrush(QColor(0xe8, 0xb0, 0x30));
  p.drawRect(QRectF(-0.07 * s, -0.42 * s, 0.14 * s, 0.5 * s));
  QPainterPath tip;
  tip.moveTo(-0.07 * s, 0.08 * s);
  tip.lineTo(0.07 * s, 0.08 * s);
  tip.lineTo(0, 0.22 * s);
  tip.closeSubpath();
  p.setBrush(QColor(0x40, 0x30, 0x20));
  p.drawPath(tip);
  p.restore();
}

void PaintCopyCase(QPainter& p, qreal s) {
  auto R = [s](qreal x, qreal y, qreal w, qreal h) { return QRectF(x * s, y * s, w * s, h * s); };
  DrawSheet(p, R(0.08, 0.06, 0.5, 0.66), kPaper);
  DrawSheet(p, R(0.38, 0.28, 0.5, 0.66), QColor(0xe8, 0xf0, 0xfb));
}

void PaintCalendar(QPainter& p, qreal s) {
  auto R = [s](qreal x, qreal y, qreal w, qreal h) { return QRectF(x * s, y * s, w * s, h * s); };
  p.setPen(QPen(QColor(0x55, 0x55, 0x55), 1.2));
  p.setBrush(kPaper);
  p.drawRoundedRect(R(0.1, 0.16, 0.8, 0.72), 2, 2);
  p.setBrush(kRed);
  p.drawRect(R(0.1, 0.16, 0.8, 0.18));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x70, 0x70, 0x70));
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) p.drawRect(R(0.18 + c * 0.18, 0.42 + r * 0.14, 0.1, 0.08));
  }
}

void PaintOptions(QPainter& p, qreal s) {
  auto P = [s](qreal x, qreal y) { return QPointF(x * s, y * s); };
  p.setPen(QPen(QColor(0x44, 0x44, 0x44), 1));
  p.setBrush(QColor(0x88, 0x92, 0x9e));
  const QPointF c = P(0.5, 0.5);
  QPainterPath gear;
  for (int i = 0; i < 8; ++i) {
    p.save();
    p.translate(c);
    p.rotate(i * 45);
    p.drawRect(QRectF(-0.07 * s, -0.44 * s, 0.14 * s, 0.2 * s));
    p.restore();
  }
  p.drawEllipse(c, 0.3 * s, 0.3 * s);
  p.setBrush(kPaper);
  p.drawEllipse(c, 0.12 * s, 0.12 * s);
}

void PaintExit(QPainter& p, qreal s) {
  auto R = [s](qreal x, qreal y, qreal w, qreal h) { return QRectF(x * s, y * s, w * s, h * s); };
  auto P = [s](qreal x, qreal y) { return QPointF(x * s, y * s); };
  p.setPen(QPen(QColor(0x55, 0x40, 0x30), 1.2));
  p.setBrush(QColor(0xa8, 0x74, 0x4a));
  p.drawRect(R(0.14, 0.1, 0.44, 0.8));
  QPen arrow(kRed, 0.1 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(arrow);
  p.drawLine(P(0.44, 0.5), P(0.88, 0.5));
  p.drawLine(P(0.74, 0.36), P(0.88, 0.5));
  p.drawLine(P(0.74, 0.64), P(0.88, 0.5));
}

void PaintAbout(QPainter& p, qreal s) {
  auto R = [s](qreal x, qreal y, qreal w, qreal h) { return QRectF(x * s, y * s, w * s, h * s); };
  auto P = [s](qreal x, qreal y) { return QPointF(x * s, y * s); };
  p.setPen(Qt::NoPen);
  p.setBrush(kBlue);
  p.drawEllipse(P(0.5, 0.5), 0.4 * s, 0.4 * s);
  p.setBrush(Qt::white);
  p.drawEllipse(P(0.5, 0.3), 0.06 * s, 0.06 * s);
  p.drawRoundedRect(R(0.44, 0.42, 0.12, 0.34), 2, 2);
}

void PaintSave(QPainter& p, qreal s) {
  auto R = [s](qreal x, qreal y, qreal w, qreal h) { return QRectF(x * s, y * s, w * s, h * s); };
  p.setPen(QPen(QColor(0x22, 0x33, 0x55), 1.2));
  p.setBrush(kBlue);
  p.drawRoundedRect(R(0.12, 0.12, 0.76, 0.76), 2, 2);
  p.setBrush(kPaper);
  p.drawRect(R(0.26, 0.12, 0.48, 0.28));
  p.setBrush(QColor(0xdd, 0xdd, 0xdd));
  p.drawRect(R(0.24, 0.56, 0.52, 0.32));
}

void PaintTime(QPainter& p, qreal s) {
  auto P = [s](qreal x, qreal y) { return QPointF(x * s, y * s); };
  p.setPen(QPen(QColor(0x44, 0x44, 0x44), 1.4));
  p.setBrush(kPaper);
  p.drawEllipse(P(0.5, 0.5), 0.4 * s, 0.4 * s);
  QPen hand(QColor(0x22, 0x22, 0x22), 0.07 * s, Qt::SolidLine, Qt::RoundCap);
  p.setPen(hand);
  p.drawLine(P(0.5, 0.5), P(0.5, 0.24));
  p.drawLine(P(0.5, 0.5), P(0.7, 0.6));
}

void PaintCoins(QPainter& p, qreal s) {
  auto P = [s](qreal x, qreal y) { return QPointF(x * s, y * s); };
  p.save();
  p.translate(P(0.02, 0.02));
  DrawCoin(p, QSize(static_cast<int>(0.62 * s), static_cast<int>(0.62 * s)), true);
  p.restore();
  p.save();
  p.translate(P(0.36, 0.36));
  DrawCoin(p, QSize(static_cast<int>(0.62 * s), static_cast<int>(0.62 * s)), false);
  p.restore();
}

void PaintPrint(QPainter& p, qreal s) {
  auto R = [s](qreal x, qreal y, qreal w, qreal h) { return QRectF(x * s, y * s, w * s, h * s); };
  p.setPen(QPen(QColor(0x44, 0x44, 0x44), 1.2));
  p.setBrush(kPaper);
  p.drawRect(R(0.26, 0.08, 0.48, 0.3));
  p.setBrush(QColor(0x88, 0x92, 0x9e));
  p.drawRoundedRect(R(0.08, 0.34, 0.84, 0.36), 3, 3);
  p.setBrush(kPaper);
  p.drawRect(R(0.26, 0.6, 0.48, 0.32));
}

void PaintSearch(QPainter& p, qreal s) {
  auto P = [s](qreal x, qreal y) { return QPointF(x * s, y * s); };
  p.setPen(QPen(QColor(0x44, 0x44, 0x44), 0.09 * s));
  p.setBrush(QColor(0xd8, 0xe8, 0xf8));
  p.drawEllipse(P(0.42, 0.42), 0.26 * s, 0.26 * s);
  QPen handle(QColor(0x55, 0x40, 0x30), 0.13 * s, Qt::SolidLine, Qt::RoundCap);
  p.setPen(handle);
  p.drawLine(P(0.62, 0.62), P(0.88, 0.88));
}

void PaintMenu(QPainter& p, qreal s) {
  auto R = [s](qreal x, qreal y, qreal w, qreal h) { return QRectF(x * s, y * s, w * s, h * s); };
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x55, 0x55, 0x55));
  for (int i = 0; i < 3; ++i) p.drawRoundedRect(R(0.16, 0.22 + i * 0.22, 0.68, 0.1), 2, 2);
}

void PaintPersonal(QPainter& p, qreal s) {
  auto P = [s](qreal x, qreal y) { return QPointF(x * s, y * s); };
  p.setPen(QPen(QColor(0x2a, 0x38, 0x48), std::max<qreal>(1.0, s / 32)));
  p.setBrush(QColor(0x5b, 0x7d, 0x9c));
  p.drawEllipse(P(0.5, 0.32), 0.17 * s, 0.17 * s);
  QPainterPath body;
  body.moveTo(P(0.16, 0.9));
  body.cubicTo(P(0.16, 0.56), P(0.84, 0.56), P(0.84, 0.9));
  body.closeSubpath();
  p.drawPath(body);
}

void PaintSystem(QPainter& p, qreal s) {
  auto R = [s](qreal x, qreal y, qreal w, qreal h) { return QRectF(x * s, y * s, w * s, h * s); };
  const qreal knob[3] = {0.64, 0.34, 0.54};
  const QColor colors[3] = {kRed, kGreen, kBlue};
  for (int i = 0; i < 3; ++i) {
    const qreal y = 0.24 + i * 0.26;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x88, 0x88, 0x88));
    p.drawRoundedRect(R(0.1, y - 0.035, 0.8, 0.07), 1, 1);
    p.setPen(QPen(colors[i].darker(140), 1));
    p.setBrush(colors[i]);
    p.drawRoundedRect(R(knob[i] - 0.07, y - 0.1, 0.14, 0.2), 2, 2);
  }
}

void PaintPairTexts(QPainter& p, qreal s) { DrawCharacterTile(p, s, kRed, QStringLiteral("克")); }

void PaintStemTexts(QPainter& p, qreal s) { DrawCharacterTile(p, s, kGreen, QStringLiteral("干")); }

void PaintStarTexts(QPainter& p, qreal s) { DrawCharacterTile(p, s, kBlue, QStringLiteral("星")); }

void PaintPatternTexts(QPainter& p, qreal s) {
  DrawCharacterTile(p, s, QColor(0x6a, 0x3d, 0x9a), QStringLiteral("格"));
}

void PaintSpiritTexts(QPainter& p, qreal s) {
  DrawCharacterTile(p, s, QColor(0x9a, 0x6a, 0x1a), QStringLiteral("亲"));
}

void PaintPickHexagram(QPainter& p, qreal s) {
  auto R = [s](qreal x, qreal y, qreal w, qreal h) { return QRectF(x * s, y * s, w * s, h * s); };
  // A page of the hexagram grid: three cells of lines, one picked.
  p.setPen(QPen(QColor(0x55, 0x55, 0x55), 1.2));
  p.setBrush(kPaper);
  p.drawRect(R(0.08, 0.12, 0.84, 0.76));
  p.setBrush(QColor(0xf3, 0xd9, 0x8a));
  p.setPen(Qt::NoPen);
  p.drawRect(R(0.36, 0.16, 0.28, 0.68));
  p.setBrush(kInk);
  for (int c = 0; c < 3; ++c) {
    for (int i = 0; i < 6; ++i) {
      const qreal x = 0.14 + c * 0.28, y = 0.22 + i * 0.1, w = 0.18;
      if ((c + i) % 3 == 0) {
        p.drawRect(R(x, y, w * 0.42, 0.05));
        p.drawRect(R(x + w * 0.58, y, w * 0.42, 0.05));
      } else {
        p.drawRect(R(x, y, w, 0.05));
      }
    }
  }
}

void PaintTwoNumbers(QPainter& p, qreal s) {
  auto R = [s](qreal x, qreal y, qreal w, qreal h) { return QRectF(x * s, y * s, w * s, h * s); };
  // Two number tiles.
  QFont f(QStringLiteral("Noto Sans"));
  f.setPixelSize(std::max(6, static_cast<int>(0.34 * s)));
  f.setBold(true);
  p.setFont(f);
  const QRectF tiles[2] = {R(0.06, 0.14, 0.4, 0.46), R(0.54, 0.4, 0.4, 0.46)};
  const QString digits[2] = {QStringLiteral("3"), QStringLiteral("8")};
  for (int i = 0; i < 2; ++i) {
    p.setPen(QPen(QColor(0x44, 0x44, 0x44), 1.2));
    p.setBrush(i == 0 ? kPaper : QColor(0xe8, 0xf0, 0xfb));
    p.drawRoundedRect(tiles[i], 3, 3);
    p.setPen(i == 0 ? kRed : kBlue);
    p.drawText(tiles[i], Qt::AlignCenter, digits[i]);
  }
}

void PaintAddNumber(QPainter& p, qreal s) {
  auto P = [s](qreal x, qreal y) { return QPointF(x * s, y * s); };
  // The time, plus a number.
  p.setPen(QPen(QColor(0x44, 0x44, 0x44), 1.4));
  p.setBrush(kPaper);
  p.drawEllipse(P(0.42, 0.44), 0.34 * s, 0.34 * s);
  QPen hand(QColor(0x22, 0x22, 0x22), 0.06 * s, Qt::SolidLine, Qt::RoundCap);
  p.setPen(hand);
  p.drawLine(P(0.42, 0.44), P(0.42, 0.22));
  p.drawLine(P(0.42, 0.44), P(0.58, 0.52));
  DrawBadge(p, P(0.74, 0.74), 0.19 * s, kGreen, QStringLiteral("+"));
}

void PaintCustomRule(QPainter& p, qreal s) {
  auto R = [s](qreal x, qreal y, qreal w, qreal h) { return QRectF(x * s, y * s, w * s, h * s); };
  auto P = [s](qreal x, qreal y) { return QPointF(x * s, y * s); };
  // A rule sheet with a pencil of settings: three sliders.
  DrawSheet(p, R(0.14, 0.08, 0.62, 0.8), kPaper);
  p.setPen(Qt::NoPen);
  const QColor knobs[3] = {kRed, kGreen, kBlue};
  const qreal at[3] = {0.3, 0.55, 0.42};
  for (int i = 0; i < 3; ++i) {
    p.setBrush(knobs[i]);
    p.drawEllipse(P(0.2 + at[i], 0.43 + i * 0.16), 0.06 * s, 0.06 * s);
  }
}

void PaintMovingLine(QPainter& p, qreal s) {
  auto R = [s](qreal x, qreal y, qreal w, qreal h) { return QRectF(x * s, y * s, w * s, h * s); };
  auto P = [s](qreal x, qreal y) { return QPointF(x * s, y * s); };
  // Three lines, the middle one moving (kRed, with its circle).
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 3; ++i) {
    const qreal y = 0.22 + i * 0.22;
    p.setBrush(i == 1 ? kMoving : kInk);
    p.drawRoundedRect(R(0.08, y, 0.6, 0.1), 1.5, 1.5);
  }
  p.setPen(QPen(kMoving, 0.07 * s));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(P(0.82, 0.49), 0.1 * s, 0.1 * s);
}

void PaintQimen(QPainter& p, qreal s) {
  auto R = [s](qreal x, qreal y, qreal w, qreal h) { return QRectF(x * s, y * s, w * s, h * s); };
  // The nine palaces, the centre shaded.
  p.setPen(QPen(QColor(0x55, 0x40, 0x30), 1.2));
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      p.setBrush(r == 1 && c == 1 ? QColor(0xe8, 0xb0, 0x30) : kPaper);
      p.drawRect(R(0.1 + c * 0.27, 0.1 + r * 0.27, 0.27, 0.27));
    }
  }
}

void PaintSixLine(QPainter& p, qreal s) {
  auto R = [s](qreal x, qreal y, qreal w, qreal h) { return QRectF(x * s, y * s, w * s, h * s); };
  p.setPen(Qt::NoPen);
  p.setBrush(kInk);
  const bool yang[6] = {true, false, true, true, false, false};
  for (int i = 0; i < 6; ++i) {
    const qreal y = 0.12 + i * 0.13;
    if (yang[i]) {
      p.drawRoundedRect(R(0.14, y, 0.72, 0.08), 1, 1);
    } else {
      p.drawRoundedRect(R(0.14, y, 0.31, 0.08), 1, 1);
      p.drawRoundedRect(R(0.55, y, 0.31, 0.08), 1, 1);
    }
  }
}

// The painter of each tool, one row per tool in the order of the enumeration
// (checked below, so that a tool added or moved cannot draw another's icon).
struct ToolPainter {
  Tool tool;
  void (*paint)(QPainter&, qreal);
};
constexpr ToolPainter kToolPainters[] = {
    {Tool::kAddCase, &PaintAddCase},
    {Tool::kDeleteCase, &PaintDeleteCase},
    {Tool::kEditCase, &PaintEditCase},
    {Tool::kCopyCase, &PaintCopyCase},
    {Tool::kCalendar, &PaintCalendar},
    {Tool::kOptions, &PaintOptions},
    {Tool::kExit, &PaintExit},
    {Tool::kAbout, &PaintAbout},
    {Tool::kSave, &PaintSave},
    {Tool::kTime, &PaintTime},
    {Tool::kCoins, &PaintCoins},
    {Tool::kPrint, &PaintPrint},
    {Tool::kFind, &PaintSearch},
    {Tool::kSearch, &PaintSearch},
    {Tool::kMenu, &PaintMenu},
    {Tool::kPersonal, &PaintPersonal},
    {Tool::kSystem, &PaintSystem},
    {Tool::kPairTexts, &PaintPairTexts},
    {Tool::kStemTexts, &PaintStemTexts},
    {Tool::kStarTexts, &PaintStarTexts},
    {Tool::kPatternTexts, &PaintPatternTexts},
    {Tool::kSpiritTexts, &PaintSpiritTexts},
    {Tool::kPickHexagram, &PaintPickHexagram},
    {Tool::kTwoNumbers, &PaintTwoNumbers},
    {Tool::kAddNumber, &PaintAddNumber},
    {Tool::kCustomRule, &PaintCustomRule},
    {Tool::kMovingLine, &PaintMovingLine},
    {Tool::kQimen, &PaintQimen},
    {Tool::kSixLine, &PaintSixLine},
};

constexpr bool EveryToolInOrder() {
  for (size_t i = 0; i < std::size(kToolPainters); ++i) {
    if (static_cast<size_t>(kToolPainters[i].tool) != i) return false;
  }
  return std::size(kToolPainters) == static_cast<size_t>(Tool::kSixLine) + 1;
}
static_assert(EveryToolInOrder(), "one painter per tool, in the enumeration's order");

void DrawTool(QPainter& p, Tool tool, qreal s) {
  kToolPainters[static_cast<size_t>(tool)].paint(p, s);
}

// One frame of the search animation: twelve ring segments (the periods,
// 子 at the top, clockwise), the lit one red with a trail of three fading
// behind it, around a small nine-palace plate.
void DrawSearchFrame(QPainter& p, qreal s, int frame) {
  const QPointF c(s / 2, s / 2);
  const qreal outer = s * 0.47;
  const qreal inner = s * 0.31;
  const QColor lit(0xb8, 0x32, 0x27);
  const QColor rest(0xdc, 0xd5, 0xc6);
  const qreal span = 30.0;
  const qreal gap = 4.0;
  for (int k = 0; k < kSearchFrameCount; ++k) {
    // Qt's angles run counter-clockwise from three o'clock.
    const qreal mid = 90.0 - span * k;
    const qreal a0 = mid + (span - gap) / 2;
    const qreal sweep = -(span - gap);
    QPainterPath seg;
    seg.arcMoveTo(QRectF(c.x() - outer, c.y() - outer, 2 * outer, 2 * outer), a0);
    seg.arcTo(QRectF(c.x() - outer, c.y() - outer, 2 * outer, 2 * outer), a0, sweep);
    seg.arcTo(QRectF(c.x() - inner, c.y() - inner, 2 * inner, 2 * inner), a0 + sweep, -sweep);
    seg.closeSubpath();
    const int behind = (frame - k + kSearchFrameCount) % kSearchFrameCount;
    QColor fill = rest;
    if (behind < 4) {
      const qreal t = 1.0 - behind * 0.28;
      fill = QColor::fromRgbF(rest.redF() + (lit.redF() - rest.redF()) * t,
                              rest.greenF() + (lit.greenF() - rest.greenF()) * t,
                              rest.blueF() + (lit.blueF() - rest.blueF()) * t);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(seg);
  }
  // The plate: 4 9 2 / 3 5 7 / 8 1 6, the centre palace shaded.
  const qreal cell = s * 0.115;
  const qreal step = cell + s * 0.02;
  const QColor ink(0x55, 0x55, 0x55);
  p.setPen(QPen(ink, std::max<qreal>(0.8, s / 64)));
  for (int r = 0; r < 3; ++r) {
    for (int col = 0; col < 3; ++col) {
      const QRectF box(c.x() + (col - 1) * step - cell / 2, c.y() + (r - 1) * step - cell / 2, cell,
                       cell);
      p.setBrush(r == 1 && col == 1 ? QColor(0xc9, 0x9a, 0x2e) : QColor(0xfb, 0xf8, 0xef));
      p.drawRect(box);
    }
  }
}

class ToolIconEngine : public QIconEngine {
 public:
  explicit ToolIconEngine(Tool tool) : tool_(tool) {}
  void paint(QPainter* p, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->translate(rect.topLeft());
    if (mode == QIcon::Disabled) p->setOpacity(0.35);
    DrawTool(*p, tool_, std::min(rect.width(), rect.height()));
    p->restore();
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    paint(&p, QRect(QPoint(0, 0), size), mode, state);
    return pm;
  }
  QIconEngine* clone() const override { return new ToolIconEngine(tool_); }

 private:
  Tool tool_;
};

}  // namespace

QPixmap Picture(const QString& name, qreal dpr) {
  struct LineDef {
    const char* name;
    bool yang, moving;
    int w, h;
  };
  static const LineDef kLines[] = {
      {"YANG", true, false, 120, 16},  {"YIN", false, false, 120, 16},
      {"DYANG", true, true, 120, 16},  {"DYIN", false, true, 120, 16},
      {"YANG1", true, false, 150, 20}, {"YIN1", false, false, 150, 20},
      {"DYANG1", true, true, 150, 20}, {"DYIN1", false, true, 150, 20},
  };
  for (const LineDef& d : kLines) {
    if (name == QLatin1String(d.name)) {
      return Render(QSize(d.w, d.h), dpr,
                    [&](QPainter& p) { DrawLine(p, QSize(d.w, d.h), d.yang, d.moving); });
    }
  }
  if (name == QLatin1String("B1") || name == QLatin1String("B2")) {
    const bool inscribed = name == QLatin1String("B1");
    return Render(QSize(48, 48), dpr, [&](QPainter& p) { DrawCoin(p, QSize(48, 48), inscribed); });
  }
  return QPixmap();
}

QIcon ToolIcon(Tool tool) { return QIcon(new ToolIconEngine(tool)); }

QPixmap SearchFrame(int frame, qreal dpr) {
  const int f = ((frame % kSearchFrameCount) + kSearchFrameCount) % kSearchFrameCount;
  return Render(QSize(64, 64), dpr, [f](QPainter& p) { DrawSearchFrame(p, 64, f); });
}

}  // namespace kelvari::pictures
