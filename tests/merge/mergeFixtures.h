#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTest>

// Small files made in a test's temporary folder.
namespace fixtures {

inline void writeBytes(const QString &path, const QByteArray &bytes) {
  QFile f(path);
  QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
  QCOMPARE(f.write(bytes), bytes.size());
}

inline QByteArray readBytes(const QString &path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    return QByteArray("<cannot read>");
  return f.readAll();
}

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

// The names in a folder, hidden ones included.
inline QStringList entries(const QString &folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                QDir::Name);
}

} // namespace fixtures
