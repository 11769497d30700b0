// SPDX-License-Identifier: MIT
#include "app/listEventFilter.h"

#include "support/pathCodec.h"

#include <QApplication>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QScrollBar>
#include <QTableView>
#include <QUrl>
#include <QWheelEvent>

#include <algorithm>
#include <exception>

namespace wyndle {

namespace {

bool hasLocalFile(const QMimeData *mime) {
  if (!mime || !mime->hasUrls())
    return false;
  const QList<QUrl> urls = mime->urls();
  return std::any_of(urls.begin(), urls.end(), [](const QUrl &url) { return url.isLocalFile(); });
}

// Always a copy (or a link): a file manager that is told "moved" may delete
// the files it dropped.
bool acceptAsCopy(QDropEvent *event) {
  for (const Qt::DropAction action : {Qt::CopyAction, Qt::LinkAction}) {
    if (event->possibleActions() & action) {
      event->setDropAction(action);
      event->accept();
      return true;
    }
  }
  event->ignore();
  return false;
}

// A vertical wheel step; horizontal tilts and the empty start and end
// markers of a scrolling gesture are left to the grid.
bool isVerticalWheel(const QWheelEvent &event) {
  const QPoint delta = event.angleDelta();
  if (delta.y() != 0)
    return true;
  return delta.x() == 0 && event.phase() != Qt::ScrollBegin && event.phase() != Qt::ScrollEnd;
}

} // namespace

ListEventFilter::ListEventFilter(ListHost &listHost, QObject *parent) : QObject(parent), host(listHost) {}

QList<QWidget *> ListEventFilter::watchedWidgets() const {
  QTableView *grid = host.grid();
  return {grid->viewport(), grid->horizontalHeader()->viewport(), grid->verticalScrollBar()};
}

bool ListEventFilter::eventFilter(QObject *, QEvent *event) {
  switch (event->type()) {
  case QEvent::DragEnter:
  case QEvent::DragMove:
  case QEvent::Drop: {
    auto *drag = static_cast<QDropEvent *>(event);
    if (!hasLocalFile(drag->mimeData()))
      return false;
    if (acceptAsCopy(drag) && event->type() == QEvent::Drop)
      drop(drag);
    return true;
  }
  case QEvent::Wheel: {
    const auto *wheelEvent = static_cast<QWheelEvent *>(event);
    if (!isVerticalWheel(*wheelEvent))
      return false;
    wheel(wheelEvent);
    // The grid's own wheel scrolling would add to the three lines; the
    // event still travels on to the widgets that hold the grid.
    event->ignore();
    return true;
  }
  default:
    return false;
  }
}

void ListEventFilter::drop(QDropEvent *event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  for (const QUrl &url : urls) {
    // Each item on its own: one that fails leaves the others to be added.
    try {
      if (!url.isLocalFile())
        continue;
      // From the URL's own bytes: toLocalFile() loses those of a name that
      // is not UTF-8. "localhost" names this machine, as no host does.
      const bool here = url.host().isEmpty() || url.host().compare(u"localhost", Qt::CaseInsensitive) == 0;
      const QString path =
          here ? decodePath(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()))
               : url.toLocalFile();
      if (isFolder(path))
        host.addFolderEntries(path, QStringLiteral("*.txt"));
      else if (pathExists(path))
        host.addListRow(path);
    } catch (const std::exception &) {
    }
  }
}

void ListEventFilter::wheel(const QWheelEvent *event) {
  QTableView *grid = host.grid();
  QScrollBar *bar = grid->verticalScrollBar();
  if (!bar->isVisibleTo(grid) || bar->maximum() <= bar->minimum())
    return;
  const auto step = event->angleDelta().y() > 0 ? QAbstractSlider::SliderSingleStepSub
                                                : QAbstractSlider::SliderSingleStepAdd;
  for (int i = 0; i < WheelLines; ++i)
    bar->triggerAction(step);
}

ListSearchGuard::ListSearchGuard(ListHost &listHost) : host(listHost), redraw(listHost.gridRedraw()) {
  host.setGridRedraw(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
}

ListSearchGuard::~ListSearchGuard() {
  QApplication::restoreOverrideCursor();
  host.setGridRedraw(redraw);
}

} // namespace wyndle
