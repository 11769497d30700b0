// SPDX-License-Identifier: MIT
#pragma once

#include "encoding/verdict.h"

#include <QString>
#include <QStringList>

// The window's words for verdicts and charsets.
namespace wyndle::verdicttext {

// "Shift_JIS", "ISO-2022-JP", "EUC-JP", "UTF-16", "UTF-8", "UTF-7", "UTF-16BE"
// for a detector name (any case); the name itself for one it does not know.
QString DisplayName(const QString &detectorName);
QString DisplayName(Charset charset);
// The names a user can give, in menu order: the detector's six, then UTF16BE.
const QStringList &GivenNames();

QString LineEndingText(wyndle::verdict::LineEnding ending); // "CRLF", "LF", "CR", "混在", "なし"
QString SizeText(qint64 bytes);                             // "512 バイト", "38 KB", "2.5 MB"
QString LinesText(qint64 lines);                            // "1,204 行"

// "Shift_JIS · CRLF · 1,204 行 · 38 KB", with a second line
// "判定が疑わしい: EUC-JP かもしれません" for a doubtful verdict that no
// given charset replaced; a given charset is named with "（指定）".
QString Tooltip(const wyndle::verdict::Verdict &v);

} // namespace wyndle::verdicttext
