// SPDX-License-Identifier: MIT
#pragma once

#include "filelist/encodingList.h"
#include "support/ioError.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>

namespace wyndle {

// A list kept as a file (*.wyndlelist): the settings line, then one
// NAME<TAB>PATH line a row, UTF-8. A path below the list's folder is written
// relative to it, so that a folder of files with its list can be moved.

constexpr QStringView ListDocumentSuffix = u".wyndlelist";

// A file whose name ends in ".wyndlelist" (any case): opened as a list, not joined.
bool IsListDocument(const QString &path);

// path as the list in listFolder writes it.
QString ListRelativePath(const QString &path, const QString &listFolder);
// A path read from the list in listFolder: a relative one is taken from there.
QString ResolveListPath(const QString &written, const QString &listFolder);
// Every relative path of the list taken from listFolder.
void ResolveListPaths(EncodingList &list, const QString &listFolder);

struct ListDocumentText {
  QByteArray bytes;
  QString unwritable; // a path no line can carry; bytes is then empty
};
ListDocumentText WriteListDocument(const ListSettings &settings, const QList<EncodingListEntry> &entries,
                                   const QString &listPath);

// The list in the file at listPath, its paths resolved; absent with *error
// set when the file cannot be read (a malformed list is a parsed error).
std::optional<EncodingList> ReadListDocument(const QString &listPath, IoError *error);

} // namespace wyndle
