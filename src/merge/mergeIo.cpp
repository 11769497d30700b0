// SPDX-License-Identifier: MIT
#include "merge/mergeIo.h"

#include "support/pathCodec.h"
#include "support/pathKinds.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wyndle::mergeio {

namespace {

// Big enough to keep the syscall count low, small enough to answer a cancel
// within a few milliseconds.
constexpr size_t KernelCopyChunk = 16 << 20;

} // namespace

// With a descriptor the AtomicFile gets an empty path and stays unused, because every method tests
// fd first. The descriptor remains the caller's: nothing here closes it. In that case name serves
// the error messages.
Output::Output(const MergeTarget &target)
    : file(target.descriptor >= 0 ? QString() : target.path,
           target.flushNewFile ? AtomicFile::Flush::Always : AtomicFile::Flush::WhenReplacing),
      fd(target.descriptor), name(target.path) {}

bool Output::open() { return fd >= 0 || file.open(); }

bool Output::write(QByteArrayView data) {
  if (fd < 0)
    return file.write(data);
  if (writeAll(fd, data.constData(), data.size()))
    return true;
  err = IoError::fromErrno(IoError::Operation::Write, name, errno);
  return false;
}

int Output::handle() const { return fd >= 0 ? fd : file.handle(); }

void Output::expect(qint64 bytes) {
  if (fd < 0)
    file.expect(bytes);
}

// Bytes the kernel copied never pass through write(), so copyRest reports them here after each
// copy, having announced a chunk with expect() before it.
void Output::addedThroughHandle(qint64 bytes) {
  if (fd < 0)
    file.addedThroughHandle(bytes);
}

bool Output::commit() { return fd >= 0 || file.commit(); }

void Output::cancel() {
  if (fd < 0)
    file.cancel();
}

const IoError &Output::error() const { return fd >= 0 ? err : file.error(); }

InputFile::~InputFile() {
  if (fd >= 0)
    ::close(fd);
}

bool InputFile::fail(IoError::Operation operation, int errnum) {
  err = IoError::fromErrno(operation, name, errnum);
  return false;
}

// Call this once per object, as fd is overwritten without closing an earlier one. When a check
// after the open fails, the destructor closes the descriptor.
InputFile::Status InputFile::open(const QString &path, bool existedAtStart) {
  name = path;
  const QByteArray native = encodePath(path);
  do {
    fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    // Skipping a file that was there when the join started would give an
    // output that silently lacks it.
    if ((errno == ENOENT || errno == ENOTDIR) && !existedAtStart)
      return Status::Missing;
    fail(IoError::Operation::Open, errno);
    return Status::Failed;
  }
  struct stat st = {};
  // The checks ask the open descriptor, not the path, so they describe the very file that will be
  // read.
  if (::fstat(fd, &st) != 0) {
    fail(IoError::Operation::Open, errno);
    return Status::Failed;
  }
  if (S_ISDIR(st.st_mode)) {
    fail(IoError::Operation::Open, EISDIR);
    return Status::Failed;
  }
  // /dev/zero would be joined until the disk is full; a FIFO ends.
  if (S_ISCHR(st.st_mode)) {
    err = IoError::withDetail(IoError::Operation::Device, name, QString());
    return Status::Failed;
  }
  regular = S_ISREG(st.st_mode);
  length = regular ? st.st_size : 0;
  return Status::Opened;
}

// A single read may return less than asked, from a pipe for instance, so the loop goes on until
// max or the end. A result below max therefore means the end was reached, and 0 (for a positive
// max) that nothing was left. On failure the bytes already in buffer are not reported.
qint64 InputFile::readFull(char *buffer, qint64 max) {
  qint64 got = 0;
  while (got < max) {
    const ssize_t n = ::read(fd, buffer + got, size_t(max - got));
    if (n < 0) {
      if (errno == EINTR)
        continue;
      fail(IoError::Operation::Read, errno);
      return -1;
    }
    if (n == 0)
      break;
    got += n;
  }
  return got;
}

Progress::Progress(const QStringList &paths, const MergeProgressCallback &onProgress) : callback(onProgress) {
  state.filesTotal = int(paths.size());
  kinds = StatPaths(paths, &state.bytesTotal);
  // Kept apart because readTwice() doubles bytesTotal and addBytes() may raise it.
  regularBytes = state.bytesTotal;
  for (const PathKind kind : kinds) {
    regularFiles += kind == PathKind::File;
    // Missing paths do not clear the flag, so it also stays true when nothing existed at all.
    onlyRegular = onlyRegular && (kind == PathKind::File || kind == PathKind::Missing);
  }
}

