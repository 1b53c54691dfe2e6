#include "sixline/ui/sixline_panels.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "base/ui/qt_text.h"
#include "pictures/pictures.h"
#include "sixline/ui/chart_marks.h"
#include "widgets/chart_widgets.h"

namespace kelvari::sixline::ui {

using widgets::ChartFont;
using widgets::ChartLabel;
using widgets::ChartPixelFont;
using widgets::HintBinder;
using widgets::InkColour;
using widgets::RedColour;
using widgets::SetInk;

namespace {

constexpr int kRows = 6;
const QColor kNavy(0x1a, 0x3a, 0x6e);

int LineOfRow(int row) { return kRows + 1 - row; }

QString Text(const std::string& bytes) { return kelvari::ui::FromGbk(bytes); }

QString Numbered(const char* prefix, int n) {
  return QString::fromLatin1(prefix) + QString::number(n);
}

// The faint bar that stands for a line while a panel shows no chart.
void PaintPlaceholderBar(QPainter& p, const QRect& cell) {
  const int h = std::max(4, cell.height() / 3);
  const QRect bar(cell.left() + 4, cell.center().y() - h / 2, std::max(0, cell.width() - 8), h);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xe6, 0xe3, 0xdc));
  p.drawRoundedRect(bar, 2, 2);
}

// Width of n characters of the row font, with a little air on both sides.
int Characters(const QFont& font, int n) {
  return QFontMetrics(font).horizontalAdvance(QStringLiteral("兄")) * n + 10;
}

// The rows' grid, centred across the panel; in a vertical outer layout the
// rows stand at the top, in a horizontal one an empty last row takes the
// spare height.
QGridLayout* RowGrid(QWidget* panel, const SixLineLook& look, int column_spacing) {
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(column_spacing);
  grid->setVerticalSpacing(look.row_spacing);
  auto centre = [grid](QBoxLayout* row) {
    row->addStretch(1);
    row->addLayout(grid);
    row->addStretch(1);
  };
  if (look.vertical_outer) {
    auto* outer = new QVBoxLayout(panel);
    outer->setContentsMargins(look.margins);
    outer->setSpacing(2);
    auto* centred = new QHBoxLayout;
    centre(centred);
    outer->addLayout(centred);
    outer->addStretch(1);
  } else {
    auto* outer = new QHBoxLayout(panel);
    outer->setContentsMargins(look.margins);
    centre(outer);
    // Under the rows the annotations' summary, then the spare height.
    grid->setRowStretch(kRows + 2, 1);
  }
  return grid;
}

void InvalidateLayouts(QLayout* layout) {
  if (layout == nullptr) return;
  layout->invalidate();
  for (int i = 0; i < layout->count(); ++i) InvalidateLayouts(layout->itemAt(i)->layout());
}

void SetColumnWidth(QGridLayout* grid, const SixLineLook& look, const LineColumn& column,
                    int grid_column) {
  if (look.row_height > 0) return;
  grid->setColumnMinimumWidth(grid_column, Characters(look.row_font, column.width) + column.extra);
}

}  // namespace

QString CellNames::operator()(int row) const {
  if (row == odd_row && odd_name != nullptr) return QString::fromLatin1(odd_name);
  return Numbered(prefix, row + offset);
}

QString HexagramNameOfCaption(const QString& caption) {
  const qsizetype open = caption.indexOf(QStringLiteral("<< "));
  if (open < 0) return caption.trimmed();
  const qsizetype start = open + 3;
  const qsizetype close = caption.indexOf(QStringLiteral(" >>"), start);
  return (close < 0 ? caption.mid(start) : caption.mid(start, close - start)).trimmed();
}

