#ifndef KELVARI_MAINWIN_CASE_RESULTS_H_
#define KELVARI_MAINWIN_CASE_RESULTS_H_

// A list of cases found by the full-text search or counted by a statistics
// bar: asker, subject, time and the matching line with its words marked.
// Choosing a row (click or keys) reports its case.
#include <QAbstractTableModel>
#include <QList>
#include <QPair>
#include <QString>
#include <QTreeView>
#include <optional>
#include <vector>

#include "store/index_record.h"

namespace kelvari::cases {
struct SearchHit;
}

namespace kelvari::mainwin {

struct CaseResultRow {
  size_t position = 0;  // 0-based position in the index
  store::DAray record;
  QString asker, subject, time, line;
  QList<QPair<int, int>> marks;  // [begin, end) in `line`'s characters
};

// The row of a hit, its texts decoded (safe on any thread).
CaseResultRow ResultRowOf(const cases::SearchHit& hit);
// The row of a record without a line (the subject stands in).
CaseResultRow ResultRowOf(size_t position, const store::DAray& record);

class CaseResultModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { kAsker, kSubject, kTime, kLine, kColumnCount };
  // The marks of the line column, as a QVariant of QList<QPair<int,int>>.
  static constexpr int kMarksRole = Qt::UserRole + 1;

  using QAbstractTableModel::QAbstractTableModel;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  void Append(std::vector<CaseResultRow> rows);
  void Clear();
  const CaseResultRow& Row(int row) const { return rows_[static_cast<size_t>(row)]; }

 private:
  std::vector<CaseResultRow> rows_;
};

class CaseResultList : public QTreeView {
  Q_OBJECT

 public:
  explicit CaseResultList(QWidget* parent = nullptr);

  CaseResultModel* results() const { return model_; }
  // Chooses the next (+1) or the previous (-1) row, from the first or the
  // last when none is chosen; nothing at either end.
  void Step(int delta);
  // The case of the chosen row, if any.
  std::optional<CaseResultRow> ChosenRow() const;
  // Chooses the row of `row`'s case (the same record but for the place of
  // its text, which edits before it move) without reporting it; false when
  // the list holds no such row.
  bool ChooseQuietly(const CaseResultRow& row);

 signals:
  void caseChosen(const kelvari::store::DAray& record, size_t position);

 private:
  CaseResultModel* model_;
};

}  // namespace kelvari::mainwin

#endif  // KELVARI_MAINWIN_CASE_RESULTS_H_
