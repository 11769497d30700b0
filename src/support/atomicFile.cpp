// SPDX-License-Identifier: MIT
#include "support/atomicFile.h"
#include "support/interruption.h"
#include "support/pathCodec.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace wyndle {

namespace {

QByteArray procFdPath(int fd) { return "/proc/self/fd/" + QByteArray::number(fd); }

QByteArray randomSuffix() {
  static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  QByteArray s;
  for (int i = 0; i < 6; ++i)
    s += alphabet[QRandomGenerator::global()->bounded(int(sizeof alphabet - 1))];
  return s;
}

int retryOpenat(int folder, const char *name, int flags, mode_t mode = 0) {
  int h;
  do {
    h = ::openat(folder, name, flags, mode);
  } while (h < 0 && errno == EINTR);
  return h;
}

// A folder for the *at calls: readable when it may be (fsync needs that),
// a bare handle otherwise (a folder one may write but not list).
int openFolder(int base, const QByteArray &folder) {
  const char *name = folder.isEmpty() ? "." : folder.constData();
  const int h = retryOpenat(base, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (h >= 0 || errno != EACCES)
    return h;
  return retryOpenat(base, name, O_PATH | O_DIRECTORY | O_CLOEXEC);
}

bool isProcFdFolder(int folder) {
  struct stat here, fds;
  return ::fstat(folder, &here) == 0 && ::stat("/proc/self/fd", &fds) == 0 && here.st_dev == fds.st_dev &&
         here.st_ino == fds.st_ino;
}

// The descriptor a name in /proc/self/fd stands for, or -1.
int descriptorNumber(const QByteArray &name) {
  bool ok = false;
  const int n = name.toInt(&ok);
  return ok && n >= 0 && QByteArray::number(n) == name ? n : -1;
}

// What an output path names, found the way the kernel finds it: each hop
// of a chain of links is resolved relative to the folder its link lies in,
// never by editing the text.
struct Place {
  enum class Kind { Missing, Existing, Descriptor };
  Kind kind = Kind::Missing;
  int folder = -1; // owned
  QByteArray name;
  struct stat st = {};
  int descriptor = -1;
};

// 0, or the errno that stops the path from naming a file.
int locate(const QByteArray &path, Place &place) {
  QByteArray current = path;
  int base = AT_FDCWD;
  const auto release = [&base] {
    if (base != AT_FDCWD)
      ::close(base);
  };
  // The kernel's own limit on a chain of links.
  for (int hop = 0; hop <= 40; ++hop) {
    if (current.isEmpty()) {
      release();
      return ENOENT;
    }
    if (current.endsWith('/')) {
      // A folder, or nothing: open(O_CREAT) says EISDIR either way.
      struct stat st;
      const int e = ::fstatat(base, current.constData(), &st, 0) == 0
                        ? (S_ISDIR(st.st_mode) ? EISDIR : ENOTDIR)
                        : (errno == ENOENT ? EISDIR : errno);
      release();
      return e;
    }
    const qsizetype slash = current.lastIndexOf('/');
    const QByteArray folderPart = slash < 0    ? QByteArray()
                                  : slash == 0 ? QByteArray("/")
                                               : current.left(slash);
    const QByteArray name = current.mid(slash + 1);
    const int folder = openFolder(base, folderPart);
    const int folderErrno = errno;
    release();
    if (folder < 0)
      return folderErrno;
    base = folder;
    if (isProcFdFolder(folder)) {
      if (const int n = descriptorNumber(name); n >= 0 && ::fcntl(n, F_GETFD) != -1) {
        ::close(folder);
        place.kind = Place::Kind::Descriptor;
        place.descriptor = n;
        return 0;
      }
    }
    struct stat st;
    if (::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) {
        const int e = errno;
        ::close(folder);
        return e;
      }
      place.kind = Place::Kind::Missing;
      place.folder = folder;
      place.name = name;
      return 0;
    }
    if (!S_ISLNK(st.st_mode)) {
      place.kind = Place::Kind::Existing;
      place.folder = folder;
      place.name = name;
      place.st = st;
      return 0;
    }
    char linked[PATH_MAX];
    const ssize_t n = ::readlinkat(folder, name.constData(), linked, sizeof linked);
    if (n < 0 || size_t(n) >= sizeof linked) {
      const int e = n < 0 ? errno : ENAMETOOLONG;
      ::close(folder);
      return e;
    }
    current = QByteArray(linked, n);
  }
  release();
  return ELOOP;
}

// ".NAME.wyndle-" within the file system's limit on a name: a long NAME is
// cut, never inside a UTF-8 sequence.
QByteArray temporaryStem(int folder, const QByteArray &name) {
  const long limit = ::fpathconf(folder, _PC_NAME_MAX);
  const qsizetype room = (limit > 0 ? limit : 255) - qsizetype(sizeof ".wyndle-") - 6;
  QByteArray kept = name;
  if (kept.size() > room) {
    qsizetype cut = std::max<qsizetype>(room, 0);
    while (cut > 0 && (uchar(kept[cut]) & 0xC0) == 0x80)
      --cut;
    kept.truncate(cut);
  }
  return '.' + kept + ".wyndle-";
}

} // namespace

