// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Settings files of the kinds a reader must not trust: what stands at the
// path, and whether the program may read and replace it.
namespace settingskinds {

enum class Kind { OwnFile, OwnLink, Fifo, Folder, LinkToZero, Huge, ForeignTarget, ForeignLink };

struct Expect {
  bool read;  // its values are taken
  bool write; // it is replaced on save
};

inline Expect expected(Kind kind) {
  switch (kind) {
  case Kind::OwnFile:
  case Kind::OwnLink:
    return {true, true};
  case Kind::ForeignTarget:
  case Kind::ForeignLink:
    return {true, false};
  default:
    return {false, false};
  }
}

inline void addRows() {
  QTest::addColumn<int>("kind");
  QTest::newRow("own file") << int(Kind::OwnFile);
  QTest::newRow("own link to own file") << int(Kind::OwnLink);
  QTest::newRow("FIFO") << int(Kind::Fifo);
  QTest::newRow("folder") << int(Kind::Folder);
  QTest::newRow("link to /dev/zero") << int(Kind::LinkToZero);
  QTest::newRow("larger than 16 MiB") << int(Kind::Huge);
  QTest::newRow("link to another user's file") << int(Kind::ForeignTarget);
  QTest::newRow("another user's link") << int(Kind::ForeignLink);
}

inline QByteArray native(const QString &path) { return QFile::encodeName(path); }

// Makes kind at ini, with content where it holds a file (target: the file
// a link points to). Empty when it was made, otherwise why it cannot be.
inline QString make(Kind kind, const QString &ini, const QString &target, const QByteArray &content) {
  const auto file = [](const QString &path, const QByteArray &bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
  };
  const bool root = ::geteuid() == 0;
  switch (kind) {
  case Kind::OwnFile:
    return file(ini, content) ? QString() : QStringLiteral("write");
  case Kind::OwnLink:
    return file(target, content) && ::symlink(native(target).constData(), native(ini).constData()) == 0
               ? QString()
               : QStringLiteral("symlink");
  case Kind::Fifo:
    return ::mkfifo(native(ini).constData(), 0600) == 0 ? QString() : QStringLiteral("mkfifo");
  case Kind::Folder:
    return ::mkdir(native(ini).constData(), 0700) == 0 ? QString() : QStringLiteral("mkdir");
  case Kind::LinkToZero:
    return ::symlink("/dev/zero", native(ini).constData()) == 0 ? QString() : QStringLiteral("symlink");
  case Kind::Huge:
    return file(ini, content + QByteArray((16 << 20) + 1 - content.size(), ';')) ? QString()
                                                                                 : QStringLiteral("write");
  case Kind::ForeignTarget:
    if (!root)
      return QStringLiteral("a file of another user needs root");
    return file(target, content) && ::chown(native(target).constData(), 65534, 65534) == 0 &&
                   ::symlink(native(target).constData(), native(ini).constData()) == 0
               ? QString()
               : QStringLiteral("chown");
  case Kind::ForeignLink:
    if (!root)
      return QStringLiteral("a link of another user needs root");
    return file(target, content) && ::symlink(native(target).constData(), native(ini).constData()) == 0 &&
                   ::lchown(native(ini).constData(), 65534, 65534) == 0
               ? QString()
               : QStringLiteral("lchown");
  }
  return QStringLiteral("unknown kind");
}

// What is at path now: the same kind of node as before (a link still a link).
inline mode_t typeAt(const QString &path) {
  struct stat st;
  return ::lstat(native(path).constData(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

} // namespace settingskinds
