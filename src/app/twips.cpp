#include "app/twips.h"

#include <QWidget>

#include <cfenv>
#include <cmath>

namespace wyndle {

namespace {

constexpr double TwipsPerInch = 1440.0;

double DpiX(const QWidget *widget) { return widget ? widget->logicalDpiX() : 96.0; }
double DpiY(const QWidget *widget) { return widget ? widget->logicalDpiY() : 96.0; }

} // namespace

int RoundHalfEven(double value) {
  // std::nearbyint rounds in the current mode, which is to-nearest-even
  // unless someone changed it.
  const int mode = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const double rounded = std::nearbyint(value);
  std::fesetround(mode);
  return int(rounded);
}

double TwipsPerPixelX(const QWidget *widget) { return TwipsPerInch / DpiX(widget); }
double TwipsPerPixelY(const QWidget *widget) { return TwipsPerInch / DpiY(widget); }

int TwipsToPixelsX(const QWidget *widget, double twips) {
  return RoundHalfEven(twips / TwipsPerPixelX(widget));
}
int TwipsToPixelsY(const QWidget *widget, double twips) {
  return RoundHalfEven(twips / TwipsPerPixelY(widget));
}

double PixelsToTwipsX(const QWidget *widget, int pixels) { return pixels * TwipsPerPixelX(widget); }
double PixelsToTwipsY(const QWidget *widget, int pixels) { return pixels * TwipsPerPixelY(widget); }

QRect TwipsToPixels(const QWidget *widget, int left, int top, int width, int height) {
  return QRect(TwipsToPixelsX(widget, left), TwipsToPixelsY(widget, top), TwipsToPixelsX(widget, width),
               TwipsToPixelsY(widget, height));
}

} // namespace wyndle
