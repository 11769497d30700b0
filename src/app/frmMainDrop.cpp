#include "app/frmMain.h"

// Files and folders dropped on the list, and the wheel over it.

void frmMain::InstallGridProc() {}

void frmMain::RemoveGridProc() {}
