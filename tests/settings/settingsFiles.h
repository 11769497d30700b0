#pragma once

#include "testFiles.h"

#include <QByteArray>
#include <QFile>
#include <QString>

// Small file helpers shared by the settings tests.
inline bool writeBytes(const QString &path, const QByteArray &bytes) {
  return testfiles::writeFile(path, bytes);
}

inline QByteArray readBytes(const QString &path) { return testfiles::readBytes(path); }
