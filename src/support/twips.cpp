// SPDX-License-Identifier: MIT
#include "support/twips.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace wyndle {

namespace {

constexpr double HalfTolerance = 1e-9;

} // namespace

int RoundHalfEven(double value) {
  if (std::isnan(value))
    return 0;
  // floor and the rest are exact in any rounding mode.
  const double low = std::floor(value);
  // Always from 0 up to 1, for negative values too: -2.5 gives low -3 and rest 0.5, and since -3
  // is odd the result is -2.
  const double rest = value - low;
  double result = low;
  if (std::abs(rest - 0.5) <= HalfTolerance)
    result = std::fmod(low, 2.0) == 0 ? low : low + 1;
  else if (rest > 0.5)
    result = low + 1;
  // Clamped before the cast, because casting a double that int cannot hold is undefined.
  return static_cast<int>(std::clamp(result, double(INT_MIN), double(INT_MAX)));
}

double TwipsPerPixel(double dpi) { return TwipsPerInch / (dpi > 0 ? dpi : DesignDpi); }

int TwipsToPixels(double twips, double dpi) {
  // At 96 dpi, 100 twips are 6.67 and give 7 pixels, while 7.5 twips are exactly half a pixel and
  // give 0.
  return dpi > 0 ? RoundHalfEven(twips * dpi / TwipsPerInch) : 0;
}

int PixelsToTwips(double pixels, double dpi) {
  return dpi > 0 ? RoundHalfEven(pixels * TwipsPerInch / dpi) : 0;
}

QRect TwipsToPixels(const QRect &twips, double dpi) {
  // Position and size are rounded separately, so the right edge can differ from the rounded sum:
  // at 96 dpi, x 8 and width 8 give 1 and 1, though 16 twips alone give 1.
  return QRect(TwipsToPixels(twips.x(), dpi), TwipsToPixels(twips.y(), dpi),
               TwipsToPixels(twips.width(), dpi), TwipsToPixels(twips.height(), dpi));
}

QRect PixelsToTwips(const QRect &pixels, double dpi) {
  return QRect(PixelsToTwips(pixels.x(), dpi), PixelsToTwips(pixels.y(), dpi),
               PixelsToTwips(pixels.width(), dpi), PixelsToTwips(pixels.height(), dpi));
}

} // namespace wyndle
