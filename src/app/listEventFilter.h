// SPDX-License-Identifier: MIT
#pragma once

#include "app/listHost.h"

#include <QObject>

class QDropEvent;
class QEvent;
class QWheelEvent;
class QWidget;

namespace wyndle {

// The file list grid's event filter: files and folders dropped from a file
// manager, and the mouse wheel. Installed on the widgets of the grid that
// receive these events (its viewport, its header and its vertical scroll bar).
// It reaches the window only through ListHost.
class ListEventFilter : public QObject {
  Q_OBJECT
public:
  static constexpr int WheelLines = 3;

  explicit ListEventFilter(ListHost &host, QObject *parent = nullptr);

  // The grid's widgets this filter is put on; each of them takes drops.
  QList<QWidget *> watchedWidgets() const;

  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  ListHost &host;

  void drop(QDropEvent *event);
  void wheel(const QWheelEvent *event);
};

// Turns the grid's repainting off and shows the busy cursor while it lives;
// both go back to what they were on every way out.
class ListSearchGuard {
public:
  explicit ListSearchGuard(ListHost &host);
  ~ListSearchGuard();
  ListSearchGuard(const ListSearchGuard &) = delete;
  ListSearchGuard &operator=(const ListSearchGuard &) = delete;

private:
  ListHost &host;
  bool redraw;
};

} // namespace wyndle
