#include "app/frmMain.h"

// Places the controls again after a size change.

void frmMain::Form_Resize() {}

void frmMain::pic_Resize() {}
