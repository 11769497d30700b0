// SPDX-License-Identifier: MIT
#include "support/appVersion.h"

#include "wyndleVersion.h"

namespace wyndle {

// Hands the version macros from wyndleVersion.h to callers as functions, so that they need not
// include that header.
QString versionString() { return QStringLiteral(WYNDLE_VERSION_STRING); }
int versionMajor() { return WYNDLE_VERSION_MAJOR; }
int versionMinor() { return WYNDLE_VERSION_MINOR; }
int versionRevision() { return WYNDLE_VERSION_REVISION; }

} // namespace wyndle
