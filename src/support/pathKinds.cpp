// SPDX-License-Identifier: MIT
#include "support/pathKinds.h"
#include "support/parallelRanges.h"
#include "support/pathCodec.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>

namespace wyndle {

namespace {

// Below this many paths a thread costs more than it saves.
constexpr qsizetype pathsPerThread = 8192;

// Each call writes only the elements of its own range, so several threads can fill kinds without a
// lock as long as it is not resized. The sizes are summed locally and returned.
qint64 statRange(const QStringList &paths, qsizetype begin, qsizetype end, std::vector<PathKind> &kinds) {
  qint64 bytes = 0;
  for (qsizetype i = begin; i < end; ++i) {
    struct stat st;
    // The element keeps the Missing it was created with, whatever the reason stat failed.
    if (::stat(encodePath(paths[i]).constData(), &st) != 0)
      continue;
    if (S_ISREG(st.st_mode)) {
      kinds[size_t(i)] = PathKind::File;
      bytes += st.st_size;
    } else {
      kinds[size_t(i)] = S_ISDIR(st.st_mode) ? PathKind::Folder : PathKind::Other;
    }
  }
  return bytes;
}

} // namespace

std::vector<PathKind> StatPaths(const QStringList &paths, qint64 *regularBytes) {
  std::vector<PathKind> kinds(size_t(paths.size()), PathKind::Missing);
  std::atomic<qint64> bytes = 0;
  // A second thread is used only from 16384 paths on. RunInRanges returns when every range is
  // done, so the sum read below is complete.
  RunInRanges(paths.size(), pathsPerThread,
              [&](qsizetype begin, qsizetype end) { bytes += statRange(paths, begin, end, kinds); });
  if (regularBytes)
    *regularBytes = bytes;
  return kinds;
}

} // namespace wyndle
