#ifndef KELVARI_SIXLINE_UI_CHART_MARKS_H_
#define KELVARI_SIXLINE_UI_CHART_MARKS_H_

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <vector>

#include "sixline/annotations.h"
#include "sixline/gua_chart.h"

// The annotations of a six-line chart as the panels show them: a row of
// short marks beside each line (strength, void, month and day breaks, the
// secret move), the marks of each moving line's change beside its changed
// line, and a summary under the chart. Every word comes from the core's text
// helpers; nothing here works a rule out.
namespace kelvari::sixline::ui {

// One mark: its caption, the one-line rule a hover shows and its colour.
struct ChartMark {
  QString text;
  QString rule;
  QColor ink;
  friend bool operator==(const ChartMark&, const ChartMark&) = default;
};

// The marks beside line `line` (1..6) of the base hexagram: strength first,
// then 空 (or the kind of void when the settings name it), 破, 暗动, 日破,
// 临日, 临月.
std::vector<ChartMark> BaseLineMarks(const GuaChart& chart, const ChartAnnotations& a,
                                     const AnnotationSettings& settings, int line);
// The marks beside the changed line of a moving line (none for a static line).
std::vector<ChartMark> ChangedLineMarks(const GuaChart& chart, const ChartAnnotations& a,
                                        const AnnotationSettings& settings, int line);
// The summary under the chart, two rows: the clash and combination
// hexagrams, the trigram echoes, the body line and the nuclear, opposite and
// reversed hexagrams; then the spirit stars with the lines that carry them.
QStringList SummaryRows(const ChartAnnotations& a);

// A row of marks drawn side by side in one widget (a chart fills six of them
// on every selection); a hover on a mark shows its rule.
class MarkCell : public QWidget {
  Q_OBJECT

 public:
  explicit MarkCell(const QString& object_name, QWidget* parent = nullptr);

  // Leaves the cell alone when the marks are the ones it shows.
  void SetMarks(std::vector<ChartMark> marks);
  const std::vector<ChartMark>& marks() const { return marks_; }
  // The captions joined by a blank, for the printed report and the tests.
  QString Text() const;
  // Where mark i is drawn, in the cell's coordinates.
  QRect MarkRect(size_t i) const;
  // The rule of the mark under `pos`; empty off every mark.
  QString RuleAt(const QPoint& pos) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  int Gap() const;
  std::vector<ChartMark> marks_;
};

// The summary under the chart; in place of it the one line that says why a
// case shows no annotations.
class MarkSummary : public QLabel {
  Q_OBJECT

 public:
  explicit MarkSummary(const QString& object_name, QWidget* parent = nullptr);
  void ShowRows(const QStringList& rows);
  void ShowNote(const QString& note);
  void Clear();
  QStringList rows() const { return rows_; }

 private:
  QStringList rows_;
};

}  // namespace kelvari::sixline::ui

#endif  // KELVARI_SIXLINE_UI_CHART_MARKS_H_
