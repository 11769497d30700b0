// SPDX-License-Identifier: MIT
#include "app/twips.h"

#include <QWidget>

namespace wyndle {

namespace {

// Horizontal and vertical dpi are read separately because a screen may report different values for
// them.
double DpiX(const QWidget *widget) { return widget ? widget->logicalDpiX() : DesignDpi; }
double DpiY(const QWidget *widget) { return widget ? widget->logicalDpiY() : DesignDpi; }

} // namespace

// At 96 dpi a pixel is 15 twips, at 192 dpi 7.5.
double TwipsPerPixelX(const QWidget *widget) { return TwipsPerPixel(DpiX(widget)); }
double TwipsPerPixelY(const QWidget *widget) { return TwipsPerPixel(DpiY(widget)); }

// At 96 dpi 735 twips give 49 pixels.
int TwipsToPixelsX(const QWidget *widget, double twips) { return TwipsToPixels(twips, DpiX(widget)); }
int TwipsToPixelsY(const QWidget *widget, double twips) { return TwipsToPixels(twips, DpiY(widget)); }

double PixelsToTwipsX(const QWidget *widget, int pixels) { return pixels * TwipsPerPixelX(widget); }
double PixelsToTwipsY(const QWidget *widget, int pixels) { return pixels * TwipsPerPixelY(widget); }

QRect TwipsToPixels(const QWidget *widget, int left, int top, int width, int height) {
  // Position and size are each converted on their own, so equal widths give equal pixels wherever
  // the control stands.
  return QRect(TwipsToPixelsX(widget, left), TwipsToPixelsY(widget, top), TwipsToPixelsX(widget, width),
               TwipsToPixelsY(widget, height));
}

} // namespace wyndle
