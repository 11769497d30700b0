// SPDX-License-Identifier: MIT
#include "app/frmMain.h"

#include "app/fileListPart.h"
#include "app/frmDesign.h"
#include "app/frmLayout.h"
#include "app/jointPart.h"
#include "app/optionsPart.h"

#include <QPushButton>

// Places the controls again after a size change.

wyndle::LayoutWidgets frmMain::LayoutWidgetsOf() {
  wyndle::LayoutWidgets widgets;
  widgets.window = this;
  widgets.client = centralWidget();
  widgets.pic = optionsPart;
  widgets.cmd0 = fileListPart->browseButton();
  widgets.cmd6 = jointPart->clearButton();
  widgets.cmd7 = optionsPart->joinButton();
  widgets.txtW0 = jointPart->box();
  widgets.fg = fg;
  widgets.frame0 = fileListPart->frame();
  widgets.frame1 = jointPart->frame();
  widgets.designedClientHeight = wyndle::design::ClientHeight;
  return widgets;
}

void frmMain::Form_Resize() { wyndle::runLayout(LayoutWidgetsOf()); }

void frmMain::pic_Resize() { wyndle::runPanelLayout(LayoutWidgetsOf()); }
