// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

namespace wyndle {

// Holds the text of many names in large blocks: a list of a million names
// then costs their UTF-16 units and a list slot each, not a heap block per
// name. The strings it gives are ordinary QStrings that share a block's
// reference count, so writing to one copies it first, and a block is freed
// when the store and the last of its strings are gone.
class NameStore {
public:
  // decodePath(bytes), kept in a block.
  QString add(QByteArrayView bytes);

private:
  QString keep(const QString &text);
  // Where units (and a terminator) fit in the block; null for a long name.
  char16_t *room(qsizetype units);
  QString take(char16_t *at, qsizetype units);

  QString::DataPointer block; // the one being filled; size counts the units used
};

// Reads a list of file names given as bytes (wyndle-cli join --files-from),
// piece by piece as it arrives. Lines: names end at LF, a CR just before the
// LF is dropped (a list saved on Windows), a NUL byte is an error (no name
// holds one: the list was meant for Nul). Nul: names end at NUL and may hold
// any other byte, line breaks included (find -print0). Either way a name is
// decoded with decodePath, so every byte string names its file; empty names
// are skipped, and the last name needs no separator after it.
class NameListReader {
public:
  enum class Separator { Line, Nul };

  // With a store, the names' text goes into it (see NameStore).
  explicit NameListReader(Separator kind, NameStore *names = nullptr) : separator(kind), store(names) {}

  // Appends the names that bytes complete to names; false once the list is
  // broken (see errorOffset()), after which nothing more is read.
  bool feed(QByteArrayView bytes, QStringList &names);
  // The name left without a separator, if any.
  bool finish(QStringList &names);

  // Where in the list the first bad byte is; -1 while there is none.
  qint64 errorOffset() const { return badOffset; }

private:
  void take(QByteArrayView name, QStringList &list) const;

  Separator separator;
  NameStore *store;
  QByteArray pending; // the start of a name cut by the end of a piece
  qint64 offset = 0;  // bytes fed so far
  qint64 badOffset = -1;
};

// The whole list at once; errorOffset as above (may be null).
QStringList ParseNameList(QByteArrayView bytes, NameListReader::Separator separator, qint64 *errorOffset);

} // namespace wyndle
