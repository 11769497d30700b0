#pragma once

#include "support/ioError.h"

#include <QList>
#include <QString>

namespace wyndle {

struct FolderEntry {
  QString path; // the folder and the name joined by CombinePath
  QString name;
  bool isFolder = false;
};

// The entries directly inside folder whose names match wildCard ("*.txt"),
// without regard to case, in name order compared without regard to case
// ("." and ".." never). A subfolder whose name matches is listed as well,
// marked isFolder: the window adds it like a file, other callers may drop
// it. A folder that cannot be read gives nothing; when error is given it
// then says why (and is cleared otherwise).
QList<FolderEntry> SearchFolder(const QString &folder, const QString &wildCard = QStringLiteral("*.txt"),
                                IoError *error = nullptr);

} // namespace wyndle
