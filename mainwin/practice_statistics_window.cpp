#include "mainwin/practice_statistics_window.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QDateTime>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHorizontalBarSeries>
#include <QImageWriter>
#include <QKeyEvent>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QSaveFile>
#include <QScatterSeries>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

#include "base/ui/error_box.h"
#include "base/ui/qt_text.h"
#include "mainwin/case_results.h"
#include "mainwin/case_search_panel.h"
#include "store/case_store.h"
#include "widgets/information_box.h"

namespace kelvari::mainwin {
namespace {

using cases::Bucket;
using cases::Dimension;

struct DimensionCaption {
  const char* tab;
  const char* title;
};
const DimensionCaption kCaptions[cases::kDimensionCount] = {
    {"按月", "每月卦例数"},       {"按年", "每年卦例数"},         {"类别", "各类别卦例数"},
    {"种类", "六爻与奇门卦例数"}, {"本卦", "最常见的 20 个本卦"}, {"局数", "最常见的 20 个局"},
    {"求占人", "各求占人卦例数"},
};

// Up to this many months are bars; a longer span is drawn as a line.
constexpr size_t kMaxMonthBars = 36;
// The category and asker charts show their largest bars only.
constexpr size_t kMaxBars = 20;

bool IsHorizontal(Dimension d) {
  return d == Dimension::kCategory || d == Dimension::kHexagram || d == Dimension::kJu ||
         d == Dimension::kAsker;
}

// The bars shown for a dimension (the first kMaxBars of the ranked ones).
std::vector<Bucket> ShownBuckets(const cases::PracticeStatistics& s, Dimension d) {
  std::vector<Bucket> b = s.Of(d);
  if (IsHorizontal(d) && b.size() > kMaxBars) b.resize(kMaxBars);
  return b;
}

QStringList AxisLabels(const std::vector<Bucket>& buckets) {
  QStringList labels;
  for (const Bucket& b : buckets) labels << ui::FromGbk(b.label);
  return labels;
}

// A horizontal chart gives each bar at least this many pixels, with the
// chart in a scroll area when the window is lower, so that no bar's name is
// dropped for want of room.
constexpr int kBarPitch = 24;
// Room for the title and the value axis of a horizontal chart.
constexpr int kChartFrame = 120;
// The many-month line labels at most this many months.
constexpr size_t kMaxMonthLabels = 8;

// A chart that the arrow keys walk bar by bar and Enter lists.
class KeyedChartView : public QChartView {
 public:
  KeyedChartView(QChart* chart, std::function<void(int)> step, std::function<void()> enter)
      : QChartView(chart), step_(std::move(step)), enter_(std::move(enter)) {
    setFocusPolicy(Qt::StrongFocus);
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    switch (event->key()) {
      case Qt::Key_Left:
      case Qt::Key_Up:
        step_(-1);
        return;
      case Qt::Key_Right:
      case Qt::Key_Down:
        step_(1);
        return;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        enter_();
        return;
      default:
        QChartView::keyPressEvent(event);
    }
  }

 private:
  std::function<void(int)> step_;
  std::function<void()> enter_;
};

}  // namespace

PracticeStatisticsWindow::PracticeStatisticsWindow(std::filesystem::path program_dir,
                                                   QWidget* parent)
    : QWidget(parent, Qt::Window), program_dir_(std::move(program_dir)) {
  setObjectName(QStringLiteral("CaseStats"));
  setWindowTitle(QStringLiteral("卦例统计"));
  // 900 x 700, or less on a small screen.
  const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
  resize(std::min(900, avail.width() * 9 / 10), std::min(700, avail.height() * 9 / 10));
  summary_ = new QLabel(this);
  summary_->setObjectName(QStringLiteral("StatsSummary"));
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("StatsTabs"));
  bucket_caption_ = new QLabel(QStringLiteral("点击柱形，列出它所计的卦例。"), this);
  results_ = new CaseResultList(this);
  auto* png = new QPushButton(QStringLiteral("导出图片..."), this);
  png->setObjectName(QStringLiteral("ExportPng"));
  auto* csv = new QPushButton(QStringLiteral("导出CSV..."), this);
  csv->setObjectName(QStringLiteral("ExportCsv"));
  auto* close = new QPushButton(QStringLiteral("关闭"), this);

