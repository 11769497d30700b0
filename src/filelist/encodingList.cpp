// SPDX-License-Identifier: MIT
#include "filelist/encodingList.h"

#include "support/pathCodec.h"

namespace wyndle {

namespace {

bool parseLine(QByteArrayView line, bool nul, EncodingList &list) {
  const auto fail = [&](EncodingList::Error error) {
    list.error = error;
    return false;
  };
  if (line.contains('\0') || (!nul && line.contains('\r')))
    return fail(EncodingList::Error::BadByte);
  const qsizetype tab = line.indexOf('\t');
  if (tab < 0)
    return fail(EncodingList::Error::NoTab);
  const QByteArrayView name = line.first(tab);
  const QByteArrayView path = line.sliced(tab + 1);
  EncodingListEntry entry;
  const QString nameText = QString::fromLatin1(name.data(), name.size());
  if (nameText.compare(QLatin1String("auto"), Qt::CaseInsensitive) != 0) {
    entry.charset = charsetFromName(nameText);
    if (!entry.charset) {
      list.errorName = decodePath(name);
      return fail(EncodingList::Error::UnknownName);
    }
  }
  if (path.isEmpty())
    return fail(EncodingList::Error::EmptyPath);
  entry.path = decodePath(path);
  list.entries.append(std::move(entry));
  return true;
}

} // namespace

EncodingList ParseEncodingList(QByteArrayView bytes, bool nul) {
  EncodingList list;
  qint64 number = 0;
  qsizetype at = 0;
  while (at < bytes.size()) {
    ++number;
    qsizetype end = bytes.indexOf(nul ? '\0' : '\n', at);
    if (end < 0)
      end = bytes.size();
    QByteArrayView line = bytes.sliced(at, end - at);
    at = end + 1;
    if (!nul && line.endsWith('\r'))
      line.chop(1);
    if (line.isEmpty())
      continue;
    if (!parseLine(line, nul, list)) {
      list.entries.clear();
      list.errorLine = number;
      return list;
    }
  }
  return list;
}

} // namespace wyndle
