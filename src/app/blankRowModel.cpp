// SPDX-License-Identifier: MIT
#include "app/blankRowModel.h"

#include <algorithm>
#include <utility>

namespace wyndle {

// Passes a flat source model through row for row and stands in one blank row while the source is
// empty. Reads go to the source, except that data() and flags() catch the blank row first. The
// source's signals are announced again as the proxy's own: the handler before a change notes in a
// flag whether the change starts or ends at an empty source, and the handler after it reads the
// flag to match its end call, then clears it.
BlankRowModel::BlankRowModel(QAbstractItemModel *source, QObject *parent) : QAbstractProxyModel(parent) {
  setSourceModel(source);
  connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this,
          [this](const QModelIndex &, int first, int last) {
            // Counted before the source changes. Three rows put into an empty source (0 to 2) are
            // announced as rows 1 to 2, since row 0 already stands as the blank row; a single row
            // announces no insertion at all.
            fillingBlank = sourceRows() == 0;
            if (!fillingBlank)
              beginInsertRows(QModelIndex(), first, last);
            else if (last > 0)
              beginInsertRows(QModelIndex(), 1, last);
          });
  connect(source, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int, int last) {
    if (!fillingBlank || last > 0)
      endInsertRows();
    // The flag falls before the announcement, so a view that reads row 0 in response gets the
    // source's data and not the blank row.
    if (std::exchange(fillingBlank, false))
      blankRowChanged();
  });
  connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
          [this](const QModelIndex &, int first, int last) {
            // Removing all of three rows, 0 to 2, is announced as rows 1 to 2 only; row 0 stays
            // and turns blank.
            leavingBlank = first == 0 && last == sourceRows() - 1;
            if (!leavingBlank)
              beginRemoveRows(QModelIndex(), first, last);
            else if (last > 0)
              beginRemoveRows(QModelIndex(), 1, last);
          });
  connect(source, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex &, int, int last) {
    if (!leavingBlank || last > 0)
      endRemoveRows();
    if (std::exchange(leavingBlank, false))
      blankRowChanged();
  });
  connect(source, &QAbstractItemModel::dataChanged, this,
          [this](const QModelIndex &from, const QModelIndex &to, const QList<int> &roles) {
            emit dataChanged(mapFromSource(from), mapFromSource(to), roles);
          });
  connect(source, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged);
  connect(source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
  connect(source, &QAbstractItemModel::modelReset, this, [this] { endResetModel(); });
}

int BlankRowModel::sourceRows() const { return sourceModel()->rowCount(); }

bool BlankRowModel::showsBlankRow() const { return sourceRows() == 0; }

bool BlankRowModel::blankAt(int row) const {
  return row == 0 && (fillingBlank || leavingBlank || showsBlankRow());
}

void BlankRowModel::blankRowChanged() { emit dataChanged(index(0, 0), index(0, columnCount() - 1)); }

QModelIndex BlankRowModel::index(int row, int column, const QModelIndex &parent) const {
  // hasIndex() checks against this class's own counts, so the blank row gets a valid index and
  // anything under a valid parent gets none.
  return hasIndex(row, column, parent) ? createIndex(row, column) : QModelIndex();
}

QModelIndex BlankRowModel::parent(const QModelIndex &) const { return QModelIndex(); }

int BlankRowModel::rowCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : std::max(sourceRows(), 1);
}

int BlankRowModel::columnCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : sourceModel()->columnCount();
}

bool BlankRowModel::hasChildren(const QModelIndex &parent) const { return !parent.isValid(); }

QModelIndex BlankRowModel::mapToSource(const QModelIndex &proxyIndex) const {
  if (!proxyIndex.isValid())
    return QModelIndex();
  return sourceModel()->index(proxyIndex.row(), proxyIndex.column());
}

QModelIndex BlankRowModel::mapFromSource(const QModelIndex &sourceIndex) const {
  if (!sourceIndex.isValid())
    return QModelIndex();
  return index(sourceIndex.row(), sourceIndex.column());
}

QVariant BlankRowModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid())
    return QVariant();
  // The blank row aligns as its column's header does.
  if (blankAt(index.row()))
    return role == Qt::TextAlignmentRole ? headerData(index.column(), Qt::Horizontal, role) : QVariant();
  return sourceModel()->data(mapToSource(index), role);
}

QVariant BlankRowModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Asked by section without going through a row, so the headings remain while the source has
  // none.
  return sourceModel()->headerData(section, orientation, role);
}

Qt::ItemFlags BlankRowModel::flags(const QModelIndex &index) const {
  if (!index.isValid())
    return Qt::NoItemFlags;
  // The blank row can be current and selected, but there is nothing in it to drag.
  if (blankAt(index.row()))
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
  return sourceModel()->flags(mapToSource(index));
}

} // namespace wyndle
