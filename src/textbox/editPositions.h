// SPDX-License-Identifier: MIT
#pragma once

#include <QStringView>

class QPlainTextEdit;

// Positions as the joint box counts them ("edit positions"): UTF-16 code
// units with each line break counted as two, CR and LF, as the text reads back.
int EditLength(const QPlainTextEdit *edit);
int ToEditPosition(const QPlainTextEdit *edit, int position);
// Units a text takes once inserted: CR LF, a lone CR or a lone LF count 2.
int EditUnits(QStringView text);
// How much of the start of text fits in room edit positions; a CR LF or a
// surrogate pair is never cut in two.
qsizetype FittingLength(QStringView text, int room);
// True for the characters that end a line in a text or in a document.
bool IsLineBreak(QChar c);
