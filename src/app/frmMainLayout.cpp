// SPDX-License-Identifier: MIT
#include "app/frmMain.h"

#include "app/frmDesign.h"
#include "app/frmLayout.h"
#include "textbox/jointTextBox.h"

#include <QGroupBox>
#include <QPushButton>

// Places the controls again after a size change.

wyndle::LayoutWidgets frmMain::LayoutWidgetsOf() {
  wyndle::LayoutWidgets widgets;
  widgets.window = this;
  widgets.client = centralWidget();
  widgets.pic = pic;
  widgets.cmd0 = cmd[0];
  widgets.cmd6 = cmd[6];
  widgets.cmd7 = cmd[7];
  widgets.txtW0 = txtW[0];
  widgets.fg = fg;
  widgets.frame0 = hFrame[0];
  widgets.frame1 = hFrame[1];
  widgets.designedClientHeight = wyndle::design::ClientHeight;
  return widgets;
}

void frmMain::Form_Resize() { wyndle::runLayout(LayoutWidgetsOf()); }

void frmMain::pic_Resize() { wyndle::runPanelLayout(LayoutWidgetsOf()); }
