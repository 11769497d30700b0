#include "filelist/folderSearch.h"

#include "support/pathHelpers.h"

#include <QDirIterator>
#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace wyndle {

namespace {

// Names compared by their upper-case forms, one UTF-16 unit at a time, as
// the original file system ordered its listings; equal keys fall back to
// the exact names so the order never depends on the listing's.
QString sortKey(const QString &name) {
  QString key = name;
  for (QChar &c : key)
    c = c.toUpper();
  return key;
}

} // namespace

QList<FolderEntry> SearchFolder(const QString &folder, const QString &wildCard) {
  const QRegularExpression pattern = QRegularExpression::fromWildcard(wildCard, Qt::CaseInsensitive);

  struct Keyed {
    QString key;
    FolderEntry entry;
  };
  std::vector<Keyed> found;
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  while (it.hasNext()) {
    it.next();
    const QString name = it.fileName();
    if (!pattern.match(name).hasMatch())
      continue;
    found.push_back({sortKey(name), FolderEntry{CombinePath(folder, name), name, it.fileInfo().isDir()}});
  }
  std::sort(found.begin(), found.end(), [](const Keyed &a, const Keyed &b) {
    if (const int c = a.key.compare(b.key); c != 0)
      return c < 0;
    return a.entry.name < b.entry.name;
  });

  QList<FolderEntry> entries;
  entries.reserve(qsizetype(found.size()));
  for (Keyed &k : found)
    entries.push_back(std::move(k.entry));
  return entries;
}

} // namespace wyndle
