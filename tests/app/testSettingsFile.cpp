// SPDX-License-Identifier: MIT
#include "app/mainWindow.h"

// Linked into every window test: the windows read and write no settings file
// of the program's folder, so that one test's close cannot change how the
// next window opens. Nothing can be written under /dev/null, and nothing is
// read from there. Tests of the settings point the window elsewhere.
namespace {
const bool settingsIsolated = [] {
  MainWindow::setIniFilePathOverride(QStringLiteral("/dev/null/setting.ini"));
  return true;
}();
} // namespace
