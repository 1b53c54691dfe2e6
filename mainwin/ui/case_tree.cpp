#include "mainwin/ui/case_tree.h"

#include <QHeaderView>
#include <QStyle>

#include "base/gbk.h"
#include "base/ui/qt_text.h"

using kelvari::store::DAray;
namespace field = kelvari::store::field;

namespace {

// Item data role: the category node's 24 field bytes.
constexpr int kCategoryRole = Qt::UserRole + 1;

enum NodeType { kRootType = QTreeWidgetItem::UserType + 6, kCategoryType, kLeafType };

// A case leaf owns its record.
class CaseItem : public QTreeWidgetItem {
 public:
  explicit CaseItem(const DAray& record) : QTreeWidgetItem(kLeafType), record_(record) {}
  DAray& record() { return record_; }

 private:
  DAray record_;
};

QString FieldText(const DAray& r, size_t offset, size_t width) {
  return kelvari::ui::FromGbk(kelvari::gbk::UpToZero(r.RawField(offset, width)));
}

}  // namespace

CaseTree::CaseTree(QWidget* parent) : QTreeWidget(parent) {
  setObjectName(QStringLiteral("Tv"));
  setHeaderHidden(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setMouseTracking(true);  // the node under the pointer is highlighted
  setUniformRowHeights(true);
  root_icon_ = style()->standardIcon(QStyle::SP_DriveHDIcon);
  category_icon_ = style()->standardIcon(QStyle::SP_DirIcon);
  leaf_icon_ = style()->standardIcon(QStyle::SP_FileIcon);
  Load({});
}

void CaseTree::Load(const std::vector<DAray>& records) {
  setUpdatesEnabled(false);
  clear();
  // The tree is built detached from the view and inserted whole: adding
  // thousands of leaves to a shown tree one by one costs far more.
  QList<QTreeWidgetItem*> roots;
  for (const char* name : {"六爻", "奇门"}) {
    auto* root = new QTreeWidgetItem(QStringList(QString::fromUtf8(name)), kRootType);
    root->setIcon(0, root_icon_);
    roots.push_back(root);
  }
  for (const DAray& r : records) AddCaseTo(roots[r.kind() == kelvari::store::kKindSixLine ? 0 : 1], r);
  addTopLevelItems(roots);
  if (QTreeWidgetItem* first = sixLineRoot(); first->childCount() > 0) {
    first->setExpanded(true);
    first->child(0)->setExpanded(true);
  }
  setUpdatesEnabled(true);
}

QTreeWidgetItem* CaseTree::CategoryNode(QTreeWidgetItem* root, const QByteArray& bytes) {
  for (int i = 0; i < root->childCount(); ++i) {
    QTreeWidgetItem* c = root->child(i);
    if (c->data(0, kCategoryRole).toByteArray() == bytes) return c;
  }
  auto* c = new QTreeWidgetItem(kCategoryType);
  const std::string_view raw(bytes.constData(), static_cast<size_t>(bytes.size()));
  c->setText(0, kelvari::ui::FromGbk(kelvari::gbk::UpToZero(raw)));
  c->setData(0, kCategoryRole, bytes);
  c->setIcon(0, category_icon_);
  root->addChild(c);
  return c;
}

QTreeWidgetItem* CaseTree::AddCase(const DAray& record) {
  return AddCaseTo(record.kind() == kelvari::store::kKindSixLine ? sixLineRoot() : qimenRoot(), record);
}

QTreeWidgetItem* CaseTree::AddCaseTo(QTreeWidgetItem* root, const DAray& record) {
  std::string_view cat = record.RawField(field::kCategoryOffset, field::kCategoryWidth);
  QTreeWidgetItem* category =
      CategoryNode(root, QByteArray(cat.data(), static_cast<qsizetype>(cat.size())));
  auto* leaf = new CaseItem(record);
  leaf->setText(0, FieldText(record, field::kSubjectOffset, field::kSubjectWidth));
  leaf->setIcon(0, leaf_icon_);
  category->addChild(leaf);
  return leaf;
}

const DAray* CaseTree::RecordOf(const QTreeWidgetItem* item) {
  if (item == nullptr || item->type() != kLeafType) return nullptr;
  return &static_cast<CaseItem*>(const_cast<QTreeWidgetItem*>(item))->record();
}

bool CaseTree::IsCaseLeaf(const QTreeWidgetItem* item) {
  return item != nullptr && item->parent() != nullptr && item->childCount() == 0 &&
         RecordOf(item) != nullptr;
}

QTreeWidgetItem* CaseTree::RootOf(QTreeWidgetItem* item) {
  while (item != nullptr && item->parent() != nullptr) item = item->parent();
  return item;
}

std::vector<QTreeWidgetItem*> CaseTree::NodesInOrder() const {
  std::vector<QTreeWidgetItem*> out;
  for (QTreeWidgetItemIterator it(const_cast<CaseTree*>(this)); *it; ++it) out.push_back(*it);
  return out;
}

QTreeWidgetItem* CaseTree::NodeAfter(QTreeWidgetItem* item) const {
  QTreeWidgetItemIterator it(item);
  ++it;
  return *it;
}

QTreeWidgetItem* CaseTree::NodeBefore(QTreeWidgetItem* item) const {
  QTreeWidgetItemIterator it(item);
  --it;
  return *it;
}

void CaseTree::RemoveDeletedCase(QTreeWidgetItem* leaf, int32_t offset, int32_t length) {
  for (QTreeWidgetItem* node : NodesInOrder()) {
    if (node->type() != kLeafType) continue;
    DAray& r = static_cast<CaseItem*>(node)->record();
    if (r.text_offset() > offset) r.set_text_offset(r.text_offset() - length);
  }
  QTreeWidgetItem* category = leaf->parent();
  delete leaf;
  if (category != nullptr && category->parent() != nullptr && category->childCount() == 0) {
    delete category;
  }
}
