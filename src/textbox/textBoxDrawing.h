// SPDX-License-Identifier: MIT
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <vector>

// Geometry of what the joint box's gutter draws beside and above the text:
// the line numbers, the column ruler and the two caret markers. Pure
// functions, so that the drawing can be checked without looking at pixels.
namespace wyndle::textbox {

inline constexpr int GutterWidth = 40;
inline constexpr int RulerHeight = 16;
inline constexpr int RulerNumberPointSize = 9;

// What stands beside the text.
enum class Gutter {
  None,                // the text fills the box
  LineNumbers,         // a 40-pixel strip of line numbers on the left
  LineNumbersAndRuler, // and a 16-pixel column ruler on top
};

// g: left edge of the text, t: its top, h: lower end of the ruler ticks.
struct GutterGeometry {
  int g = 0;
  int t = 0;
  int h = 0;
};
GutterGeometry GeometryFor(Gutter gutter);

// The room the gutter takes around the text's viewport.
QMargins ViewportMargins(Gutter gutter);

// A line as the gutter draws it: from `from` towards `to`, `to` itself not drawn.
struct SurfaceLine {
  QPoint from;
  QPoint to;
  friend bool operator==(const SurfaceLine &, const SurfaceLine &) = default;
};
// True when the line covers the pixel p (lines are horizontal or vertical).
bool Covers(const SurfaceLine &line, QPoint p);

// A number printed at pos (top left): one blank, then the digits.
struct PrintedNumber {
  int value = 0;
  QPoint pos;
  friend bool operator==(const PrintedNumber &, const PrintedNumber &) = default;
};

struct RulerTick {
  int column = 0;
  SurfaceLine line;
};

struct Ruler {
  SurfaceLine gutterEdge;
  std::vector<RulerTick> ticks;
  std::vector<PrintedNumber> labels; // in RulerNumberPointSize
};

// surface: the gutter's size; charWidth: width of "a" in the drawing font,
// whole pixels; scrollPos: the text's horizontal scroll position in pixels.
Ruler ComputeRuler(Gutter gutter, QSize surface, int charWidth, int scrollPos);

// The ruler strip's lower edge (off the gutter unless the ruler shows).
SurfaceLine RulerEdge(Gutter gutter, int surfaceWidth);

// Left of a printed line number, so that its last digit ends 3 pixels left of
// the text when a blank is as wide as "a".
int LineNumberLeft(Gutter gutter, double charWidth, int line);

struct Markers {
  QRect column; // in the ruler strip
  QRect line;   // in the line-number strip
  bool columnVisible = false;
  bool lineVisible = false;
};

// caret: top left of the caret in the viewport's pixels; view: the
// viewport's size; cell: width and height of "a" in the drawing font.
Markers ComputeMarkers(Gutter gutter, QPoint caret, QSize view, QSize cell);

// Everything one paint puts on the gutter, markers aside.
struct GutterDrawing {
  Ruler ruler;
  bool lineNumbersShown = false; // false without a gutter
  SurfaceLine rulerEdge;
  std::vector<PrintedNumber> lineNumbers; // in the drawing font
};

// The point value and pixel height of the text's font for a font size.
int EditFontPoint(double fontSize);
int EditFontHeight(double fontSize);

} // namespace wyndle::textbox
