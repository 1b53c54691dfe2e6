#ifndef KELVARI_SIXLINE_UI_HEXAGRAM_GRID_H_
#define KELVARI_SIXLINE_UI_HEXAGRAM_GRID_H_

#include <QString>
#include <QWidget>
#include <string>

#include "sixline/gong_gua_grid.h"

// The hexagram grid: eight columns, one per palace in the palace order
// (乾 坎 艮 震 巽 离 坤 兑), a fixed header row with each palace's title and
// phase, and eight body rows holding the palace's hexagrams in their classical
// places, each drawn as its six lines with its name below. Exactly one body
// cell is selected at any time (乾为天 at first); a click selects a cell, the
// arrow keys move the selection, and a double click on a body cell tells the
// owner (the choose-hexagram dialog confirms with it). The geometry and the
// hit test come from the six-line core, so what is drawn and what a click
// finds cannot disagree.
class HexagramGrid : public QWidget {
  Q_OBJECT

 public:
  explicit HexagramGrid(QWidget* parent = nullptr);

  // The selected cell: column 0..7 and body row 1..8.
  int selectedColumn() const { return column_; }
  int selectedRow() const { return row_; }
  // The hexagram table row (1..64) of the selected cell.
  int selectedGuaRow() const;
  // Selects a body cell; anything outside the body changes nothing (false).
  bool SelectCell(int column, int row);
  // Selects the cell that holds table row 1..64 (false for another number).
  bool SelectGuaRow(int gua_row);

  // The GuaCode of the selected cell (eight ASCII characters).
  std::string LGuaName() const;
  // The name of the selected cell, for display; LCGuaNameGbk() gives the
  // table's own bytes for storing.
  QString LCGuaName() const;
  std::string LCGuaNameGbk() const;

  // Where a cell lies in widget coordinates (header row 0, body rows 1..8),
  // and the grid line width between cells.
  QRect CellRect(int column, int row) const;
  static constexpr int kGridLineWidth = 1;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  void selectionChanged();
  // A body cell was double-clicked (it is selected first).
  void cellDoubleClicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  kelvari::sixline::GridMetrics Metrics() const;
  // The body cell under a widget point, as {column, row}; row 0 when the
  // point is on the header, a grid line or outside.
  bool BodyCellAt(const QPoint& at, int* column, int* row) const;
  void PaintHeaderCell(QPainter& p, int column, const QRect& r) const;
  void PaintBodyCell(QPainter& p, int column, int row, const QRect& r) const;

  int column_ = 0;
  int row_ = 1;
};

#endif  // KELVARI_SIXLINE_UI_HEXAGRAM_GRID_H_
