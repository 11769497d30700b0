// SPDX-License-Identifier: MIT
#pragma once

#include "encoding/charsets.h"
#include "support/atomicFile.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <stop_token>
#include <system_error>
#include <thread>
#include <type_traits>
#include <vector>

// What Wyndle can tell about one input file before joining it: the detector's
// name, whether that name is doubtful, the file's line breaks, and what an
// output charset could not hold. Computed in one streaming pass.
namespace wyndle::verdict {

enum class LineEnding { None, CRLF, LF, CR, Mixed };

// A character that the output charset cannot hold. Line and column count
// from 1; the column counts characters (code points) in the decoded line.
struct Unmappable {
  qint64 line = 0;
  qint64 column = 0;
  char32_t character = 0;
};

struct Verdict {
  bool ok = true;
  wyndle::IoError error; // set when !ok

  wyndle::Charset detected = wyndle::Charset::ShiftJis; // what the detector says
  std::optional<wyndle::Charset> given;                 // what the user gave in its place
  bool doubtful = false;                                // another charset decodes the file clearly better
  std::optional<wyndle::Charset> suggestion;            // that charset; set when doubtful
  bool startsWithMark = false;

  qint64 bytes = 0;
  qint64 lines = 0; // CR LF, LF and a lone CR each end one; a last line without a break counts too
  qint64 crlf = 0, lf = 0, cr = 0;
  LineEnding lineEnding = LineEnding::None;
  bool finalBreak = false;
  qint64 invalid = 0; // invalid sequences when decoded with decodedAs()
  // Where the first U+FFFD of the decoded text stands (line and column as in
  // Unmappable): the first invalid sequence, unless the file itself holds
  // U+FFFD before it. 0 when there is none.
  qint64 firstInvalidLine = 0;
  qint64 firstInvalidColumn = 0;

  std::optional<wyndle::Charset> output; // none when none was asked for
  qint64 unmappableTotal = 0;            // characters that output cannot hold
  QList<Unmappable> unmappable;          // the first maxUnmappableListed of them

  // The charset the counts and the text go by: the given one, else the detector's.
  wyndle::Charset decodedAs() const { return given.value_or(detected); }
  // The charset that reads the file best: the suggestion, else the detector's.
  wyndle::Charset best() const { return suggestion.value_or(detected); }
};

inline constexpr qsizetype maxUnmappableListed = 1000;
inline constexpr qsizetype defaultChunkSize = qsizetype(1) << 20;
// The doubt looks at no more than this many leading bytes.
inline constexpr qsizetype doubtSampleBytes = qsizetype(4) << 20;

// given decodes the file in place of the detector's answer (lines, invalid
// and unmappable follow it); the doubt still weighs the detector's answer. A
// stop request ends the reading before the next chunk, with an error
// (ECANCELED).
Verdict judgeFile(const QString &path, std::optional<wyndle::Charset> output = std::nullopt,
                  qsizetype chunkSize = defaultChunkSize, std::optional<wyndle::Charset> given = std::nullopt,
                  std::stop_token stop = {});
Verdict judgeBytes(QByteArrayView bytes, std::optional<wyndle::Charset> output = std::nullopt,
                   qsizetype chunkSize = defaultChunkSize,
                   std::optional<wyndle::Charset> given = std::nullopt);

// What a file reads as when doubtful verdicts take their suggestion: the
// detector's answer, and best, the suggestion where the doubt flags that
// answer (else the answer itself). Only the doubt's sample is read.
struct Reading {
  bool ok = true;
  wyndle::IoError error; // set when !ok
  wyndle::Charset detected = wyndle::Charset::ShiftJis;
  wyndle::Charset best = wyndle::Charset::ShiftJis;
  bool suggested() const { return best != detected; }
};
Reading readFileBest(const QString &path);
Reading readBytesBest(QByteArrayView bytes);

// The cores this process may run on (taskset, a container's cpuset), at
// least 1: more threads than that only take turns.
qsizetype usableCores();

// Runs work(i) for i in [0, count) on every usable core and hands each result
// to done(i, result) on the calling thread, in order; only a few results per
// core wait at a time, so a list of a million files holds little. On one
// core the work runs on the calling thread.
template <class Work, class Done> void forEachOnEveryCore(qsizetype count, Work work, Done done) {
  using Result = std::invoke_result_t<Work, qsizetype>;
  const qsizetype threads = std::min<qsizetype>(count, usableCores());
  if (threads <= 1) {
    for (qsizetype i = 0; i < count; ++i)
      done(i, work(i));
    return;
  }
  const qsizetype window = 4 * threads;
  std::vector<std::optional<Result>> ring(static_cast<size_t>(window));
  std::mutex mutex;
  std::condition_variable changed;
  qsizetype next = 0, handed = 0;
  std::exception_ptr failure;
  auto worker = [&] {
    std::unique_lock lock(mutex);
    for (;;) {
      changed.wait(lock, [&] { return next >= count || next < handed + window; });
      if (next >= count)
        return;
      const qsizetype i = next++;
      lock.unlock();
      std::optional<Result> r;
      std::exception_ptr thrown;
      try {
        r.emplace(work(i));
      } catch (...) { // std::bad_alloc above all: the calling thread words it
        thrown = std::current_exception();
      }
      lock.lock();
      if (thrown) {
        if (!failure)
          failure = thrown;
        next = count;
      } else {
        ring[size_t(i % window)] = std::move(r);
      }
      changed.notify_all();
    }
  };
  std::vector<std::jthread> pool;
  // A thread the system refuses (a process or memory limit) leaves its share
  // to the others, or to the calling thread when none could start.
  try {
    for (qsizetype t = 0; t < threads; ++t)
      pool.emplace_back(worker);
  } catch (const std::system_error &) {
  }
  if (pool.empty()) {
    for (qsizetype i = 0; i < count; ++i)
      done(i, work(i));
    return;
  }
  for (qsizetype i = 0; i < count; ++i) {
    std::unique_lock lock(mutex);
    std::optional<Result> &slot = ring[size_t(i % window)];
    changed.wait(lock, [&] { return slot.has_value() || failure; });
    if (!slot) {
      next = count;
      changed.notify_all();
      lock.unlock();
      for (std::jthread &t : pool)
        t.join();
      std::rethrow_exception(failure);
    }
    Result r = std::move(*slot);
    slot.reset();
    handed = i + 1;
    changed.notify_all();
    lock.unlock();
    done(i, std::move(r));
  }
  for (std::jthread &t : pool)
    t.join();
}

// The text of bytes in charset.
QString decodeAny(wyndle::Charset charset, QByteArrayView bytes);

// Invalid sequences from the U+FFFD a decoder wrote and those the input
// itself encodes. The one place to switch to a decoder's own counter.
inline qint64 invalidSequences(qint64 replacementsWritten, qint64 replacementsEncoded) {
  return replacementsWritten > replacementsEncoded ? replacementsWritten - replacementsEncoded : 0;
}

const char *lineEndingName(LineEnding e); // "CRLF", "LF", "CR", "mixed", "none"

} // namespace wyndle::verdict
