#pragma once
// The program's tree content as a Qt item model: it reads the content and turns each
// change it is told of into the model's own notices, so views keep their state; and a
// filter over it keeping what the find text keeps, each kept node with its ancestors.
#include <QAbstractItemModel>
#include <QSortFilterProxyModel>

#include "platform/tree_panel.h"

namespace platform::qt {

inline TreeNode NodeAt(const QModelIndex& i) { return i.isValid() ? i.internalPointer() : nullptr; }

class TreeContentModel : public QAbstractItemModel {
 public:
  explicit TreeContentModel(const TreeContent& content) : content_(content) {}

  QModelIndex IndexOf(TreeNode node) const {
    return node ? createIndex(content_.Row(node), 0, const_cast<void*>(node)) : QModelIndex();
  }
  QModelIndex index(int row, int column, const QModelIndex& parent) const override {
    if (column != 0 || row < 0 || row >= content_.ChildCount(NodeAt(parent))) return {};
    return createIndex(row, 0, const_cast<void*>(content_.Child(NodeAt(parent), row)));
  }
  QModelIndex parent(const QModelIndex& child) const override {
    return child.isValid() ? IndexOf(content_.Parent(NodeAt(child))) : QModelIndex();
  }
  int rowCount(const QModelIndex& parent) const override {
    return parent.column() > 0 ? 0 : content_.ChildCount(NodeAt(parent));
  }
  int columnCount(const QModelIndex&) const override { return 1; }
  QVariant data(const QModelIndex& i, int role) const override;  // the label, Windows-1252

  void WillInsert(TreeNode parent, int row) { beginInsertRows(IndexOf(parent), row, row); }
  void DidInsert() { endInsertRows(); }
  void WillRemove(TreeNode parent, int row) { beginRemoveRows(IndexOf(parent), row, row); }
  void DidRemove() { endRemoveRows(); }
  void WillMove(TreeNode from, int fromRow, TreeNode to, int toRow) {
    // Qt counts the destination row before the node leaves its place.
    const int before = from == to && toRow > fromRow ? toRow + 1 : toRow;
    moving_ = beginMoveRows(IndexOf(from), fromRow, fromRow, IndexOf(to), before);
    if (!moving_) beginResetModel();
  }
  void DidMove() {
    if (moving_)
      endMoveRows();
    else
      endResetModel();
  }
  void Relabelled(TreeNode node) {
    const QModelIndex i = IndexOf(node);
    emit dataChanged(i, i);
  }
  void WillReset() { beginResetModel(); }
  void DidReset() { endResetModel(); }

 private:
  const TreeContent& content_;
  bool moving_ = false;
};

class KeptFilter : public QSortFilterProxyModel {
 public:
  explicit KeptFilter(const TreeContent& content) : content_(content) { setRecursiveFilteringEnabled(true); }
  void Refilter() { invalidateFilter(); }

 protected:
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
    return content_.Kept(NodeAt(sourceModel()->index(row, 0, parent)));
  }

 private:
  const TreeContent& content_;
};

}  // namespace platform::qt
