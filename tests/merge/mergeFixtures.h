// SPDX-License-Identifier: MIT
#pragma once

#include "testFiles.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTest>

// Small files made in a test's temporary folder.
namespace fixtures {

using testfiles::readBytes;
using testfiles::writeBytes;

// UTF-16LE bytes, written out by hand so the expectation does not come from
// the converter under test.
inline QByteArray utf16le(const QString &text) {
  QByteArray out;
  for (const QChar c : text) {
    out += char(c.unicode() & 0xFF);
    out += char(c.unicode() >> 8);
  }
  return out;
}

inline QByteArray withUtf8Mark(const QString &text) { return QByteArray("\xEF\xBB\xBF") + text.toUtf8(); }

using testfiles::entries;

} // namespace fixtures
