#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Files named P1.txt, P2.txt, … in a test's temporary folder.
namespace numbered {

inline QString P(const QTemporaryDir &dir, int n) { return dir.filePath(QStringLiteral("P%1.txt").arg(n)); }

// "P3" → the path of P3.txt; an empty label stays an empty path.
inline QStringList Ps(const QTemporaryDir &dir, const QStringList &labels) {
  QStringList paths;
  for (const QString &label : labels)
    paths << (label.isEmpty() ? QString() : P(dir, label.mid(1).toInt()));
  return paths;
}

} // namespace numbered
