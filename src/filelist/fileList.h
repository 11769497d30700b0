// SPDX-License-Identifier: MIT
#pragma once

#include "encoding/charsets.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace wyndle {

class FileDialogs;

// The ordered list of input files, held as the rows and cells of a grid.
// Grid row 0 is the header ("順番", "ファイルパス"); rows 1 to Rows() - 1 are
// the data rows, holding the row's own position in column 0 and a path in
// column 1. Rows() is never below 2; the empty list is Rows() == 2 with both
// cells of row 1 empty. The current row Row() is always a data row.
//
// As a Qt model, model row r is grid row r + 1 and the header row is the
// horizontal header.
class FileList : public QAbstractTableModel {
  Q_OBJECT
public:
  static constexpr int Columns = 2;

  explicit FileList(QObject *parent = nullptr);

  // Grid access.
  int Rows() const { return int(cells.size()); }
  void setRows(int rows); // not below 2; new rows are empty
  int Row() const { return current; }
  bool setRow(int row); // false (and no change) for a row that is not a data row
  QString TextMatrix(int row, int col) const;
  void setTextMatrix(int row, int col, const QString &text);
  void RemoveItem(int row); // a data row, while another one remains
  void Clear();             // every cell's text, the header's included

  // Writes the header texts into row 0.
  void WriteHeader();

  // List operations.
  void sAddFG(const QString &path);
  // Adds each existing path as sAddFG does, announcing the new rows at once.
  void AddMany(const QStringList &paths);
  void AddThroughOpenDialog(FileDialogs &dialogs); // list command 1
  bool MoveUp();                                   // list command 4; true when it moved
  bool MoveDown();                                 // list command 5; true when it moved
  void DeleteCurrent();                            // list command 7
  void ClearList();                                // list command 8
  // Rows in natural name order; the current row stays with its file.
  void SortNatural();
  // Rows in place of every row, each path as it is, also one whose file is
  // gone (an opened list keeps it); none gives the empty list (fileListRows.cpp).
  void ReplaceRows(const QStringList &paths, const QList<std::optional<Charset>> &charsets);
  // Moves the data rows given (any order, each once) together, in their
  // order, to stand before data row gap (Rows() for the end); they keep their
  // given charsets and the current row stays with its file. The moved rows'
  // new first row (fileListRows.cpp).
  int MoveRows(QList<int> rows, int gap);

  // Readers.
  bool IsEmptyList() const;
  QStringList Paths() const; // column 1 of the data rows, in order

  // The charset the user gave a data row in place of the detected one. It
  // belongs to the row: it moves with its file and goes when the row goes,
  // and it is never saved.
  std::optional<Charset> GivenCharset(int row) const;
  void setGivenCharset(int row, std::optional<Charset> charset);
  // One entry per data row, in order, as the joins take them.
  QList<std::optional<Charset>> GivenCharsets() const;

  // QAbstractTableModel
  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  int columnCount(const QModelIndex &parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;
  // Rows dragged inside the list: RowsMimeType, naming this list and the
  // grid rows (fileListRows.cpp).
  static constexpr const char *RowsMimeType = "application/x-wyndle-rows";
  QStringList mimeTypes() const override;
  QMimeData *mimeData(const QModelIndexList &indexes) const override;
  // The grid rows of mime data made by this list, in order; none for any other.
  QList<int> DraggedRows(const QMimeData *mime) const;

signals:
  void currentRowChanged(int row);

private:
  using Cells = std::array<QString, Columns>;
  QList<Cells> cells; // cells[0] is the header row
  // Index for index with cells; kept in step by every operation on rows.
  QList<std::optional<Charset>> given;
  int current = 1;

  bool isDataRow(int row) const { return row >= 1 && row < Rows(); }
  void changeCurrent(int row);
  void cellChanged(int row, int col);
  // Appends without announcing: the caller wraps it in an insertion notice.
  void appendRow(const QString &path);
};

} // namespace wyndle
