// SPDX-License-Identifier: MIT
#include "support/wholeFile.h"
#include "support/pathCodec.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wyndle {

std::optional<QByteArray> readWholeFile(const QString &path, IoError *error) {
  // Fills *error when the caller gave one and returns the absent value, so that each failure below
  // is a single return.
  const auto failed = [&](IoError::Operation operation, int errnum) -> std::optional<QByteArray> {
    if (error)
      *error = IoError::fromErrno(operation, path, errnum);
    return std::nullopt;
  };
  int fd;
  do {
    fd = ::open(encodePath(path).constData(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0)
    return failed(IoError::Operation::Open, errno);
  struct stat st = {};
  // Opening a folder for reading succeeds, so it has to be refused here.
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    // st starts zeroed, so after a failed fstat it is no folder and errno is used.
    const int errnum = S_ISDIR(st.st_mode) ? EISDIR : errno;
    ::close(fd);
    return failed(IoError::Operation::Open, errnum);
  }
  QByteArray bytes;
  // The size is only a hint; the loop reads until the end, whatever the file reported.
  if (S_ISREG(st.st_mode))
    bytes.reserve(qsizetype(st.st_size));
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0) {
      // Saved first, as close may change errno.
      const int errnum = errno;
      ::close(fd);
      return failed(IoError::Operation::Read, errnum);
    }
    if (n == 0)
      break;
    bytes.append(chunk, n);
  }
  ::close(fd);
  return bytes;
}

} // namespace wyndle
