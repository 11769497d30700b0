#pragma once

#include <QRect>

class QWidget;

// Twips are 1/1440 inch: pixels = twips * logical dpi / 1440, so 15 twips
// make one pixel at 96 dpi. Pixel values are rounded to the nearest whole
// number, halves to the even neighbour.
namespace wyndle {

int RoundHalfEven(double value);

double TwipsPerPixelX(const QWidget *widget);
double TwipsPerPixelY(const QWidget *widget);
int TwipsToPixelsX(const QWidget *widget, double twips);
int TwipsToPixelsY(const QWidget *widget, double twips);
double PixelsToTwipsX(const QWidget *widget, int pixels);
double PixelsToTwipsY(const QWidget *widget, int pixels);
// A design place (left, top, width, height in twips) in pixels.
QRect TwipsToPixels(const QWidget *widget, int left, int top, int width, int height);

} // namespace wyndle
