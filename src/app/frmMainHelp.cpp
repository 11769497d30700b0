// SPDX-License-Identifier: MIT
#include "app/frmMain.h"

#include "app/helpMenu.h"

// The Help menu's items.

void frmMain::CreateHelpMenu() { helpMenu = new wyndle::HelpMenu(mnuHelp, this); }
