// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace wyndle {

// The version of the ICU library the program runs with, as "72.1".
QString icuVersion();

} // namespace wyndle