  auto* lower = new QWidget(this);
  auto* lower_layout = new QVBoxLayout(lower);
  lower_layout->setContentsMargins(0, 0, 0, 0);
  lower_layout->addWidget(bucket_caption_);
  lower_layout->addWidget(results_);
  auto* split = new QSplitter(Qt::Vertical, this);
  split->addWidget(tabs_);
  split->addWidget(lower);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 1);
  split->setSizes({440, 160});
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(summary_, 1);
  buttons->addWidget(png);
  buttons->addWidget(csv);
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(split, 1);
  layout->addLayout(buttons);

  connect(png, &QPushButton::clicked, this,
          ui::Guarded(this, &PracticeStatisticsWindow::ChoosePngFile));
  connect(csv, &QPushButton::clicked, this,
          ui::Guarded(this, &PracticeStatisticsWindow::ChooseCsvFile));
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  connect(results_, &CaseResultList::caseChosen, this, &PracticeStatisticsWindow::caseChosen);
  connect(tabs_, &QTabWidget::currentChanged, this, [this] { FollowTab(); });
}

void PracticeStatisticsWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!placed_) {
    placed_ = true;
    // On the right of the screen: the main window's case tree, on its left,
    // stays in sight, so that a case chosen here is seen selected there.
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : this->screen();
    const QRect avail = screen->availableGeometry();
    // Before the window manager has framed the window its frame is unknown:
    // room for a title bar is kept, so that the window's own bar shows.
    const bool framed = frameGeometry() != geometry();
    const int frame_w = framed ? frameGeometry().width() - width() : 8;
    const int title = framed ? geometry().top() - frameGeometry().top() : 32;
    const int frame_h = framed ? frameGeometry().height() - height() : title + 4;
    const int w = std::min(900, std::max(avail.width() * 7 / 10, avail.width() - 300)) - frame_w;
    const int h = std::min(700, avail.height() - frame_h);
    setGeometry(avail.right() + 1 - w - frame_w / 2, avail.top() + title, w, h);
  }
  MoveInformationBoxAside();
}

void PracticeStatisticsWindow::MoveInformationBoxAside() {
  InformationBox* box = InformationBox::FindShared();
  if (box == nullptr || !box->isVisible()) return;
  const QRect mine = frameGeometry();
  QRect theirs = box->frameGeometry();
  if (!mine.intersects(theirs)) return;
  // Left of this window when there is room, else in the lower left corner.
  const QRect avail = screen()->availableGeometry();
  if (mine.left() - theirs.width() >= avail.left()) {
    theirs.moveTopRight(
        QPoint(mine.left() - 1, std::max(avail.top(), mine.bottom() - theirs.height())));
  } else {
    // Narrowed to the room left of this window where that leaves it usable.
    const int room = mine.left() - avail.left();
    if (room >= 200) {
      box->resize(box->width() - (theirs.width() - room), box->height());
      theirs.setWidth(room);
    }
    theirs.moveBottomLeft(avail.bottomLeft());
  }
  box->move(theirs.topLeft());
}

