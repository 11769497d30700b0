#include "app/frmMain.h"

// The join: asks for the output file and runs the selected merge.

void frmMain::sJoin() {}
