// SPDX-License-Identifier: MIT
#include "app/mainWindow.h"

#include "app/helpMenu.h"

// The Help menu's items.

void MainWindow::CreateHelpMenu() { helpMenu = new wyndle::HelpMenu(mnuHelp, this); }
