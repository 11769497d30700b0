#pragma once

#include <QList>
#include <QRect>

namespace wyndle {

// A window wholly outside every screen could not be reached: it goes to
// (0, 0) with its size. One that touches a screen at all stays where it is,
// as does any window when no screen is known. All rectangles in one unit.
QRect PlaceOnScreens(const QRect &frame, const QList<QRect> &screens);

// 1440 twips make an inch: pixels = twips * dpi / 1440, to the nearest
// (halves to the even neighbour).
int TwipsToPixels(int twips, double dpi);
int PixelsToTwips(int pixels, double dpi);
QRect TwipsToPixels(const QRect &twips, double dpi);
QRect PixelsToTwips(const QRect &pixels, double dpi);

} // namespace wyndle
