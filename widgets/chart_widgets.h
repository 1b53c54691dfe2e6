#ifndef KELVARI_WIDGETS_CHART_WIDGETS_H_
#define KELVARI_WIDGETS_CHART_WIDGETS_H_

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <string_view>

#include "qimen/plate.h"

// Small pieces shared by the chart panels: the chart font, the colours, a
// label that can be clicked, and the hover hints of the chart labels.
namespace kelvari::widgets {

// "宋体" at the given size; where no such font is installed the CJK serif
// face stands in.
QFont ChartFont(qreal point_size, bool bold = false);
// The chart face at a size in pixels, so that rows keep their height on
// every screen (the case editor's fixed layout).
QFont ChartPixelFont(int pixels, bool bold = false);

// A record field as the windows show it: its bytes up to the first zero byte.
QString FieldText(std::string_view field);

// Colours of the chart.
QColor InkColour();   // ordinary chart text
QColor RedColour();   // moving lines, hidden lines, auspicious Qi Men items
QColor BlueColour();  // the Qi Men items that are neither
QColor ColourOf(qimen::CellColour colour);
// Sets the text colour of a label (its palette's WindowText).
void SetInk(QWidget* widget, const QColor& colour);

// A chart label. It paints no background, so that what is drawn behind it
// (the trigram of a palace box) shows through, and it may be clickable: then
// it shows the pointing hand and emits clicked() on a left click.
//
// A chart shows some hundred of these and fills them all on every case
// selection, so a caption set again unchanged leaves the label alone.
class ChartLabel : public QLabel {
  Q_OBJECT

 public:
  explicit ChartLabel(const QString& object_name, QWidget* parent = nullptr);

  void SetClickable(bool clickable);
  bool clickable() const { return clickable_; }

  // Hides QLabel::setText and clear(): the chart panels fill every label on
  // each selection, and most captions stay as they were.
  void setText(const QString& text);
  void clear();

 signals:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool clickable_ = false;
};

// The hover hints of the chart labels. A watched label looks its hint up
// again from its current caption each time the pointer comes to rest on it;
// a found text replaces the hint, a caption that finds nothing keeps the hint
// the label had. The lookup gets the label's object name (which says which
// reference file the hint comes from) and its caption.
class HintBinder : public QObject {
  Q_OBJECT

 public:
  using Lookup =
      std::function<std::optional<QString>(const QString& object_name, const QString& caption)>;

  explicit HintBinder(QObject* parent = nullptr);

  void SetLookup(Lookup lookup) { lookup_ = std::move(lookup); }
  // Starts looking up hints for `label`. Its hint stays for 30 seconds.
  void Watch(QLabel* label);

  // The hint for a hint text of the reference files: its line ends (CR LF or
  // a lone CR) become line breaks and long lines wrap.
  static QString HintHtml(const QString& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Lookup lookup_;
};

}  // namespace kelvari::widgets

#endif  // KELVARI_WIDGETS_CHART_WIDGETS_H_
