// SPDX-License-Identifier: MIT
#pragma once

#include "support/twips.h"

#include <QRect>

class QWidget;

// The twips conversions at a widget's logical dpi (96 without a widget).
namespace wyndle {

double TwipsPerPixelX(const QWidget *widget);
double TwipsPerPixelY(const QWidget *widget);
int TwipsToPixelsX(const QWidget *widget, double twips);
int TwipsToPixelsY(const QWidget *widget, double twips);
double PixelsToTwipsX(const QWidget *widget, int pixels);
double PixelsToTwipsY(const QWidget *widget, int pixels);
// A design place (left, top, width, height in twips) in pixels.
QRect TwipsToPixels(const QWidget *widget, int left, int top, int width, int height);

} // namespace wyndle
