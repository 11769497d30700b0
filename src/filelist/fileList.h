// SPDX-License-Identifier: MIT
#pragma once

#include "encoding/charsets.h"
#include "filelist/fileEntry.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace wyndle {

class FileDialogs;

// The ordered list of input files. Rows are 0-based and the empty list has
// none. The current row is -1 exactly when the list is empty; otherwise it is
// one of the rows.
//
// As a Qt model each entry is one row: column 0 its place counted from 1,
// column 1 its path; the column names are the horizontal header. How a view
// shows the empty list is the view's business.
class FileList : public QAbstractTableModel {
  Q_OBJECT
public:
  static constexpr int Columns = 2;

  explicit FileList(QObject *parent = nullptr);

  int count() const { return int(items.size()); }
  bool isEmpty() const { return items.isEmpty(); }
  const QList<FileEntry> &entries() const { return items; }
  QStringList paths() const;
  QString path(int row) const; // empty for a row that is not there

  int currentRow() const { return current; }
  bool setCurrentRow(int row); // false (and no change) for a row that is not there

  // Adds a path that exists at the end, as it is written.
  void addPath(const QString &path);
  // Adds each existing path as addPath does, announcing the new rows at once.
  void addPaths(const QStringList &paths);
  void addThroughOpenDialog(FileDialogs &dialogs);
  bool moveUp();   // the current row, a step; true when it moved
  bool moveDown(); // the current row, a step; true when it moved
  void removeCurrent();
  void clear();
  // Rows in natural name order; the current row stays with its file.
  void sortNatural();
  // These entries in place of every row, each path as it is, also one whose
  // file is gone (an opened list keeps it) (fileListRows.cpp).
  void setEntries(const QList<FileEntry> &entries);
  // Moves the rows given (any order, each once) together, in their order, to
  // stand before row gap (count() for the end); they keep their given
  // charsets and the current row stays with its file. The moved rows' new
  // first row (fileListRows.cpp).
  int moveRowsTo(QList<int> rows, int gap);

  // The charset the user gave a row in place of the detected one. It belongs
  // to the row: it moves with its file and goes when the row goes, and it is
  // never saved.
  std::optional<Charset> givenCharset(int row) const;
  void setGivenCharset(int row, std::optional<Charset> charset);
  // One entry per row, in order, as the joins take them.
  QList<std::optional<Charset>> givenCharsets() const;

  // QAbstractTableModel
  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  int columnCount(const QModelIndex &parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;
  // Rows dragged inside the list: RowsMimeType, naming this list and the
  // rows (fileListRows.cpp).
  static constexpr const char *RowsMimeType = "application/x-wyndle-rows";
  QStringList mimeTypes() const override;
  QMimeData *mimeData(const QModelIndexList &indexes) const override;
  // The rows of mime data made by this list, in order; none for any other.
  QList<int> draggedRows(const QMimeData *mime) const;

signals:
  void currentRowChanged(int row);

private:
  QList<FileEntry> items;
  int current = -1;
  int renumberFrom = -1; // while a removal is announced: the first row whose number is yet to change

  bool isRow(int row) const { return row >= 0 && row < count(); }
  void changeCurrent(int row);
  void pathsChanged(int first, int last); // column 1 of these rows
  // Appends without announcing: the caller wraps it in an insertion notice.
  void append(const QStringList &paths);
  void removeAt(int row);
};

} // namespace wyndle
