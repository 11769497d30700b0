#include "filelist/nameList.h"

#include "support/pathCodec.h"

namespace wyndle {

void NameListReader::take(QByteArrayView name, QStringList &names) const {
  if (separator == Separator::Line && name.endsWith('\r'))
    name.chop(1);
  if (!name.isEmpty())
    names << decodePath(name);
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
