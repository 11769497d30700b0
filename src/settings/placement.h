// SPDX-License-Identifier: MIT
#pragma once

#include "support/twips.h" // the conversions a placement is stored through

#include <QList>
#include <QRect>

namespace wyndle {

// A window wholly outside every screen could not be reached: it goes to
// (0, 0) with its size. One that touches a screen at all stays where it is,
// as does any window when no screen is known. All rectangles in one unit.
QRect PlaceOnScreens(const QRect &frame, const QList<QRect> &screens);

// A window that does not lie wholly on one screen is put on the screen it
// overlaps most, shrunk to that screen's size where it is larger and moved
// inside it; one that overlaps none goes to the first screen's corner. Screens are the areas a window
// may take (without panels); none known leaves the frame as it is.
QRect FitOnScreens(const QRect &frame, const QList<QRect> &screens);

} // namespace wyndle
