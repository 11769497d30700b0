// SPDX-License-Identifier: MIT
#pragma once

#include "support/ioError.h"

#include <QString>

namespace wyndle {

// The window's words for a system error code, Japanese as written here and
// English through the window's translation (the names keep the language they
// were first written in); the system's own text for a code it has no words for.
QString JapaneseErrnoText(int errnum);

// Why error happened, in the window's language.
QString JapaneseReason(const IoError &error);

// "PATH: REASON", or the reason alone when there is no path.
QString JapaneseMessage(const IoError &error);

} // namespace wyndle
