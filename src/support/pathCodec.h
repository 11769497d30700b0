// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// File names are bytes; the rest of the program holds them as QStrings. Qt's
// own file-name codec (QFile::encodeName/decodeName) turns bytes that are not
// UTF-8 into U+FFFD, so such a file could be listed but never opened again.
// Here each byte of an invalid sequence becomes the lone surrogate U+DC80 +
// (byte - 0x80) instead, which no valid UTF-8 can give, and encoding turns it
// back into that byte: decodePath then encodePath gives back every byte string.
namespace wyndle {

// The bytes of a path for the system calls. Text without lone surrogates is
// plain UTF-8; U+DC80..U+DCFF alone is the byte 0x80..0xFF; any other lone
// surrogate (no decoded name holds one) is written as its three UTF-8 bytes.
QByteArray encodePath(const QString &path);
// The text of a path's bytes, as above.
QString decodePath(QByteArrayView bytes);

// True for the surrogates that stand for a raw byte.
inline bool isEscapedByte(QChar c) { return c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF; }

// A path as a person reads it: each byte that is not UTF-8 as "\xE9", as
// file managers show such names; other text unchanged. Only for showing.
QString displayPath(const QString &path);
// True when a path holds a byte that is not UTF-8.
bool hasEscapedBytes(const QString &path);

// The path made absolute against the current folder (read as bytes), with
// "." parts and doubled separators dropped, and "NAME/.." where NAME is no
// symbolic link; after a link ".." stays, for the kernel to resolve (it
// leads above the link's target). A final separator stays. An empty path
// stays empty.
QString absolutePath(const QString &path);
// The folder an absolute path lies in: "/" for a name at the root.
QString folderOf(const QString &absolute);

// Something exists at path (a symbolic link is followed).
bool pathExists(const QString &path);
// A folder exists at path (a symbolic link is followed).
bool isFolder(const QString &path);

} // namespace wyndle
