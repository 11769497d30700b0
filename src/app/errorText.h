// SPDX-License-Identifier: MIT
#pragma once

#include "support/ioError.h"

#include <QString>

namespace wyndle {

// The window's Japanese words for a system error code; the system's own text
// for a code it has no words for.
QString JapaneseErrnoText(int errnum);

// Why error happened, in Japanese.
QString JapaneseReason(const IoError &error);

// "PATH: REASON", or the reason alone when there is no path.
QString JapaneseMessage(const IoError &error);

} // namespace wyndle
