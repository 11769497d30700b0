// SPDX-License-Identifier: MIT
#include "filelist/listDocument.h"

#include "support/pathCodec.h"
#include "support/wholeFile.h"

namespace wyndle {

// Converts between a list file and its entries, measuring paths against the folder that holds the
// file. Writing shortens each path before it becomes a line; reading parses first and then makes
// the paths absolute again.
bool IsListDocument(const QString &path) {
  return path.endsWith(ListDocumentSuffix, Qt::CaseInsensitive) && pathExists(path) && !isFolder(path);
}

QString ListRelativePath(const QString &path, const QString &listFolder) {
  if (listFolder.isEmpty())
    return path;
  // The closing slash keeps a sibling out: for the folder /a/b, /a/b/c.txt becomes c.txt while
  // /a/bc.txt stays whole.
  const QString prefix = listFolder.endsWith(u'/') ? listFolder : listFolder + u'/';
  if (path.size() > prefix.size() && path.startsWith(prefix))
    return path.sliced(prefix.size());
  return path;
}

QString ResolveListPath(const QString &written, const QString &listFolder) {
  if (written.startsWith(u'/') || listFolder.isEmpty())
    return written;
  return absolutePath(listFolder + u'/' + written);
}

void ResolveListPaths(EncodingList &list, const QString &listFolder) {
  for (EncodingListEntry &entry : list.entries)
    entry.path = ResolveListPath(entry.path, listFolder);
}

ListDocumentText WriteListDocument(const ListSettings &settings, const QList<EncodingListEntry> &entries,
                                   const QString &listPath) {
  const QString folder = folderOf(absolutePath(listPath));
  ListDocumentText text;
  text.bytes = ListSettingsLine(settings);
  for (const EncodingListEntry &entry : entries) {
    const std::optional<QByteArray> line =
        EncodingListLine({entry.charset, ListRelativePath(entry.path, folder)});
    if (!line) {
      // One path that fits no line drops everything written so far, so a partial list is never
      // returned.
      text.bytes.clear();
      text.unwritable = entry.path;
      return text;
    }
    text.bytes += *line;
  }
  return text;
}

std::optional<EncodingList> ReadListDocument(const QString &listPath, IoError *error) {
  const std::optional<QByteArray> bytes = readWholeFile(listPath, error);
  if (!bytes)
    return std::nullopt;
  // A malformed list is still returned, with its error field set, so callers must check that as
  // well as the optional.
  EncodingList list = ParseEncodingList(*bytes);
  ResolveListPaths(list, folderOf(absolutePath(listPath)));
  return list;
}

} // namespace wyndle
