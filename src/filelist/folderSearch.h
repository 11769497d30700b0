// SPDX-License-Identifier: MIT
#pragma once

#include "support/ioError.h"

#include <QList>
#include <QString>
#include <QStringList>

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

// How a list of inputs (dropped items, command-line arguments) becomes the
// paths to join.
struct InputRule {
  QString wildCard = QStringLiteral("*.txt");
  // A subfolder whose name matches: the window adds it like a file, the
  // command line leaves it out.
  bool keepMatchingFolders = false;
  // Something that does not exist: left out, or listed so that the join
  // reports it as missing.
  bool keepMissing = false;
};

// Each input in order: a folder gives its entries as SearchFolder lists them
// (one level deep, name order without regard to case), anything else is
// itself. When a folder cannot be read and error is given, the expansion
// stops there and error says why; without error that folder gives nothing
// and the rest goes on.
QStringList ExpandInputs(const QStringList &inputs, const InputRule &rule = {}, IoError *error = nullptr);

} // namespace wyndle
