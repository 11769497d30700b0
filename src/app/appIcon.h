// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>

namespace wyndle {

// The program's icon, drawn at the usual sizes. PNG renderings of the SVG, so that the window shows
// it also where Qt's SVG image plugin is not installed.
QIcon wyndleIcon();

} // namespace wyndle
