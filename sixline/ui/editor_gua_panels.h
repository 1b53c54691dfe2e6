#ifndef KELVARI_SIXLINE_UI_EDITOR_GUA_PANELS_H_
#define KELVARI_SIXLINE_UI_EDITOR_GUA_PANELS_H_

#include <QPixmap>
#include <QString>
#include <QWidget>

#include <array>

#include "sixline/gua_chart.h"

namespace kelvari::mainwin {
class ChartLabel;
class HintBinder;
}  // namespace kelvari::mainwin

namespace kelvari::sixline::ui {


// The case editor's two six-line chart panels. Rows run from line 6 at the
// top to line 1; the controls of row i (1..6 from the top) carry the number
// i in their object names, so that row 1 is line 6.

// The traditional panel `GuPanel` (古式). Per row: spirit (`Label21`,
// `Label10`..`Label14`), relative of the changed branch on a moving line
// (`Q2lbl`i), relative (`Llbl`i), line picture (`P`i), world or response mark
// (`SYLbl`i), branch (`Label`i) and changed branch on a moving line
// (`Label2_`i). Above the rows the base name `Gualbl`, and while a line moves
// "之" (`ZhiLbl`) and the changed name (`BianGualbl`). No hidden lines here.
class EditorGuPanel : public QWidget {
  Q_OBJECT

 public:
  EditorGuPanel(mainwin::HintBinder* hints, QWidget* parent);

  void ShowChart(const GuaChart& chart);
  // Empties the relatives, changed relatives, branches and changed branches.
  void ClearChart();

  // The base name shown above the rows (what a save stores as the name).
  QString baseName() const;

 signals:
  // A line picture was clicked: line 1..6.
  void lineClicked(int line);
  // The base or the changed name was clicked.
  void nameClicked(const QString& name);

 private:
  struct Row {
    mainwin::ChartLabel* spirit;
    mainwin::ChartLabel* moved_relative;
    mainwin::ChartLabel* relative;
    mainwin::ChartLabel* picture;
    mainwin::ChartLabel* mark;
    mainwin::ChartLabel* branch;
    mainwin::ChartLabel* moved_branch;
  };
  std::array<Row, kLineCount> rows_{};
  mainwin::ChartLabel* name_;
  mainwin::ChartLabel* zhi_;
  mainwin::ChartLabel* changed_name_;
  std::array<QPixmap, 4> pictures_;  // YANG, YIN, DYANG, DYIN
};

// The modern panel `XinPanel` (新式). Per row: hidden line in red
// (`Label54`..`Label59`), base line text (`XL`i), symbol (`SL`i), world or
// response mark (`YL`i), changed line text (`XXL`i), changed symbol
// (`SSL`i), changed mark (`YYL`i) and spirit (`Qlbl`i). Headings "<< name >>"
// over the base (`GuaHead1`) and the changed hexagram (`GuaHead2`).
class EditorXinPanel : public QWidget {
  Q_OBJECT

 public:
  EditorXinPanel(mainwin::HintBinder* hints, QWidget* parent);

  void ShowChart(const GuaChart& chart);
  // Empties the hidden-line texts.
  void ClearChart();

  // The name a heading shows: the text between "<< " and " >>", trimmed.
  static QString NameOfHeading(const QString& heading);

 signals:
  // A base line text or a symbol was clicked: line 1..6.
  void lineClicked(int line);
  void nameClicked(const QString& name);

 private:
  struct Row {
    mainwin::ChartLabel* hidden;
    mainwin::ChartLabel* line_text;
    mainwin::ChartLabel* symbol;
    mainwin::ChartLabel* mark;
    mainwin::ChartLabel* changed_text;
    mainwin::ChartLabel* changed_symbol;
    mainwin::ChartLabel* changed_mark;
    mainwin::ChartLabel* spirit;
  };
  std::array<Row, kLineCount> rows_{};
  mainwin::ChartLabel* heading_;
  mainwin::ChartLabel* changed_heading_;
};

}  // namespace kelvari::sixline::ui

#endif  // KELVARI_SIXLINE_UI_EDITOR_GUA_PANELS_H_
