#include "mainwin/case_results.h"

#include <QHeaderView>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include "base/ui/qt_text.h"
#include "cases/case_search.h"
#include "cases/search_query.h"

namespace kelvari::mainwin {
namespace {

using cases::Field;
using cases::HeaderField;

// The line column: the text with its marked words on a highlighter colour.
class MarkedLineDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    opt.text.clear();
    QStyle* style = opt.widget ? opt.widget->style() : nullptr;
    if (style) style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
    const auto marks = index.data(CaseResultModel::kMarksRole).value<QList<QPair<int, int>>>();
    const QRect r = opt.rect.adjusted(4, 0, -4, 0);
    const QFontMetrics fm(opt.font);
    painter->save();
    painter->setClipRect(r);
    painter->setFont(opt.font);
    const bool selected = opt.state & QStyle::State_Selected;
    const QColor normal = opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    int x = r.left();
    int at = 0;
    auto draw = [&](int begin, int end, bool marked) {
      if (end <= begin) return;
      const QString piece = text.mid(begin, end - begin);
      const int w = fm.horizontalAdvance(piece);
      if (marked)
        painter->fillRect(QRect(x, r.top() + 1, w, r.height() - 2), QColor(255, 230, 120));
      painter->setPen(marked ? QColor(Qt::black) : normal);
      painter->drawText(QRect(x, r.top(), w + 1, r.height()), Qt::AlignVCenter | Qt::AlignLeft,
                        piece);
      x += w;
    };
    for (const auto& [begin, end] : marks) {
      draw(at, begin, false);
      draw(begin, end, true);
      at = end;
    }
    draw(at, static_cast<int>(text.size()), false);
    painter->restore();
  }
};

QString Decoded(const store::DAray& r, Field f) { return ui::FromGbk(HeaderField(r, f)); }

}  // namespace

CaseResultRow ResultRowOf(size_t position, const store::DAray& record) {
  CaseResultRow row;
  row.position = position;
  row.record = record;
  row.asker = Decoded(record, Field::kAsker);
  row.subject = Decoded(record, Field::kSubject);
  row.time = Decoded(record, Field::kGregorian).trimmed();
  row.line = row.subject;
  return row;
}

CaseResultRow ResultRowOf(const cases::SearchHit& hit) {
  CaseResultRow row = ResultRowOf(hit.position, hit.record);
  row.line = ui::FromGbk(hit.line);
  const std::string_view line = hit.line;
  for (const auto& [begin, end] : hit.marks) {
    const auto b = static_cast<int>(ui::FromGbk(line.substr(0, begin)).size());
    const auto e = static_cast<int>(ui::FromGbk(line.substr(0, end)).size());
    row.marks.append({b, e});
  }
  return row;
}

int CaseResultModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int CaseResultModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

QVariant CaseResultModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const CaseResultRow& r = Row(index.row());
  if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
    switch (index.column()) {
      case kAsker:
        return r.asker;
      case kSubject:
        return r.subject;
      case kTime:
        return r.time;
      case kLine:
        return r.line;
    }
  }
  if (role == kMarksRole && index.column() == kLine) return QVariant::fromValue(r.marks);
  return {};
}

QVariant CaseResultModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case kAsker:
      return QStringLiteral("求占人");
    case kSubject:
      return QStringLiteral("主题");
    case kTime:
      return QStringLiteral("时间");
    case kLine:
      return QStringLiteral("内容");
  }
  return {};
}

void CaseResultModel::Append(std::vector<CaseResultRow> rows) {
  if (rows.empty()) return;
  const int first = rowCount();
  beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
  for (CaseResultRow& r : rows) rows_.push_back(std::move(r));
  endInsertRows();
}

void CaseResultModel::Clear() {
  beginResetModel();
  rows_.clear();
  endResetModel();
}

CaseResultList::CaseResultList(QWidget* parent)
    : QTreeView(parent), model_(new CaseResultModel(this)) {
  setObjectName(QStringLiteral("CaseResults"));
  setModel(model_);
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setItemDelegateForColumn(CaseResultModel::kLine, new MarkedLineDelegate(this));
  header()->setStretchLastSection(true);
  header()->resizeSection(CaseResultModel::kAsker, 80);
  header()->resizeSection(CaseResultModel::kSubject, 180);
  header()->resizeSection(CaseResultModel::kTime, 170);
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            if (current.isValid()) {
              const CaseResultRow& r = model_->Row(current.row());
              emit caseChosen(r.record, r.position);
            }
          });
}

std::optional<CaseResultRow> CaseResultList::ChosenRow() const {
  const QModelIndex current = currentIndex();
  if (!current.isValid()) return std::nullopt;
  return model_->Row(current.row());
}

bool CaseResultList::ChooseQuietly(const CaseResultRow& wanted) {
  for (int i = 0; i < model_->rowCount(); ++i) {
    if (model_->Row(i).record.SameCaseAs(wanted.record)) {
      const QSignalBlocker quiet(selectionModel());
      setCurrentIndex(model_->index(i, 0));
      // The blocked signals kept the view from repainting the new row.
      viewport()->update();
      scrollTo(currentIndex());
      return true;
    }
  }
  return false;
}

void CaseResultList::Step(int delta) {
  const int n = model_->rowCount();
  if (n == 0) return;
  const QModelIndex current = currentIndex();
  int row = current.isValid() ? current.row() + delta : (delta > 0 ? 0 : n - 1);
  if (row < 0 || row >= n) return;
  setCurrentIndex(model_->index(row, 0));
  scrollTo(currentIndex());
}

}  // namespace kelvari::mainwin
