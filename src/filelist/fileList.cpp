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

QString HeaderText(int col) {
  return col == 0 ? QCoreApplication::translate("FileList", "順番")
                  : QCoreApplication::translate("FileList", "ファイルパス");
}

Qt::Alignment ColumnAlignment(int col) {
  return col == 0 ? Qt::Alignment(Qt::AlignCenter) : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter);
}

} // namespace

FileList::FileList(QObject *parent) : QAbstractTableModel(parent), cells(2), given(2) {}

void FileList::setRows(int rows) {
  rows = std::max(rows, 2);
  const int old = Rows();
  if (rows > old) {
    beginInsertRows(QModelIndex(), old - 1, rows - 2);
    cells.resize(rows);
    given.resize(rows);
    endInsertRows();
  } else if (rows < old) {
    beginRemoveRows(QModelIndex(), rows - 1, old - 2);
    cells.resize(rows);
    given.resize(rows);
    endRemoveRows();
    if (current > rows - 1)
      changeCurrent(rows - 1);
  }
}

bool FileList::setRow(int row) {
  if (!isDataRow(row))
    return false;
  changeCurrent(row);
  return true;
}

QString FileList::TextMatrix(int row, int col) const {
  if (row < 0 || row >= Rows() || col < 0 || col >= Columns)
    return QString();
  return cells[row][col];
}

void FileList::setTextMatrix(int row, int col, const QString &text) {
  if (row < 0 || row >= Rows() || col < 0 || col >= Columns || cells[row][col] == text)
    return;
  cells[row][col] = text;
  cellChanged(row, col);
}

void FileList::RemoveItem(int row) {
  if (!isDataRow(row) || Rows() < 3)
    return;
  beginRemoveRows(QModelIndex(), row - 1, row - 1);
  cells.removeAt(row);
  given.removeAt(row);
  endRemoveRows();
  // The current row keeps its position, or becomes the new last row.
  current = std::min(current, Rows() - 1);
  emit currentRowChanged(current);
}

void FileList::Clear() {
  for (Cells &row : cells)
    row.fill(QString());
  given.fill(std::nullopt);
  emit headerDataChanged(Qt::Horizontal, 0, Columns - 1);
  emit dataChanged(index(0, 0), index(rowCount() - 1, Columns - 1));
}

void FileList::WriteHeader() {
  for (int col = 0; col < Columns; ++col)
    setTextMatrix(0, col, HeaderText(col));
}

void FileList::sAddFG(const QString &path) {
  if (!pathExists(path))
    return;
  if (cells[1][0].isEmpty()) {
    cells[1] = {QStringLiteral("1"), path};
    given[1].reset();
    emit dataChanged(index(0, 0), index(0, Columns - 1));
    return;
  }
  const int n = Rows();
  beginInsertRows(QModelIndex(), n - 1, n - 1);
  appendRow(path);
  endInsertRows();
}

void FileList::AddMany(const QStringList &paths) {
  QStringList existing;
  for (const QString &path : paths)
    if (pathExists(path))
      existing.append(path);
  if (existing.isEmpty())
    return;
  if (cells[1][0].isEmpty()) {
    cells[1] = {QStringLiteral("1"), existing.takeFirst()};
    given[1].reset();
    emit dataChanged(index(0, 0), index(0, Columns - 1));
    if (existing.isEmpty())
      return;
  }
  const int n = Rows();
  beginInsertRows(QModelIndex(), n - 1, n - 1 + int(existing.size()) - 1);
  for (const QString &path : std::as_const(existing))
    appendRow(path);
  endInsertRows();
}

void FileList::appendRow(const QString &path) {
  cells.append({QString::number(Rows()), path});
  given.append(std::nullopt);
}

void FileList::AddThroughOpenDialog(FileDialogs &dialogs) {
  // Several at once, in the order the dialog gives them.
  const QStringList paths = ShowOpenFilesDialog(
      dialogs, QCoreApplication::translate("FileList", "ファイルを開く"), AddFilesFilterList(), 1, QString());
  if (paths.size() == 1)
    sAddFG(paths.first());
  else if (!paths.isEmpty())
    AddMany(paths);
}