void PracticeStatisticsWindow::Refresh() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    store::CaseStore store(program_dir_);
    stats_ = cases::CountPractice(store);
  } catch (const std::exception& e) {
    QApplication::restoreOverrideCursor();
    ui::ShowErrorBox(this, e.what());
    return;
  }
  const int current = tabs_->currentIndex();
  const QSignalBlocker quiet(tabs_);
  charts_ = {};
  while (tabs_->count() > 0) {
    QWidget* w = tabs_->widget(0);
    tabs_->removeTab(0);
    delete w;
  }
  for (int d = 0; d < cases::kDimensionCount; ++d) {
    tabs_->addTab(ChartOf(static_cast<Dimension>(d)), QString::fromUtf8(kCaptions[d].tab));
  }
  if (current >= 0) tabs_->setCurrentIndex(current);
  summary_->setText(QStringLiteral("卦例总数 %1，六爻 %2，奇门 %3")
                        .arg(stats_.total)
                        .arg(stats_.six_line)
                        .arg(stats_.qimen));
  FollowTab();
  if (isVisible()) MoveInformationBoxAside();
  QApplication::restoreOverrideCursor();
}

void PracticeStatisticsWindow::FollowTab() {
  const Dimension d = currentDimension();
  const int listed = charts_[static_cast<size_t>(d)].listed;
  if (listed >= 0) {
    ShowBucket(d, listed);
    return;
  }
  results_->results()->Clear();
  bucket_caption_->setText(
      QStringLiteral("点击柱形（或用方向键选中后按回车），列出它所计的卦例。"));
}

QString PracticeStatisticsWindow::TipOf(Dimension d, int index) const {
  const std::vector<Bucket> buckets = ShownBuckets(stats_, d);
  if (index < 0 || static_cast<size_t>(index) >= buckets.size()) return {};
  const Bucket& b = buckets[static_cast<size_t>(index)];
  return QStringLiteral("%1：%2 个卦例").arg(ui::FromGbk(b.label)).arg(b.count);
}

// The view takes the chart at once: a view made without one would make a
// chart of its own, which setChart() later lets go of without deleting.
QChartView* PracticeStatisticsWindow::NewView(Dimension d, QChart* chart) {
  auto* view = new KeyedChartView(
      chart, [this, d](int delta) { StepBar(d, delta); },
      [this, d] { ui::RunCommand(this, [&] { ListCurrentBar(d); }); });
  view->setObjectName(QStringLiteral("Chart_") + QString::fromUtf8(cases::DimensionName(d).data()));
  view->setRenderHint(QPainter::Antialiasing);
  return view;
}

void PracticeStatisticsWindow::StepBar(Dimension d, int delta) {
  Chart& c = charts_[static_cast<size_t>(d)];
  const int n = c.points ? static_cast<int>(c.point_bucket.size())
                         : static_cast<int>(ShownBuckets(stats_, d).size());
  if (n == 0) return;
  // The place among the bars (or points) in bucket order.
  int at = -1;
  if (c.points) {
    for (int j = 0; j < n; ++j)
      if (c.point_bucket[static_cast<size_t>(j)] == c.current) at = j;
  } else {
    at = c.current;
  }
  at = at < 0 ? (delta > 0 ? 0 : n - 1) : std::clamp(at + delta, 0, n - 1);
  c.current = c.points ? c.point_bucket[static_cast<size_t>(at)] : at;
  MarkCurrentBar(d);
  if (c.scroll) {
    const QPoint local = c.view->mapFromGlobal(BarPlace(d, c.current));
    c.scroll->ensureVisible(local.x(), local.y(), 10, kBarPitch * 2);
  }
  ShowTipAt(d, c.current, BarPlace(d, c.current));
}

void PracticeStatisticsWindow::MarkCurrentBar(Dimension d) {
  Chart& c = charts_[static_cast<size_t>(d)];
  if (c.bars) {
    c.bars->deselectAllBars();
    c.bars->selectBar(c.horizontal ? c.bars->count() - 1 - c.current : c.current);
  }
  if (c.points) {
    c.points->deselectAllPoints();
    const auto it = std::find(c.point_bucket.begin(), c.point_bucket.end(), c.current);
    if (it != c.point_bucket.end())
      c.points->selectPoint(static_cast<int>(it - c.point_bucket.begin()));
  }
}

void PracticeStatisticsWindow::ListCurrentBar(Dimension d) {
  const int current = charts_[static_cast<size_t>(d)].current;
  if (current >= 0) ShowBucket(d, current);
}