SixLineLook SixLineLook::MainWindow() {
  SixLineLook k;
  k.margins = QMargins(8, 3, 8, 3);
  k.column_spacing = 6;
  k.modern_column_spacing = 6;
  k.row_spacing = 4;
  k.row_font = ChartFont(11.5);
  k.name_font = ChartFont(14, true);
  k.heading_font = ChartFont(13, true);
  k.name_ink = InkColour();
  k.mark_font = ChartFont(10);
  k.mark_width = 4;
  k.change_width = 5;

  k.title_spacing = 8;
  k.zhi_font = ChartFont(12);
  k.zhi_ink = InkColour();
  k.changed_name = "gualbl2";
  k.picture_name = "Image";
  k.picture_size = QSize(150, 20);
  const QColor red = RedColour();
  k.hidden = {.name = {"FLbl", 0, 5, "Flbl5"}, .width = 5, .ink = red, .right_aligned = true};
  k.spirit = {.name = {"Llbl"}, .width = 2};
  k.moved_relative = {.name = {"Q2lbl"}, .width = 2};
  k.relative = {.name = {"Qlbl"}, .width = 2};
  k.mark = {.name = {"SYlbl"}, .width = 1, .bold = true, .hinted = false};
  k.branch = {.name = {"Label"}, .width = 1};
  k.moved_branch = {.name = {"Label2_"}, .width = 1};

  k.heading_names[0] = "XGualbl1";
  k.heading_names[1] = "XGualbl2";
  k.modern_hidden = {.name = {"Label", 53}, .width = 5, .ink = red, .right_aligned = true};
  k.line_text = {.name = {"XL"}, .width = 4};
  k.symbol = {.name = {"XSlbl"}, .width = 2, .bold = true, .hinted = false};
  // Air between the base and the changed hexagram, and before the spirits.
  k.modern_mark = {.name = {"BL"}, .width = 1, .bold = true, .extra = 14};
  k.changed_text = {.name = {"XXL"}, .width = 4};
  k.changed_symbol = {.name = {"XXSlbl"}, .width = 2, .bold = true, .hinted = false};
  k.changed_mark = {.name = {"BBL"}, .width = 1, .bold = true, .extra = 14};
  k.modern_spirit = {.name = {"Label", 8}, .width = 2};
  return k;
}

SixLineLook SixLineLook::Editor() {
  SixLineLook k;
  k.margins = QMargins(8, 4, 8, 4);
  k.vertical_outer = false;
  k.column_spacing = 6;
  k.modern_column_spacing = 5;
  k.row_spacing = 1;
  k.row_font = ChartPixelFont(13);
  k.row_height = 23;
  k.name_font = ChartPixelFont(15, true);
  k.heading_font = k.name_font;
  k.name_ink = kNavy;
  k.name_tooltips = false;
  k.placeholder_bars = false;
  k.mark_font = ChartPixelFont(12);
  k.mark_width = 60;
  k.change_width = 76;

  k.hidden_lines = false;
  k.title_spacing = 4;
  k.zhi_font = ChartPixelFont(15);
  k.changed_name = "BianGualbl";
  k.picture_name = "P";
  k.wide_pictures = false;
  k.picture_size = QSize(124, 23);
  k.picture_toggles_line = true;
  const QColor red = RedColour();
  k.spirit = {.name = {"Label", 8, 1, "Label21"}, .width = 30};
  k.moved_relative = {.name = {"Q2lbl"}, .width = 30, .ink = red};
  k.relative = {.name = {"Llbl"}, .width = 30};
  k.mark = {.name = {"SYLbl"}, .width = 16, .ink = kNavy, .hinted = false};
  k.branch = {.name = {"Label"}, .width = 18};
  k.moved_branch = {.name = {"Label2_"}, .width = 18, .ink = red};

  k.heading_names[0] = "GuaHead1";
  k.heading_names[1] = "GuaHead2";
  k.modern_hidden = {.name = {"Label", 53}, .width = 74, .ink = red};
  k.line_text = {.name = {"XL"}, .width = 58, .toggles_line = true};
  k.symbol = {.name = {"SL"}, .width = 24, .hinted = false, .toggles_line = true};
  k.modern_mark = {.name = {"YL"}, .width = 16, .ink = kNavy, .hinted = false};
  k.changed_text = {.name = {"XXL"}, .width = 58};
  k.changed_symbol = {.name = {"SSL"}, .width = 24, .hinted = false};
  k.changed_mark = {.name = {"YYL"}, .width = 16, .ink = kNavy, .hinted = false};
  k.modern_spirit = {.name = {"Qlbl"}, .width = 30};
  return k;
}

