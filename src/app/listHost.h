// SPDX-License-Identifier: MIT
#pragma once

class QString;
class QTableView;

namespace wyndle {

// What the file list grid's filter (ListEventFilter) needs of the window that
// holds the grid, and no more: the grid itself, the two ways of adding what
// was dropped, and the grid's Redraw.
class ListHost {
public:
  virtual QTableView *grid() const = 0;
  // Adds one existing path as a new row.
  virtual void addListRow(const QString &path) = 0;
  // Adds the entries directly inside a folder whose names match the pattern.
  virtual void addFolderEntries(const QString &strPath, const QString &strWildCard) = 0;
  virtual void setGridRedraw(bool on) = 0;
  virtual bool gridRedraw() const = 0;

protected:
  ListHost() = default;
  ~ListHost() = default;
  ListHost(const ListHost &) = default;
  ListHost &operator=(const ListHost &) = default;
};

} // namespace wyndle
