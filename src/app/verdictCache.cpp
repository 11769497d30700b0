// SPDX-License-Identifier: MIT
#include "app/verdictCache.h"

#include <QMetaObject>
#include <QPointer>

namespace wyndle {

VerdictCache::VerdictCache(QObject *parent) : QObject(parent) {
  worker = std::thread([this] { run(); });
}

VerdictCache::~VerdictCache() {
  {
    const std::lock_guard lock(mutex);
    stopping = true;
    queue.clear();
  }
  wake.notify_all();
  worker.join();
}

void VerdictCache::request(const QString &path, const QString &given, bool urgent) {
  if (path.isEmpty())
    return;
  const QString k = key(path, given);
  if (known.contains(k))
    return;
  if (asked.contains(k) && !urgent)
    return;
  asked.insert(k, true);
  {
    const std::lock_guard lock(mutex);
    Job job{path, given, output};
    if (urgent)
      queue.push_front(std::move(job));
    else
      queue.push_back(std::move(job));
  }
  wake.notify_one();
}

const verdict::Verdict *VerdictCache::find(const QString &path, const QString &given) const {
  const auto it = known.constFind(key(path, given));
  return it == known.constEnd() ? nullptr : &*it;
}

void VerdictCache::setOutputCharset(const QString &charset) {
  if (charset == output)
    return;
  output = charset;
  QList<QString> again = known.keys() + asked.keys();
  known.clear();
  asked.clear();
  {
    const std::lock_guard lock(mutex);
    queue.clear();
  }
  for (const QString &k : again) {
    const qsizetype cut = k.indexOf(u'\n');
    request(k.mid(cut + 1), k.left(cut));
  }
}

bool VerdictCache::idle() const {
  const std::lock_guard lock(mutex);
  return asked.isEmpty() && queue.empty() && !working;
}

void VerdictCache::run() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex);
      working = false;
      wake.wait(lock, [this] { return stopping || !queue.empty(); });
      if (stopping)
        return;
      job = std::move(queue.front());
      queue.pop_front();
      working = true;
    }
    const verdict::Verdict v =
        verdict::judgeFile(job.path, job.output.isEmpty() ? std::nullopt : std::optional(job.output),
                           verdict::defaultChunkSize, job.given);
    QMetaObject::invokeMethod(
        this, [this, job, v] { deliver(job, v); }, Qt::QueuedConnection);
  }
}

void VerdictCache::deliver(const Job &job, const verdict::Verdict &v) {
  if (job.output != output) // asked before the output charset changed
    return;
  const QString k = key(job.path, job.given);
  asked.remove(k);
  known.insert(k, v);
  emit ready(job.path, job.given);
}

} // namespace wyndle
