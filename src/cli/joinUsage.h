// SPDX-License-Identifier: MIT
#pragma once

#include "encoding/charsets.h"

#include <QByteArray>
#include <QString>

// What join --help prints, and the words for a charset name that does not serve.
namespace wyndle::joinusage {

QByteArray helpText();
// Why a charset name does not serve: the nearest names when some are near.
QString unknownCharset(const QString &name, wyndle::CharsetUse use);

} // namespace wyndle::joinusage
