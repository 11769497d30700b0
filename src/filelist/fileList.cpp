// SPDX-License-Identifier: MIT
#include "filelist/fileList.h"

#include "filelist/naturalOrder.h"
#include "support/fileDialogs.h"
#include "support/pathCodec.h"

#include <QCoreApplication>

#include <algorithm>
#include <utility>

namespace wyndle {

namespace {

// Keeps the input files in order as a Qt table model and tracks a current row beside them. Both
// ways of adding paths drop those that do not exist and meet in append. Inserting and removing run
// inside the model's begin and end notices, while reordering only reports changed paths, since a
// place number is computed from the row and not stored. Each edit settles the current row last, so
// a listener to currentRowChanged finds the rows already in their new state.
QString HeaderText(int col) {
  return col == 0 ? QCoreApplication::translate("FileList", "順番")
                  : QCoreApplication::translate("FileList", "ファイルパス");
}

Qt::Alignment ColumnAlignment(int col) {
  return col == 0 ? Qt::Alignment(Qt::AlignCenter) : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter);
}

} // namespace

FileList::FileList(QObject *parent) : QAbstractTableModel(parent) {}

QStringList FileList::paths() const {
  QStringList paths;
  paths.reserve(items.size());
  for (const FileEntry &entry : items)
    paths.append(entry.path);
  return paths;
}

QString FileList::path(int row) const { return isRow(row) ? items[row].path : QString(); }

bool FileList::setCurrentRow(int row) {
  if (!isRow(row))
    return false;
  changeCurrent(row);
  return true;
}

void FileList::addPath(const QString &path) {
  if (pathExists(path))
    append({path});
}

void FileList::addPaths(const QStringList &paths) {
  QStringList existing;
  for (const QString &path : paths)
    if (pathExists(path))
      existing.append(path);
  append(existing);
}

void FileList::append(const QStringList &paths) {
  if (paths.isEmpty())
    return;
  // Qt takes an inclusive last row, hence the minus one: two paths added to a list of three are
  // announced as rows 3 to 4. An empty addition has to return before this, as its last row would
  // lie before its first.
  beginInsertRows(QModelIndex(), count(), count() + int(paths.size()) - 1);
  for (const QString &path : paths)
    items.append({path, std::nullopt});
  endInsertRows();
  // Only a list that was empty has no current row, so its first new file becomes current; later
  // additions leave the choice alone.
  if (current < 0)
    changeCurrent(0);
}

void FileList::addThroughOpenDialog(FileDialogs &dialogs) {
  // Several at once, in the order the dialog gives them.
  addPaths(ShowOpenFilesDialog(dialogs, QCoreApplication::translate("FileList", "ファイルを開く"),
                               AddFilesFilterList(), 1, QString()));
}

bool FileList::moveUp() {
  const int r = current;
  // Covers both the top row and the -1 of an empty list.
  if (r < 1)
    return false;
  items.swapItemsAt(r, r - 1);
  // The two rows trade contents but keep their numbers, so only the path column is reported.
  pathsChanged(r - 1, r);
  changeCurrent(r - 1);
  return true;
}

bool FileList::moveDown() {
  const int r = current;
  if (r < 0 || r >= count() - 1)
    return false;
  items.swapItemsAt(r, r + 1);
  pathsChanged(r, r + 1);
  changeCurrent(r + 1);
  return true;
}

void FileList::removeCurrent() {
  if (isRow(current))
    removeAt(current);
}

void FileList::removeAt(int row) {
  beginRemoveRows(QModelIndex(), row, row);
  items.removeAt(row);
  // A row keeps its data as it moves up; its new number is a change of its own, announced after.
  renumberFrom = row;
  // Views may read data() during this call. With renumberFrom set they still get the old numbers:
  // after row 0 of three goes, the rows left read 2 and 3 until the reset below, then 1 and 2.
  endRemoveRows();
  renumberFrom = -1;
  // Removing the last row moves nothing up and leaves no range to report.
  if (row < count())
    emit dataChanged(index(row, 0), index(count() - 1, 0));
  // The current row keeps its position, or becomes the new last row.
  current = std::min(current, count() - 1);
  // Emitted directly because changeCurrent stays silent when the number is the same, yet the same
  // row may now hold another file.
  emit currentRowChanged(current);
}

void FileList::clear() {
  if (!items.isEmpty()) {
    beginRemoveRows(QModelIndex(), 0, count() - 1);
    items.clear();
    endRemoveRows();
  }
  changeCurrent(-1);
}

void FileList::sortNatural() {
  if (count() < 2)
    return;
  QList<int> order(count());
  for (int i = 0; i < order.size(); ++i)
    order[i] = i;
  const NaturalOrder natural;
  // Sorts row numbers instead of entries, so the current row can be traced to its new place. Being
  // stable, it leaves paths that compare equal in their present order.
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return natural.comparePaths(items[a].path, items[b].path) < 0; });
  QList<FileEntry> sorted;
  sorted.reserve(items.size());
  int newCurrent = current;
  for (int i = 0; i < order.size(); ++i) {
    sorted.append(items[order[i]]);
    // order[i] is the old row now standing at i: with order 2, 0, 1 and current row 2, the new
    // current row is 0.
    if (order[i] == current)
      newCurrent = i;
  }
  items = std::move(sorted);
  pathsChanged(0, count() - 1);
  changeCurrent(newCurrent);
}

std::optional<Charset> FileList::givenCharset(int row) const {
  return isRow(row) ? items[row].given : std::nullopt;
}

void FileList::setGivenCharset(int row, std::optional<Charset> charset) {
  if (!isRow(row) || items[row].given == charset)
    return;
  items[row].given = charset;
  emit dataChanged(index(row, 0), index(row, Columns - 1));
}

QList<std::optional<Charset>> FileList::givenCharsets() const {
  QList<std::optional<Charset>> given;
  given.reserve(items.size());
  for (const FileEntry &entry : items)
    given.append(entry.given);
  return given;
}

// A valid parent is a row of this flat table, and rows have no children.
int FileList::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : count(); }

int FileList::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : Columns; }

QVariant FileList::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || !isRow(index.row()) || index.column() >= Columns)
    return QVariant();
  switch (role) {
  case Qt::DisplayRole:
    if (index.column() == 1)
      return items[index.row()].path;
    return QString::number(index.row() + (renumberFrom >= 0 && index.row() >= renumberFrom ? 2 : 1));
  case Qt::TextAlignmentRole:
    return int(ColumnAlignment(index.column()));
  default:
    return QVariant();
  }
}

QVariant FileList::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= Columns)
    return QVariant();
  switch (role) {
  case Qt::DisplayRole:
    return HeaderText(section);
  case Qt::TextAlignmentRole:
    return int(ColumnAlignment(section));
  default:
    return QVariant();
  }
}

Qt::ItemFlags FileList::flags(const QModelIndex &index) const {
  if (!index.isValid())
    return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren | Qt::ItemIsDragEnabled;
}

void FileList::changeCurrent(int row) {
  if (row == current)
    return;
  current = row;
  emit currentRowChanged(current);
}

void FileList::pathsChanged(int first, int last) { emit dataChanged(index(first, 1), index(last, 1)); }

} // namespace wyndle
