// SPDX-License-Identifier: MIT
#pragma once

#include <QFile>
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

// Makes P1.txt … Pn.txt, empty; false when one cannot be made.
inline bool Make(const QTemporaryDir &dir, int n) {
  for (int i = 1; i <= n; ++i) {
    QFile f(P(dir, i));
    if (!f.open(QIODevice::WriteOnly))
      return false;
  }
  return true;
}

} // namespace numbered
