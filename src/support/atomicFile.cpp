// SPDX-License-Identifier: MIT
#include "support/atomicFile.h"
#include "support/pathCodec.h"

#include <QDir>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wyndle {

namespace {

QByteArray procFdPath(int fd) { return "/proc/self/fd/" + QByteArray::number(fd); }

QString randomSuffix() {
  static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  QString s;
  for (int i = 0; i < 6; ++i)
    s += QLatin1Char(alphabet[QRandomGenerator::global()->bounded(int(sizeof alphabet - 1))]);
  return s;
}

// Where the data really goes, as an absolute path: symbolic links are
// followed, so that a link stays a link and its final target is replaced.
QString resolvedTarget(const QString &path) {
  QString current = absolutePath(path);
  // The kernel's own limit on a chain of links.
  for (int hop = 0; hop < 40; ++hop) {
    const QByteArray native = encodePath(current);
    struct stat st;
    if (::lstat(native.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
      break;
    // A link's text is shorter than PATH_MAX.
    char linked[4096];
    const ssize_t n = ::readlink(native.constData(), linked, sizeof linked);
    if (n <= 0 || size_t(n) >= sizeof linked)
      break;
    const QString next = decodePath(QByteArrayView(linked, n));
    current =
        next.startsWith(u'/') ? QDir::cleanPath(next) : QDir::cleanPath(folderOf(current) + u'/' + next);
  }
  return current;
}

} // namespace

int openUnnamedFile(const QString &folder, int accessMode, unsigned mode) {
  return ::open(encodePath(folder).constData(), O_TMPFILE | accessMode | O_CLOEXEC, mode_t(mode));
}

bool unnamedFilesUnsupported(int errnum) {
  return errnum == EOPNOTSUPP || errnum == EISDIR || errnum == EINVAL;
}

AtomicFile::AtomicFile(QString targetPath) : target(std::move(targetPath)) {}

AtomicFile::~AtomicFile() { cancel(); }

bool AtomicFile::fail(IoError::Operation operation, int errnum) {
  err = IoError::fromErrno(operation, target, errnum);
  cancel();
  return false;
}

bool AtomicFile::open() {
  if (fd >= 0)
    return true;
  err = IoError{};
  written = 0;
  if (target.isEmpty())
    return fail(IoError::Operation::Create, ENOENT);
  const QString real = resolvedTarget(target);
  const QString folder = folderOf(real);
  const qsizetype slash = real.lastIndexOf(u'/');
  tempStem = real.left(slash) + QStringLiteral("/.") + real.mid(slash + 1) + QStringLiteral(".wyndle-");
  // Created with 0666 so that fstat shows the bits a new file gets (umask,
  // default ACL); having no name, nobody opens it before the fchmod below.
  const int h = openUnnamedFile(folder, O_WRONLY, 0666);
  if (h >= 0) {
    // commit() names it through /proc; without /proc it never could.
    if (::access(procFdPath(h).constData(), F_OK) == 0)
      fd = h;
    else
      ::close(h);
  } else if (!unnamedFilesUnsupported(errno)) {
    return fail(IoError::Operation::Create, errno);
  }
  if (fd < 0 && !openNamed())
    return false;
  // Until commit() the half-written data is for the owner only.
  struct stat st;
  if (::fstat(fd, &st) != 0 || ::fchmod(fd, 0600) != 0)
    return fail(IoError::Operation::Create, errno);
  newFileMode = st.st_mode & 07777;
  return true;
}

// The file system has no O_TMPFILE: a hidden name beside the target.
bool AtomicFile::openNamed() {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QString candidate = tempStem + randomSuffix();
    const int h = ::open(encodePath(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (h >= 0) {
      fd = h;
      tempPath = candidate;
      return true;
    }
    if (errno != EEXIST)
      return fail(IoError::Operation::Create, errno);
  }
  return fail(IoError::Operation::Create, EEXIST);
}

// Gives the unnamed file a fresh hidden name, for the rename over the target.
bool AtomicFile::nameUnnamed() {
  const QByteArray self = procFdPath(fd);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QString candidate = tempStem + randomSuffix();
    if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, encodePath(candidate).constData(),
                 AT_SYMLINK_FOLLOW) == 0) {
      tempPath = candidate;
      return true;
    }
    if (errno != EEXIST)
      return fail(IoError::Operation::Create, errno);
  }
  return fail(IoError::Operation::Create, EEXIST);
}

bool AtomicFile::write(QByteArrayView data) {
  if (fd < 0)
    return fail(IoError::Operation::Write, EBADF);
  const char *p = data.data();
  qsizetype left = data.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, size_t(std::min<qsizetype>(left, qsizetype(1) << 30)));
    if (n < 0) {
      if (errno == EINTR)
        continue;
      return fail(IoError::Operation::Write, errno);
    }
    p += n;
    left -= n;
    written += n;
  }
  return true;
}

int AtomicFile::handle() const { return fd; }

void AtomicFile::addedThroughHandle(qint64 bytes) { written += bytes; }

qint64 AtomicFile::size() const { return written; }

bool AtomicFile::commit() {
  if (fd < 0)
    return err.isSet() ? false : fail(IoError::Operation::Write, EBADF);
  const QString real = resolvedTarget(target);
  const QByteArray nativeTarget = encodePath(real);
  struct stat old;
  mode_t mode;
  if (::stat(nativeTarget.constData(), &old) == 0) {
    if (S_ISDIR(old.st_mode))
      return fail(IoError::Operation::Rename, EISDIR);
    // A power cut after the rename must not leave an empty file where the
    // old one was, so the data reaches the disk first.
    if (::fdatasync(fd) != 0)
      return fail(IoError::Operation::Flush, errno);
    mode = old.st_mode & 07777;
  } else {
    mode = mode_t(newFileMode);
  }
  if (::fchmod(fd, mode) != 0)
    return fail(IoError::Operation::Write, errno);
  if (tempPath.isEmpty() && !nameUnnamed())
    return false;
  const int h = fd;
  fd = -1;
  if (::close(h) != 0) {
    const int e = errno;
    ::unlink(encodePath(tempPath).constData());
    tempPath.clear();
    return fail(IoError::Operation::Write, e);
  }
  if (::rename(encodePath(tempPath).constData(), nativeTarget.constData()) != 0) {
    const int e = errno;
    ::unlink(encodePath(tempPath).constData());
    tempPath.clear();
    return fail(IoError::Operation::Rename, e);
  }
  tempPath.clear();
  return true;
}

void AtomicFile::cancel() {
  if (fd >= 0) {
    ::close(fd);
    fd = -1;
  }
  if (!tempPath.isEmpty()) {
    ::unlink(encodePath(tempPath).constData());
    tempPath.clear();
  }
}

const IoError &AtomicFile::error() const { return err; }

const QString &AtomicFile::targetPath() const { return target; }

bool writeFileAtomically(const QString &path, QByteArrayView data, IoError *error) {
  AtomicFile file(path);
  const bool ok = file.open() && file.write(data) && file.commit();
  if (!ok && error)
    *error = file.error();
  return ok;
}

} // namespace wyndle
