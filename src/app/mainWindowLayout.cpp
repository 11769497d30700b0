// SPDX-License-Identifier: MIT
#include "app/mainWindow.h"

#include "app/fileListPart.h"
#include "app/jointPart.h"
#include "app/optionsPart.h"
#include "app/twips.h"
#include "app/windowDesign.h"
#include "app/windowLayout.h"

#include <QPushButton>

// Places the controls again after a size change.

wyndle::LayoutWidgets MainWindow::LayoutWidgetsOf() {
  // The widgets and offsets are read afresh on each call, so both layout functions below work from
  // the current state and nothing here needs updating when listLowered or panelGrown changes.
  wyndle::LayoutWidgets widgets;
  widgets.window = this;
  widgets.client = centralWidget();
  widgets.dockedPanel = optionsPart;
  widgets.browseButton = fileListPart->browseButton();
  widgets.clearListButton = fileListPart->clearButton();
  widgets.clearJointButton = jointPart->clearButton();
  widgets.joinButton = optionsPart->joinButton();
  widgets.jointBox = jointPart->box();
  widgets.grid = listView;
  widgets.filesFrame = fileListPart->frame();
  widgets.jointFrame = jointPart->frame();
  widgets.designedClientHeight = wyndle::design::ClientHeight;
  // The two pixel amounts are added first and converted to twips once. The layout gets them apart
  // from the designed client height, which stays a constant.
  widgets.extraHeight = wyndle::PixelsToTwipsY(this, listLowered + panelGrown);
  return widgets;
}

void MainWindow::layOutWindow() { wyndle::runLayout(LayoutWidgetsOf()); }

void MainWindow::layOutPanel() { wyndle::runPanelLayout(LayoutWidgetsOf()); }
