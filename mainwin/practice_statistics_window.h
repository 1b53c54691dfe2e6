#ifndef KELVARI_MAINWIN_PRACTICE_STATISTICS_WINDOW_H_
#define KELVARI_MAINWIN_PRACTICE_STATISTICS_WINDOW_H_

// The practice at a glance: one bar chart per dimension (month, year,
// category, kind, main hexagram, ju, asker) over the cases of the store. A
// click on a bar lists the cases it counts; choosing one reports it. Each
// chart can be saved as a PNG picture and its numbers as CSV.
#include <QWidget>
#include <filesystem>

#include "cases/practice_statistics.h"
#include "store/index_record.h"

class QLabel;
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

  // The current chart as a PNG picture and its numbers as CSV (UTF-8 with a
  // byte order mark, which spreadsheet programs take for UTF-8). False, with
  // a message shown, when the file cannot be written.
  bool ExportPng(const QString& file);
  bool ExportCsv(const QString& file);

 signals:
  void caseChosen(const kelvari::store::DAray& record, size_t position);

 private:
  void ChoosePngFile();
  void ChooseCsvFile();
  QWidget* ChartOf(cases::Dimension d);
  QWidget* MonthLineOf(const std::vector<cases::Bucket>& buckets);

  std::filesystem::path program_dir_;
  cases::PracticeStatistics stats_;
  QTabWidget* tabs_ = nullptr;
  QLabel* summary_ = nullptr;
  QLabel* bucket_caption_ = nullptr;
  CaseResultList* results_ = nullptr;
};

}  // namespace kelvari::mainwin

#endif  // KELVARI_MAINWIN_PRACTICE_STATISTICS_WINDOW_H_
