// SPDX-License-Identifier: MIT
#include "app/appIcon.h"

#include <QString>

// The resource is compiled into the static library; this makes sure it is linked and registered.
static void initIconResource() { Q_INIT_RESOURCE(wyndle_icons); }

namespace wyndle {

QIcon wyndleIcon() {
  initIconResource();
  QIcon icon;
  for (const int size : {16, 24, 32, 48, 64, 128, 256})
    icon.addFile(QStringLiteral(":/icons/wyndle-%1.png").arg(size), QSize(size, size));
  return icon;
}

} // namespace wyndle
