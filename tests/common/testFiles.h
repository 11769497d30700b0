// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

// Small file helpers for tests that make their files in a temporary folder.
namespace testfiles {

// Bytes written as hex digits in the test ("82a0"), spaces allowed.
inline QByteArray hex(const char *digits) { return QByteArray::fromHex(digits); }

// True when every byte was written.
inline bool writeFile(const QString &path, const QByteArray &bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Fails the running test when the file cannot be written in full.
inline void writeBytes(const QString &path, const QByteArray &bytes) {
  QFile f(path);
  QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
  QCOMPARE(f.write(bytes), bytes.size());
}

// Makes an empty file (or empties one); fails the running test when it cannot.
inline void touch(const QString &path) { writeBytes(path, {}); }

// The file's bytes, or "<missing>" when it cannot be opened, which no test
// file holds. (otherwise is kept for the callers that still pass their own.)
inline QByteArray readBytes(const QString &path, const QByteArray &otherwise = "<missing>") {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : otherwise;
}

// Every entry of the folder, hidden ones too.
inline QStringList entries(const QString &folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                QDir::Name);
}

// Whether the folder's file system makes unnamed files (O_TMPFILE).
inline bool offersTmpFile(const QString &folder) {
  const int fd = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0)
    return false;
  ::close(fd);
  return true;
}

} // namespace testfiles
