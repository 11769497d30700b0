// SPDX-License-Identifier: MIT
#pragma once

#include "support/ioError.h"

#include <QString>

namespace wyndle {

enum class JointFileStatus { Read, Failed, NotUtf8 };

// The exact text of a UTF-8 joint file: a leading mark and a final line
// break stay in the text. Failed leaves the system's reason in *error.
JointFileStatus ReadJointFile(const QString &path, QString *text, IoError *error);

} // namespace wyndle
