// SPDX-License-Identifier: MIT
#include "filelist/fileList.h"

#include <QCoreApplication>
#include <QMimeData>

#include <algorithm>

// Whole-list changes: an opened list, rows moved as a block.

namespace wyndle {

// Replaces or reorders the list as a whole and carries its rows through drag and drop. mimeData
// writes a token for this list followed by row numbers, draggedRows accepts only that token, and
// the numbers it returns fit moveRowsTo. Replacing goes through clear, so the current row passes
// through -1 and currentRowChanged fires for the new first file even if row 0 was current before.
void FileList::setEntries(const QList<FileEntry> &entries) {
  clear();
  if (entries.isEmpty())
    return;
  beginInsertRows(QModelIndex(), 0, int(entries.size()) - 1);
  items = entries;
  endInsertRows();
  changeCurrent(0);
}

int FileList::moveRowsTo(QList<int> rows, int gap) {
  // binary_search below needs the rows sorted; repeated or absent rows are dropped so that order
  // holds each old row exactly once.
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  rows.removeIf([this](int row) { return !isRow(row); });
  gap = std::clamp(gap, 0, count());
  if (rows.isEmpty())
    return gap;
  // The new order of the rows, as old row numbers.
  QList<int> kept;
  for (int row = 0; row < count(); ++row)
    if (!std::binary_search(rows.cbegin(), rows.cend(), row))
      kept.append(row);
  // The gap counts rows of the old list, so the moved rows above it must be subtracted. With five
  // rows, moving 1 and 3 to gap 4 gives first = 4 - 2 = 2 and the order 0, 2, 1, 3, 4.
  const auto before = std::count_if(rows.cbegin(), rows.cend(), [gap](int row) { return row < gap; });
  const qsizetype first = gap - before;
  const QList<int> order = kept.mid(0, first) + rows + kept.mid(first);
  bool moved = false;
  for (qsizetype i = 0; i < order.size(); ++i)
    moved = moved || order[i] != int(i);
  // A block dropped where it already stands emits no signals.
  if (!moved)
    return int(first);
  QList<FileEntry> moving;
  moving.reserve(order.size());
  int newCurrent = current;
  for (qsizetype i = 0; i < order.size(); ++i) {
    moving.append(items[order[i]]);
    if (order[i] == current)
      newCurrent = int(i);
  }
  items = std::move(moving);
  pathsChanged(0, count() - 1);
  changeCurrent(newCurrent);
  return int(first);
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
    if (index.isValid() && isRow(index.row()) && !rows.contains(index.row()))
      rows.append(index.row());
  if (rows.isEmpty())
    return nullptr;
  // Indexes arrive in any order and one per cell; sorting makes the payload follow the list's
  // order.
  std::sort(rows.begin(), rows.end());
  QByteArray payload = ListToken(this);
  for (const int row : rows)
    payload += ' ' + QByteArray::number(row);
  auto *mime = new QMimeData;
  mime->setData(QString::fromLatin1(RowsMimeType), payload);
  return mime;
}

QList<int> FileList::draggedRows(const QMimeData *mime) const {
  if (!mime || !mime->hasFormat(QString::fromLatin1(RowsMimeType)))
    return {};
  const QList<QByteArray> words = mime->data(QString::fromLatin1(RowsMimeType)).split(' ');
  if (words.isEmpty() || words.first() != ListToken(this))
    return {};
  QList<int> rows;
  for (qsizetype i = 1; i < words.size(); ++i) {
    bool ok = false;
    const int row = words[i].toInt(&ok);
    // One unreadable or vanished row voids the whole drag instead of moving part of it.
    if (!ok || !isRow(row))
      return {};
    rows.append(row);
  }
  return rows;
}

} // namespace wyndle
