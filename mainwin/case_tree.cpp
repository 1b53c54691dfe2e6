#include "mainwin/case_tree.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

using kelvari::store::DAray;

CaseTree::CaseTree(QWidget* parent) : QTreeView(parent), model_(new CaseTreeModel(this)) {
  setObjectName(QStringLiteral("Tv"));
  setModel(model_);
  setHeaderHidden(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setMouseTracking(true);  // the node under the pointer is highlighted
  setUniformRowHeights(true);
  // A subject wider than the tree scrolls sideways instead of being cut to
  // "…": the column takes the width of its widest shown node (measured over
  // the rows near the view, not over every case).
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setTextElideMode(Qt::ElideNone);
  header()->setStretchLastSection(false);
  header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  header()->setResizeContentsPrecision(200);
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) { emit currentNodeChanged(current); });
  connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] { SetHovered({}); });
}

void CaseTree::Load(kelvari::store::RecordArray records) {
  model_->Load(std::move(records));
  const QModelIndex six = sixLineRoot();
  if (model_->rowCount(six) > 0) {
    expand(six);
    expand(model_->index(0, 0, six));
  }
}

void CaseTree::Reload(kelvari::store::RecordArray records) {
  const Place place = SavePlace();
  model_->Load(std::move(records));
  RestorePlace(place);
}

QModelIndex CaseTree::AddCase(const DAray& record) { return model_->Append(record); }

void CaseTree::ReplaceCase(size_t position, const DAray& record) {
  // A leaf that moves to another category rebuilds the nodes; the place is
  // taken before and given back after.
  Place place = SavePlace();
  if (place.selected_case == position) place.selected_record = record;  // found as it is now
  if (!model_->Replace(position, record)) RestorePlace(place);
}

void CaseTree::RemoveCase(size_t position) { model_->Remove(position); }

bool CaseTree::SelectCase(size_t position) {
  const QModelIndex leaf = model_->LeafOf(position);
  if (!leaf.isValid()) return false;
  setCurrentIndex(leaf);
  scrollTo(leaf);
  return true;
}

std::optional<size_t> CaseTree::currentPosition() const {
  const QModelIndex current = currentIndex();
  return IsCaseLeaf(current) ? model_->PositionOf(current) : std::nullopt;
}

bool CaseTree::IsCaseLeaf(const QModelIndex& node) const {
  return node.isValid() && node.parent().isValid() && model_->rowCount(node) == 0 &&
         model_->RecordOf(node) != nullptr;
}

QModelIndex CaseTree::RootOf(QModelIndex node) {
  while (node.isValid() && node.parent().isValid()) node = node.parent();
  return node;
}

int CaseTree::ReadableWidth() const {
  // A leaf sits three indentations in (root, category, case), its icon and
  // the item's margins before the text.
  const int text = fontMetrics().horizontalAdvance(QString(10, QChar(0x5366)));  // ten of "卦"
  return 3 * indentation() + iconSize().width() + text + 2 * frameWidth() +
         verticalScrollBar()->sizeHint().width() + 16;
}

// ---- The user's place

CaseTree::Place CaseTree::SavePlace() const {
  Place p;
  for (int r = 0; r < 2; ++r) {
    const QModelIndex root = model_->root(r);
    p.roots_open[r] = isExpanded(root);
    for (int c = 0; c < model_->rowCount(root); ++c) {
      const QModelIndex category = model_->index(c, 0, root);
      if (isExpanded(category)) p.open_categories.push_back(model_->CategoryKey(category));
    }
  }
  const QModelIndex current = currentIndex();
  if (model_->IsRoot(current)) p.selected_root = current.row();
  p.selected_category = model_->CategoryKey(current);
  p.selected_case = model_->PositionOf(current);
  if (const DAray* r = model_->RecordOf(current)) p.selected_record = *r;
  p.v_scroll = verticalScrollBar()->value();
  p.h_scroll = horizontalScrollBar()->value();
  return p;
}

// Where the case once at `position` is now: there when it still is (its text
// may have moved), else the first case equal to it but for the text offset
// (cases before it were deleted or added); past the end when it is gone.
size_t CaseTree::FindAgain(size_t position, const DAray& record) const {
  const kelvari::store::RecordArray& all = model_->records();
  auto same_case = [&record](const DAray& r) { return r.SameCaseAs(record); };
  if (position < all.size() && same_case(all[position])) return position;
  return static_cast<size_t>(std::find_if(all.begin(), all.end(), same_case) - all.begin());
}

void CaseTree::RestorePlace(const Place& p) {
  for (int r = 0; r < 2; ++r) setExpanded(model_->root(r), p.roots_open[r]);
  for (const std::string& key : p.open_categories) {
    const QModelIndex category = model_->CategoryOfKey(key);
    if (category.isValid()) expand(category);
  }
  QModelIndex current;
  if (p.selected_case) current = model_->LeafOf(FindAgain(*p.selected_case, *p.selected_record));
  if (!p.selected_category.empty()) current = model_->CategoryOfKey(p.selected_category);
  if (p.selected_root >= 0) current = model_->root(p.selected_root);
  if (current.isValid()) setCurrentIndex(current);
  // The scroll bars get their ranges from the layout of the opened nodes.
  doItemsLayout();
  verticalScrollBar()->setValue(p.v_scroll);
  horizontalScrollBar()->setValue(p.h_scroll);
}

// ---- The node under the pointer

void CaseTree::SetHovered(const QModelIndex& node) {
  if (node == hovered_) return;
  const QModelIndex old = hovered_;
  hovered_ = node;
  if (old.isValid())
    viewport()->update(visualRect(old).adjusted(-viewport()->width(), 0, viewport()->width(), 0));
  if (node.isValid())
    viewport()->update(visualRect(node).adjusted(-viewport()->width(), 0, viewport()->width(), 0));
}

void CaseTree::mouseMoveEvent(QMouseEvent* event) {
  SetHovered(indexAt(event->position().toPoint()));
  QTreeView::mouseMoveEvent(event);
}

// The column is as wide as its widest shown node, and never narrower than the
// view: a selected or highlighted row then spans the whole width.
int CaseTree::sizeHintForColumn(int column) const {
  return std::max(QTreeView::sizeHintForColumn(column), viewport()->width());
}

void CaseTree::resizeEvent(QResizeEvent* event) {
  QTreeView::resizeEvent(event);
  header()->resizeSections(QHeaderView::ResizeToContents);
}

bool CaseTree::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::Leave) SetHovered({});
  return QTreeView::viewportEvent(event);
}

void CaseTree::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                       const QModelIndex& index) const {
  if (index == hovered_ && !selectionModel()->isSelected(index)) {
    QColor hover = palette().color(QPalette::Highlight);
    hover.setAlpha(56);
    painter->fillRect(QRect(0, option.rect.top(), viewport()->width(), option.rect.height()),
                      hover);
  }
  QTreeView::drawRow(painter, option, index);
}
