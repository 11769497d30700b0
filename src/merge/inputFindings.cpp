// SPDX-License-Identifier: MIT
#include "merge/inputFindings.h"

#include "encoding/charsets.h"
#include "encoding/detector.h"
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
      const wyndle::verdict::Verdict v =
          wyndle::verdict::judgeBytes(*head, std::nullopt, wyndle::verdict::defaultChunkSize, g);
      const bool doubtful = !g && v.doubtful;
      if (doubtful || v.invalid > 0)
        found.push_back({i, doubtful, detectorName(v.detected), detectorName(v.best()),
                         detectorName(v.decodedAs()), v.invalid, v.firstInvalidLine, v.firstInvalidColumn,
                         head->size() == InputNoteSample});
    }
    const QMutexLocker locked(&lock);
    notes.insert(notes.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
  });
  std::sort(notes.begin(), notes.end(),
            [](const InputNote &x, const InputNote &y) { return x.index < y.index; });
  return notes;
}

wyndle::verdict::Verdict judgeJoinedInput(const QString &path, std::optional<Charset> given,
                                          std::optional<Charset> output) {
  struct stat st;
  if (::stat(encodePath(path).constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
    wyndle::verdict::Verdict v;
    v.ok = false;
    v.error = IoError::fromErrno(IoError::Operation::Read, path, ESPIPE);
    return v;
  }
  return wyndle::verdict::judgeFile(path, output, wyndle::verdict::defaultChunkSize, given);
}

namespace {

// What verdicts are measured against: the row with the mark for one
// without, as the counts of the two are the same.
std::optional<Charset> measuredOutput(std::optional<Charset> output) {
  return output ? std::optional(bytesCharset(*output)) : std::nullopt;
}

// A known verdict that answers what the join asks: measured against the
// output when "?" were written, any verdict otherwise.
const wyndle::verdict::Verdict *usable(const KnownVerdict &known, qsizetype i, const MergeResult &result,
                                       std::optional<Charset> measured) {
  const wyndle::verdict::Verdict *v = known ? known(i) : nullptr;
  if (v && result.replaced > result.nameBytesReplaced && v->output != measured)
    return nullptr;
  return v;
}

QString detectedName(const QString &path) {
  // A FIFO was read by the join; waiting on it again would hang.
  return wyndle::detector::detectName(
      regularFileHead(path, wyndle::detector::windowBytes).value_or(QByteArray()));
}

} // namespace

bool joinedInputsKnown(const QStringList &paths, const GivenCharsets &given, const MergeResult &result,
                       std::optional<Charset> output, const KnownVerdict &known) {
  if (!output)
    return true; // the plain join asks the detector only: the first bytes of each file
  const std::optional<Charset> measured = measuredOutput(output);
  const bool placesWanted = result.replaced > result.nameBytesReplaced;
  for (qsizetype i = 0; i < paths.size(); ++i) {
    if (result.missing.contains(paths[i]) || (!placesWanted && givenCharset(given, i)))
      continue;
    if (!usable(known, i, result, measured))
      return false;
  }
  return true;
}

JoinedInputs findJoinedInputs(const QStringList &paths, const GivenCharsets &given, const MergeResult &result,
                              std::optional<Charset> output, const KnownVerdict &known,
                              std::stop_token stop) {
  JoinedInputs f;
  const std::optional<Charset> measured = measuredOutput(output);
  const bool placesWanted = output && result.replaced > result.nameBytesReplaced;
  for (qsizetype i = 0; i < paths.size() && !stop.stop_requested(); ++i) {
    const QString &path = paths[i];
    if (result.missing.contains(path))
      continue;
    const std::optional<Charset> g = givenCharset(given, i);
    const wyndle::verdict::Verdict *seen = usable(known, i, result, measured);
    if (!output) {
      // A verdict that failed names nothing, as the detector of nothing would.
      const QString name = g          ? detectorName(*g)
                           : !seen    ? detectedName(path)
                           : seen->ok ? detectorName(seen->detected)
                                      : QString();
      if (!f.encodings.contains(name))
        f.encodings << name;
      continue;
    }
    if (!seen && !placesWanted && g)
      continue; // given: nothing to doubt, nothing replaced
    // Only a pass measured against the output knows the places.
    const wyndle::verdict::Verdict v = seen           ? *seen
                                       : placesWanted ? judgeJoinedInput(path, g, measured)
                                                      : judgeJoinedInput(path, {}, {});
    if (!v.ok)
      continue;
    if (!g && v.doubtful)
      f.doubts.append({i, v.best()});
    if (!placesWanted)
      continue;
    f.placesTotal += v.unmappableTotal;
    for (const wyndle::verdict::Unmappable &u : v.unmappable) {
      if (f.places.size() >= wyndle::verdict::maxUnmappableListed)
        break;
      f.places.append({i, u, v.decodedAs()});
    }
  }
  return f;
}

} // namespace wyndle