// ---------------------------------------------------------------------------
// What both panels share

LinePanel::LinePanel(const SixLineLook& look, QWidget* parent) : QWidget(parent), look_(look) {}

ChartLabel* LinePanel::RowCell(QGridLayout* grid, const LineColumn& column, int row,
                               int grid_column) {
  auto* l = new ChartLabel(column.name(row), this);
  QFont font = look_.row_font;
  font.setBold(column.bold);
  l->setFont(font);
  l->setAlignment((column.right_aligned ? Qt::AlignRight : Qt::AlignHCenter) | Qt::AlignVCenter);
  SetInk(l, column.ink.value_or(InkColour()));
  if (look_.row_height > 0) l->setFixedSize(column.width, look_.row_height);
  if (column.hinted) hinted_.push_back(l);
  if (column.toggles_line) {
    l->SetClickable(true);
    const int line = LineOfRow(row);
    connect(l, &ChartLabel::clicked, this, [this, line] { emit lineClicked(line); });
  }
  grid->addWidget(l, row, grid_column);
  return l;
}

ChartLabel* LinePanel::NameLabel(const char* object_name, const QFont& font) {
  auto* l = new ChartLabel(QString::fromLatin1(object_name), this);
  l->setFont(font);
  l->setAlignment(Qt::AlignCenter);
  SetInk(l, look_.name_ink);
  l->SetClickable(true);
  if (look_.name_tooltips) l->setToolTip(QStringLiteral("点击查看卦辞"));
  connect(l, &ChartLabel::clicked, this,
          [this, l] { emit hexagramNameClicked(HexagramNameOfCaption(l->text())); });
  return l;
}

void LinePanel::SetEmpty(bool empty) {
  empty_ = empty;
  update();
}

void LinePanel::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  if (!empty_ || !look_.placeholder_bars) return;
  QPainter p(this);
  for (const QRect& cell : PlaceholderCells()) PaintPlaceholderBar(p, cell);
}

void LinePanel::BindHints(widgets::HintBinder* hints) {
  for (ChartLabel* l : hinted_) hints->Watch(l);
}

void LinePanel::AddAnnotationCells(QGridLayout* grid, int mark_column, int change_column,
                                   int columns) {
  mark_grid_ = grid;
  mark_column_ = mark_column;
  change_column_ = change_column;
  mark_columns_ = columns;
  for (int i = 1; i <= kRows; ++i) {
    auto cell = [&](const char* prefix) {
      auto* c = new MarkCell(Numbered(prefix, i), this);
      c->setFont(look_.mark_font);
      if (look_.row_height > 0) c->setFixedHeight(look_.row_height);
      c->hide();
      return c;
    };
    line_marks_[static_cast<size_t>(i - 1)] = cell("MarkCell");
    change_marks_[static_cast<size_t>(i - 1)] = cell("ChangeCell");
  }
  summary_ = new MarkSummary(QStringLiteral("MarkSummary"), this);
  summary_->setFont(look_.mark_font);
  // The summary takes the width the rows give it and never widens them.
  summary_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  // Room for its two rows whatever a case fills, so that the panel keeps
  // its height from case to case.
  summary_->setFixedHeight(QFontMetrics(look_.mark_font).lineSpacing() * 2 + 2);
  summary_->hide();
}

