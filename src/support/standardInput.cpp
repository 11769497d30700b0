// SPDX-License-Identifier: MIT
#include "support/standardInput.h"

#include "support/atomicFile.h"
#include "support/pathCodec.h"

#include <QByteArray>
#include <QDir>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wyndle {

namespace {

// An unnamed file in folder, or one unlinked at once where the file system
// has none; -1 with errno set.
int openSpool(const QString &folder) {
  // Opened for both directions, as copyInput() writes the file and it is then read back as
  // standard input.
  int fd = openUnnamedFile(folder, O_RDWR, 0600);
  if (fd < 0 && unnamedFilesUnsupported(errno)) {
    QByteArray name = encodePath(folder) + "/.wyndle-stdin-XXXXXX";
    // mkostemp writes the chosen name into the array, so the unlink below removes the file just
    // made; the open descriptor keeps its content.
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0)
      ::unlink(name.constData());
  }
  return fd;
}

// Copies the rest of standard input into fd; false with *failure filled.
bool copyInput(int fd, const QString &folder, StandardInputFailure *failure) {
  QByteArray buffer(1 << 20, Qt::Uninitialized);
  for (;;) {
    const ssize_t n = ::read(STDIN_FILENO, buffer.data(), size_t(buffer.size()));
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0) {
      *failure = {QString(), errno};
      return false;
    }
    if (n == 0)
      return true;
    // A write may take only part of the bytes, so it goes on from where the last one stopped.
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(fd, buffer.constData() + done, size_t(n - done));
      if (w < 0 && errno == EINTR)
        continue;
      // A failed write is reported with the spool's folder, a failed read with an empty one; that
      // is how the caller tells the two apart.
      if (w < 0) {
        *failure = {folder, errno};
        return false;
      }
      done += w;
    }
  }
}

} // namespace

std::optional<QString> standardInputPath(bool readTwice, StandardInputFailure *failure) {
  const QString path = pathExists(QStringLiteral("/dev/stdin")) ? QStringLiteral("/dev/stdin")
                                                                : QStringLiteral("/proc/self/fd/0");
  struct stat st;
  if (::fstat(STDIN_FILENO, &st) != 0) {
    *failure = {QString(), errno};
    return std::nullopt;
  }
  // Opening a regular file again starts at its beginning, which matches standard input only while
  // its offset is still 0. A pipe's bytes are gone once read, so it will not do for two readings.
  const bool direct = (S_ISFIFO(st.st_mode) && !readTwice) ||
                      (S_ISREG(st.st_mode) && ::lseek(STDIN_FILENO, 0, SEEK_CUR) == 0);
  if (direct) {
    // Another user's pipe cannot be opened again: copy it then.
    const int fd = ::open(encodePath(path).constData(), O_RDONLY | O_CLOEXEC);
    // The open was only a trial. Descriptor 0 stays open, so closing this one does not leave a
    // pipe without a reader.
    if (fd >= 0) {
      ::close(fd);
      return path;
    }
  }
  const QString folder = QDir::tempPath();
  const int spool = openSpool(folder);
  if (spool < 0) {
    *failure = {folder, errno};
    return std::nullopt;
  }
  if (!copyInput(spool, folder, failure)) {
    ::close(spool);
    return std::nullopt;
  }
  // Copying left the offset at the end, and dup2 shares that offset, so it is set back first.
  // After dup2 descriptor 0 alone keeps the unnamed file alive, and the spool descriptor can go.
  if (::lseek(spool, 0, SEEK_SET) != 0 || ::dup2(spool, STDIN_FILENO) < 0) {
    *failure = {QString(), errno};
    ::close(spool);
    return std::nullopt;
  }
  ::close(spool);
  // The path leads to whatever descriptor 0 is now, which is the copy.
  return path;
}

} // namespace wyndle
