#include "app/frmMain.h"

// The settings file: read at load, written at close.

void frmMain::LoadIniFilePath() {}

void frmMain::LoadSettings() {
  // Reading the placement, the mode and the options comes first, then:
  ApplyCheckBoxVisibility();
}

void frmMain::SaveSettings() {}
