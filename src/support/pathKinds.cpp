// SPDX-License-Identifier: MIT
#include "support/pathKinds.h"
#include "support/pathCodec.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>

namespace wyndle {

namespace {

// Below this many paths a thread costs more than it saves.
constexpr qsizetype pathsPerThread = 8192;
constexpr unsigned maxThreads = 8;

qint64 statRange(const QStringList &paths, qsizetype begin, qsizetype end, std::vector<PathKind> &kinds) {
  qint64 bytes = 0;
  for (qsizetype i = begin; i < end; ++i) {
    struct stat st;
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
  const qsizetype wanted = std::min<qsizetype>({qsizetype(maxThreads),
                                                qsizetype(std::max(1u, std::thread::hardware_concurrency())),
                                                paths.size() / pathsPerThread});
  std::atomic<qint64> bytes = 0;
  std::vector<std::thread> threads;
  const qsizetype step = wanted > 1 ? (paths.size() + wanted - 1) / wanted : paths.size();
  qsizetype begin = 0;
  // The calling thread takes the first range; a thread that cannot be made
  // leaves its range to the calling thread too.
  for (qsizetype start = step; start < paths.size(); start += step) {
    const qsizetype end = std::min(paths.size(), start + step);
    try {
      threads.emplace_back([&, start, end] { bytes += statRange(paths, start, end, kinds); });
    } catch (const std::system_error &) {
      bytes += statRange(paths, start, end, kinds);
    }
  }
  bytes += statRange(paths, begin, std::min(paths.size(), step), kinds);
  for (std::thread &t : threads)
    t.join();
  if (regularBytes)
    *regularBytes = bytes;
  return kinds;
}

} // namespace wyndle
