// SPDX-License-Identifier: MIT
#pragma once

#include "encoding/verdict.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace wyndle {

// The verdicts of the listed files, worked out one file at a time on a
// worker thread so that adding many files never holds the window up. A
// verdict is keyed by the file and the charset it is decoded with (empty:
// detected); each counts what one output charset cannot hold.
class VerdictCache : public QObject {
  Q_OBJECT
public:
  explicit VerdictCache(QObject *parent = nullptr);
  ~VerdictCache() override;

  // Asks for a verdict unless it is known or asked for; urgent ones go first.
  void request(const QString &path, const QString &given = {}, bool urgent = false);
  // Null until the verdict has come.
  const verdict::Verdict *find(const QString &path, const QString &given = {}) const;

  // What the counts of unmappable characters are measured against; a change
  // forgets every verdict and asks again for the same files.
  void setOutputCharset(const QString &charset);
  const QString &outputCharset() const { return output; }

  // Verdicts known, and those still waiting.
  QHash<QString, verdict::Verdict> snapshot() const { return known; }
  static QString key(const QString &path, const QString &given) { return given + u'\n' + path; }
  bool idle() const;

signals:
  void ready(const QString &path, const QString &given);

private:
  struct Job {
    QString path, given, output;
  };
  void run();
  void deliver(const Job &job, const verdict::Verdict &v);

  QString output;
  QHash<QString, verdict::Verdict> known; // user-interface thread only
  QHash<QString, bool> asked;             // user-interface thread only: asked, not yet come
  mutable std::mutex mutex;
  std::condition_variable wake;
  std::deque<Job> queue;
  bool stopping = false;
  bool working = false;
  std::thread worker;
};

} // namespace wyndle
