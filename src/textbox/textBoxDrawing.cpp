// SPDX-License-Identifier: MIT
#include "textbox/textBoxDrawing.h"

#include "support/twips.h"

#include <cmath>
#include <cstdlib>

namespace wyndle::textbox {

GutterGeometry GeometryFor(Gutter gutter) {
  if (gutter == Gutter::None)
    return {};
  return {GutterWidth, gutter == Gutter::LineNumbersAndRuler ? RulerHeight : 0, RulerHeight};
}

QMargins ViewportMargins(Gutter gutter) {
  const GutterGeometry m = GeometryFor(gutter);
  return {m.g, m.t, 0, 0};
}

bool Covers(const SurfaceLine &line, QPoint p) {
  const QPoint a = line.from;
  const QPoint b = line.to;
  if (a == b)
    return false;
  if (a.x() == b.x()) {
    if (p.x() != a.x())
      return false;
    // Half-open in both directions: from y 5 to y 2 covers 5, 4 and 3, the same pixels
    // drawSurfaceLine fills.
    return a.y() < b.y() ? (p.y() >= a.y() && p.y() < b.y()) : (p.y() <= a.y() && p.y() > b.y());
  }
  if (a.y() == b.y()) {
    if (p.y() != a.y())
      return false;
    return a.x() < b.x() ? (p.x() >= a.x() && p.x() < b.x()) : (p.x() <= a.x() && p.x() > b.x());
  }
  return false;
}

Ruler ComputeRuler(Gutter gutter, QSize surface, int charWidth, int scrollPos) {
  const GutterGeometry m = GeometryFor(gutter);
  Ruler ruler;
  ruler.gutterEdge = {{m.g - 2, m.t}, {m.g - 2, surface.height()}};
  // A width of 0 would divide by zero below, and the loop would never advance.
  if (charWidth <= 0)
    return ruler;
  int col = scrollPos / charWidth;
  // The first tick belongs to the column cut by the left edge. With g 40, charWidth 8 and
  // scrollPos 20, col is 2 and x0 is 36; column 3 follows at 44.
  const int x0 = m.g - scrollPos % charWidth;
  const int limit = surface.width() - m.g;
  for (int o = 0; o <= limit; o += charWidth, ++col) {
    const int x = x0 + o;
    // Ticks end at m.h, so a smaller top is a longer tick: with m.h 16 they are 4 pixels long, 8
    // at fives and 15 at tens.
    int top = 12;
    if (col % 10 == 0) {
      top = 1;
      ruler.labels.push_back({col, {x - 2, 0}});
    } else if (col % 5 == 0) {
      top = 8;
    }
    ruler.ticks.push_back({col, {{x, top}, {x, m.h}}});
  }
  return ruler;
}

SurfaceLine RulerEdge(Gutter gutter, int surfaceWidth) {
  const int t = GeometryFor(gutter).t;
  return {{0, t - 1}, {surfaceWidth, t - 1}};
}

int LineNumberLeft(Gutter gutter, double charWidth, int line) {
  int digits = 1;
  for (int n = std::abs(line); n >= 10; n /= 10)
    ++digits;
  if (line < 0)
    ++digits;
  return static_cast<int>(std::lround(GeometryFor(gutter).g - charWidth * (digits + 1) - 3));
}

Markers ComputeMarkers(Gutter gutter, QPoint caret, QSize view, QSize cell) {
  const GutterGeometry m = GeometryFor(gutter);
  Markers markers;
  markers.column = QRect(m.g + caret.x(), 0, cell.width(), RulerHeight);
  markers.line = QRect(0, m.t + caret.y(), GutterWidth, cell.height());
  // The rectangles are filled in even for a caret scrolled out of view, so callers must test these
  // flags before drawing.
  markers.columnVisible = caret.x() >= 0 && caret.x() < view.width();
  markers.lineVisible = caret.y() >= 0 && caret.y() < view.height();
  return markers;
}

// A size of 9 gives 6, and 10 gives 7.
int EditFontPoint(double fontSize) { return wyndle::RoundHalfEven(fontSize * 2.0 / 3.0); }

int EditFontHeight(double fontSize) { return -2 * EditFontPoint(fontSize); }

} // namespace wyndle::textbox
