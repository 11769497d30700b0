// SPDX-License-Identifier: MIT
#include "app/windowLayout.h"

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

PanelResult layoutPanel(double panelScaleWidth, double panelScaleHeight, double joinLeft, double joinTop) {
  PanelResult r;
  r.joinHeight = size(panelScaleHeight - joinTop - design::JoinButtonBottomMargin);
  // Equal margins on both sides.
  r.joinWidth = size(panelScaleWidth - 2 * joinLeft);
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
  const int panelHeightPx = twipsToPixels(in.panelHeight, tppY);
  const int clientWidthPx = twipsToPixels(scaleWidth, tppX);
  const int clientHeightPx = twipsToPixels(scaleHeight, tppY);
  if (!minimized) {
    r.dockedPanel = QRect(0, clientHeightPx - panelHeightPx, clientWidthPx, panelHeightPx);
    r.panel = layoutPanel(clientWidthPx * tppX, panelHeightPx * tppY, in.joinLeft, in.joinTop);
  }

  // 2. to 4. The frames, in pixels.
  const int frameW =
      RoundHalfEven(scaleWidth / tppX - design::FramesWidthMargin * designTwipsPerPixel / tppX);
  const int frameH = RoundHalfEven((scaleHeight - in.panelHeight) / tppY -
                                   design::JointFrameAbovePanel * designTwipsPerPixel / tppY);
  const int frameLeft = scaled(design::FramesLeft, tppX);
  const int filesFrameTop = scaled(design::FilesFrameTop, tppY);
  // The list's frame reaches below its lowest button, though never onto the joint's frame.
  const int listBottom = twipsToPixels(in.listBottom, tppY) + scaled(design::FrameBottomPadding, tppY);
  const int filesFrameHeight =
      std::max(frameH - scaled(design::FilesFrameGap, tppY), std::min(listBottom, frameH) - filesFrameTop);
  if (frameW >= 0 && filesFrameHeight >= 0)
    r.filesFrame = QRect(frameLeft, filesFrameTop, frameW, filesFrameHeight);
  if (frameW >= 0)
    r.jointFrame = QRect(frameLeft, frameH, frameW, scaled(design::JointFrameHeight, tppY));

  // 5. to 11. The controls, in twips; each step reads what the earlier ones left in place.
  const double clearJointTop = scaleHeight - in.panelHeight - design::ClearJointAbovePanel;
  r.clearJointTop = clearJointTop;
  r.jointBoxTop = clearJointTop;
  // The grid ends as far above the joint row as designed, also when it starts lower.
  r.gridHeight = size(clearJointTop - design::FileGridAboveClearJoint - (in.gridTop - design::FileGrid.top));
  r.gridWidth = size(scaleWidth - in.browseWidth - design::FileGridRightMargin);
  const double gridWidth = r.gridWidth.value_or(in.gridWidth);
  r.gridColumn0Width = std::max<double>(design::FileGridColumn0Width, in.gridColumn0Needed);
  const double colWidth1 = RoundHalfEven(gridWidth - *r.gridColumn0Width - design::FileGridColumn1Margin);
  r.gridColumn1Width = size(colWidth1);
  r.jointBoxWidth = size(gridWidth);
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
    in.minimumOuterHeight =
        std::min(minimumWindowHeight, w.designedClientHeight + around) + std::max(0.0, w.extraHeight);
  }
  // A control not made yet keeps its design value.
  if (w.dockedPanel)
    in.panelHeight = w.dockedPanel->height() * tppY;
  if (w.browseButton)
    in.browseWidth = w.browseButton->width() * tppX;
  if (w.joinButton) {
    in.joinLeft = w.joinButton->x() * tppX;
    in.joinTop = w.joinButton->y() * tppY;
  }
  if (w.clearJointButton)
    in.clearJointTop = w.clearJointButton->y() * tppY;
  if (w.clearListButton)
    in.listBottom = w.clearListButton->geometry().bottom() * tppY + tppY;
  if (w.grid) {
    in.gridTop = w.grid->y() * tppY;
    if (w.grid->horizontalHeader()->count() > 0)
      in.gridColumn0Needed = w.grid->horizontalHeader()->sectionSizeHint(0) * tppX;
    in.gridWidth = w.grid->width() * tppX;
    in.gridColumn0Width = w.grid->columnWidth(0) * tppX;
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
  if (r.dockedPanel && w.dockedPanel)
    w.dockedPanel->setGeometry(*r.dockedPanel);
  if (r.filesFrame && w.filesFrame)
    w.filesFrame->setGeometry(*r.filesFrame);
  if (r.jointFrame && w.jointFrame)
    w.jointFrame->setGeometry(*r.jointFrame);
  if (r.clearJointTop && w.clearJointButton)
    w.clearJointButton->move(w.clearJointButton->x(), pxY(*r.clearJointTop));
  if (r.jointBoxTop && w.jointBox)
    w.jointBox->move(w.jointBox->x(), pxY(*r.jointBoxTop));
  if (w.grid) {
    if (r.gridHeight)
      w.grid->resize(w.grid->width(), pxY(*r.gridHeight));
    if (r.gridWidth)
      w.grid->resize(pxX(*r.gridWidth), w.grid->height());
    const int columns = w.grid->horizontalHeader()->count();
    if (r.gridColumn0Width && columns > 0)
      w.grid->setColumnWidth(0, pxX(*r.gridColumn0Width));
    if (r.gridColumn1Width && columns > 1)
      w.grid->setColumnWidth(1, pxX(*r.gridColumn1Width));
  }
  if (r.jointBoxWidth && w.jointBox)
    w.jointBox->resize(pxX(*r.jointBoxWidth), w.jointBox->height());
  if (r.panel.joinHeight && w.joinButton)
    w.joinButton->resize(w.joinButton->width(), pxY(*r.panel.joinHeight));
  if (r.panel.joinWidth && w.joinButton)
    w.joinButton->resize(pxX(*r.panel.joinWidth), w.joinButton->height());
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
  if (!w.window || !w.dockedPanel)
    return;
  const LayoutInput in = readLayoutInput(w);
  LayoutResult r;
  r.panel = layoutPanel(w.dockedPanel->width() * in.twipsPerPixelX,
                        w.dockedPanel->height() * in.twipsPerPixelY, in.joinLeft, in.joinTop);
  applyLayout(r, w);
}

} // namespace wyndle
