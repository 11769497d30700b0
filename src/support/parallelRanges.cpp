// SPDX-License-Identifier: MIT
#include "support/parallelRanges.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

namespace wyndle {

void RunInRanges(qsizetype count, qsizetype perThread,
                 const std::function<void(qsizetype, qsizetype)> &work) {
  constexpr qsizetype maxThreads = 8;
  const qsizetype wanted = std::min({maxThreads, qsizetype(std::max(1u, std::thread::hardware_concurrency())),
                                     count / std::max<qsizetype>(perThread, 1)});
  const qsizetype step = wanted > 1 ? (count + wanted - 1) / wanted : count;
  std::vector<std::jthread> threads;
  for (qsizetype start = step; start < count; start += step) {
    const qsizetype end = std::min(count, start + step);
    try {
      threads.emplace_back([&work, start, end] { work(start, end); });
    } catch (const std::system_error &) {
      work(start, end);
    }
  }
  work(0, std::min(count, step));
  for (std::jthread &t : threads)
    t.join();
}

} // namespace wyndle
