// SPDX-License-Identifier: MIT
#pragma once

#include "encoding/verdict.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

namespace wyndle {

// One verdict's file and the charset it is decoded with (none: detected).
struct VerdictKey {
  QString path;
  std::optional<Charset> given;
  friend bool operator==(const VerdictKey &, const VerdictKey &) = default;
};
inline size_t qHash(const VerdictKey &k, size_t seed = 0) {
  return qHashMulti(seed, k.path, k.given ? int(*k.given) : -1);
}

// The verdicts of the listed files, worked out on worker threads (one file
// at a time each, one worker a core up to a few) so that adding many files
// never holds the window up, and a big file does not hold up the small ones
// behind it; each counts what one output charset cannot hold. Destroying
// the cache stops the files being judged at their next chunk.
class VerdictCache : public QObject {
  Q_OBJECT
public:
  explicit VerdictCache(QObject *parent = nullptr);
  ~VerdictCache() override;

  // Asks for a verdict unless it is known or asked for; urgent ones go first.
  void request(const QString &path, std::optional<Charset> given = std::nullopt, bool urgent = false);
  // Null until the verdict has come.
  const wyndle::verdict::Verdict *find(const QString &path,
                                       std::optional<Charset> given = std::nullopt) const;

  // What the counts of unmappable characters are measured against (the row
  // with the mark for one without); a change forgets every verdict and asks
  // again for the same files.
  void setOutputCharset(std::optional<Charset> charset);
  std::optional<Charset> outputCharset() const { return output; }

  // Verdicts known, and those still waiting.
  QHash<VerdictKey, wyndle::verdict::Verdict> snapshot() const { return known; }
  bool idle() const;

signals:
  void ready(const QString &path, std::optional<wyndle::Charset> given);

private:
  struct Job {
    VerdictKey key;
    std::optional<Charset> output;
  };
  void run(std::stop_token stop);
  void deliver(const Job &job, const wyndle::verdict::Verdict &v);

  std::optional<Charset> output;
  QHash<VerdictKey, wyndle::verdict::Verdict> known; // user-interface thread only
  QHash<VerdictKey, bool> asked;                     // user-interface thread only: asked, not yet come
  mutable std::mutex mutex;
  std::condition_variable_any wake;
  std::deque<Job> queue;
  int working = 0;
  std::vector<std::jthread> workers; // last: stopped and joined before the rest goes
};

} // namespace wyndle
