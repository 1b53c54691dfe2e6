#include "mainwin/practice_statistics_window.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHorizontalBarSeries>
#include <QImageWriter>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QSaveFile>
#include <QScatterSeries>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include "base/ui/error_box.h"
#include "base/ui/qt_text.h"
#include "mainwin/case_results.h"
#include "mainwin/case_search_panel.h"
#include "store/case_store.h"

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

// The middle of a month bucket's month ("2019-05"); invalid for the unknown.
QDateTime MonthMiddle(const std::string& key) {
  const QDate first = QDate::fromString(QString::fromStdString(key), QStringLiteral("yyyy-MM"));
  return first.isValid() ? QDateTime(first.addDays(14), QTime(0, 0)) : QDateTime();
}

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
  results_->results()->Clear();
  QApplication::restoreOverrideCursor();
}

QWidget* PracticeStatisticsWindow::ChartOf(Dimension d) {
  const std::vector<Bucket> buckets = ShownBuckets(stats_, d);
  if (d == Dimension::kMonth && buckets.size() > kMaxMonthBars) return MonthLineOf(buckets);
  auto* set = new QBarSet(QStringLiteral("卦例数"));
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
  connect(set, &QBarSet::clicked, this, [this, d, horizontal, n](int index) {
    ui::RunCommand(this, [&] { ShowBucket(d, horizontal ? n - 1 - index : index); });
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
  if (ordered.size() > 10) {
    QFont small = categories->labelsFont();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    categories->setLabelsFont(small);
    series->setLabelsVisible(false);
  }
  chart->addAxis(categories, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
  chart->addAxis(values, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
  series->attachAxis(categories);
  series->attachAxis(values);
  auto* view = new QChartView(chart);
  view->setObjectName(QStringLiteral("Chart_") + QString::fromUtf8(cases::DimensionName(d).data()));
  view->setRenderHint(QPainter::Antialiasing);
  return view;
}

// Many months: a line over a time axis, a point per month; a click picks the
// month nearest to it.
QWidget* PracticeStatisticsWindow::MonthLineOf(const std::vector<Bucket>& buckets) {
  auto* line = new QLineSeries;
  auto* points = new QScatterSeries;
  points->setMarkerSize(buckets.size() <= 240 ? 6 : 3);
  std::vector<std::pair<qint64, int>> at;  // time of each point and its bucket
  size_t most = 0;
  for (size_t i = 0; i < buckets.size(); ++i) {
    const QDateTime t = MonthMiddle(buckets[i].key);
    if (!t.isValid()) continue;
    line->append(static_cast<qreal>(t.toMSecsSinceEpoch()), static_cast<qreal>(buckets[i].count));
    points->append(static_cast<qreal>(t.toMSecsSinceEpoch()), static_cast<qreal>(buckets[i].count));
    at.emplace_back(t.toMSecsSinceEpoch(), static_cast<int>(i));
    most = std::max(most, buckets[i].count);
  }
  auto pick = [this, at](const QPointF& p) {
    if (at.empty()) return;
    const auto x = static_cast<qint64>(p.x());
    auto it = std::min_element(at.begin(), at.end(), [x](const auto& a, const auto& b) {
      return std::llabs(a.first - x) < std::llabs(b.first - x);
    });
    ShowBucket(Dimension::kMonth, it->second);
  };
  auto guarded_pick = [this, pick](const QPointF& p) { ui::RunCommand(this, [&] { pick(p); }); };
  connect(line, &QLineSeries::clicked, this, guarded_pick);
  connect(points, &QScatterSeries::clicked, this, guarded_pick);
  auto* chart = new QChart;
  chart->addSeries(line);
  chart->addSeries(points);
  chart->setTitle(QString::fromUtf8(kCaptions[static_cast<size_t>(Dimension::kMonth)].title));
  chart->legend()->hide();
  auto* time = new QDateTimeAxis;
  time->setFormat(QStringLiteral("yyyy-MM"));
  time->setTickCount(std::min<int>(12, static_cast<int>(at.size())));
  time->setLabelsAngle(-45);
  auto* values = new QValueAxis;
  values->setRange(0, std::max<qreal>(1, static_cast<qreal>(most) * 1.1));
  values->applyNiceNumbers();
  values->setLabelFormat(QStringLiteral("%d"));
  chart->addAxis(time, Qt::AlignBottom);
  chart->addAxis(values, Qt::AlignLeft);
  for (QXYSeries* s : {static_cast<QXYSeries*>(line), static_cast<QXYSeries*>(points)}) {
    s->attachAxis(time);
    s->attachAxis(values);
  }
  auto* view = new QChartView(chart);
  view->setObjectName(QStringLiteral("Chart_month"));
  view->setRenderHint(QPainter::Antialiasing);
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
  } catch (const std::exception& e) {
    QApplication::restoreOverrideCursor();
    ui::ShowErrorBox(this, e.what());
    return;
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
  QWidget* view = tabs_->currentWidget();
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
