// SPDX-License-Identifier: MIT
#include "filelist/fileList.h"

#include <QCoreApplication>
#include <QMimeData>

#include <algorithm>

// Whole-list changes: an opened list, rows moved as a block.

namespace wyndle {

void FileList::ReplaceRows(const QStringList &paths, const QList<std::optional<Charset>> &charsets) {
  ClearList();
  if (paths.isEmpty())
    return;
  cells[1] = {QStringLiteral("1"), paths.first()};
  given[1] = charsets.value(0);
  emit dataChanged(index(0, 0), index(0, Columns - 1));
  if (paths.size() == 1)
    return;
  beginInsertRows(QModelIndex(), 1, int(paths.size()) - 1);
  for (qsizetype i = 1; i < paths.size(); ++i) {
    appendRow(paths[i]);
    given.last() = charsets.value(i);
  }
  endInsertRows();
}

int FileList::MoveRows(QList<int> rows, int gap) {
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  rows.removeIf([this](int row) { return !isDataRow(row); });
  gap = std::clamp(gap, 1, Rows());
  if (rows.isEmpty() || IsEmptyList())
    return gap;
  // The new order of the data rows, as old row numbers.
  QList<int> order;
  QList<int> kept;
  for (int row = 1; row < Rows(); ++row)
    if (!std::binary_search(rows.cbegin(), rows.cend(), row))
      kept.append(row);
  const auto before = std::count_if(rows.cbegin(), rows.cend(), [gap](int row) { return row < gap; });
  const qsizetype insertAt = (gap - 1) - before;
  order = kept.mid(0, insertAt) + rows + kept.mid(insertAt);
  const int first = int(insertAt) + 1;
  bool moved = false;
  for (qsizetype i = 0; i < order.size(); ++i)
    moved = moved || order[i] != int(i) + 1;
  if (!moved)
    return first;
  QStringList paths;
  QList<std::optional<Charset>> charsets;
  int newCurrent = current;
  for (qsizetype i = 0; i < order.size(); ++i) {
    paths.append(cells[order[i]][1]);
    charsets.append(given[order[i]]);
    if (order[i] == current)
      newCurrent = int(i) + 1;
  }
  for (qsizetype i = 0; i < paths.size(); ++i) {
    cells[i + 1][1] = paths[i];
    given[i + 1] = charsets[i];
  }
  emit dataChanged(index(0, 1), index(rowCount() - 1, 1));
  changeCurrent(newCurrent);
  return first;
}

namespace {

// Names one list of one process: rows dragged to another window are not its rows.
QByteArray ListToken(const FileList *list) {
  return QByteArray::number(QCoreApplication::applicationPid()) + ':' +
         QByteArray::number(quintptr(list), 16);
}

} // namespace

QStringList FileList::mimeTypes() const { return {QString::fromLatin1(RowsMimeType)}; }

QMimeData *FileList::mimeData(const QModelIndexList &indexes) const {
  QList<int> rows;
  for (const QModelIndex &index : indexes)
    if (index.isValid() && isDataRow(index.row() + 1) && !rows.contains(index.row() + 1))
      rows.append(index.row() + 1);
  if (rows.isEmpty())
    return nullptr;
  std::sort(rows.begin(), rows.end());
  QByteArray payload = ListToken(this);
  for (const int row : rows)
    payload += ' ' + QByteArray::number(row);
  auto *mime = new QMimeData;
  mime->setData(QString::fromLatin1(RowsMimeType), payload);
  return mime;
}

QList<int> FileList::DraggedRows(const QMimeData *mime) const {
  if (!mime || !mime->hasFormat(QString::fromLatin1(RowsMimeType)))
    return {};
  const QList<QByteArray> words = mime->data(QString::fromLatin1(RowsMimeType)).split(' ');
  if (words.isEmpty() || words.first() != ListToken(this))
    return {};
  QList<int> rows;
  for (qsizetype i = 1; i < words.size(); ++i) {
    bool ok = false;
    const int row = words[i].toInt(&ok);
    if (!ok || !isDataRow(row))
      return {};
    rows.append(row);
  }
  return rows;
}

} // namespace wyndle
