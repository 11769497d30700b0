#include "app/frmMain.h"

#include <QMenu>

// The Help menu's items.

void frmMain::CreateHelpMenu() {}
