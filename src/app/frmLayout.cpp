// SPDX-License-Identifier: MIT
#include "app/frmLayout.h"

#include "support/twips.h"

#include <QHeaderView>
#include <QPointer>
#include <QTableView>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace wyndle {

namespace {

// Twips and pixels meet through divisions by 1440 / dpi; a value meant to be whole or a half may
// come out a hair off.
constexpr double tolerance = 1e-9;

// The frames' offsets are pixels at 96 dpi (15 twips a pixel); they grow with the dpi so that the
// frames keep surrounding the controls, which are placed in twips.
constexpr double designTwipsPerPixel = TwipsPerInch / DesignDpi;

int scaled(double pixelsAt96, double twipsPerPixel) {
  return RoundHalfEven(pixelsAt96 * designTwipsPerPixel / twipsPerPixel);
}

// A size below zero is refused, as the window system refuses it: the step is skipped.
std::optional<double> size(double value) {
  if (value < -tolerance)
    return std::nullopt;
  return value;
}

} // namespace

int twipsToPixels(double twips, double twipsPerPixel) { return RoundHalfEven(twips / twipsPerPixel); }

PanelResult layoutPanel(double picScaleWidth, double picScaleHeight, double cmd7Left, double cmd7Top) {
  PanelResult r;
  r.cmd7Height = size(picScaleHeight - cmd7Top - design::JoinButtonBottomMargin);
  // Equal margins on both sides.
  r.cmd7Width = size(picScaleWidth - 2 * cmd7Left);
  return r;
}

LayoutResult layoutWindow(const LayoutInput &in) {
  LayoutResult r;
  const double tppX = in.twipsPerPixelX;
  const double tppY = in.twipsPerPixelY;
  const bool minimized = in.state == WindowState::Minimized;
  // A minimized window has no client area.
  const double scaleWidth = minimized ? 0 : in.scaleWidth;
  double scaleHeight = minimized ? 0 : in.scaleHeight;

  // 1. The window system sizes neither a minimized nor a maximized window; the taller window gives
  // the client area the difference.
  if (in.state == WindowState::Normal && in.outerHeight < in.minimumOuterHeight - tolerance) {
    r.outerHeight = in.minimumOuterHeight;
    scaleHeight += in.minimumOuterHeight - in.outerHeight;
  }

  // The panel is docked to the bottom edge before the handlers run.
  const int picHeightPx = twipsToPixels(in.picHeight, tppY);
  const int clientWidthPx = twipsToPixels(scaleWidth, tppX);
  const int clientHeightPx = twipsToPixels(scaleHeight, tppY);
  if (!minimized) {
    r.pic = QRect(0, clientHeightPx - picHeightPx, clientWidthPx, picHeightPx);
    r.panel = layoutPanel(clientWidthPx * tppX, picHeightPx * tppY, in.cmd7Left, in.cmd7Top);
  }

  // 2. to 4. The frames, in pixels.
  const int frameW =
      RoundHalfEven(scaleWidth / tppX - design::FramesWidthMargin * designTwipsPerPixel / tppX);
  const int frameH = RoundHalfEven((scaleHeight - in.picHeight) / tppY -
                                   design::JointFrameAbovePanel * designTwipsPerPixel / tppY);
  const int frameLeft = scaled(design::FramesLeft, tppX);
  const int frame0Height = frameH - scaled(design::FilesFrameGap, tppY);
  if (frameW >= 0 && frame0Height >= 0)
    r.frame0 = QRect(frameLeft, scaled(design::FilesFrameTop, tppY), frameW, frame0Height);
  if (frameW >= 0)
    r.frame1 = QRect(frameLeft, frameH, frameW, scaled(design::JointFrameHeight, tppY));

  // 5. to 11. The controls, in twips; each step reads what the earlier ones left in place.
  const double cmd6Top = scaleHeight - in.picHeight - design::ClearJointAbovePanel;
  r.cmd6Top = cmd6Top;
  r.txtW0Top = cmd6Top;
  r.fgHeight = size(cmd6Top - design::FileGridAboveClearJoint);
  r.fgWidth = size(scaleWidth - in.cmd0Width - design::FileGridRightMargin);
  const double fgWidth = r.fgWidth.value_or(in.fgWidth);
  r.fgColWidth0 = design::FileGridColumn0Width;
  const double colWidth1 = RoundHalfEven(fgWidth - *r.fgColWidth0 - design::FileGridColumn1Margin);
  r.fgColWidth1 = size(colWidth1);
  r.txtW0Width = size(fgWidth);
  return r;
}

