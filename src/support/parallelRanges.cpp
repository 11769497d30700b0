// SPDX-License-Identifier: MIT
#include "support/parallelRanges.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace wyndle {

void RunInRanges(qsizetype count, qsizetype perThread,
                 const std::function<void(qsizetype, qsizetype)> &work) {
  constexpr qsizetype maxThreads = 8;
  perThread = std::max<qsizetype>(perThread, 1);
  // The cores the process may run on, not every core there is.
  const qsizetype wanted =
      std::min({maxThreads, qsizetype(std::max(1, QThread::idealThreadCount())), count / perThread});
  if (wanted <= 1) {
    if (count > 0)
      work(0, count);
    return;
  }
  // Ranges a quarter of a thread's share are taken in turn, so that a thread
  // held up (by the join beside it, say) leaves the rest to the others.
  const qsizetype step = std::max<qsizetype>(1, perThread / 4);
  std::atomic<qsizetype> next{0};
  const auto loop = [&] {
    for (qsizetype start; (start = next.fetch_add(step)) < count;)
      work(start, std::min(count, start + step));
  };
  std::vector<std::jthread> threads;
  for (qsizetype t = 1; t < wanted; ++t) {
    try {
      threads.emplace_back(loop);
    } catch (const std::system_error &) { // the calling thread takes its share
      break;
    }
  }
  loop();
  for (std::jthread &t : threads)
    t.join();
}

} // namespace wyndle
