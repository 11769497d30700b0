// SPDX-License-Identifier: MIT
#include "app/frmMain.h"

#include "app/helpMenu.h"

// The Help menu's items.

void frmMain::CreateHelpMenu() {
  helpMenu = new wyndle::HelpMenu(mnuHelp, this);
  for (std::size_t i = 0; i < mnuHelpItem.size(); ++i) {
    mnuHelpItem[i] = helpMenu->mnuHelpItem(int(i));
    mnuHelpItem[i]->setObjectName(QStringLiteral("mnuHelpItem%1").arg(i));
  }
}
