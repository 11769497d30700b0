// SPDX-License-Identifier: MIT
#include "app/listEventFilter.h"
#include "app/mainWindow.h"
#include "app/rowMover.h"
#include "filelist/folderSearch.h"

#include <QTableView>

// Files and folders dropped on the list, and the wheel over it.

using namespace wyndle;

void MainWindow::InstallGridProc() {
  if (gridProc)
    return;
  gridProc = new ListEventFilter(*this, this);
  for (QWidget *widget : gridProc->watchedWidgets()) {
    widget->setAcceptDrops(true);
    widget->installEventFilter(gridProc);
  }
  rowMover = new RowMover(*list, listView, gridProc, this); // runs before gridProc, which it wraps
}

void MainWindow::RemoveGridProc() {
  if (!gridProc)
    return;
  delete rowMover;
  rowMover = nullptr;
  for (QWidget *widget : gridProc->watchedWidgets())
    widget->removeEventFilter(gridProc);
  delete gridProc;
  gridProc = nullptr;
}

void MainWindow::addFolderEntries(const QString &strPath, const QString &strWildCard) {
  const ListSearchGuard busy(*this);
  // A subfolder whose name matches goes in like a file.
  InputRule rule;
  rule.wildCard = strWildCard;
  rule.keepMatchingFolders = true;
  list->addPaths(ExpandInputs({strPath}, rule));
}
