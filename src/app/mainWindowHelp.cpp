// SPDX-License-Identifier: MIT
#include "app/mainWindow.h"

#include "app/helpMenu.h"

// The Help menu's items.

void MainWindow::CreateHelpMenu() { helpActions = new wyndle::HelpMenu(helpMenu, this); }
