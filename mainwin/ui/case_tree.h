#ifndef KELVARI_MAINWIN_UI_CASE_TREE_H_
#define KELVARI_MAINWIN_UI_CASE_TREE_H_

#include <QIcon>
#include <QTreeWidget>

#include <functional>
#include <vector>

#include "store/index_record.h"

// The case tree `Tv`: two roots ("六爻" for kind 0, "奇门" for every other
// kind), under them the categories in the order the index first names them
// (told apart by all 24 bytes of the category field), under those the cases in
// index order, each leaf holding its record. Nothing is sorted, nothing can be
// renamed in place.
class CaseTree : public QTreeWidget {
  Q_OBJECT

 public:
  explicit CaseTree(QWidget* parent = nullptr);

  QTreeWidgetItem* sixLineRoot() const { return topLevelItem(0); }
  QTreeWidgetItem* qimenRoot() const { return topLevelItem(1); }

  // Clears the tree down to its two roots and adds every record in order;
  // then expands the first category of the first root.
  void Load(const std::vector<kelvari::store::DAray>& records);
  // Adds one record as the last leaf of its category (making the category
  // when it is new). Returns the leaf.
  QTreeWidgetItem* AddCase(const kelvari::store::DAray& record);

  // The record of a case leaf, or nullptr for a root or a category.
  static const kelvari::store::DAray* RecordOf(const QTreeWidgetItem* item);
  static bool IsCaseLeaf(const QTreeWidgetItem* item);
  // The root above (or at) an item.
  static QTreeWidgetItem* RootOf(QTreeWidgetItem* item);

  // Every node in depth-first order, expanded or not.
  std::vector<QTreeWidgetItem*> NodesInOrder() const;
  // The node after and before `item` in that order; nullptr at either end.
  QTreeWidgetItem* NodeAfter(QTreeWidgetItem* item) const;
  QTreeWidgetItem* NodeBefore(QTreeWidgetItem* item) const;

  // After a delete of the case at `offset` with `length`: every later text
  // moved down by `length`; removes `leaf`, and its category when it empties.
  void RemoveDeletedCase(QTreeWidgetItem* leaf, int32_t offset, int32_t length);

 private:
  QTreeWidgetItem* AddCaseTo(QTreeWidgetItem* root, const kelvari::store::DAray& record);
  QTreeWidgetItem* CategoryNode(QTreeWidgetItem* root, const QByteArray& category_bytes);

  QIcon root_icon_, category_icon_, leaf_icon_;
};

#endif  // KELVARI_MAINWIN_UI_CASE_TREE_H_