void PracticeStatisticsWindow::ShowTipAt(Dimension d, int bucket, QPoint global) {
  const Chart& c = charts_[static_cast<size_t>(d)];
  QToolTip::showText(global, TipOf(d, bucket), c.view);
}

QPoint PracticeStatisticsWindow::BarPlace(Dimension d, int bucket) const {
  const Chart& c = charts_[static_cast<size_t>(d)];
  if (c.view == nullptr || bucket < 0) return {};
  QChart* chart = c.view->chart();
  QPointF value;
  if (c.points) {
    const auto it = std::find(c.point_bucket.begin(), c.point_bucket.end(), bucket);
    if (it == c.point_bucket.end()) return {};
    value = c.points->at(static_cast<int>(it - c.point_bucket.begin()));
    value = chart->mapToPosition(value, c.points);
  } else if (c.bars) {
    const int n = c.bars->count();
    const int at = c.horizontal ? n - 1 - bucket : bucket;
    if (at < 0 || at >= n) return {};
    QAbstractSeries* series = chart->series().first();
    const qreal v = c.bars->at(at) / 2;
    value = chart->mapToPosition(c.horizontal ? QPointF(v, at) : QPointF(at, v), series);
  }
  return c.view->mapToGlobal(c.view->mapFromScene(value));
}