// Hidden, the annotations leave the grid altogether: a hidden cell would
// still cost its column the grid's spacing.
void LinePanel::SetAnnotationsShown(bool shown) {
  if (shown == annotations_shown_ || mark_grid_ == nullptr) return;
  annotations_shown_ = shown;
  for (int i = 1; i <= kRows; ++i) {
    MarkCell* marks = lineMarks(i);
    MarkCell* change = changeMarks(i);
    if (shown) {
      mark_grid_->addWidget(marks, i, mark_column_);
      mark_grid_->addWidget(change, i, change_column_);
    } else {
      mark_grid_->removeWidget(marks);
      mark_grid_->removeWidget(change);
    }
    marks->setVisible(shown);
    change->setVisible(shown);
  }
  if (shown) {
    mark_grid_->addWidget(summary_, kRows + 1, 0, 1, mark_columns_);
  } else {
    mark_grid_->removeWidget(summary_);
  }
  summary_->setVisible(shown);
  auto width = [this, shown](int w) {
    if (!shown) return 0;
    return look_.row_height > 0 ? w : Characters(look_.mark_font, w);
  };
  mark_grid_->setColumnMinimumWidth(mark_column_, width(look_.mark_width));
  mark_grid_->setColumnMinimumWidth(change_column_, width(look_.change_width));
  // The layouts around the grid keep the sizes they had until told.
  InvalidateLayouts(layout());
  updateGeometry();
}

void LinePanel::ShowAnnotations(const sixline::GuaChart& chart, const AnnotationDayResult& day,
                                const AnnotationSettings& settings) {
  if (mark_grid_ == nullptr) return;
  if (!day.day) {
    ClearAnnotations();
    summary_->ShowNote(Text(MissingDayText(day.missing)));
    return;
  }
  const ChartAnnotations a = Annotate(chart, *day.day, settings);
  for (int i = 1; i <= kRows; ++i) {
    const int line = LineOfRow(i);
    lineMarks(i)->SetMarks(BaseLineMarks(chart, a, settings, line));
    changeMarks(i)->SetMarks(ChangedLineMarks(chart, a, settings, line));
  }
  summary_->ShowRows(SummaryRows(a));
}

void LinePanel::ClearAnnotations() {
  if (mark_grid_ == nullptr) return;
  for (int i = 1; i <= kRows; ++i) {
    lineMarks(i)->SetMarks({});
    changeMarks(i)->SetMarks({});
  }
  summary_->Clear();
}

// ---------------------------------------------------------------------------
// Traditional panel

TraditionalPanel::TraditionalPanel(const SixLineLook& look, QWidget* parent)
    : LinePanel(look, parent) {
  setObjectName(QStringLiteral("GuPanel"));
  const qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
  for (sixline::LineState state : {sixline::LineState::kYoungYang, sixline::LineState::kYoungYin,
                                   sixline::LineState::kOldYang, sixline::LineState::kOldYin}) {
    const QString name = Text(sixline::LinePicture(state, look.wide_pictures));
    pictures_.insert(name, pictures::Picture(name, dpr));
  }

  QGridLayout* grid = RowGrid(this, look, look.column_spacing);
  auto* title = new QHBoxLayout;
  title->setSpacing(look.title_spacing);
  name_ = NameLabel("Gualbl", look.name_font);
  zhi_ = new ChartLabel(QStringLiteral("ZhiLbl"), this);
  zhi_->setFont(look.zhi_font);
  zhi_->setAlignment(Qt::AlignCenter);
  if (look.zhi_ink) SetInk(zhi_, *look.zhi_ink);
  zhi_->setText(QStringLiteral("之"));
  changed_name_ = NameLabel(look.changed_name, look.name_font);
  title->addStretch(1);
  title->addWidget(name_);
  title->addWidget(zhi_);
  title->addWidget(changed_name_);
  title->addStretch(1);
  const int columns = look.hidden_lines ? 8 : 7;
  grid->addLayout(title, 0, 0, 1, columns);

  for (int i = 1; i <= kRows; ++i) {
    Row& r = rows_[static_cast<size_t>(i - 1)];
    int col = 0;
    auto cell = [&](const LineColumn& column) { return RowCell(grid, column, i, col++); };
    if (look.hidden_lines) r.hidden = cell(look.hidden);
    r.spirit = cell(look.spirit);
    r.moved_relative = cell(look.moved_relative);
    r.relative = cell(look.relative);
    r.picture = new ChartLabel(Numbered(look.picture_name, i), this);
    r.picture->setAlignment(Qt::AlignCenter);
    r.picture->setFixedSize(look.picture_size);
    r.picture->setScaledContents(false);
    r.picture->SetClickable(look.picture_toggles_line);
    grid->addWidget(r.picture, i, col++);
    r.mark = cell(look.mark);
    r.branch = cell(look.branch);
    r.moved_branch = cell(look.moved_branch);
    if (look.picture_toggles_line) {
      const int line = LineOfRow(i);
      connect(r.picture, &ChartLabel::clicked, this, [this, line] { emit lineClicked(line); });
    }
  }
  int col = 0;
  if (look.hidden_lines) SetColumnWidth(grid, look, look.hidden, col++);
  for (const LineColumn* c : {&look.spirit, &look.moved_relative, &look.relative}) {
    SetColumnWidth(grid, look, *c, col++);
  }
  if (look.row_height == 0) grid->setColumnMinimumWidth(col, look.picture_size.width() + 6);
  ++col;
  for (const LineColumn* c : {&look.mark, &look.branch, &look.moved_branch})
    SetColumnWidth(grid, look, *c, col++);
  // The marks follow the changed branch, the line's first and then its
  // change's.
  AddAnnotationCells(grid, columns, columns + 1, columns + 2);
  Clear();
}

