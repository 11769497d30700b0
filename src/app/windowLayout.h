// SPDX-License-Identifier: MIT
#pragma once

#include "app/windowDesign.h"

#include <QRect>

#include <optional>

class QTableView;
class QWidget;

namespace wyndle {

// The main window's layout rules as pure functions of the sizes, so that they run without a window.
// Control values are in twips, the group frames and the docked panel in pixels of the client area.

// Twips at so many twips a pixel in whole pixels, halves to the even neighbour.
int twipsToPixels(double twips, double twipsPerPixel);

enum class WindowState { Normal, Minimized, Maximized };

inline constexpr double minimumWindowHeight = design::MinimumHeight; // twips, the outer frame

// What the handlers read. A skipped step leaves its control as it is, and a later step that reads it
// reads the value already in place: that is why the current values are part of the input.
struct LayoutInput {
  double twipsPerPixelX = 15; // 1440 / logical dpi
  double twipsPerPixelY = 15;
  WindowState state = WindowState::Normal;
  double outerHeight = 0; // the window with its frame and menu bar
  double scaleWidth = 0;  // the client area below the menu bar; empty while minimized
  double scaleHeight = 0;
  double panelHeight = design::PanelHeight; // the bottom panel, no border
  double browseWidth = design::BrowseButton.width;
  double joinLeft = design::JoinButton.left;
  double joinTop = design::JoinButton.top;
  double clearJointTop = design::ClearJointButton.top;
  double gridTop = design::FileGrid.top;
  double listBottom =
      design::ClearListButton.top + design::ClearListButton.height; // the list's lowest button
  double gridWidth = design::FileGrid.width;
  double gridColumn0Width = design::FileGridColumn0Width;
  double gridColumn0Needed = 0; // its heading's width in the font
  double minimumOuterHeight = minimumWindowHeight;

  bool operator==(const LayoutInput &) const = default;
};

// An empty value is a step that does not run: refused (a negative size) or, for the minimum height,
// not needed.
struct PanelResult {
  std::optional<double> joinHeight;
  std::optional<double> joinWidth;

  bool operator==(const PanelResult &) const = default;
};

struct LayoutResult {
  std::optional<double> outerHeight; // raised to the minimum
  std::optional<QRect> dockedPanel;  // docked to the bottom edge at the full width
  std::optional<QRect> filesFrame;
  std::optional<QRect> jointFrame;
  std::optional<double> clearJointTop;
  std::optional<double> jointBoxTop;
  std::optional<double> gridHeight;
  std::optional<double> gridWidth;
  std::optional<double> gridColumn0Width;
  std::optional<double> gridColumn1Width;
  std::optional<double> jointBoxWidth;
  PanelResult panel; // the panel's own handler, run for the docked panel

  bool operator==(const LayoutResult &) const = default;
};

// The panel's resize handler.
PanelResult layoutPanel(double panelScaleWidth, double panelScaleHeight, double joinLeft, double joinTop);

// The window's resize handler, followed by the docking of the panel and the panel's handler.
LayoutResult layoutWindow(const LayoutInput &in);

// The controls the layout moves, all children of `client` except `window` itself. A null control (not
// made yet) is left out; `window` and `client` are needed for anything to happen.
struct LayoutWidgets {
  QWidget *window = nullptr; // the top-level window: its outer height and state
  QWidget *client = nullptr; // the area below the menu bar that holds the controls
  QWidget *dockedPanel = nullptr;
  QWidget *browseButton = nullptr;
  QWidget *clearListButton = nullptr; // the list's lowest button
  QWidget *clearJointButton = nullptr;
  QWidget *joinButton = nullptr; // a child of dockedPanel
  QWidget *jointBox = nullptr;
  QTableView *grid = nullptr;
  QWidget *filesFrame = nullptr; // 結合するファイル
  QWidget *jointFrame = nullptr; // ファイルの繋ぎ目に文字列挿入
  // The client height the window opens with, in twips; 0 for none. A frame and menu bar thinner than
  // those the minimum was made for would otherwise snap the designed window taller.
  double designedClientHeight = 0;
  // How much lower the list's controls stand than designed, in twips, to clear their frame's caption in a
  // larger font; the window's minimum height is as much more.
  double extraHeight = 0;
};

// Reads the sizes from the widgets, in twips of the window's logical dpi.
LayoutInput readLayoutInput(const LayoutWidgets &w);
// Sets what the result holds and leaves the skipped steps' widgets alone.
void applyLayout(const LayoutResult &result, const LayoutWidgets &w);
// One run of the window's handler (with the docking and the panel's handler): read, lay out, apply.
void runLayout(const LayoutWidgets &w);
// One run of the panel's handler alone, for the panel's own resize.
void runPanelLayout(const LayoutWidgets &w);

} // namespace wyndle
