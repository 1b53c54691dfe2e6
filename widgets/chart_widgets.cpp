#include "widgets/chart_widgets.h"

#include <QEvent>
#include <QMouseEvent>

#include "base/gbk.h"
#include "base/ui/qt_text.h"

namespace kelvari::widgets {

QFont ChartFont(qreal point_size, bool bold) {
  QFont font;
  font.setFamilies({QStringLiteral("宋体"), QStringLiteral("Noto Serif CJK SC"),
                    QStringLiteral("Noto Sans CJK SC")});
  font.setPointSizeF(point_size);
  font.setBold(bold);
  return font;
}

QFont ChartPixelFont(int pixels, bool bold) {
  QFont font = ChartFont(10, bold);
  font.setPixelSize(pixels);
  return font;
}

QString FieldText(std::string_view field) { return ui::FromGbk(gbk::UpToZero(field)); }

// The ink and the red are those of the line pictures, so that a moving line's
// picture and its texts read as one.
QColor InkColour() { return QColor(0x2b, 0x2b, 0x2b); }
QColor RedColour() { return QColor(0xc0, 0x1f, 0x1f); }
QColor BlueColour() { return QColor(0x1f, 0x4f, 0xb0); }

QColor ColourOf(qimen::CellColour colour) {
  switch (colour) {
    case qimen::CellColour::kRed:
      return RedColour();
    case qimen::CellColour::kBlue:
      return BlueColour();
    case qimen::CellColour::kBlack:
      break;
  }
  return InkColour();
}

void SetInk(QWidget* widget, const QColor& colour) {
  QPalette pal = widget->palette();
  pal.setColor(QPalette::WindowText, colour);
  widget->setPalette(pal);
}

ChartLabel::ChartLabel(const QString& object_name, QWidget* parent) : QLabel(parent) {
  setObjectName(object_name);
  setAutoFillBackground(false);
}

void ChartLabel::setText(const QString& text) {
  // QLabel takes even an unchanged caption as new: it drops its size hint and
  // asks for a layout and a repaint.
  if (text == QLabel::text() && pixmap().isNull()) return;
  QLabel::setText(text);
}

void ChartLabel::clear() {
  if (text().isEmpty() && pixmap().isNull()) return;
  QLabel::clear();
}

void ChartLabel::SetClickable(bool clickable) {
  clickable_ = clickable;
  if (clickable) {
    setCursor(Qt::PointingHandCursor);
  } else {
    unsetCursor();
  }
}

void ChartLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  if (clickable_ && event->button() == Qt::LeftButton &&
      rect().contains(event->position().toPoint())) {
    emit clicked();
  }
}

HintBinder::HintBinder(QObject* parent) : QObject(parent) {}

void HintBinder::Watch(QLabel* label) {
  label->setToolTipDuration(30000);
  label->installEventFilter(this);
}

QString HintBinder::HintHtml(const QString& text) {
  QString t = text;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  t = t.toHtmlEscaped();
  t.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
  // A rich-text hint wraps its long lines instead of running off the screen.
  return QStringLiteral("<p>") + t + QStringLiteral("</p>");
}

bool HintBinder::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ToolTip && lookup_) {
    if (auto* label = qobject_cast<QLabel*>(watched); label && !label->text().isEmpty()) {
      if (std::optional<QString> hint = lookup_(label->objectName(), label->text())) {
        label->setToolTip(HintHtml(*hint));
      }
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace kelvari::widgets
