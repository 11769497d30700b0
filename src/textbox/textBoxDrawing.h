// SPDX-License-Identifier: MIT
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <vector>

// Geometry of what the text box draws around its edit window: the gutter, the
// column ruler, the line numbers and the two caret markers. Pure functions, so
// that the drawing can be checked without looking at pixels.
namespace textbox {

inline constexpr int GutterWidth = 40;
inline constexpr int RulerHeight = 16;
inline constexpr int RulerNumberPointSize = 9;

// g: left edge of the edit window, t: its top, h: lower end of the ruler ticks.
struct ModeGeometry {
  int g = 0;
  int t = 0;
  int h = 0;
};
ModeGeometry GeometryForMode(int mode);

// Where the edit window stands on a surface of the given size.
QRect EditWindowRect(int mode, QSize surface);

// A line as the surface draws it: from `from` towards `to`, `to` itself not drawn.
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

// charWidth: width of "a" in the drawing font, whole pixels; scrollPos: the
// edit window's horizontal scroll position in pixels.
Ruler ComputeRuler(int mode, QSize surface, int charWidth, int scrollPos);

// The ruler strip's lower edge (off the surface unless the ruler shows).
SurfaceLine RulerEdge(int mode, int surfaceWidth);

// Left of a printed line number, so that its last digit ends 3 pixels left of
// the edit window when a blank is as wide as "a".
int LineNumberLeft(int mode, double charWidth, int line);

struct Markers {
  QRect column; // shpRuler(0), in the ruler strip
  QRect line;   // shpRuler(1), in the gutter
  bool columnVisible = false;
  bool lineVisible = false;
};

// caret: top left of the caret in the edit window's client pixels; view: size
// of that client area; cell: width and height of "a" in the drawing font.
Markers ComputeMarkers(int mode, QPoint caret, QSize view, QSize cell);

// Everything one redraw puts on the surface, markers aside.
struct SurfaceDrawing {
  Ruler ruler;
  bool lineNumbersShown = false; // false in Mode 0
  SurfaceLine rulerEdge;
  std::vector<PrintedNumber> lineNumbers; // in the drawing font
};

// The point value and pixel height of the edit window's font for a FontSize.
int EditFontPoint(double fontSize);
int EditFontHeight(double fontSize);

} // namespace textbox
