// SPDX-License-Identifier: MIT
#include "merge/readAhead.h"

#include "encoding/detector.h"
#include "support/pathCodec.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace wyndle::mergeio {

namespace {

// Files up to this size are read ahead: above it the calling thread's own
// opening and detecting is little beside the bytes' conversion.
constexpr qint64 largestReadAhead = qint64(64) << 10;
// Files read and not yet taken, at most: a few hundred small files keep
// the readers ahead of the join and hold a few MiB at worst.
constexpr qsizetype windowFiles = 256;
constexpr qsizetype defaultReadAheadFrom = 64;
std::atomic<qsizetype> readAheadPaths{defaultReadAheadFrom};

} // namespace

void ReadAhead::setReadAheadFrom(qsizetype paths) {
  readAheadPaths = paths > 0 ? paths : defaultReadAheadFrom;
}

qsizetype ReadAhead::readAheadFrom() { return readAheadPaths.load(); }

ReadAhead::ReadAhead(const QStringList &list, const GivenCharsets &charsets, const Progress &reporter,
                     int threads)
    : paths(list), given(charsets), progress(reporter) {
  if (paths.size() < readAheadFrom())
    return;
  for (int t = 0; t < threads; ++t) {
    try {
      readers.emplace_back([this](std::stop_token stop) { readLoop(stop); });
    } catch (const std::system_error &) { // the readers there are will do; with none the join reads
      break;
    }
  }
}

ReadAhead::~ReadAhead() {
  for (std::jthread &t : readers)
    t.request_stop();
  readers.clear();
}

bool ReadAhead::take(qsizetype index, File *file) {
  if (readers.empty())
    return false;
  std::unique_lock lock(mutex);
  // Paths skipped by the caller are dropped with what was read of them.
  while (taken < index) {
    ready.wait(lock, [&] { return !window.empty() && window.front().done; });
    window.pop_front();
    ++taken;
  }
  ready.wait(lock, [&] { return !window.empty() && window.front().done; });
  const bool read = window.front().read;
  if (read)
    *file = std::move(window.front().file);
  window.pop_front();
  ++taken;
  claimable.notify_all();
  return read;
}

void ReadAhead::readLoop(std::stop_token stop) {
  std::unique_lock lock(mutex);
  for (;;) {
    claimable.wait(lock, stop, [&] { return claimed < paths.size() && claimed < taken + windowFiles; });
    if (stop.stop_requested())
      return;
    const qsizetype index = claimed++;
    window.emplace_back();
    lock.unlock();
    File file;
    bool whole = false;
    try {
      whole = read(index, &file);
    } catch (...) { // no memory for the bytes: the join meets it, and says so
    }
    lock.lock();
    Slot &slot = window[size_t(index - taken)];
    slot.read = whole;
    slot.file = std::move(file);
    slot.done = true;
    if (index == taken)
      ready.notify_one();
  }
}

bool ReadAhead::read(qsizetype index, File *file) const {
  if (!progress.regularAtStart(index))
    return false;
  const QByteArray name = encodePath(paths[index]);
  int fd;
  do {
    fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0)
    return false;
  bool whole = false;
  struct stat st = {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= largestReadAhead) {
    // One byte more than the size: a read that fills it found a file that grew.
    QByteArray bytes(qsizetype(st.st_size) + 1, Qt::Uninitialized);
    qsizetype got = 0;
    bool failed = false;
    while (got < bytes.size()) {
      const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
      if (n < 0 && errno == EINTR)
        continue;
      failed = n < 0;
      if (n <= 0)
        break;
      got += n;
    }
    // A failure the join meets again, and tells, when it reads the file itself.
    if (!failed && got < bytes.size()) {
      bytes.truncate(got);
      const std::optional<Charset> g = givenCharset(given, index);
      file->charset = g ? *g : got == 0 ? Charset::ShiftJis : wyndle::detector::detectCharset(bytes);
      file->bytes = std::move(bytes);
      whole = true;
    }
  }
  ::close(fd);
  return whole;
}

} // namespace wyndle::mergeio
