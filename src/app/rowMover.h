// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTableView>

class QDropEvent;
class QWidget;

namespace wyndle {

class FileList;

// Moves the selected rows of the file list grid as one block: dragged to a
// gap between rows, Ctrl+Up and Ctrl+Down one step, Ctrl+Home and Ctrl+End
// to the top and the bottom. Files dropped from outside land in the gap
// under the pointer: the grid's drop filter adds them at the end, then they
// are moved there. Installed after that filter, on the same widgets and on
// the grid, so that it sees the events first.
class RowMover : public QObject {
  Q_OBJECT
public:
  RowMover(FileList &list, QTableView *grid, QObject *dropFilter, QObject *parent = nullptr);
  ~RowMover() override;

  // The selected rows of the list (in order); the current row when none is.
  QList<int> SelectedRows() const;
  // Moves the selected rows before gap (a row of the list; past the last: the end)
  // and selects them there.
  void MoveSelectedTo(int gap);
  void MoveSelectedBy(int step); // -1 up, +1 down
  // The gap a point of the grid's viewport falls in: before the row under
  // it, or after it when the point is in its lower half.
  int GapAt(const QPoint &viewportPos) const;

  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  FileList &list;
  // Both go with the window, perhaps before this filter does.
  QPointer<QTableView> grid;
  QObject *dropFilter;
  QPointer<QWidget> indicator; // the line drawn at the gap during a drag

  QList<QWidget *> dropWidgets() const;
  int GapOf(QObject *watched, const QPoint &pos) const;
  void ShowIndicator(int gap);
  // Near the viewport's top or bottom edge a drag scrolls the list a step.
  void AutoScroll(QObject *watched, const QPoint &pos);
  void Select(int first, int count);
  bool FilesDropped(QObject *watched, QDropEvent *event);
};

} // namespace wyndle