LayoutInput readLayoutInput(const LayoutWidgets &w) {
  LayoutInput in;
  if (!w.window || !w.client)
    return in;
  const double tppX = TwipsPerPixel(w.window->logicalDpiX());
  const double tppY = TwipsPerPixel(w.window->logicalDpiY());
  in.twipsPerPixelX = tppX;
  in.twipsPerPixelY = tppY;
  if (w.window->isMinimized())
    in.state = WindowState::Minimized;
  else if (w.window->isMaximized() || w.window->isFullScreen())
    in.state = WindowState::Maximized;
  in.outerHeight = w.window->frameGeometry().height() * tppY;
  in.scaleWidth = w.client->width() * tppX;
  in.scaleHeight = w.client->height() * tppY;
  if (w.designedClientHeight > 0) {
    // The frame counts only once the window manager has put it on; until then the window is judged
    // by its client area and menu bar alone.
    const double around = in.outerHeight - in.scaleHeight;
    in.minimumOuterHeight = std::min(minimumWindowHeight, w.designedClientHeight + around);
  }
  // A control not made yet keeps its design value.
  if (w.pic)
    in.picHeight = w.pic->height() * tppY;
  if (w.cmd0)
    in.cmd0Width = w.cmd0->width() * tppX;
  if (w.cmd7) {
    in.cmd7Left = w.cmd7->x() * tppX;
    in.cmd7Top = w.cmd7->y() * tppY;
  }
  if (w.cmd6)
    in.cmd6Top = w.cmd6->y() * tppY;
  if (w.fg) {
    in.fgWidth = w.fg->width() * tppX;
    in.fgColWidth0 = w.fg->columnWidth(0) * tppX;
  }
  return in;
}

void applyLayout(const LayoutResult &r, const LayoutWidgets &w) {
  if (!w.window)
    return;
  const double tppX = TwipsPerPixel(w.window->logicalDpiX());
  const double tppY = TwipsPerPixel(w.window->logicalDpiY());
  const auto pxX = [tppX](double twips) { return twipsToPixels(twips, tppX); };
  const auto pxY = [tppY](double twips) { return twipsToPixels(twips, tppY); };

  if (r.outerHeight) {
    // Rounded up: a height rounded down would stay below the minimum and snap again.
    const int target = static_cast<int>(std::ceil(*r.outerHeight / tppY - tolerance));
    // Queued: sizing the window from inside the resize of its own client area is undone when the
    // outer resize finishes. Its own resize lays out again.
    QMetaObject::invokeMethod(
        w.window,
        [window = QPointer<QWidget>(w.window), target] {
          if (!window || window->isMinimized() || window->isMaximized() || window->isFullScreen())
            return;
          const int grow = target - window->frameGeometry().height();
          if (grow > 0)
            window->resize(window->width(), window->height() + grow);
        },
        Qt::QueuedConnection);
  }
  if (r.pic && w.pic)
    w.pic->setGeometry(*r.pic);
  if (r.frame0 && w.frame0)
    w.frame0->setGeometry(*r.frame0);
  if (r.frame1 && w.frame1)
    w.frame1->setGeometry(*r.frame1);
  if (r.cmd6Top && w.cmd6)
    w.cmd6->move(w.cmd6->x(), pxY(*r.cmd6Top));
  if (r.txtW0Top && w.txtW0)
    w.txtW0->move(w.txtW0->x(), pxY(*r.txtW0Top));
  if (w.fg) {
    if (r.fgHeight)
      w.fg->resize(w.fg->width(), pxY(*r.fgHeight));
    if (r.fgWidth)
      w.fg->resize(pxX(*r.fgWidth), w.fg->height());
    const int columns = w.fg->horizontalHeader()->count();
    if (r.fgColWidth0 && columns > 0)
      w.fg->setColumnWidth(0, pxX(*r.fgColWidth0));
    if (r.fgColWidth1 && columns > 1)
      w.fg->setColumnWidth(1, pxX(*r.fgColWidth1));
  }
  if (r.txtW0Width && w.txtW0)
    w.txtW0->resize(pxX(*r.txtW0Width), w.txtW0->height());
  if (r.panel.cmd7Height && w.cmd7)
    w.cmd7->resize(w.cmd7->width(), pxY(*r.panel.cmd7Height));
  if (r.panel.cmd7Width && w.cmd7)
    w.cmd7->resize(pxX(*r.panel.cmd7Width), w.cmd7->height());
}

void runLayout(const LayoutWidgets &w) {
  const LayoutInput in = readLayoutInput(w);
  LayoutResult r = layoutWindow(in);
  if (r.outerHeight) {
    // The controls go where the client area is now: the taller window may never come (a frame put on
    // meanwhile, a window manager that refuses during a drag).
    LayoutInput now = in;
    now.outerHeight = in.minimumOuterHeight;
    const std::optional<double> outer = r.outerHeight;
    r = layoutWindow(now);
    r.outerHeight = outer;
  }
  applyLayout(r, w);
}

void runPanelLayout(const LayoutWidgets &w) {
  if (!w.window || !w.pic)
    return;
  const LayoutInput in = readLayoutInput(w);
  LayoutResult r;
  r.panel = layoutPanel(w.pic->width() * in.twipsPerPixelX, w.pic->height() * in.twipsPerPixelY, in.cmd7Left,
                        in.cmd7Top);
  applyLayout(r, w);
}

} // namespace wyndle
