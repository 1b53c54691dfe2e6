#ifndef KELVARI_SIXLINE_UI_SIXLINE_PANELS_H_
#define KELVARI_SIXLINE_UI_SIXLINE_PANELS_H_

#include <QColor>
#include <QFont>
#include <QMap>
#include <QMargins>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>
#include <array>
#include <optional>
#include <vector>

#include "print/report_data.h"
#include "sixline/annotations.h"
#include "sixline/gua_chart.h"

class QGridLayout;

namespace kelvari::widgets {
class ChartLabel;
class HintBinder;
}  // namespace kelvari::widgets

namespace kelvari::sixline::ui {

class MarkCell;
class MarkSummary;

// The name of a hexagram name label or heading: for a heading
// "<< name >>" the text between "<< " and " >>", trimmed; otherwise the
// whole caption, trimmed.
QString HexagramNameOfCaption(const QString& caption);

// How the cells of a column are named: prefix + (row + offset), where one
// row may keep a name of its own. The hover hints are keyed by these names,
// so each window keeps the names its hints know.
struct CellNames {
  const char* prefix = "";
  int offset = 0;
  int odd_row = 0;  // 0: every row follows the rule
  const char* odd_name = nullptr;

  QString operator()(int row) const;
};

// One column of a six-line panel's rows: how its cells are named and drawn.
struct LineColumn {
  CellNames name;
  // With fixed cells the width in pixels, else the least width in characters.
  int width = 0;
  std::optional<QColor> ink = std::nullopt;  // else the chart ink
  bool bold = false;
  bool hinted = true;
  bool toggles_line = false;   // a click on the cell toggles the row's line
  bool right_aligned = false;  // else centred
  int extra = 0;               // pixels of air added to a least width
};

// What differs between the windows' six-line panels. The main window lays
// the rows out in point sizes with room to grow and shows faint bars where
// the lines go while no chart shows; the case editor fits them into its
// header in fixed pixel cells, and a click on a line toggles it.
struct SixLineLook {
  QMargins margins;
  bool vertical_outer = true;  // the rows at the top of a column, else centred in a row
  int column_spacing = 6;      // the traditional rows'
  int modern_column_spacing = 6;
  int row_spacing = 4;
  QFont row_font;
  int row_height = 0;  // > 0: every cell fixed at its width and this height
  QFont name_font;     // the traditional panel's hexagram names
  QFont heading_font;  // the modern panel's headings
  QColor name_ink;
  bool name_tooltips = true;  // the names say that a click shows the hexagram's text
  bool placeholder_bars = true;
  QFont mark_font;       // the annotations beside the rows and under them
  int mark_width = 0;    // the line marks' column: pixels with fixed cells, else characters
  int change_width = 0;  // the change marks' column, likewise

  // The traditional panel.
  bool hidden_lines = true;
  int title_spacing = 8;
  QFont zhi_font;
  std::optional<QColor> zhi_ink;
  const char* changed_name = "";
  const char* picture_name = "";  // + the row number
  bool wide_pictures = true;      // the main window's line pictures
  QSize picture_size;
  bool picture_toggles_line = false;
  LineColumn hidden, spirit, moved_relative, relative, mark, branch, moved_branch;

  // The modern panel.
  const char* heading_names[2] = {"", ""};
  LineColumn modern_hidden, line_text, symbol, modern_mark, changed_text, changed_symbol,
      changed_mark, modern_spirit;

  static SixLineLook MainWindow();
  static SixLineLook Editor();
};

// What the two six-line panels share: the cells that carry hover hints, the
// faint bars that stand where the lines go while no chart shows (where the
// look has them), the clicks they report, and the annotations: a cell of
// marks beside each line, one of change marks beside it and a summary under
// the rows. The annotations are an addition: while they are hidden their
// cells take no room and the panel is laid out as without them.
class LinePanel : public QWidget {
  Q_OBJECT

 public:
  // Watches every hinted label with `hints`.
  void BindHints(widgets::HintBinder* hints);
  bool isEmpty() const { return empty_; }

  // The annotations of `chart` on `day`; a day that could not be read
  // leaves the marks empty and puts its reason in the summary.
  void ShowAnnotations(const sixline::GuaChart& chart, const AnnotationDayResult& day,
                       const AnnotationSettings& settings);
  void ClearAnnotations();
  void SetAnnotationsShown(bool shown);
  bool annotationsShown() const { return annotations_shown_; }
  // Row i (1..6 from the top).
  MarkCell* lineMarks(int row) const { return line_marks_[static_cast<size_t>(row - 1)]; }
  MarkCell* changeMarks(int row) const { return change_marks_[static_cast<size_t>(row - 1)]; }
  MarkSummary* summary() const { return summary_; }

 signals:
  // A click on a hexagram name or heading: the name.
  void hexagramNameClicked(const QString& name);
  // A click on a cell that toggles its line: line 1..6.
  void lineClicked(int line);

