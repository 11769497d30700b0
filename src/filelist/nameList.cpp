// SPDX-License-Identifier: MIT
#include "filelist/nameList.h"

#include "support/pathCodec.h"

#include <algorithm>

namespace wyndle {

namespace {

// Large enough that the block headers and the unused ends cost little, small
// enough that the last block's unused part does not matter either.
constexpr qsizetype blockUnits = 1 << 19;

} // namespace

QString NameStore::add(QByteArrayView bytes) {
  // The usual name is ASCII, which decodes unit for unit.
  if (!std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; }))
    return keep(decodePath(bytes));
  const qsizetype n = bytes.size();
  char16_t *at = room(n);
  if (!at)
    return decodePath(bytes);
  std::copy(bytes.begin(), bytes.end(), at);
  return take(at, n);
}

QString NameStore::keep(const QString &text) {
  const qsizetype n = text.size();
  char16_t *at = room(n);
  if (!at)
    return text;
  const char16_t *units16 = reinterpret_cast<const char16_t *>(text.constData());
  std::copy(units16, units16 + n, at);
  return take(at, n);
}

char16_t *NameStore::room(qsizetype units) {
  // A very long name gets a block of its own, as a QString.
  if (units + 1 > blockUnits / 16)
    return nullptr;
  if (!block.d_ptr() || block.freeSpaceAtEnd() < units + 1)
    block = QString::DataPointer(QTypedArrayData<char16_t>::allocate(blockUnits));
  return block.data() + block.size;
}

QString NameStore::take(char16_t *at, qsizetype units) {
  at[units] = u'\0'; // utf16() promises the terminator
  block.size += units + 1;
  // Each string holds a reference, as a copy of a QString does.
  block.d_ptr()->ref();
  return QString(QString::DataPointer(block.d_ptr(), at, units));
}

void NameListReader::take(QByteArrayView name, QStringList &list) const {
  if (separator == Separator::Line && name.endsWith('\r'))
    name.chop(1);
  if (!name.isEmpty())
    list << (store ? store->add(name) : decodePath(name));
}

bool NameListReader::feed(QByteArrayView bytes, QStringList &names) {
  if (badOffset >= 0)
    return false;
  const char end = separator == Separator::Nul ? '\0' : '\n';
  if (separator == Separator::Line) {
    if (const qsizetype nul = bytes.indexOf('\0'); nul >= 0) {
      badOffset = offset + nul;
      return false;
    }
  }
  offset += bytes.size();
  qsizetype from = 0;
  for (;;) {
    const qsizetype at = bytes.indexOf(end, from);
    if (at < 0)
      break;
    const QByteArrayView piece = bytes.sliced(from, at - from);
    if (pending.isEmpty()) {
      take(piece, names);
    } else {
      pending += piece;
      take(pending, names);
      pending.clear();
    }
    from = at + 1;
  }
  pending += bytes.sliced(from);
  return true;
}

bool NameListReader::finish(QStringList &names) {
  if (badOffset >= 0)
    return false;
  take(pending, names);
  pending.clear();
  return true;
}

QStringList ParseNameList(QByteArrayView bytes, NameListReader::Separator separator, qint64 *errorOffset) {
  NameListReader reader(separator);
  QStringList names;
  if (reader.feed(bytes, names))
    reader.finish(names);
  if (errorOffset)
    *errorOffset = reader.errorOffset();
  return names;
}

} // namespace wyndle
