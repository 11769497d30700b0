#include "settings/placement.h"

#include <QtGlobal>

#include <climits>
#include <cmath>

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

namespace {

int scaled(int value, double factor) {
  const double result = std::nearbyint(double(value) * factor); // halves to the even neighbour
  return int(qBound(double(INT_MIN), result, double(INT_MAX)));
}

} // namespace

int TwipsToPixels(int twips, double dpi) { return scaled(twips, dpi / 1440.0); }

int PixelsToTwips(int pixels, double dpi) { return dpi > 0 ? scaled(pixels, 1440.0 / dpi) : 0; }

QRect TwipsToPixels(const QRect &twips, double dpi) {
  return QRect(TwipsToPixels(twips.x(), dpi), TwipsToPixels(twips.y(), dpi),
               TwipsToPixels(twips.width(), dpi), TwipsToPixels(twips.height(), dpi));
}

QRect PixelsToTwips(const QRect &pixels, double dpi) {
  return QRect(PixelsToTwips(pixels.x(), dpi), PixelsToTwips(pixels.y(), dpi),
               PixelsToTwips(pixels.width(), dpi), PixelsToTwips(pixels.height(), dpi));
}

} // namespace wyndle
