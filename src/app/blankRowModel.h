// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractProxyModel>

namespace wyndle {

// A flat model as the file list grid shows it: the same rows, and one blank
// row while the model has none, so that the empty grid looks as it always
// has and still has a row to stand on. The blank row lives here, in the view's
// part, so that the list itself stays a list whose empty state has no rows.
// Rows map one to one. The first rows inserted into the empty model fill the
// blank row, and removing the last rows leaves it: both are announced as a
// change of that row, not as a row that comes or goes.
class BlankRowModel : public QAbstractProxyModel {
  Q_OBJECT
public:
  // For a flat model that changes by insertions, removals, data changes and resets.
  explicit BlankRowModel(QAbstractItemModel *source, QObject *parent = nullptr);

  bool showsBlankRow() const;

  QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex &child) const override;
  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  int columnCount(const QModelIndex &parent = QModelIndex()) const override;
  bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
  QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
  QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
  // Between a source change's two signals: the blank row is being filled or
  // left. Until then the first row reads as the blank row, so that the rows
  // that come or go beside it find it unchanged; its own change is announced
  // after.
  bool fillingBlank = false;
  bool leavingBlank = false;

  int sourceRows() const;
  bool blankAt(int row) const;
  void blankRowChanged();
};

} // namespace wyndle
