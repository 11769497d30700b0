// SPDX-License-Identifier: MIT
#include "merge/inputFindings.h"

#include "encoding/charsets.h"
#include "support/parallelRanges.h"
#include "support/pathCodec.h"

#include <QMutex>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace wyndle {

namespace {

// The first bytes of a regular file; nothing for anything else. A FIFO is
// the join's alone, and not even opened: a reader that came and went beside
// the join could wake its writer and take the data away with it.
std::optional<QByteArray> regularFileHead(const QString &path, qint64 max) {
  const QByteArray name = encodePath(path);
  struct stat kind;
  if (::stat(name.constData(), &kind) != 0 || !S_ISREG(kind.st_mode))
    return std::nullopt;
  // O_NONBLOCK: should it have become a FIFO since, the open does not wait.
  const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0)
    return std::nullopt;
  struct stat st;
  std::optional<QByteArray> head;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    head.emplace(qsizetype(std::min<qint64>(max, st.st_size)), Qt::Uninitialized);
    const ssize_t n = ::pread(fd, head->data(), size_t(head->size()), 0);
    head->truncate(std::max<qsizetype>(n, 0));
  }
  ::close(fd);
  return head;
}

QString givenName(std::optional<Charset> given) {
  return given ? charsetInfo(*given).detectorQName() : QString();
}

} // namespace

std::vector<InputNote> noteInputs(const QStringList &paths, const GivenCharsets &given) {
  // Judging decodes each head in every candidate: a list of many small
  // files is shared among a few threads, each noting what it found.
  QMutex lock;
  std::vector<InputNote> notes;
  RunInRanges(paths.size(), 256, [&](qsizetype begin, qsizetype end) {
    std::vector<InputNote> found;
    for (qsizetype i = begin; i < end; ++i) {
      // A missing file gives nothing; the join names it.
      const std::optional<QByteArray> head = regularFileHead(paths[i], InputNoteSample);
      if (!head || head->isEmpty())
        continue;
      const std::optional<Charset> g = givenCharset(given, i);
      const verdict::Verdict v =
          verdict::judgeBytes(*head, std::nullopt, verdict::defaultChunkSize, givenName(g));
      const bool doubtful = !g && v.doubtful;
      if (doubtful || v.invalid > 0)
        found.push_back({i, doubtful, v.name, v.suggestion, v.decodedAs(), v.invalid, v.firstInvalidLine,
                         v.firstInvalidColumn, head->size() == InputNoteSample});
    }
    const QMutexLocker locked(&lock);
    notes.insert(notes.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
  });
  std::sort(notes.begin(), notes.end(),
            [](const InputNote &x, const InputNote &y) { return x.index < y.index; });
  return notes;
}

verdict::Verdict judgeJoinedInput(const QString &path, std::optional<Charset> given,
                                  const std::optional<QString> &output) {
  struct stat st;
  if (::stat(encodePath(path).constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
    verdict::Verdict v;
    v.ok = false;
    v.error = IoError::fromErrno(IoError::Operation::Read, path, ESPIPE);
    return v;
  }
  return verdict::judgeFile(path, output, verdict::defaultChunkSize, givenName(given));
}

} // namespace wyndle
