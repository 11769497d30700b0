// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace wyndle {

// "1.0.4", from the version set once in CMakeLists.txt.
QString versionString();
int versionMajor();
int versionMinor();
int versionRevision();

} // namespace wyndle