bool FileList::MoveUp() {
  const int r = current;
  if (r < 2)
    return false;
  std::swap(cells[r][1], cells[r - 1][1]);
  std::swap(given[r], given[r - 1]);
  cellChanged(r, 1);
  cellChanged(r - 1, 1);
  changeCurrent(r - 1);
  return true;
}

bool FileList::MoveDown() {
  const int r = current;
  if (r >= Rows() - 1)
    return false;
  std::swap(cells[r][1], cells[r + 1][1]);
  std::swap(given[r], given[r + 1]);
  cellChanged(r, 1);
  cellChanged(r + 1, 1);
  changeCurrent(r + 1);
  return true;
}

void FileList::DeleteCurrent() {
  if (Rows() < 3) {
    given[1].reset();
    setTextMatrix(1, 0, QString());
    setTextMatrix(1, 1, QString());
    return;
  }
  RemoveItem(current);
  for (int i = current; i < Rows(); ++i)
    cells[i][0] = QString::number(i);
  emit dataChanged(index(current - 1, 0), index(Rows() - 2, 0));
}

void FileList::ClearList() {
  Clear();
  setRows(2);
  WriteHeader();
  current = 1;
  emit currentRowChanged(current);
}

void FileList::SortNatural() {
  if (IsEmptyList() || Rows() < 3)
    return;
  QList<int> order(Rows() - 1);
  for (int i = 0; i < order.size(); ++i)
    order[i] = i + 1;
  const NaturalOrder natural;
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return natural.comparePaths(cells[a][1], cells[b][1]) < 0; });
  QStringList paths;
  paths.reserve(order.size());
  QList<std::optional<Charset>> sortedGiven(given.size());
  int newCurrent = current;
  for (int i = 0; i < order.size(); ++i) {
    paths.append(cells[order[i]][1]);
    sortedGiven[i + 1] = given[order[i]];
    if (order[i] == current)
      newCurrent = i + 1;
  }
  for (int i = 0; i < paths.size(); ++i)
    cells[i + 1][1] = paths[i];
  given = std::move(sortedGiven);
  emit dataChanged(index(0, 1), index(rowCount() - 1, 1));
  changeCurrent(newCurrent);
}

bool FileList::IsEmptyList() const { return Rows() == 2 && cells[1][1].isEmpty(); }

QStringList FileList::Paths() const {
  QStringList paths;
  paths.reserve(Rows() - 1);
  for (int row = 1; row < Rows(); ++row)
    paths.append(cells[row][1]);
  return paths;
}

std::optional<Charset> FileList::GivenCharset(int row) const {
  return isDataRow(row) ? given[row] : std::nullopt;
}

void FileList::setGivenCharset(int row, std::optional<Charset> charset) {
  if (!isDataRow(row) || given[row] == charset)
    return;
  given[row] = charset;
  const QModelIndex first = index(row - 1, 0);
  emit dataChanged(first, index(row - 1, Columns - 1));
}

QList<std::optional<Charset>> FileList::GivenCharsets() const { return given.mid(1); }

int FileList::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : Rows() - 1; }

int FileList::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : Columns; }

QVariant FileList::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || index.row() + 1 >= Rows() || index.column() >= Columns)
    return QVariant();
  switch (role) {
  case Qt::DisplayRole:
    return cells[index.row() + 1][index.column()];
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
    return cells[0][section];
  case Qt::TextAlignmentRole:
    return int(ColumnAlignment(section));
  default:
    return QVariant();
  }
}

Qt::ItemFlags FileList::flags(const QModelIndex &index) const {
  if (!index.isValid())
    return Qt::NoItemFlags;
  const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
  return IsEmptyList() ? flags : flags | Qt::ItemIsDragEnabled;
}

void FileList::changeCurrent(int row) {
  if (row == current)
    return;
  current = row;
  emit currentRowChanged(current);
}

void FileList::cellChanged(int row, int col) {
  if (row == 0) {
    emit headerDataChanged(Qt::Horizontal, col, col);
    return;
  }
  const QModelIndex cell = index(row - 1, col);
  emit dataChanged(cell, cell);
}

} // namespace wyndle
