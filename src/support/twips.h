// SPDX-License-Identifier: MIT
#pragma once

#include <QRect>

// Twips are 1/1440 inch: pixels = twips * dpi / 1440, so 15 twips make one
// pixel at 96 dpi. Whole values are rounded to the nearest, halves to the
// even neighbour.
namespace wyndle {

inline constexpr double TwipsPerInch = 1440.0;
inline constexpr double DesignDpi = 96.0;

// Nearest whole number, halves to the even neighbour. A value within 1e-9 of
// a half counts as the half: twips and pixels meet through divisions by
// 1440 / dpi, and a value meant to be a half may come out a hair off. Values
// beyond int are clamped; NaN gives 0.
int RoundHalfEven(double value);

// 1440 / dpi; a dpi that is not positive is taken as 96.
double TwipsPerPixel(double dpi);

// A dpi that is not positive gives 0 either way.
int TwipsToPixels(double twips, double dpi);
int PixelsToTwips(double pixels, double dpi);
QRect TwipsToPixels(const QRect &twips, double dpi);
QRect PixelsToTwips(const QRect &pixels, double dpi);

} // namespace wyndle
