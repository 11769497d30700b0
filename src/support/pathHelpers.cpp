// SPDX-License-Identifier: MIT
#include "support/pathHelpers.h"

#include "support/pathCodec.h"

namespace wyndle {

// Only the end of folder is looked at: a name that starts with a separator keeps it, so "/a" and
// "/b" give "/a//b".
QString CombinePath(const QString &folder, const QString &name) {
  if (folder.endsWith(FolderSeparator))
    return folder + name;
  return folder + FolderSeparator + name;
}

// A name at the root, such as "/a", gives the empty text, just as a path without a separator does.
QString GetFolderPart(QStringView path) {
  const qsizetype i = path.lastIndexOf(FolderSeparator);
  return i < 0 ? QString() : path.left(i).toString();
}

QString GetFileNamePart(QStringView path) {
  const qsizetype i = path.lastIndexOf(FolderSeparator);
  return i < 0 ? QString() : path.mid(i + 1).toString();
}

// Without a separator lastIndexOf gives -1, so mid(0) returns the whole text.
QString GetNamePart(QStringView path) { return path.mid(path.lastIndexOf(FolderSeparator) + 1).toString(); }

QString GetTitle(QStringView path) {
  const QString name = GetNamePart(path);
  const qsizetype dot = name.lastIndexOf(u'.');
  return dot > 0 ? name.left(dot) : name;
}

// Empty when the path has no separator or the name has no dot; GetTitle() keeps the name in both
// cases.
QString GetBaseName(QStringView path) { return StripExtension(GetFileNamePart(path)); }

QString StripExtension(QStringView text) {
  // Folders are not told apart from names: "/a.b/c" gives "/a".
  const qsizetype i = text.lastIndexOf(u'.');
  return i < 0 ? QString() : text.left(i).toString();
}

QString GetExtension(QStringView text) {
  const qsizetype i = text.lastIndexOf(u'.');
  return i < 0 ? QString() : text.mid(i + 1).toString();
}

QString TrimNull(QStringView buffer) {
  const qsizetype i = buffer.indexOf(QChar(u'\0'));
  return (i < 0 ? buffer : buffer.left(i)).toString();
}

QString TrimNull(const char16_t *buffer) {
  if (!buffer)
    return QString();
  // No length is passed, so the buffer must end in a NUL.
  return QString::fromUtf16(buffer);
}

QString GetShortPath(const QString &path) {
  if (path.isEmpty() || !pathExists(path))
    return QString();
  return path;
}

} // namespace wyndle
