// SPDX-License-Identifier: MIT
#include "settings/placement.h"

#include <algorithm>

namespace wyndle {

// Moves a window's rectangle so that it can be reached on the known screens. PlaceOnScreens only
// rescues a frame that touches no screen, while FitOnScreens also shrinks and shifts one that is
// partly outside.
QRect PlaceOnScreens(const QRect &frame, const QList<QRect> &screens) {
  if (screens.isEmpty())
    return frame;
  for (const QRect &screen : screens) {
    if (screen.intersects(frame))
      return frame;
  }
  return QRect(QPoint(0, 0), frame.size());
}

QRect FitOnScreens(const QRect &frame, const QList<QRect> &screens) {
  if (screens.isEmpty())
    return frame;
  const QRect *best = &screens.first();
  qint64 bestArea = 0;
  for (const QRect &screen : screens) {
    if (screen.contains(frame))
      return frame;
    const QRect common = screen.intersected(frame);
    const qint64 area = common.isEmpty() ? 0 : qint64(common.width()) * common.height();
    // Strictly greater, so the earlier screen wins a tie.
    if (area > bestArea) {
      bestArea = area;
      best = &screen;
    }
  }
  const QSize size = frame.size().boundedTo(best->size());
  if (bestArea == 0) // nowhere near a screen: its corner, as before
    return QRect(best->topLeft(), size);
  // On a screen from 0 to 1920, a frame 800 wide at 1500 moves to 1120.
  const int x = std::clamp(frame.x(), best->left(), best->left() + best->width() - size.width());
  const int y = std::clamp(frame.y(), best->top(), best->top() + best->height() - size.height());
  return QRect(QPoint(x, y), size);
}

} // namespace wyndle
