#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// How many times each key occurs in the first section named "Wyndle".
inline QMap<QString, int> KeysInSection(const QByteArray &file) {
  QMap<QString, int> count;
  bool inside = false, seen = false;
  for (QByteArray line : file.split('\n')) {
    line = line.trimmed();
    if (line.startsWith('[')) {
      const bool wyndle = line.compare("[Wyndle]", Qt::CaseInsensitive) == 0;
      if (inside)
        break;
      inside = wyndle && !seen;
      seen = seen || wyndle;
    } else if (inside && line.contains('=') && !line.startsWith(';')) {
      ++count[QString::fromLatin1(line.left(line.indexOf('=')).trimmed())];
    }
  }
  return count;
}
