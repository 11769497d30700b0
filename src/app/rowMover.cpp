// SPDX-License-Identifier: MIT
#include "app/rowMover.h"

#include "filelist/fileList.h"

#include <QDropEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>

namespace wyndle {

// Lets the user reorder the list's rows in a table view by keyboard and drag, and puts files
// dropped from elsewhere at the place they were dropped. The view, its viewport, header and scroll
// bar send their events through eventFilter, which turns each drag or drop position into a gap:
// the index of the row before which things land, with the row count meaning the end. Keyboard
// moves and row drops both end in MoveSelectedTo, which takes its rows from the view's selection.
// Drags that carry no rows of this list go to the drop filter.
RowMover::RowMover(FileList &fileList, QTableView *view, QObject *filter, QObject *parent)
    : QObject(parent), list(fileList), grid(view), dropFilter(filter),
      indicator(new QWidget(view->viewport())) {
  // Several rows can be picked to move together; the view starts their drag.
  grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
  grid->setDragEnabled(true);
  indicator->setObjectName(QStringLiteral("dropIndicator"));
  // The line lies under the pointer during a drag, so the pointer has to reach the viewport
  // through it.
  indicator->setAttribute(Qt::WA_TransparentForMouseEvents);
  indicator->setAutoFillBackground(true);
  QPalette palette = indicator->palette();
  palette.setColor(QPalette::Window, grid->palette().color(QPalette::Highlight));
  indicator->setPalette(palette);
  indicator->hide();
  grid->installEventFilter(this);
  for (QWidget *widget : dropWidgets())
    widget->installEventFilter(this);
}

RowMover::~RowMover() {
  delete indicator;
  // The view may be destroyed before this object; then there is nothing left to undo.
  if (!grid)
    return;
  grid->removeEventFilter(this);
  for (QWidget *widget : dropWidgets())
    widget->removeEventFilter(this);
  grid->setDragEnabled(false);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
}

QList<QWidget *> RowMover::dropWidgets() const {
  return {grid->viewport(), grid->horizontalHeader()->viewport(), grid->verticalScrollBar()};
}

// Sorted ascending, since the selection model gives rows in no set order and MoveSelectedBy reads
// the first and last. With nothing selected the current row stands in; only an empty list gives an
// empty result.
QList<int> RowMover::SelectedRows() const {
  QList<int> rows;
  if (list.isEmpty())
    return rows;
  for (const QModelIndex &index : grid->selectionModel()->selectedRows())
    rows.append(index.row());
  std::sort(rows.begin(), rows.end());
  if (rows.isEmpty())
    rows.append(list.currentRow());
  return rows;
}

void RowMover::Select(int first, int count) {
  QItemSelectionModel *selection = grid->selectionModel();
  const QModelIndex top = grid->model()->index(first, 0);
  const QModelIndex bottom = grid->model()->index(first + count - 1, FileList::Columns - 1);
  selection->select(QItemSelection(top, bottom), QItemSelectionModel::ClearAndSelect);
  const QModelIndex current = grid->model()->index(list.currentRow(), 1);
  // NoUpdate moves the current cell without collapsing the range just selected.
  selection->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
  grid->scrollTo(current);
}

void RowMover::MoveSelectedTo(int gap) {
  const QList<int> rows = SelectedRows();
  if (rows.isEmpty())
    return;
  const int first = list.moveRowsTo(rows, gap);
  Select(first, int(rows.size()));
}

// Only the sign of step counts. With rows 2 and 3 selected, up gives gap 1 and down gives gap 5,
// past row 4. At the ends this passes -1 or count + 1 on to moveRowsTo.
void RowMover::MoveSelectedBy(int step) {
  const QList<int> rows = SelectedRows();
  if (rows.isEmpty())
    return;
  MoveSelectedTo(step < 0 ? rows.first() - 1 : rows.last() + 2);
}

// The upper half of a row means the gap before it, the lower half the gap after. For row 3 at y 60
// with height 20, y 69 gives 3 and y 70 gives 4.
int RowMover::GapAt(const QPoint &pos) const {
  const int row = grid->rowAt(pos.y());
  if (row < 0)
    return pos.y() < 0 ? 0 : list.count();
  const int middle = grid->rowViewportPosition(row) + grid->rowHeight(row) / 2;
  return pos.y() < middle ? row : row + 1;
}

// Over the header: the top; over the scroll bar: the end.
int RowMover::GapOf(QObject *watched, const QPoint &pos) const {
  if (watched == grid->viewport())
    return GapAt(pos);
  return watched == grid->horizontalHeader()->viewport() ? 0 : list.count();
}

void RowMover::ShowIndicator(int gap) {
  const int rows = grid->model()->rowCount();
  int y = 0;
  if (gap < rows)
    y = grid->rowViewportPosition(gap);
  else if (rows > 0)
    y = grid->rowViewportPosition(rows - 1) + grid->rowHeight(rows - 1);
  // Two pixels straddling the row boundary, held at 0 so that the top gap's line stays in view.
  indicator->setGeometry(0, std::max(0, y - 1), grid->viewport()->width(), 2);
  indicator->show();
  indicator->raise();
}

void RowMover::AutoScroll(QObject *watched, const QPoint &pos) {
  if (watched != grid->viewport())
    return;
  const int margin = grid->verticalHeader()->defaultSectionSize();
  QScrollBar *bar = grid->verticalScrollBar();
  if (pos.y() < margin)
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
  else if (pos.y() > grid->viewport()->height() - margin)
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
}

// The gap is taken before the filter runs, because new rows change the layout. Rows added are
// expected at the end: with 5 rows, two files dropped at gap 1 become rows 5 and 6, then move to
// 1.
bool RowMover::FilesDropped(QObject *watched, QDropEvent *event) {
  const int gap = GapOf(watched, event->position().toPoint());
  const int before = list.count();
  const bool taken = dropFilter->eventFilter(watched, event);
  if (list.count() > before && gap < before) {
    QList<int> added;
    for (int row = before; row < list.count(); ++row)
      added.append(row);
    list.moveRowsTo(added, gap);
  }
  return taken;
}

bool RowMover::eventFilter(QObject *watched, QEvent *event) {
  switch (event->type()) {
  case QEvent::KeyPress: {
    if (watched != grid)
      return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    // Alt with an arrow too, as some desktops move list items so.
    const bool alt = key->modifiers() == Qt::AltModifier;
    if (key->modifiers() != Qt::ControlModifier &&
        !(alt && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)))
      return false;
    switch (key->key()) {
    case Qt::Key_Up:
      MoveSelectedBy(-1);
      return true;
    case Qt::Key_Down:
      MoveSelectedBy(1);
      return true;
    case Qt::Key_Home:
      MoveSelectedTo(0);
      return true;
    case Qt::Key_End:
      MoveSelectedTo(list.count());
      return true;
    default:
      return false;
    }
  }
  case QEvent::DragEnter:
  case QEvent::DragMove:
  case QEvent::Drop: {
    auto *drop = static_cast<QDropEvent *>(event);
    const QList<int> rows = list.draggedRows(drop->mimeData());
    if (event->type() == QEvent::DragMove)
      AutoScroll(watched, drop->position().toPoint());
    // Worked out after any scrolling, so that it fits the rows now under the pointer.
    const int gap = GapOf(watched, drop->position().toPoint());
    if (rows.isEmpty()) {
      if (event->type() == QEvent::Drop) {
        indicator->hide();
        return FilesDropped(watched, drop);
      }
      const bool taken = dropFilter->eventFilter(watched, event);
      if (taken && drop->isAccepted())
        ShowIndicator(gap);
      return taken;
    }
    // Rows of this list: a copy to the view, so that it removes nothing after the drag.
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (event->type() == QEvent::Drop) {
      indicator->hide();
      QItemSelectionModel *selection = grid->selectionModel();
      // MoveSelectedTo works on the selection, so the dragged rows must become it first.
      selection->clearSelection();
      for (const int row : rows)
        selection->select(grid->model()->index(row, 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
      MoveSelectedTo(gap);
    } else {
      ShowIndicator(gap);
    }
    return true;
  }
  case QEvent::DragLeave:
    indicator->hide();
    return false;
  default:
    return false;
  }
}

} // namespace wyndle