 protected:
  LinePanel(const SixLineLook& look, QWidget* parent);

  void paintEvent(QPaintEvent* event) override;
  // Where the faint bars go.
  virtual std::vector<QRect> PlaceholderCells() const = 0;

  // The cell of `column` in `row` (1..6 from the top), at (row, grid_column).
  widgets::ChartLabel* RowCell(QGridLayout* grid, const LineColumn& column, int row,
                               int grid_column);
  // A hexagram name or heading; a click on it reports the name.
  widgets::ChartLabel* NameLabel(const char* object_name, const QFont& font);

  const SixLineLook& look() const { return look_; }
  void SetEmpty(bool empty);
  // The mark cells of every row at the two grid columns, and the summary in
  // the row under the rows, across `columns` columns.
  void AddAnnotationCells(QGridLayout* grid, int mark_column, int change_column, int columns);

 private:
  SixLineLook look_;
  std::vector<widgets::ChartLabel*> hinted_;
  bool empty_ = true;
  QGridLayout* mark_grid_ = nullptr;
  int mark_column_ = 0;
  int change_column_ = 0;
  int mark_columns_ = 0;  // the columns the summary spans
  std::array<MarkCell*, 6> line_marks_{};
  std::array<MarkCell*, 6> change_marks_{};
  MarkSummary* summary_ = nullptr;
  bool annotations_shown_ = false;
};

// The six-line chart in the traditional style (古式). Six rows, line 6 on
// top; row i (1..6, from the top) shows line 7 - i: hidden line (where the
// look has them), spirit, changed relative, relative, line picture, world or
// response mark, branch and changed branch. Above the rows the base name,
// and "之" and the changed name while a line moves. Each picture label
// carries the name of its picture in its property "picture" and the line's
// kind as its accessible name. The changed relative and branch show on
// moving lines only.
class TraditionalPanel : public LinePanel {
  Q_OBJECT

 public:
  explicit TraditionalPanel(const SixLineLook& look, QWidget* parent = nullptr);

  void ShowChart(const sixline::GuaChart& chart);
  // Empties every text, hides "之", the changed name and the pictures.
  void Clear();
  // The base name shown above the rows.
  QString BaseName() const;

 protected:
  std::vector<QRect> PlaceholderCells() const override;

 private:
  struct Row {
    widgets::ChartLabel* hidden = nullptr;
    widgets::ChartLabel* spirit = nullptr;
    widgets::ChartLabel* moved_relative = nullptr;
    widgets::ChartLabel* relative = nullptr;
    widgets::ChartLabel* picture = nullptr;
    widgets::ChartLabel* mark = nullptr;
    widgets::ChartLabel* branch = nullptr;
    widgets::ChartLabel* moved_branch = nullptr;
  };
  void SetPicture(widgets::ChartLabel* label, const QString& name);

  std::array<Row, 6> rows_;  // rows_[i - 1] is row i from the top
  widgets::ChartLabel* name_;
  widgets::ChartLabel* zhi_;
  widgets::ChartLabel* changed_name_;
  QMap<QString, QPixmap> pictures_;
};

// The six-line chart in the modern style (新式). Six rows as in the
// traditional panel: hidden line, base line text, symbol, mark, changed line
// text, changed symbol, changed mark and spirit; above them the headings
// "<< base >>" and "<< changed >>". Without a moving line the changed
// columns and the changed heading are empty. Hidden lines and the symbols
// of moving lines are red.
class ModernPanel : public LinePanel {
  Q_OBJECT

 public:
  explicit ModernPanel(const SixLineLook& look, QWidget* parent = nullptr);

  void ShowChart(const sixline::GuaChart& chart);
  void Clear();

  // What the panel shows, for the printed report: row i - 1 holds row i.
  std::array<print::ModernLineRow, 6> Rows() const;
  QString BaseHeading() const;
  QString ChangedHeading() const;

 protected:
  std::vector<QRect> PlaceholderCells() const override;

 private:
  // The columns left to right, in the order of the printed report's row.
  enum Column {
    kHidden,
    kText,
    kSymbol,
    kMark,
    kChangedText,
    kChangedSymbol,
    kChangedMark,
    kSpirit,
    kColumnCount
  };
  using Row = std::array<widgets::ChartLabel*, kColumnCount>;
  // The grid column of a column: the line marks stand after the base mark,
  // the change marks after the changed mark.
  static int GridColumn(int column);
  Row CellsOf(int row) const { return rows_[static_cast<size_t>(row - 1)]; }

  std::array<Row, 6> rows_{};  // rows_[i - 1] is row i from the top
  widgets::ChartLabel* heading_;
  widgets::ChartLabel* changed_heading_;
};

}  // namespace kelvari::sixline::ui

#endif  // KELVARI_SIXLINE_UI_SIXLINE_PANELS_H_
