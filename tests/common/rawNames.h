// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <ftw.h>
#include <unistd.h>

// Files whose names are raw bytes, not UTF-8. Qt's own file-name codec
// cannot name them, so they are made and removed through the system calls.
namespace rawnames {

// Writes bytes to the file named by path's bytes.
inline bool writeRaw(const QByteArray &path, const QByteArray &bytes) {
  const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0)
    return false;
  const bool ok = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
  return ::close(fd) == 0 && ok;
}

// The bytes of the file named by path's bytes, or "<missing>".
inline QByteArray readRaw(const QByteArray &path) {
  QFile f;
  const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || !f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
    return QByteArray("<missing>");
  return f.readAll();
}

// A temporary folder that takes raw-named entries with it.
class RawTempDir {
public:
  RawTempDir() = default;
  ~RawTempDir() {
    if (dir.isValid())
      ::nftw(
          base().constData(),
          [](const char *p, const struct stat *, int, struct FTW *) { return ::remove(p), 0; }, 16,
          FTW_DEPTH | FTW_PHYS);
  }
  bool isValid() const { return dir.isValid(); }
  QString path() const { return dir.path(); }
  // The folder's own name is plain ASCII.
  QByteArray base() const { return QFile::encodeName(dir.path()); }
  QByteArray raw(const QByteArray &name) const { return base() + '/' + name; }

private:
  QTemporaryDir dir;
};

} // namespace rawnames
