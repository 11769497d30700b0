// SPDX-License-Identifier: MIT
#pragma once

#include "merge/merge.h"
#include "support/atomicFile.h"
#include "support/pathKinds.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

// File plumbing shared by the two joins.
namespace wyndle::mergeio {

inline constexpr qint64 ChunkSize = 1 << 20;

// One input, opened when the join reaches its row.
class InputFile {
public:
  enum class Status { Opened, Missing, Failed };

  InputFile() = default;
  ~InputFile();
  InputFile(const InputFile &) = delete;
  InputFile &operator=(const InputFile &) = delete;

  // Missing when nothing exists at path and nothing existed there when the
  // join started; Failed (see error()) when something exists but cannot be
  // read as a file, or when a file that existed at the start is gone.
  Status open(const QString &path, bool existedAtStart);
  // Reads until max bytes or the end; -1 on failure.
  qint64 readFull(char *buffer, qint64 max);

  int handle() const { return fd; }
  bool isRegular() const { return regular; }
  qint64 size() const { return length; }
  const QString &path() const { return name; }
  const IoError &error() const { return err; }
  bool fail(IoError::Operation operation, int errnum);

private:
  QString name;
  int fd = -1;
  bool regular = false;
  qint64 length = 0;
  IoError err;
};

// Counts files and bytes and asks the caller's callback whether to go on.
// It also notes which listed paths exist when the join starts.
class Progress {
public:
  Progress(const QStringList &paths, const MergeProgressCallback &callback);
  bool existedAtStart(qsizetype index) const { return kindAt(index) != PathKind::Missing; }
  // A regular file when the join started: one that may be read ahead.
  bool regularAtStart(qsizetype index) const { return kindAt(index) == PathKind::File; }
  // Whether every input found at the start was a regular file, and how
  // many there were and their bytes.
  bool onlyRegularAtStart() const { return onlyRegular; }
  qint64 regularFilesAtStart() const { return regularFiles; }
  qint64 regularBytesAtStart() const { return regularBytes; }
  // When the options refuse the inputs as they stood at the start, the error
  // to fail with, every missing path appended to *missing.
  std::optional<IoError> refuseMissing(const QStringList &paths, const UniteOptions &options,
                                       QStringList *missing) const;
  // False when the callback asks to cancel.
  bool addBytes(qint64 bytes);
  bool fileDone();
  bool report();
  // A join that reads its inputs twice counts their bytes twice, and its
  // files on the second reading only.
  void readTwice() {
    state.bytesTotal *= 2;
    countFiles = false;
    state.reading = 1;
  }
  void secondReading() {
    countFiles = true;
    state.reading = 2;
    state.filesInReading = 0;
  }
  // Yet another reading (after a file changed) counts no files, and its
  // bytes keep the bar at its end.
  void readAgain() {
    countFiles = false;
    state.filesInReading = 0;
  }

private:
  MergeProgressCallback callback;
  MergeProgress state;
  bool countFiles = true;
  PathKind kindAt(qsizetype index) const {
    return index < qsizetype(kinds.size()) ? kinds[size_t(index)] : PathKind::Missing;
  }
  std::vector<PathKind> kinds;
  bool onlyRegular = true;
  qint64 regularFiles = 0;
  qint64 regularBytes = 0;
};

// The join's output: an AtomicFile for a path, the descriptor itself
// otherwise, behind the one interface the joins write through.
class Output {
public:
  explicit Output(const MergeTarget &target);
  bool open();
  bool write(QByteArrayView data);
  int handle() const;
  void expect(qint64 bytes);
  void addedThroughHandle(qint64 bytes);
  // A descriptor has nothing to rename: what was written stays written.
  bool commit();
  void cancel();
  const IoError &error() const;

private:
  AtomicFile file;
  int fd;
  QString name;
  IoError err;
};

// A join with a table reads its inputs twice (counting, then writing) when
// they are files of this many bytes on average or more; below that the
// opening and detecting of each file twice costs more than the spool copy
// it spares. 0: the default; a test sets 1 so that small files take that
// way too.
void setReadTwiceFrom(qint64 averageBytes);
qint64 readTwiceFrom();

enum class CopyStatus { Done, InputFailed, OutputFailed, Cancelled };

// Copies from the input's current position to its end into out, through
// copy_file_range where the kernel offers it, read/write otherwise. On
// InputFailed the input's errno is in *inErrno; on OutputFailed the error
// is in out.error().
CopyStatus copyRest(int inFd, Output &out, QByteArray &buffer, Progress &progress, int *inErrno);

// Writes all of data to fd; false (errno set) on failure.
bool writeAll(int fd, const char *data, qint64 size);

// An unnamed temporary file in folder, gone when closed.
class SpoolFile {
public:
  ~SpoolFile();
  bool open(const QString &folder);
  bool write(QByteArrayView data);
  bool rewind();
  int handle() const { return fd; }
  int lastErrno() const { return errnum; }

private:
  int fd = -1;
  int errnum = 0;
};

} // namespace wyndle::mergeio