void TraditionalPanel::SetPicture(ChartLabel* label, const QString& name) {
  label->setProperty("picture", name);
  label->setPixmap(pictures_.value(name));
  label->setVisible(!name.isEmpty());
}

void TraditionalPanel::Clear() {
  SetEmpty(true);
  ClearAnnotations();
  name_->clear();
  changed_name_->clear();
  zhi_->hide();
  changed_name_->hide();
  for (Row& r : rows_) {
    for (ChartLabel* l :
         {r.hidden, r.spirit, r.moved_relative, r.relative, r.mark, r.branch, r.moved_branch}) {
      if (l) l->clear();
    }
    r.picture->clear();
    r.picture->setProperty("picture", QString());
    r.picture->setAccessibleName(QString());
    // The row keeps its height while the picture is gone.
    r.picture->setVisible(true);
  }
}

void TraditionalPanel::ShowChart(const sixline::GuaChart& chart) {
  SetEmpty(false);
  name_->setText(Text(chart.name));
  const bool changed = chart.changed.has_value();
  zhi_->setVisible(changed);
  changed_name_->setText(changed ? Text(chart.changed->name) : QString());
  changed_name_->setVisible(changed);
  for (int i = 1; i <= kRows; ++i) {
    Row& r = rows_[static_cast<size_t>(i - 1)];
    const sixline::GuaLine& l = chart.line(LineOfRow(i));
    if (r.hidden) r.hidden->setText(Text(l.hidden));
    r.spirit->setText(Text(l.spirit_text));
    r.moved_relative->setText(Text(l.moved_relative));
    r.relative->setText(Text(l.relative_text));
    SetPicture(r.picture, Text(sixline::LinePicture(l.state, look().wide_pictures)));
    r.picture->setAccessibleName(Text(sixline::LinePicture(l.state)));
    r.mark->setText(Text(l.mark));
    r.branch->setText(Text(l.branch_text));
    r.moved_branch->setText(Text(l.moved_branch));
  }
}

QString TraditionalPanel::BaseName() const { return name_->text(); }

std::vector<QRect> TraditionalPanel::PlaceholderCells() const {
  std::vector<QRect> out;
  for (const Row& r : rows_) out.push_back(r.picture->geometry());
  return out;
}

// ---------------------------------------------------------------------------
// Modern panel

