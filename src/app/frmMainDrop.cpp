// SPDX-License-Identifier: MIT
#include "app/frmMain.h"
#include "app/listEventFilter.h"
#include "app/rowMover.h"
#include "filelist/folderSearch.h"

#include <QTableView>

// Files and folders dropped on the list, and the wheel over it.

using namespace wyndle;

void frmMain::InstallGridProc() {
  if (gridProc)
    return;
  gridProc = new ListEventFilter(*this, this);
  for (QWidget *widget : gridProc->watchedWidgets()) {
    widget->setAcceptDrops(true);
    widget->installEventFilter(gridProc);
  }
  rowMover = new RowMover(*list, fg, gridProc, this); // runs before gridProc, which it wraps
}

void frmMain::RemoveGridProc() {
  if (!gridProc)
    return;
  delete rowMover;
  rowMover = nullptr;
  for (QWidget *widget : gridProc->watchedWidgets())
    widget->removeEventFilter(gridProc);
  delete gridProc;
  gridProc = nullptr;
}

void frmMain::sSearchFile(const QString &strPath, const QString &strWildCard) {
  const ListSearchGuard busy(*this);
  // A subfolder whose name matches goes in like a file.
  InputRule rule;
  rule.wildCard = strWildCard;
  rule.keepMatchingFolders = true;
  list->addPaths(ExpandInputs({strPath}, rule));
}
