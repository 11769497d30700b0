// SPDX-License-Identifier: MIT
#include "app/frmMain.h"

#include "app/fileListPart.h"
#include "app/frmDesign.h"
#include "app/frmLayout.h"
#include "app/jointPart.h"
#include "app/optionsPart.h"
#include "app/twips.h"

#include <QPushButton>

// Places the controls again after a size change.

wyndle::LayoutWidgets frmMain::LayoutWidgetsOf() {
  // The set is filled afresh on each call, so both resize handlers work from the current heights.
  // The centralWidget(), fileListPart, jointPart and optionsPart must exist before the first call.
  wyndle::LayoutWidgets widgets;
  widgets.window = this;
  widgets.client = centralWidget();
  widgets.dockedPanel = optionsPart;
  widgets.browseButton = fileListPart->browseButton();
  widgets.clearListButton = fileListPart->clearButton();
  widgets.clearJointButton = jointPart->clearButton();
  widgets.joinButton = optionsPart->joinButton();
  widgets.jointBox = jointPart->box();
  widgets.grid = fg;
  widgets.filesFrame = fileListPart->frame();
  widgets.jointFrame = jointPart->frame();
  widgets.designedClientHeight = wyndle::design::ClientHeight;
  // The two offsets are summed in pixels and handed over in twips, so a new offset must be in
  // pixels too.
  widgets.extraHeight = wyndle::PixelsToTwipsY(this, listLowered + panelGrown);
  return widgets;
}

void frmMain::Form_Resize() { wyndle::runLayout(LayoutWidgetsOf()); }

// Takes the same widget set as Form_Resize but runs the panel's layout instead of the window's.
void frmMain::pic_Resize() { wyndle::runPanelLayout(LayoutWidgetsOf()); }