ModernPanel::ModernPanel(const SixLineLook& look, QWidget* parent) : LinePanel(look, parent) {
  setObjectName(QStringLiteral("XinPanel"));
  QGridLayout* grid = RowGrid(this, look, look.modern_column_spacing);

  heading_ = NameLabel(look.heading_names[0], look.heading_font);
  changed_heading_ = NameLabel(look.heading_names[1], look.heading_font);
  // The headings stand over the base columns (text, symbol, mark) and the
  // changed columns.
  grid->addWidget(heading_, 0, GridColumn(kText), 1, 3);
  grid->addWidget(changed_heading_, 0, GridColumn(kChangedText), 1, 3);

  const std::array<const LineColumn*, kColumnCount> columns = {
      &look.modern_hidden, &look.line_text,      &look.symbol,       &look.modern_mark,
      &look.changed_text,  &look.changed_symbol, &look.changed_mark, &look.modern_spirit};
  for (int i = 1; i <= kRows; ++i) {
    for (int c = 0; c < kColumnCount; ++c) {
      rows_[static_cast<size_t>(i - 1)][static_cast<size_t>(c)] =
          RowCell(grid, *columns[c], i, GridColumn(c));
    }
  }
  for (int c = 0; c < kColumnCount; ++c) SetColumnWidth(grid, look, *columns[c], GridColumn(c));
  AddAnnotationCells(grid, GridColumn(kMark) + 1, GridColumn(kChangedMark) + 1,
                     GridColumn(kSpirit) + 1);
  Clear();
}

int ModernPanel::GridColumn(int column) {
  return column + (column > kMark ? 1 : 0) + (column > kChangedMark ? 1 : 0);
}

void ModernPanel::Clear() {
  SetEmpty(true);
  ClearAnnotations();
  heading_->clear();
  changed_heading_->clear();
  for (const Row& r : rows_) {
    for (ChartLabel* l : r) l->clear();
  }
}

void ModernPanel::ShowChart(const sixline::GuaChart& chart) {
  SetEmpty(false);
  heading_->setText(Text(chart.heading));
  changed_heading_->setText(Text(chart.changed_heading));
  const bool changed = chart.changed.has_value();
  for (int i = 1; i <= kRows; ++i) {
    const Row r = CellsOf(i);
    const sixline::GuaLine& l = chart.line(LineOfRow(i));
    r[kHidden]->setText(Text(l.hidden));
    r[kText]->setText(Text(l.line_text));
    r[kSymbol]->setText(Text(l.symbol));
    SetInk(r[kSymbol], l.moving ? RedColour() : InkColour());
    r[kMark]->setText(Text(l.mark));
    r[kChangedText]->setText(changed ? Text(l.changed_line_text) : QString());
    r[kChangedSymbol]->setText(changed ? Text(l.changed_symbol) : QString());
    r[kChangedMark]->setText(changed ? Text(l.changed_mark) : QString());
    r[kSpirit]->setText(Text(l.spirit_text));
  }
}

std::vector<QRect> ModernPanel::PlaceholderCells() const {
  std::vector<QRect> out;
  for (const Row& r : rows_) {
    out.push_back(r[kText]->geometry().united(r[kSymbol]->geometry()));
    out.push_back(r[kChangedText]->geometry().united(r[kChangedSymbol]->geometry()));
  }
  return out;
}

std::array<print::ModernLineRow, 6> ModernPanel::Rows() const {
  std::array<print::ModernLineRow, 6> out;
  for (size_t i = 0; i < out.size(); ++i) {
    const Row& r = rows_[i];
    out[i] = {r[kHidden]->text(),      r[kText]->text(),        r[kSymbol]->text(),
              r[kMark]->text(),        r[kChangedText]->text(), r[kChangedSymbol]->text(),
              r[kChangedMark]->text(), r[kSpirit]->text()};
  }
  return out;
}

QString ModernPanel::BaseHeading() const { return heading_->text(); }
QString ModernPanel::ChangedHeading() const { return changed_heading_->text(); }

}  // namespace kelvari::sixline::ui
