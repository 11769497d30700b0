// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

// JSON text for wyndle-cli's --json output, written by hand: a path's bytes
// that are not UTF-8 (held as U+DC80..U+DCFF, see support/pathCodec.h) go
// out as \udcXX escapes, which a reader that decodes file names with
// surrogate escapes (Python's os.fsencode) turns back into those bytes.
namespace wyndle::jsontext {

QByteArray string(const QString &text);
inline QByteArray boolean(bool b) { return b ? "true" : "false"; }
inline QByteArray number(qint64 n) { return QByteArray::number(n); }

} // namespace wyndle::jsontext
