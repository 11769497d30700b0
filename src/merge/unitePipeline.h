// SPDX-License-Identifier: MIT
#pragma once

#include "encoding/codecCuts.h"
#include "encoding/codecStream.h"
#include "merge/lineEndings.h"
#include "merge/mergeIo.h"

#include <QByteArray>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <vector>

// The body of the unifying join, converted on worker threads of its own.
// The caller hands in the body in order (texts, files' bytes, markers); the
// pipeline groups it into pieces, converts the pieces side by side and hands
// their bytes to the sink in the same order, from a writer thread where one
// starts (the calling thread otherwise), so that the caller only reads. A
// piece starts with fresh converters only where that gives the same bytes as
// one conversion over the whole (after a line feed, see codecCuts.h);
// elsewhere it goes on with the converters of the piece before, after it. At
// most a few pieces are in flight, so memory stays flat whatever the input
// size. The sink runs on one thread at a time, never beside the caller's
// calls that return Failed (so it may note its error for the caller).
namespace wyndle::mergeio {

class UnitePipeline {
public:
  enum class Status { Ok, Failed, Cancelled };

  // newline: the form each file's breaks are written in; finalBreak: a file
  // whose text does not end with a break gets one (see UniteOptions).
  UnitePipeline(wyndle::codec::detail::Charset charset, bool countLines,
                std::function<bool(QByteArrayView)> write, Progress &reporter,
                NewlineMode newline = NewlineMode::Keep, bool finalBreak = false);
  ~UnitePipeline();
  UnitePipeline(const UnitePipeline &) = delete;
  UnitePipeline &operator=(const UnitePipeline &) = delete;

  Status addText(const QString &text);
  // Notes the number of line breaks so far; lineBreaksAt(i) gives the i-th.
  void mark();
  // A buffer of size bytes to read into, one used before where it can.
  QByteArray takeBuffer(qsizetype size);
  // Hands back a buffer from takeBuffer that no piece holds.
  void recycle(QByteArray buffer);
  void beginFile(wyndle::codec::detail::Charset charset, bool canDecode);
  Status addBytes(QByteArray bytes);
  Status endFile();
  // A listed path is done (for progress).
  Status fileDone();
  // Ends the body; every byte has gone to the sink when it returns Ok.
  Status finish();

  // A stop requested on token ends the join at once: the workers drop their
  // pieces within a slice, nothing more is written, and the next call (or
  // the one waiting) returns Cancelled.
  void stopWhen(std::stop_token token);

  // Counts the body's line breaks and writes nothing: a first pass that
  // gives the table of contents its line numbers. Called before any input.
  void countOnly() { encoding = false; }

  // The input bytes of a piece for the joins that start after the call (0:
  // the default), so that a test can make many small pieces.
  static void setPieceBytes(qsizetype bytes);
  // At most n threads (workers and writer) start in the joins after the call, as when the
  // system refuses more (-1: no limit), so that a test can refuse them all.
  static void setWorkerStartLimit(int n);

  qint64 lineBreaksAt(qsizetype i) const { return marks[size_t(i)]; }
  qsizetype replaced() const { return replacedTotal; }

  struct Context;
  struct Task;
  class Workers;

private:
  void pushBytes(const QByteArray &bytes, qsizetype offset, qsizetype length, bool endsAtCut, bool fileEnd);
  Status maybeClose();
  Status close(bool atSeam);
  Status stopped();
  bool writeFront(std::unique_lock<std::mutex> &lock);
  bool inFlightOver(qsizetype pieces) const;
  size_t spareBuffers() const;

  std::shared_ptr<Context> newContext() const;

  wyndle::codec::detail::Charset outCharset;
  bool counting;
  bool encoding = true;
  NewlineMode newlineMode;
  bool finalNewline;
  std::optional<RawBreakWatch> fileBreaks; // the file's first break, for a final one under Keep
  std::function<bool(QByteArrayView)> sink;
  Progress &progress;
  std::unique_ptr<Workers> workers;
  int threads = 1;
  qsizetype mostInFlight = 3;
  qsizetype resumeInFlight = 3;
  qsizetype pieceBytes;

  std::unique_ptr<Task> current;
  std::deque<std::unique_ptr<Task>> inFlight;
  qint64 inFlightBytes = 0;
  bool atSeam = true; // the body so far ends where fresh converters may start

  // The file being read.
  wyndle::codec::detail::Charset fileCharset = wyndle::codec::detail::Charset::ShiftJis;
  bool fileCanDecode = false;
  bool fileFirstPiece = true;
  bool decoderFresh = true;
  bool seamBeforeFile = true;
  qint64 fileSize = 0;
  QByteArray carry;
  QByteArray fileTail; // the file's last two bytes
  // ISO-2022-JP: the state after the bytes handed in so far, and their last
  // three bytes, where a sequence may start.
  wyndle::codec::detail::JisState jisState;
  QByteArray jisTail;

  std::vector<QByteArray> spareOut;
  std::vector<QByteArray> spareChunks;
  std::vector<qint64> marks;
  qint64 breaksWritten = 0;
  qsizetype replacedTotal = 0;
};

} // namespace wyndle::mergeio
