// SPDX-License-Identifier: MIT
#pragma once

#include "support/ioError.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace wyndle {

// The whole content of the file at path; absent, with *error set, when it
// cannot be opened or read (a folder fails to open with EISDIR).
std::optional<QByteArray> readWholeFile(const QString &path, IoError *error = nullptr);

} // namespace wyndle
