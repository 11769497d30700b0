// SPDX-License-Identifier: MIT
#pragma once

#include "merge/merge.h"
#include "merge/mergeIo.h"

#include <QByteArray>
#include <QStringList>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

// Small regular files read whole and detected on threads of their own, a
// little ahead of the unifying join, so that the calling thread of a list of
// many small files only hands their bytes on. Only what was a regular file
// at the start is opened here (without waiting, should it have become a
// FIFO since); anything else, or a file that fails, grows or is large, is
// left to the join, which opens it itself as it always does.
namespace wyndle::mergeio {

class ReadAhead {
public:
  struct File {
    QByteArray bytes; // the whole file
    Charset charset = Charset::ShiftJis;
  };

  // threads: at most this many readers; none start for fewer paths than
  // readAheadFrom().
  ReadAhead(const QStringList &paths, const GivenCharsets &given, const Progress &progress, int threads);
  ~ReadAhead();
  ReadAhead(const ReadAhead &) = delete;
  ReadAhead &operator=(const ReadAhead &) = delete;

  // The file at index into *file, waited for; false when the join reads it
  // itself. Indexes are asked for in increasing order.
  bool take(qsizetype index, File *file);

  // Lists of this many paths or more are read ahead (0: the default), so
  // that a test can have a short list read ahead, or a long one not.
  static void setReadAheadFrom(qsizetype paths);
  static qsizetype readAheadFrom();

private:
  struct Slot {
    bool done = false;
    bool read = false;
    File file;
  };
  void readLoop(std::stop_token stop);
  bool read(qsizetype index, File *file) const;

  const QStringList &paths;
  const GivenCharsets &given;
  const Progress &progress;
  std::mutex mutex;
  std::condition_variable_any claimable, ready;
  std::deque<Slot> window; // from index taken on
  qsizetype taken = 0;     // the next index take() gives
  qsizetype claimed = 0;   // the next index a reader reads
  std::vector<std::jthread> readers;
};

} // namespace wyndle::mergeio