int openUnnamedFile(const QString &folder, int accessMode, unsigned mode) {
  return ::open(encodePath(folder).constData(), O_TMPFILE | accessMode | O_CLOEXEC, mode_t(mode));
}

bool unnamedFilesUnsupported(int errnum) {
  return errnum == EOPNOTSUPP || errnum == EISDIR || errnum == EINVAL;
}

AtomicFile::AtomicFile(QString targetPath, Flush flushWhen)
    : target(std::move(targetPath)), flush(flushWhen) {}

AtomicFile::~AtomicFile() { cancel(); }

bool AtomicFile::fail(IoError::Operation operation, int errnum) {
  err = IoError::fromErrno(operation, target, errnum);
  cancel();
  return false;
}

void AtomicFile::closeFolder() {
  if (folderFd >= 0)
    ::close(folderFd);
  folderFd = -1;
}

bool AtomicFile::open() {
  if (fd >= 0)
    return true;
  err = IoError{};
  written = 0;
  reservedEnd = 0;
  reserving = false;
  inPlace = false;
  if (target.isEmpty())
    return fail(IoError::Operation::Create, ENOENT);
  Place place;
  if (const int e = locate(encodePath(target), place))
    return fail(IoError::Operation::Create, e);
  if (place.kind == Place::Kind::Descriptor) {
    fd = ::fcntl(place.descriptor, F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
      return fail(IoError::Operation::Create, errno);
    inPlace = true;
    return true;
  }
  closeFolder();
  folderFd = place.folder;
  leaf = place.name;
  if (place.kind == Place::Kind::Existing && !S_ISREG(place.st.st_mode) && !S_ISDIR(place.st.st_mode)) {
    // A device or a FIFO is written into, as "cat > FILE" does; replacing
    // the node would break whoever reads it.
    fd = retryOpenat(folderFd, leaf.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
      return fail(IoError::Operation::Create, errno);
    inPlace = true;
    return true;
  }
  // Created with 0666 so that fstat shows the bits a new file gets (umask,
  // default ACL); having no name, nobody opens it before the fchmod below.
  const int h = retryOpenat(folderFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (h >= 0) {
    // commit() names it through /proc; without /proc it never could.
    if (::access(procFdPath(h).constData(), F_OK) == 0)
      fd = h;
    else
      ::close(h);
  } else if (!unnamedFilesUnsupported(errno) && errno != EBADF) {
    // EBADF: the folder could be opened only as a bare handle.
    return fail(IoError::Operation::Create, errno);
  }
  if (fd < 0 && !openNamed())
    return false;
  // Until commit() the half-written data is for the owner only.
  struct stat st;
  if (::fstat(fd, &st) != 0 || ::fchmod(fd, 0600) != 0)
    return fail(IoError::Operation::Create, errno);
  newFileMode = st.st_mode & 07777;
  struct statfs fs;
  reserving = ::fstatfs(fd, &fs) == 0 && fs.f_type == EXT4_SUPER_MAGIC;
  return true;
}

// The file system has no O_TMPFILE: a hidden name beside the target.
bool AtomicFile::openNamed() {
  const QByteArray stem = temporaryStem(folderFd, leaf);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QByteArray candidate = stem + randomSuffix();
    const int h = retryOpenat(folderFd, candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (h >= 0) {
      fd = h;
      tempName = candidate;
      interruption::noteTemporary(folderFd, tempName);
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
  const QByteArray stem = temporaryStem(folderFd, leaf);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QByteArray candidate = stem + randomSuffix();
    if (::linkat(AT_FDCWD, self.constData(), folderFd, candidate.constData(), AT_SYMLINK_FOLLOW) == 0) {
      tempName = candidate;
      interruption::noteTemporary(folderFd, tempName);
      return true;
    }
    if (errno != EEXIST)
      return fail(IoError::Operation::Create, errno);
  }
  return fail(IoError::Operation::Create, EEXIST);
}

// On ext4 a big output's blocks are taken ahead of its writes, a step at a
// time: a write into blocks the file already has skips the reservation of
// each new page (delayed allocation), a fifth of the time of writing 1.6 GB.
// (On tmpfs the same made the writing slower: the pages were cleared and
// then written.) They lie past the file's end (KEEP_SIZE: its size, and the
// size limit, stay what the writes make them) until commit() gives back
// what was not written; a temporary file dropped takes them with it. Where
// there is no room for a step, the writes go on as they would have, and say
// what is wrong.
void AtomicFile::reserveFor(qint64 end) {
  constexpr qint64 smallest = qint64(4) << 20, step = qint64(32) << 20;
  if (inPlace || !reserving || end <= reservedEnd || end < smallest)
    return;
  const qint64 at = std::max(reservedEnd, written);
  const qint64 length = std::max(step, end - at);
  // A step refused may still have taken some of its blocks (ext4 keeps
  // what it found before it ran out): commit() gives those back as well.
  reservedEnd = at + length;
  if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, off_t(at), off_t(length)) != 0)
    reserving = false;
}

bool AtomicFile::write(QByteArrayView data) {
  if (fd < 0)
    return fail(IoError::Operation::Write, EBADF);
  reserveFor(written + data.size());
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
  if (inPlace) {
    const int h = fd;
    fd = -1;
    closeFolder();
    if (::close(h) != 0 && errno != EINTR)
      return fail(IoError::Operation::Write, errno);
    return true;
  }
  struct stat old;
  const bool replacing = ::fstatat(folderFd, leaf.constData(), &old, 0) == 0;
  mode_t mode = mode_t(newFileMode);
  if (replacing) {
    if (S_ISDIR(old.st_mode))
      return fail(IoError::Operation::Rename, EISDIR);
    // Owner and group first: a change of owner clears the set-id bits.
    // Where the owner cannot be given away, the group may still be kept.
    if (::fchown(fd, old.st_uid, old.st_gid) != 0 && ::fchown(fd, uid_t(-1), old.st_gid) != 0) {
      // Neither is permitted: the file becomes the writer's, as with cp.
    }
    mode = old.st_mode & 07777;
  }
  // The blocks taken ahead and not written go back.
  if (reservedEnd > written && ::ftruncate(fd, off_t(written)) != 0)
    return fail(IoError::Operation::Write, errno);
  // A power cut after the rename must not leave an empty file where the
  // old one was, so the data reaches the disk first.
  if ((replacing || flush == Flush::Always) && ::fdatasync(fd) != 0)
    return fail(IoError::Operation::Flush, errno);
  if (::fchmod(fd, mode) != 0)
    return fail(IoError::Operation::Write, errno);
  if (tempName.isEmpty() && !nameUnnamed())
    return false;
  const int h = fd;
  fd = -1;
  if (::close(h) != 0) {
    const int e = errno;
    cancel();
    return fail(IoError::Operation::Write, e);
  }
  const interruption::Deferral finishing;
  if (::renameat(folderFd, tempName.constData(), folderFd, leaf.constData()) != 0) {
    const int e = errno;
    cancel();
    return fail(IoError::Operation::Rename, e);
  }
  tempName.clear();
  interruption::forgetTemporary();
  // The rename lives in the folder: until the folder is on the disk, a
  // power cut may bring back the old name, or none.
  const bool folderFlushed = !(replacing || flush == Flush::Always) || ::fsync(folderFd) == 0 ||
                             errno == EBADF || errno == EINVAL || errno == EROFS;
  const int e = errno;
  closeFolder();
  if (!folderFlushed)
    return fail(IoError::Operation::Flush, e);
  return true;
}

void AtomicFile::cancel() {
  if (fd >= 0) {
    ::close(fd);
    fd = -1;
  }
  if (!tempName.isEmpty()) {
    ::unlinkat(folderFd, tempName.constData(), 0);
    tempName.clear();
    interruption::forgetTemporary();
  }
  closeFolder();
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

std::optional<int> descriptorNamedBy(const QString &path) {
  Place place;
  if (path.isEmpty() || locate(encodePath(path), place) != 0)
    return std::nullopt;
  if (place.folder >= 0)
    ::close(place.folder);
  if (place.kind != Place::Kind::Descriptor)
    return std::nullopt;
  return place.descriptor;
}

QString outputFolder(const QString &path) {
  Place place;
  if (path.isEmpty() || locate(encodePath(path), place) != 0 || place.folder < 0)
    return QString();
  char linked[PATH_MAX];
  const ssize_t n = ::readlink(procFdPath(place.folder).constData(), linked, sizeof linked);
  ::close(place.folder);
  if (n > 0 && size_t(n) < sizeof linked)
    return decodePath(QByteArrayView(linked, n));
  const qsizetype slash = path.lastIndexOf(u'/');
  return slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/") : path.left(slash);
}

namespace {
FileIdentity identityFrom(const struct stat &st) {
  return {quint64(st.st_dev), quint64(st.st_ino), S_ISREG(st.st_mode)};
}
} // namespace

std::optional<FileIdentity> identityOf(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0)
    return std::nullopt;
  return identityFrom(st);
}

std::optional<FileIdentity> identityOf(const QString &path) {
  struct stat st;
  if (path.isEmpty() || ::stat(encodePath(path).constData(), &st) != 0)
    return std::nullopt;
  return identityFrom(st);
}

} // namespace wyndle