QWidget* PracticeStatisticsWindow::ChartOf(Dimension d) {
  const std::vector<Bucket> buckets = ShownBuckets(stats_, d);
  if (d == Dimension::kMonth && buckets.size() > kMaxMonthBars) return MonthLineOf(buckets);
  Chart& c = charts_[static_cast<size_t>(d)];
  auto* set = new QBarSet(QStringLiteral("卦例数"));
  set->setSelectedColor(set->color().darker(160));
  // Horizontal bars run from the bottom up: the largest is put on top.
  const bool horizontal = IsHorizontal(d);
  std::vector<Bucket> ordered = buckets;
  if (horizontal) std::reverse(ordered.begin(), ordered.end());
  size_t most = 0;
  for (const Bucket& b : ordered) {
    *set << static_cast<qreal>(b.count);
    most = std::max(most, b.count);
  }
  QAbstractBarSeries* series = horizontal
                                   ? static_cast<QAbstractBarSeries*>(new QHorizontalBarSeries)
                                   : static_cast<QAbstractBarSeries*>(new QBarSeries);
  series->append(set);
  series->setLabelsVisible(ordered.size() <= 40);
  series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
  const int n = static_cast<int>(ordered.size());
  auto bucket_of = [horizontal, n](int index) { return horizontal ? n - 1 - index : index; };
  connect(set, &QBarSet::clicked, this, [this, d, bucket_of](int index) {
    ui::RunCommand(this, [&] { ShowBucket(d, bucket_of(index)); });
  });
  connect(set, &QBarSet::hovered, this, [this, d, bucket_of](bool over, int index) {
    if (over) {
      ShowTipAt(d, bucket_of(index), QCursor::pos());
    } else {
      QToolTip::hideText();
    }
  });
  auto* chart = new QChart;
  chart->addSeries(series);
  chart->setTitle(QString::fromUtf8(kCaptions[static_cast<size_t>(d)].title));
  chart->legend()->hide();
  auto* categories = new QBarCategoryAxis;
  categories->append(AxisLabels(ordered));
  auto* values = new QValueAxis;
  // Room beyond the longest bar for its number.
  values->setRange(0, std::max<qreal>(1, static_cast<qreal>(most) * 1.15));
  values->applyNiceNumbers();
  values->setLabelFormat(QStringLiteral("%d"));
  categories->setTruncateLabels(false);
  if (d == Dimension::kMonth) categories->setLabelsAngle(-90);
  if (ordered.size() > 10 && !horizontal) {
    QFont small = categories->labelsFont();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    categories->setLabelsFont(small);
    series->setLabelsVisible(false);
  }
  chart->addAxis(categories, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
  chart->addAxis(values, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
  series->attachAxis(categories);
  series->attachAxis(values);
  QChartView* view = NewView(d, chart);
  c.view = view;
  c.bars = set;
  c.horizontal = horizontal;
  if (!horizontal) return view;
  // Tall enough for every name; scrolled when the window is lower.
  view->setMinimumHeight(kChartFrame + kBarPitch * n);
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("ChartScroll_") +
                        QString::fromUtf8(cases::DimensionName(d).data()));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidget(view);
  c.scroll = scroll;
  return scroll;
}

// Many months: a line over the months, a point per month, labelled on an even
// calendar grid; a click picks the month nearest to it.
QWidget* PracticeStatisticsWindow::MonthLineOf(const std::vector<Bucket>& buckets) {
  Chart& c = charts_[static_cast<size_t>(Dimension::kMonth)];
  const std::vector<cases::MonthTick> ticks = cases::MonthTicks(buckets, kMaxMonthLabels);
  auto* line = new QLineSeries;
  auto* points = new QScatterSeries;
  points->setMarkerSize(buckets.size() <= 240 ? 6 : 3);
  points->setSelectedColor(points->color().darker(160));
  size_t most = 0;
  for (size_t i = 0; i < buckets.size(); ++i) {
    // The unknown time has no place on the axis.
    if (buckets[i].key == "?") continue;
    const QPointF p(static_cast<qreal>(i), static_cast<qreal>(buckets[i].count));
    line->append(p);
    points->append(p);
    c.point_bucket.push_back(static_cast<int>(i));
    most = std::max(most, buckets[i].count);
  }
  const std::vector<int> at = c.point_bucket;
  auto nearest = [at](const QPointF& p) {
    if (at.empty()) return -1;
    const qreal x = p.x();
    return *std::min_element(at.begin(), at.end(),
                             [x](int a, int b) { return std::abs(a - x) < std::abs(b - x); });
  };
  auto guarded_pick = [this, nearest](const QPointF& p) {
    ui::RunCommand(this, [&] { ShowBucket(Dimension::kMonth, nearest(p)); });
  };
  connect(line, &QLineSeries::clicked, this, guarded_pick);
  connect(points, &QScatterSeries::clicked, this, guarded_pick);
  connect(points, &QScatterSeries::hovered, this, [this, nearest](const QPointF& p, bool over) {
    if (over) {
      ShowTipAt(Dimension::kMonth, nearest(p), QCursor::pos());
    } else {
      QToolTip::hideText();
    }
  });
  auto* chart = new QChart;
  chart->addSeries(line);
  chart->addSeries(points);
  chart->setTitle(QString::fromUtf8(kCaptions[static_cast<size_t>(Dimension::kMonth)].title));
  chart->legend()->hide();
  auto* months = new QCategoryAxis;
  months->setObjectName(QStringLiteral("MonthAxis"));
  months->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  months->setRange(-0.5, std::max<qreal>(0.5, static_cast<qreal>(at.size()) - 0.5));
  months->setStartValue(-0.5);
  for (const cases::MonthTick& t : ticks) {
    months->append(QString::fromStdString(t.label), static_cast<qreal>(t.bucket));
  }
  auto* values = new QValueAxis;
  values->setRange(0, std::max<qreal>(1, static_cast<qreal>(most) * 1.1));
  values->applyNiceNumbers();
  values->setLabelFormat(QStringLiteral("%d"));
  chart->addAxis(months, Qt::AlignBottom);
  chart->addAxis(values, Qt::AlignLeft);
  for (QXYSeries* s : {static_cast<QXYSeries*>(line), static_cast<QXYSeries*>(points)}) {
    s->attachAxis(months);
    s->attachAxis(values);
  }
  QChartView* view = NewView(Dimension::kMonth, chart);
  c.view = view;
  c.points = points;
  return view;
}

cases::Dimension PracticeStatisticsWindow::currentDimension() const {
  return static_cast<Dimension>(std::max(0, tabs_->currentIndex()));
}

void PracticeStatisticsWindow::setCurrentDimension(Dimension d) {
  tabs_->setCurrentIndex(static_cast<int>(d));
}

void PracticeStatisticsWindow::ShowBucket(Dimension d, int index) {
  const std::vector<Bucket> buckets = ShownBuckets(stats_, d);
  if (index < 0 || static_cast<size_t>(index) >= buckets.size()) return;
  const Bucket& b = buckets[static_cast<size_t>(index)];
  QApplication::setOverrideCursor(Qt::WaitCursor);
  std::vector<CaseResultRow> rows;
  try {
    store::CaseStore store(program_dir_);
    cases::ForEachCaseIn(store, d, b.key, [&rows](size_t i, const store::DAray& r) {
      if (rows.size() < static_cast<size_t>(CaseSearchPanel::kMaxListed))
        rows.push_back(ResultRowOf(i, r));
    });
    // The content column shows what the case says, its text's first line.
    for (CaseResultRow& row : rows)
      row.line = ui::FromGbk(cases::CaseFirstLine(store.ReadText(row.record)));
  } catch (const std::exception& e) {
    QApplication::restoreOverrideCursor();
    ui::ShowErrorBox(this, e.what());
    return;
  }
  // A clicked bar is where the arrow keys go on from.
  Chart& c = charts_[static_cast<size_t>(d)];
  c.listed = index;
  if (c.current != index) {
    c.current = index;
    MarkCurrentBar(d);
  }
  results_->results()->Clear();
  const size_t listed = rows.size();
  results_->results()->Append(std::move(rows));
  bucket_caption_->setText(
      QStringLiteral("%1：%2 个卦例%3")
          .arg(ui::FromGbk(b.label))
          .arg(b.count)
          .arg(listed < b.count ? QStringLiteral("，列出前 %1 个").arg(listed) : QString()));
  QApplication::restoreOverrideCursor();
}

bool PracticeStatisticsWindow::ExportPng(const QString& file) {
  // The whole chart, also the part a scroll area hides.
  QWidget* view = charts_[static_cast<size_t>(currentDimension())].view;
  if (view == nullptr) return false;
  // The writer, unlike QPixmap::save, says why a file could not be written.
  QImageWriter writer(file, "PNG");
  if (!writer.write(view->grab().toImage())) {
    ui::ShowErrorBox(this, (file + QStringLiteral(": ") + writer.errorString()).toStdString());
    return false;
  }
  return true;
}

bool PracticeStatisticsWindow::ExportCsv(const QString& file) {
  const Dimension d = currentDimension();
  const QByteArray utf8 = "\xEF\xBB\xBF" + ui::FromGbk(cases::BucketsCsv(d, stats_.Of(d))).toUtf8();
  QSaveFile out(file);
  if (!out.open(QIODevice::WriteOnly) || out.write(utf8) != utf8.size() || !out.commit()) {
    ui::ShowErrorBox(this, (file + QStringLiteral(": ") + out.errorString()).toStdString());
    return false;
  }
  return true;
}

void PracticeStatisticsWindow::ChoosePngFile() {
  const QString file =
      QFileDialog::getSaveFileName(this, QStringLiteral("导出图片"),
                                   tabs_->tabText(tabs_->currentIndex()) + QStringLiteral(".png"),
                                   QStringLiteral("PNG 图片 (*.png)"));
  if (!file.isEmpty()) ExportPng(file);
}

void PracticeStatisticsWindow::ChooseCsvFile() {
  const QString file =
      QFileDialog::getSaveFileName(this, QStringLiteral("导出CSV"),
                                   tabs_->tabText(tabs_->currentIndex()) + QStringLiteral(".csv"),
                                   QStringLiteral("CSV 文件 (*.csv)"));
  if (!file.isEmpty()) ExportCsv(file);
}

}  // namespace kelvari::mainwin
