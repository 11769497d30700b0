// SPDX-License-Identifier: MIT
#include "app/verdictCache.h"

#include <QMetaObject>
#include <QScopeGuard>

#include <algorithm>
#include <system_error>

namespace wyndle {

namespace {
// Enough to judge a folder's files side by side; more would mostly wait for
// the disk, and take the desktop's cores from it.
constexpr qsizetype mostWorkers = 8;
} // namespace

VerdictCache::VerdictCache(QObject *parent) : QObject(parent) {
  const qsizetype count = std::clamp<qsizetype>(wyndle::verdict::usableCores(), 1, mostWorkers);
  workers.emplace_back([this](std::stop_token stop) { run(stop); });
  // Fewer workers where the system will not start more: the queue is the same.
  try {
    while (qsizetype(workers.size()) < count)
      workers.emplace_back([this](std::stop_token stop) { run(stop); });
  } catch (const std::system_error &) {
  }
}

// Every worker is asked first, so that they stop side by side.
VerdictCache::~VerdictCache() {
  for (std::jthread &w : workers)
    w.request_stop();
  for (std::jthread &w : workers)
    w.join();
}

void VerdictCache::request(const QString &path, std::optional<Charset> given, bool urgent) {
  if (path.isEmpty())
    return;
  VerdictKey k{path, given};
  if (known.contains(k))
    return;
  if (asked.contains(k) && !urgent)
    return;
  asked.insert(k, true);
  {
    const std::lock_guard lock(mutex);
    Job job{std::move(k), output};
    if (urgent)
      queue.push_front(std::move(job));
    else
      queue.push_back(std::move(job));
  }
  wake.notify_one();
}

const wyndle::verdict::Verdict *VerdictCache::find(const QString &path, std::optional<Charset> given) const {
  const auto it = known.constFind(VerdictKey{path, given});
  return it == known.constEnd() ? nullptr : &*it;
}

void VerdictCache::setOutputCharset(std::optional<Charset> charset) {
  if (charset) // with or without the mark, it holds the same characters
    charset = bytesCharset(*charset);
  if (charset == output)
    return;
  output = charset;
  const QList<VerdictKey> again = known.keys() + asked.keys();
  known.clear();
  asked.clear();
  {
    const std::lock_guard lock(mutex);
    queue.clear();
  }
  for (const VerdictKey &k : again)
    request(k.path, k.given);
}

bool VerdictCache::idle() const {
  const std::lock_guard lock(mutex);
  return asked.isEmpty() && queue.empty() && working == 0;
}

void VerdictCache::run(std::stop_token stop) {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex);
      if (!wake.wait(lock, stop, [this] { return !queue.empty(); }))
        return;
      job = std::move(queue.front());
      queue.pop_front();
      ++working;
    }
    const auto done = qScopeGuard([this] {
      const std::lock_guard lock(mutex);
      --working;
    });
    const wyndle::verdict::Verdict v = wyndle::verdict::judgeFile(
        job.key.path, job.output, wyndle::verdict::defaultChunkSize, job.key.given, stop);
    if (stop.stop_requested())
      return;
    QMetaObject::invokeMethod(
        this, [this, job, v] { deliver(job, v); }, Qt::QueuedConnection);
  }
}

void VerdictCache::deliver(const Job &job, const wyndle::verdict::Verdict &v) {
  if (job.output != output) // asked before the output charset changed
    return;
  asked.remove(job.key);
  known.insert(job.key, v);
  emit ready(job.key.path, job.key.given);
}

} // namespace wyndle
