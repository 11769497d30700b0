#include "app/frmMain.h"

#include "app/frmLayout.h"
#include "textbox/usrTextW.h"

#include <QGroupBox>
#include <QPushButton>

// Places the controls again after a size change.

namespace {

constexpr double DesignedClientHeight = 5250; // twips, as the window is made

wyndle::LayoutWidgets LayoutWidgetsOf(frmMain *w) {
  wyndle::LayoutWidgets widgets;
  widgets.window = w;
  widgets.client = w->centralWidget();
  widgets.pic = w->pic;
  widgets.cmd0 = w->cmd[0];
  widgets.cmd6 = w->cmd[6];
  widgets.cmd7 = w->cmd[7];
  widgets.txtW0 = w->txtW[0];
  widgets.fg = w->fg;
  widgets.frame0 = w->hFrame[0];
  widgets.frame1 = w->hFrame[1];
  widgets.designedClientHeight = DesignedClientHeight;
  return widgets;
}

} // namespace

void frmMain::Form_Resize() { wyndle::runLayout(LayoutWidgetsOf(this)); }

void frmMain::pic_Resize() { wyndle::runPanelLayout(LayoutWidgetsOf(this)); }
