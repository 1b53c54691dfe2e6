#ifndef KELVARI_MAINWIN_PRACTICE_STATISTICS_WINDOW_H_
#define KELVARI_MAINWIN_PRACTICE_STATISTICS_WINDOW_H_

// The practice at a glance: one bar chart per dimension (month, year,
// category, kind, main hexagram, ju, asker) over the cases of the store. A
// click on a bar, or Enter on the bar chosen by the arrow keys, lists the
// cases it counts; choosing one reports it. Hovering a bar names it with its
// count. Each chart can be saved as a PNG picture and its numbers as CSV.
#include <QWidget>
#include <array>
#include <filesystem>
#include <vector>

#include "cases/practice_statistics.h"
#include "store/index_record.h"

class QBarSet;
class QChart;
class QChartView;
class QLabel;
class QScatterSeries;
class QScrollArea;
class QTabWidget;

namespace kelvari::mainwin {

class CaseResultList;

class PracticeStatisticsWindow : public QWidget {
  Q_OBJECT

 public:
  explicit PracticeStatisticsWindow(std::filesystem::path program_dir, QWidget* parent = nullptr);

  // Counts the store again and redraws every chart.
  void Refresh();

  const cases::PracticeStatistics& statistics() const { return stats_; }
  cases::Dimension currentDimension() const;
  void setCurrentDimension(cases::Dimension d);
  // Lists the cases of bar `index` of the dimension's chart.
  void ShowBucket(cases::Dimension d, int index);
  CaseResultList* results() const { return results_; }
  // The bucket whose cases the list shows for the dimension's tab, -1 for none.
  int listedBucket(cases::Dimension d) const { return charts_[static_cast<size_t>(d)].listed; }
  // The bucket the arrow keys have reached on the dimension's chart, -1 for none.
  int currentBar(cases::Dimension d) const { return charts_[static_cast<size_t>(d)].current; }
  // What hovering bucket `index` shows: its name and count.
  QString TipOf(cases::Dimension d, int index) const;
  QChartView* chartView(cases::Dimension d) const { return charts_[static_cast<size_t>(d)].view; }

  // The current chart as a PNG picture and its numbers as CSV (UTF-8 with a
  // byte order mark, which spreadsheet programs take for UTF-8). False, with
  // a message shown, when the file cannot be written.
  bool ExportPng(const QString& file);
  bool ExportCsv(const QString& file);

 signals:
  void caseChosen(const kelvari::store::DAray& record, size_t position);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  struct Chart {
    QChartView* view = nullptr;
    QScrollArea* scroll = nullptr;  // around a tall chart
    QBarSet* bars = nullptr;
    QScatterSeries* points = nullptr;  // the many-month line's points
    bool horizontal = false;
    std::vector<int> point_bucket;  // the bucket of each point
    int current = -1;
    int listed = -1;
  };

  void ChoosePngFile();
  void ChooseCsvFile();
  QWidget* ChartOf(cases::Dimension d);
  QWidget* MonthLineOf(const std::vector<cases::Bucket>& buckets);
  QChartView* NewView(cases::Dimension d, QChart* chart);
  void StepBar(cases::Dimension d, int delta);
  void ListCurrentBar(cases::Dimension d);
  // Shows the dimension's current bar (or point) in the selected colour.
  void MarkCurrentBar(cases::Dimension d);
  void ShowTipAt(cases::Dimension d, int bucket, QPoint global);
  // The bucket's bar or point on the screen (global).
  QPoint BarPlace(cases::Dimension d, int bucket) const;
  void FollowTab();
  // Keeps the information box off the charts.
  void MoveInformationBoxAside();

  std::filesystem::path program_dir_;
  cases::PracticeStatistics stats_;
  QTabWidget* tabs_ = nullptr;
  QLabel* summary_ = nullptr;
  QLabel* bucket_caption_ = nullptr;
  CaseResultList* results_ = nullptr;
  std::array<Chart, cases::kDimensionCount> charts_;
  bool placed_ = false;
};

}  // namespace kelvari::mainwin

#endif  // KELVARI_MAINWIN_PRACTICE_STATISTICS_WINDOW_H_
