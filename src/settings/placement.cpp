// SPDX-License-Identifier: MIT
#include "settings/placement.h"

namespace wyndle {

QRect PlaceOnScreens(const QRect &frame, const QList<QRect> &screens) {
  if (screens.isEmpty())
    return frame;
  for (const QRect &screen : screens) {
    if (screen.intersects(frame))
      return frame;
  }
  return QRect(QPoint(0, 0), frame.size());
}

} // namespace wyndle
