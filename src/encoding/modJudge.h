// SPDX-License-Identifier: MIT
#pragma once

#include "encoding/charsets.h"

#include <QByteArrayView>
#include <QString>

namespace modJudge {

using wyndle::Charset;

// The encoding of the bytes. Reads at most the first 1000 bytes and a few
// bytes of look-ahead past them.
Charset JudgeCharset(QByteArrayView bytes);

// Its name in the detector column of the charset table ("SJIS", "UNICODE"...).
QString JudgeCode(QByteArrayView bytes);

} // namespace modJudge
