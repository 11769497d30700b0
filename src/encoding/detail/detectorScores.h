// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArrayView>
#include <QtGlobal>

// The six plausibility tests behind detectName, open to the tests. Each takes
// the buffer and the last index of the window (at most 999) and returns a
// score; 9999 means the test found its marker.
namespace wyndle::detector::scores {

constexpr qint16 Certain = 9999;

qint16 ScoreJIS(QByteArrayView bytes, qsizetype last);
qint16 ScoreUnicode(QByteArrayView bytes, qsizetype last);
qint16 ScoreUTF8(QByteArrayView bytes, qsizetype last);
qint16 ScoreUTF7(QByteArrayView bytes, qsizetype last);
qint16 ScoreSJIS(QByteArrayView bytes, qsizetype last);
qint16 ScoreEUC(QByteArrayView bytes, qsizetype last);

} // namespace wyndle::detector::scores
