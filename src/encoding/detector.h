// SPDX-License-Identifier: MIT
#pragma once

#include "encoding/charsets.h"

#include <QByteArrayView>
#include <QString>

namespace wyndle::detector {

using wyndle::Charset;

// The most bytes the detector reads: its window of 1000 and the look-ahead
// past it. More leading bytes change no answer.
inline constexpr qsizetype windowBytes = 1005;

// The encoding of the bytes; reads at most windowBytes of them.
Charset detectCharset(QByteArrayView bytes);

// Its name in the detector column of the charset table ("SJIS", "UNICODE"...).
QString detectName(QByteArrayView bytes);

} // namespace wyndle::detector
