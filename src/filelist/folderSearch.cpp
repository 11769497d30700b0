// SPDX-License-Identifier: MIT
#include "filelist/folderSearch.h"

#include "support/pathCodec.h"
#include "support/pathHelpers.h"
#include "support/pathKinds.h"

#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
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

// The pattern engine refuses text with lone surrogates, so a raw byte is
// matched as one ordinary character.
QString matchable(const QString &name) {
  QString text = name;
  for (QChar &c : text)
    if (isEscapedByte(c))
      c = QChar::ReplacementCharacter;
  return text;
}

// A symbolic link counts as what it points to.
bool isFolderEntry(DIR *dir, const dirent *entry) {
  if (entry->d_type == DT_DIR)
    return true;
  if (entry->d_type != DT_UNKNOWN && entry->d_type != DT_LNK)
    return false;
  struct stat st;
  return ::fstatat(::dirfd(dir), entry->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

QList<FolderEntry> SearchFolder(const QString &folder, const QString &wildCard, IoError *error) {
  if (error)
    *error = IoError();
  const auto failed = [&](int errnum) {
    if (error)
      *error = IoError::fromErrno(IoError::Operation::List, folder, errnum);
  };
  const QRegularExpression pattern = QRegularExpression::fromWildcard(wildCard, Qt::CaseInsensitive);

  struct Keyed {
    QString key;
    FolderEntry entry;
  };
  std::vector<Keyed> found;
  // The names are read as bytes: one that is not UTF-8 must still name its
  // file when the join opens it.
  DIR *dir = ::opendir(encodePath(folder).constData());
  if (!dir) {
    failed(errno);
    return {};
  }
  for (;;) {
    errno = 0;
    const dirent *entry = ::readdir(dir);
    if (!entry) {
      // A listing cut short is not the folder's content.
      if (const int errnum = errno; errnum != 0) {
        ::closedir(dir);
        failed(errnum);
        return {};
      }
      break;
    }
    const QByteArrayView bytes(entry->d_name);
    if (bytes == "." || bytes == "..")
      continue;
    const QString name = decodePath(bytes);
    if (!pattern.match(matchable(name)).hasMatch())
      continue;
    found.push_back({sortKey(name), FolderEntry{CombinePath(folder, name), name, isFolderEntry(dir, entry)}});
  }
  ::closedir(dir);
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

QStringList ExpandInputs(const QStringList &inputs, const InputRule &rule, IoError *error) {
  if (error)
    *error = IoError();
  // A list without folders or left-out entries comes back as it is, shared:
  // it may hold millions of names.
  QStringList paths;
  bool copied = false;
  const auto change = [&](qsizetype upTo) {
    if (!copied)
      paths = inputs.first(upTo);
    copied = true;
  };
  const std::vector<PathKind> kinds = StatPaths(inputs);
  for (qsizetype i = 0; i < inputs.size(); ++i) {
    const QString &input = inputs[i];
    if (kinds[size_t(i)] == PathKind::Missing) {
      if (!rule.keepMissing)
        change(i);
      else if (copied)
        paths << input;
      continue;
    }
    if (kinds[size_t(i)] != PathKind::Folder) {
      if (copied)
        paths << input;
      continue;
    }
    change(i);
    IoError listing;
    const QList<FolderEntry> entries = SearchFolder(input, rule.wildCard, &listing);
    if (listing.isSet() && error) {
      *error = listing;
      return paths;
    }
    for (const FolderEntry &entry : entries)
      if (!entry.isFolder || rule.keepMatchingFolders)
        paths << entry.path;
  }
  return copied ? paths : inputs;
}

} // namespace wyndle
