// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringView>

// Text helpers for paths and filter patterns. The folder separator is the
// platform's, "/" here; the extension separator is ".". Comparisons are exact.
// A helper that finds no separator or dot returns the empty text.
namespace wyndle {

inline constexpr QChar FolderSeparator = u'/';

// Folder and name joined with exactly one separator ("" and "a" give "/a").
QString CombinePath(const QString &folder, const QString &name);
// The characters before the last separator.
QString GetFolderPart(QStringView path);
// The characters after the last separator.
QString GetFileNamePart(QStringView path);
// The name after the last separator; the whole text when it has none.
QString GetNamePart(QStringView path);
// The name part without its extension, or the whole name when it has none
// ("README"; a leading dot, as in ".profile", starts no extension).
QString GetTitle(QStringView path);
// The file name part without its extension.
QString GetBaseName(QStringView path);
// The characters before the last ".".
QString StripExtension(QStringView text);
// The characters after the last "." (the whole text is scanned).
QString GetExtension(QStringView text);
// The characters before the first NUL.
QString TrimNull(QStringView buffer);
QString TrimNull(const char16_t *buffer);
// There are no short names here: the path itself when something exists at it,
// otherwise the empty text.
QString GetShortPath(const QString &path);

} // namespace wyndle
