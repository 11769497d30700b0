// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// How many times each key occurs in the first section named "Wyndle" (case
// and blanks inside the brackets aside, anything after "]" ignored, as the
// settings reader takes a section line), read from the bytes; the files
// checked are single-byte.
inline QMap<QString, int> KeysInSection(const QByteArray &file) {
  QMap<QString, int> count;
  bool inside = false, seen = false;
  for (QByteArray line : file.split('\n')) {
    line = line.trimmed();
    if (line.startsWith('[')) {
      const qsizetype close = line.lastIndexOf(']');
      const QByteArray name = (close > 0 ? line.mid(1, close - 1) : line.mid(1)).trimmed();
      if (inside)
        break;
      inside = !seen && name.compare("Wyndle", Qt::CaseInsensitive) == 0;
      seen = seen || inside;
    } else if (inside && line.contains('=') && !line.startsWith(';')) {
      ++count[QString::fromLatin1(line.left(line.indexOf('=')).trimmed())];
    }
  }
  return count;
}
