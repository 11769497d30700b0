#pragma once

#include <QByteArrayView>
#include <QString>

namespace modJudge {

// Names one of "SJIS", "JIS", "EUC", "UNICODE", "UTF8", "UTF7" for the bytes.
// Reads at most the first 1000 bytes and a few bytes of look-ahead past them.
QString JudgeCode(QByteArrayView bytes);

} // namespace modJudge