// With three paths of which one is missing, noneReadFails alone lets the join go on, while
// missingFails refuses and lists that one. The decision rests on the kinds noted by the
// constructor, not on a new look at the disk.
std::optional<IoError> Progress::refuseMissing(const QStringList &paths, const UniteOptions &options,
                                               QStringList *missing) const {
  if (!options.missingFails && !options.noneReadFails)
    return std::nullopt;
  const bool anyExisted =
      std::any_of(kinds.cbegin(), kinds.cend(), [](PathKind kind) { return kind != PathKind::Missing; });
  if (anyExisted && !options.missingFails)
    return std::nullopt;
  QStringList gone;
  for (qsizetype i = 0; i < paths.size(); ++i)
    if (!existedAtStart(i))
      gone << paths[i];
  // An empty path list gets here with nothing gone, and gone.first() needs an element.
  if (gone.isEmpty())
    return std::nullopt;
  *missing += gone;
  return IoError::fromErrno(IoError::Operation::Open, gone.first(), ENOENT);
}

bool Progress::report() { return !callback || callback(state); }

bool Progress::addBytes(qint64 bytes) {
  // With 90 of 100 bytes done, adding 20 makes both figures 110.
  state.bytesDone += bytes;
  // A file that grew since the start must not push the bar past its end.
  state.bytesTotal = std::max(state.bytesTotal, state.bytesDone);
  return report();
}

bool Progress::fileDone() {
  if (countFiles)
    ++state.filesDone;
  ++state.filesInReading;
  return report();
}

namespace {
constexpr qint64 defaultReadTwiceFrom = qint64(32) << 10;
std::atomic<qint64> readTwiceAverage{defaultReadTwiceFrom};
} // namespace

void setReadTwiceFrom(qint64 averageBytes) {
  readTwiceAverage = averageBytes > 0 ? averageBytes : defaultReadTwiceFrom;
}

qint64 readTwiceFrom() { return readTwiceAverage.load(); }

bool writeAll(int fd, const char *data, qint64 size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size_t(size));
    if (n < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    data += n;
    size -= n;
  }
  return true;
}

CopyStatus copyRest(int inFd, Output &out, QByteArray &buffer, Progress &progress, int *inErrno) {
  // The kernel copies between files without passing the bytes through us;
  // any refusal (another file system, a pipe, an old kernel) or error sends
  // the rest through read/write, which also tells which side failed.
  bool kernel = true;
  for (;;) {
    if (kernel) {
      out.expect(qint64(KernelCopyChunk));
      // Null offsets make the kernel use and advance both descriptors' own positions. The
      // read/write fallback thus resumes exactly where the last copy ended, and a caller can ask
      // for the input's position afterwards.
      const ssize_t n = ::copy_file_range(inFd, nullptr, out.handle(), nullptr, KernelCopyChunk, 0);
      if (n > 0) {
        out.addedThroughHandle(n);
        if (!progress.addBytes(n))
          return CopyStatus::Cancelled;
        continue;
      }
      if (n == 0)
        return CopyStatus::Done;
      if (errno == EINTR)
        continue;
      kernel = false;
    }
    // buffer must not be empty: a read of zero bytes returns 0 and would pass for the end.
    const ssize_t n = ::read(inFd, buffer.data(), size_t(buffer.size()));
    if (n < 0) {
      if (errno == EINTR)
        continue;
      *inErrno = errno;
      return CopyStatus::InputFailed;
    }
    if (n == 0)
      return CopyStatus::Done;
    if (!out.write(QByteArrayView(buffer.constData(), n)))
      return CopyStatus::OutputFailed;
    if (!progress.addBytes(n))
      return CopyStatus::Cancelled;
  }
}

SpoolFile::~SpoolFile() {
  if (fd >= 0)
    ::close(fd);
}

bool SpoolFile::open(const QString &folder) {
  // Unnamed from the start: nothing is left behind, whatever happens next.
  fd = openUnnamedFile(folder, O_RDWR, 0600);
  if (fd >= 0)
    return true;
  if (!unnamedFilesUnsupported(errno)) {
    errnum = errno;
    return false;
  }
  // Otherwise named for the instant until the unlink.
  QByteArray pattern = encodePath(folder);
  if (!pattern.endsWith('/'))
    pattern += '/';
  pattern += ".wyndle-spool-XXXXXX";
  // mkostemp replaces the X's in place, so pattern then holds the real name for the unlink. It
  // opens the file for reading and writing, which the spool needs because it is read back later.
  fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) {
    errnum = errno;
    return false;
  }
  ::unlink(pattern.constData());
  return true;
}

bool SpoolFile::write(QByteArrayView data) {
  if (writeAll(fd, data.constData(), data.size()))
    return true;
  errnum = errno;
  return false;
}

// Writing and reading share one file position, so this must come between the last write and
// copyRest; otherwise the copy would start at the end and find nothing.
bool SpoolFile::rewind() {
  if (::lseek(fd, 0, SEEK_SET) == 0)
    return true;
  errnum = errno;
  return false;
}

} // namespace wyndle::mergeio

namespace wyndle {

QString MergeTarget::scratchFolder() const {
  if (descriptor >= 0 && !scratch.isEmpty())
    return scratch;
  // The output's folder as it was named: relative names stay short.
  const qsizetype slash = path.lastIndexOf(u'/');
  // "out.txt" gives ".", "/out.txt" gives "/" and "a/b.txt" gives "a".
  return slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/") : path.left(slash);
}

} // namespace wyndle
