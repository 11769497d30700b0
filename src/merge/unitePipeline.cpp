// SPDX-License-Identifier: MIT
#include "merge/unitePipeline.h"
#include "encoding/codecCuts.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <stop_token>
#include <system_error>
#include <thread>

namespace wyndle::mergeio {

using wyndle::codec::detail::Charset;

namespace {

// Input bytes of a piece; a piece that cannot end at a seam is closed at
// twice that and goes on in the next.
constexpr qsizetype defaultPieceBytes = qsizetype(512) << 10;
std::atomic<qsizetype> pieceSize{defaultPieceBytes};
// Decoded text is encoded in slices of this many bytes, so that a worker
// holds little more than its piece and the piece's output.
constexpr qsizetype sliceBytes = qsizetype(64) << 10;
std::atomic<int> workerStartLimit{-1};
constexpr int mostPiecesInFlight = 20;

// Counts line breaks the way an editor numbers lines: CR LF, a lone CR and a
// lone LF are one break each, also when a CR and an LF meet across pieces.
class LineBreakCounter {
public:
  void add(QStringView text) {
    for (const QChar c : text) {
      if (c == u'\r') {
        ++breaks;
        afterCr = true;
      } else {
        if (c == u'\n' && !afterCr)
          ++breaks;
        afterCr = false;
      }
    }
  }
  qint64 count() const { return breaks; }

private:
  qint64 breaks = 0;
  bool afterCr = false;
};

struct Item {
  enum class Kind { Text, Bytes, Mark };
  explicit Item(Kind k) : kind(k) {}
  Kind kind;
  QString text;
  QByteArray resume; // read first by a new decoder: ISO-2022-JP's state
  QByteArray bytes;  // shared with the chunk it was read in
  qsizetype offset = 0, length = 0;
  Charset charset = Charset::ShiftJis;
  bool canDecode = false;
  bool newDecoder = false; // the bytes start at a cut point or the file's start
  bool fileStart = false;
  bool fileEnd = false;
  QString finalBreak; // at the file's end: the break its text gets when it has none
};

} // namespace

// The converters that pieces hand on to each other; pieces that share one
// run one after the other, in order.
struct UnitePipeline::Context {
  Context(Charset charset, NewlineMode newline, bool filter)
      : encoder(charset), mode(newline), filtering(filter) {}
  wyndle::codec::stream::Encoder encoder;
  std::optional<wyndle::codec::stream::Decoder> decoder;
  // The file's breaks in the chosen form, and how its text ends; a new one
  // with each new decoder, which starts after a line feed or at a file.
  NewlineMode mode;
  bool filtering;
  std::optional<NewlineFilter> newlines;
  LineBreakCounter lines;
  // Under the workers' lock: the pieces waiting for the one that runs, which
  // then runs them in turn on its own thread; none holds a worker meanwhile.
  bool running = false;
  std::deque<Task *> waiting;
};

struct UnitePipeline::Task {
  std::shared_ptr<Context> context;
  int seq = 0;
  bool flush = false;
  bool countBreaks = true;
  bool encode = true;
  std::vector<Item> items;
  qint64 inputBytes = 0; // for closing the piece and bounding memory
  // The output is made room for as for the largest piece, so that a
  // buffer used again need not grow (a new block of pages) for a piece a
  // little larger than the one before.
  qint64 largestInput = 0;
  std::vector<qsizetype> markIndex;
  // Results.
  QByteArray out;
  qsizetype replaced = 0;
  qint64 breaks = 0;
  std::vector<qint64> markBreaks;
  bool done = false; // under the workers' lock
  std::exception_ptr error;

  // An allocation that fails on a worker is rethrown on the calling thread,
  // which says "out of memory".
  void run(const std::stop_token &stop) {
    try {
      convert(stop);
    } catch (...) {
      error = std::current_exception();
    }
  }
  void convert(const std::stop_token &stop);
};

// The threads of one join and what they share: worker threads, started as
// pieces come while none is idle, and one writer that hands the finished
// pieces to the sink in order. When the system will not start a thread (no
// memory for its stack, a limit on processes) the threads there are carry
// on; with no worker a piece runs on the calling thread, with no writer the
// calling thread writes, so nothing waits for a thread that never came.
class UnitePipeline::Workers {
public:
  Workers(UnitePipeline &owner, int most) : pipe(owner), maxThreads(size_t(most)) {}
  ~Workers() { stop(); }
  Workers(const Workers &) = delete;
  Workers &operator=(const Workers &) = delete;

  // Asks every thread to stop and joins it; they drop what they hold.
  void stop() {
    watch.reset();
    {
      std::lock_guard lock(mutex);
      haltLocked();
    }
    for (std::jthread &t : threads)
      t.request_stop();
    writer.request_stop();
    threads.clear();
    writer = std::jthread();
  }

  // With the lock held.
  bool halted() const { return halt.stop_requested(); }
  void haltLocked() {
    halt.request_stop();
    work.notify_all();
    frontDone.notify_all();
    written.notify_all();
  }

  void stopWhen(std::stop_token token) { watch.emplace(std::move(token), Watch{this}); }

  // Runs the piece, now or once the piece before it of its context is done.
  void start(Task *task, std::unique_lock<std::mutex> &lock) {
    Context &c = *task->context;
    if (c.running) {
      c.waiting.push_back(task);
      return;
    }
    c.running = true;
    if (idle == 0 && threads.size() < maxThreads) {
      if (std::optional<std::jthread> t = startThread([this](std::stop_token own) { workLoop(own); }))
        threads.push_back(std::move(*t));
    }
    if (threads.empty())
      return runChain(task, lock);
    runnable.push_back(task);
    work.notify_one();
  }

  // The writer starts with the first piece where more than one thread works.
  bool hasWriter() {
    if (!writerTried && maxThreads > 0) {
      writerTried = true;
      if (std::optional<std::jthread> t = startThread([this](std::stop_token own) { writeLoop(own); }))
        writer = std::move(*t);
    }
    return writer.joinable();
  }

  // Waits, with the lock held, until the oldest piece is done and writes it.
  bool writeOldest(std::unique_lock<std::mutex> &lock) {
    frontDone.wait(lock, [this] { return halted() || pipe.inFlight.front()->done; });
    return !halted() && pipe.writeFront(lock);
  }

  std::mutex mutex;
  // Wake the waiting workers; the writer, when the oldest piece is done; the
  // caller, when a piece has been written. Each only when it may go on, so
  // that no thread wakes for nothing once per piece.
  std::condition_variable_any work, frontDone, written;
  std::stop_source halt;
  std::exception_ptr failure;
  bool sinkFailed = false;

private:
  struct Watch {
    Workers *workers;
    void operator()() const {
      std::lock_guard lock(workers->mutex);
      workers->haltLocked();
    }
  };

  template <typename F> std::optional<std::jthread> startThread(F &&body) {
    const int limit = workerStartLimit.load();
    if (refused || (limit >= 0 && started >= limit))
      return std::nullopt;
    try {
      std::jthread t(std::forward<F>(body));
      ++started;
      return t;
    } catch (const std::system_error &) {
      refused = true;
      return std::nullopt;
    }
  }

  // Runs task and the pieces that wait for it in its context; the lock is
  // held on entry and on return.
  void runChain(Task *task, std::unique_lock<std::mutex> &lock) {
    for (Task *next = task; next;) {
      lock.unlock();
      next->run(halt.get_token());
      lock.lock();
      const std::shared_ptr<Context> context = next->context;
      next->done = true; // the writer may drop it once the lock goes
      if (pipe.inFlight.front().get() == next)
        frontDone.notify_one();
      if (context->waiting.empty()) {
        context->running = false;
        next = nullptr;
      } else {
        next = context->waiting.front();
        context->waiting.pop_front();
      }
    }
  }

  void workLoop(std::stop_token own) {
    std::unique_lock lock(mutex);
    for (;;) {
      ++idle;
      work.wait(lock, own, [this] { return halted() || !runnable.empty(); });
      --idle;
      if (own.stop_requested() || halted())
        return;
      Task *task = runnable.front();
      runnable.pop_front();
      runChain(task, lock);
    }
  }

  void writeLoop(std::stop_token own) {
    std::unique_lock lock(mutex);
    for (;;) {
      frontDone.wait(lock, own,
                     [this] { return halted() || (!pipe.inFlight.empty() && pipe.inFlight.front()->done); });
      if (own.stop_requested() || halted() || !pipe.writeFront(lock))
        return;
    }
  }

  UnitePipeline &pipe;
  const size_t maxThreads;
  std::deque<Task *> runnable;
  std::vector<std::jthread> threads;
  std::jthread writer;
  int idle = 0;
  int started = 0;
  bool refused = false;
  bool writerTried = false;
  // Last, so that it goes first: a stop requested elsewhere finds all the
  // rest in place.
  std::optional<std::stop_callback<Watch>> watch;
};

void UnitePipeline::Task::convert(const std::stop_token &stop) {
  Context &c = *context;
  const qint64 breaks0 = c.lines.count();
  const qsizetype replaced0 = c.encoder.replaced();
  if (encode)
    out.reserve(std::max(inputBytes, largestInput) * 3 / 2 + (qsizetype(64) << 10));
  // One text buffer for each worker, used again for every piece.
  thread_local QString text;
  auto put = [&](QStringView t) {
    if (countBreaks)
      c.lines.add(t);
    if (encode)
      c.encoder.encode(t, out, false);
  };
  thread_local QString filtered;
  auto putText = [&](QStringView t) {
    if (!c.filtering || !c.newlines)
      return put(t);
    filtered.resize(0);
    c.newlines->put(t, filtered);
    put(filtered);
  };
  // A file's end: a CR held back goes out, and a missing final break is
  // added. A last item that starts at a cut and holds nothing follows a
  // line feed.
  auto endText = [&](const Item &item) {
    if (!c.filtering || !c.newlines)
      return;
    filtered.resize(0);
    c.newlines->finish(filtered);
    const bool afterCut = item.newDecoder && !item.fileStart && item.length == 0;
    if (!item.finalBreak.isEmpty() && !afterCut && !c.newlines->endsWithBreak())
      filtered.append(item.finalBreak);
    put(filtered);
  };
  for (Item &item : items) {
    if (stop.stop_requested())
      return;
    switch (item.kind) {
    case Item::Kind::Text:
      put(item.text);
      break;
    case Item::Kind::Mark:
      markBreaks.push_back(c.lines.count() - breaks0);
      break;
    case Item::Kind::Bytes:
      if (item.newDecoder) {
        c.decoder.emplace(item.charset);
        if (c.filtering)
          c.newlines.emplace(c.mode);
        if (!item.fileStart)
          c.decoder->continueText();
        if (item.canDecode && !item.resume.isEmpty()) {
          text.resize(0);
          c.decoder->decode(item.resume, text, false);
          put(text); // nothing
        }
      }
      if (!item.canDecode) {
        if (item.fileEnd)
          endText(item);
        break;
      }
      // Bytes that need neither counting nor a filter go from one charset
      // to the other without the text where the pair allows it.
      const bool straight = encode && !countBreaks && !c.filtering;
      for (qsizetype pos = 0; pos < item.length; pos += sliceBytes) {
        if (stop.stop_requested())
          return;
        const QByteArrayView slice =
            QByteArrayView(item.bytes).sliced(item.offset + pos, std::min(sliceBytes, item.length - pos));
        if (straight && wyndle::codec::stream::transcode(*c.decoder, c.encoder, slice, out, false))
          continue;
        text.resize(0);
        c.decoder->decode(slice, text, false);
        putText(text);
      }
      if (item.fileEnd) {
        if (!straight ||
            !wyndle::codec::stream::transcode(*c.decoder, c.encoder, QByteArrayView(), out, true)) {
          text.resize(0);
          c.decoder->decode(QByteArrayView(), text, true);
          putText(text);
        }
        endText(item);
      }
      break;
    }
  }
  if (flush && encode)
    c.encoder.encode(QStringView(), out, true);
  breaks = c.lines.count() - breaks0;
  replaced = c.encoder.replaced() - replaced0;
}

UnitePipeline::UnitePipeline(Charset charset, bool countLines, std::function<bool(QByteArrayView)> write,
                             Progress &reporter, NewlineMode newline, bool finalBreak)
    : outCharset(charset), counting(countLines), newlineMode(newline), finalNewline(finalBreak),
      sink(std::move(write)), progress(reporter), pieceBytes(pieceSize.load()) {
  // On one core everything runs on the calling thread.
  threads = std::max(1, QThread::idealThreadCount());
  workers = std::make_unique<Workers>(*this, threads > 1 ? threads : 0);
  // A piece for each worker and a few more, so that a piece that takes
  // longer than the others holds neither the workers nor the reading (two
  // more than the workers left two cores idle 10-28 % of the join, eight
  // more 3-13 %); a caller that waits reads on once two are written, a read
  // buffer's worth. On one core a piece is written while its bytes are
  // still in the cache. Past 20 pieces (8 cores and more) the one writer
  // sets the pace: 16 to 31 gave the same times on 15 cores, and 31 held
  // 68 MiB where 20 hold 52 MiB.
  mostInFlight = threads > 1 ? std::min(threads + std::clamp(2 * threads, 8, 16), mostPiecesInFlight) : 0;
  resumeInFlight = std::max<qsizetype>(0, mostInFlight - 2);
  current = std::make_unique<Task>();
  current->context = newContext();
}

// With the defaults the text goes as it is, through no filter.
std::shared_ptr<UnitePipeline::Context> UnitePipeline::newContext() const {
  return std::make_shared<Context>(outCharset, newlineMode, newlineMode != NewlineMode::Keep || finalNewline);
}

void UnitePipeline::setPieceBytes(qsizetype bytes) { pieceSize = bytes > 0 ? bytes : defaultPieceBytes; }

void UnitePipeline::setWorkerStartLimit(int n) { workerStartLimit = n; }

// A join that ends early stops its threads, which drop what they hold.
UnitePipeline::~UnitePipeline() { workers->stop(); }

void UnitePipeline::stopWhen(std::stop_token token) { workers->stopWhen(std::move(token)); }

// Why the threads stopped, on the calling thread: a worker's exception goes
// on from here.
UnitePipeline::Status UnitePipeline::stopped() {
  std::unique_lock lock(workers->mutex);
  if (workers->failure)
    std::rethrow_exception(workers->failure);
  return workers->sinkFailed ? Status::Failed : Status::Cancelled;
}

UnitePipeline::Status UnitePipeline::addText(const QString &text) {
  if (workers->halt.stop_requested())
    return stopped();
  if (text.isEmpty())
    return Status::Ok;
  Item item(Item::Kind::Text);
  item.text = text;
  current->items.push_back(std::move(item));
  current->inputBytes += text.size() * 2;
  atSeam = text.endsWith(u'\n');
  return maybeClose();
}

QByteArray UnitePipeline::takeBuffer(qsizetype size) {
  std::lock_guard lock(workers->mutex);
  while (!spareChunks.empty()) {
    QByteArray b = std::move(spareChunks.back());
    spareChunks.pop_back();
    if (b.capacity() >= size) {
      b.resize(size);
      return b;
    }
  }
  return QByteArray(size, Qt::Uninitialized);
}

void UnitePipeline::recycle(QByteArray buffer) {
  std::lock_guard lock(workers->mutex);
  if (buffer.isDetached() && spareChunks.size() < spareBuffers())
    spareChunks.push_back(std::move(buffer));
}

void UnitePipeline::mark() {
  current->items.push_back(Item(Item::Kind::Mark));
  std::lock_guard lock(workers->mutex);
  current->markIndex.push_back(qsizetype(marks.size()));
  marks.push_back(0);
}

void UnitePipeline::beginFile(Charset charset, bool canDecode) {
  fileCharset = charset;
  fileCanDecode = canDecode;
  fileFirstPiece = true;
  decoderFresh = true;
  seamBeforeFile = atSeam;
  fileSize = 0;
  carry.clear();
  fileTail.clear();
  jisState = {};
  jisTail.clear();
  // Under Keep the final break takes the file's own first one.
  fileBreaks.reset();
  if (finalNewline && newlineMode == NewlineMode::Keep)
    fileBreaks.emplace(charset == Charset::Utf16Le || charset == Charset::Utf16Be,
                       charset == Charset::Utf16Be);
}

void UnitePipeline::pushBytes(const QByteArray &bytes, qsizetype offset, qsizetype length, bool endsAtCut,
                              bool fileEnd) {
  Item item(Item::Kind::Bytes);
  item.bytes = bytes;
  item.offset = offset;
  item.length = length;
  item.charset = fileCharset;
  item.canDecode = fileCanDecode;
  item.newDecoder = decoderFresh;
  item.fileStart = fileFirstPiece;
  if (fileCharset == Charset::Jis) {
    if (decoderFresh && !fileFirstPiece)
      item.resume = wyndle::codec::detail::jisResume(jisState);
    // A sequence that starts in the bytes before and ends in these, then
    // any later one in these.
    const QByteArrayView region = QByteArrayView(bytes).sliced(offset, length);
    const QByteArray joined = jisTail + region.first(std::min<qsizetype>(3, length)).toByteArray();
    jisState =
        wyndle::codec::detail::jisStateAfter(region, wyndle::codec::detail::jisStateAfter(joined, jisState));
    jisTail = (jisTail + region.last(std::min<qsizetype>(3, length)).toByteArray()).right(3);
  }
  item.fileEnd = fileEnd;
  current->inputBytes += length;
  current->items.push_back(std::move(item));
  fileFirstPiece = false;
  decoderFresh = endsAtCut;
  atSeam = endsAtCut;
}

UnitePipeline::Status UnitePipeline::addBytes(QByteArray bytes) {
  if (workers->halt.stop_requested())
    return stopped();
  if (bytes.isEmpty())
    return Status::Ok;
  const qint64 read = bytes.size();
  fileSize += read;
  // Only the file's first break is wanted; past it the bytes go unseen.
  if (fileBreaks && !fileBreaks->knowsOwnBreak())
    fileBreaks->add(bytes);
  fileTail = (fileTail + bytes.right(2)).right(2);
  // The bytes left over after the last cut go first, as a piece of their
  // own, so that the read buffer is not copied; UTF-16 bytes that do not
  // start at an even offset are joined to them instead.
  QByteArray data;
  if (!carry.isEmpty() && (fileCharset == Charset::Utf16Le || fileCharset == Charset::Utf16Be) &&
      ((fileSize - read) & 1)) {
    data = carry + bytes;
  } else {
    if (!carry.isEmpty()) {
      pushBytes(carry, 0, carry.size(), false, false);
      if (const Status s = maybeClose(); s != Status::Ok)
        return s;
    }
    data = std::move(bytes);
  }
  carry.clear();
  // Pieces of about pieceBytes, each cut after the last cut point in it.
  qsizetype pos = 0;
  while (data.size() - pos > pieceBytes) {
    const qsizetype cut =
        wyndle::codec::detail::lastSafeCut(fileCharset, QByteArrayView(data).sliced(pos, pieceBytes));
    if (cut == 0)
      break;
    pushBytes(data, pos, cut, true, false);
    pos += cut;
    if (const Status s = maybeClose(); s != Status::Ok)
      return s;
  }
  const QByteArrayView rest = QByteArrayView(data).sliced(pos);
  const qsizetype cut = wyndle::codec::detail::lastSafeCut(fileCharset, rest);
  if (cut > 0)
    pushBytes(data, pos, cut, true, false);
  carry = rest.sliced(cut).toByteArray();
  if (carry.size() >= 2 * pieceBytes) {
    pushBytes(carry, 0, carry.size(), false, false);
    carry.clear();
  }
  if (const Status s = maybeClose(); s != Status::Ok)
    return s;
  // Progress counts what has been read, as the files are read in order.
  return progress.addBytes(read) ? Status::Ok : Status::Cancelled;
}

UnitePipeline::Status UnitePipeline::endFile() {
  pushBytes(carry, 0, carry.size(), false, true);
  if (finalNewline)
    current->items.back().finalBreak =
        fileBreaks ? fileBreaks->ownBreak().toString() : newlineText(newlineMode).toString();
  carry.clear();
  // The decoder ends with the file: after a final line feed nothing is
  // pending, and the text ends with it.
  atSeam = fileSize == 0 ? seamBeforeFile
                         : wyndle::codec::detail::endsWithLineFeed(fileCharset, fileTail, fileSize);
  decoderFresh = true;
  return maybeClose();
}

UnitePipeline::Status UnitePipeline::fileDone() {
  return progress.fileDone() ? Status::Ok : Status::Cancelled;
}

UnitePipeline::Status UnitePipeline::maybeClose() {
  // A piece that goes on from the one before ends at the first seam, so
  // that the next starts afresh and can run beside it.
  if (atSeam && (current->inputBytes >= pieceBytes || current->seq > 0))
    return close(true);
  if (current->inputBytes >= 2 * pieceBytes)
    return close(false);
  return Status::Ok;
}

UnitePipeline::Status UnitePipeline::close(bool seam) {
  std::unique_ptr<Task> task = std::move(current);
  task->flush = seam;
  task->countBreaks = counting;
  task->encode = encoding;
  task->largestInput = 2 * pieceBytes;
  current = std::make_unique<Task>();
  if (seam) {
    current->context = newContext();
  } else {
    current->context = task->context;
    current->seq = task->seq + 1;
  }
  Task *const t = task.get();
  std::unique_lock lock(workers->mutex);
  if (workers->halted()) {
    lock.unlock();
    return stopped();
  }
  if (!spareOut.empty()) {
    current->out = std::move(spareOut.back());
    spareOut.pop_back();
  }
  inFlightBytes += t->inputBytes;
  inFlight.push_back(std::move(task));
  const bool writer = workers->hasWriter();
  workers->start(t, lock);
  // Enough in flight to keep every worker busy while the writer writes and
  // the caller reads ahead, and no more. A caller that waits goes on only
  // once a few pieces are written, so that it reads them in one go.
  if (writer) {
    if (inFlightOver(mostInFlight))
      workers->written.wait(lock, [&] { return workers->halted() || !inFlightOver(resumeInFlight); });
  } else {
    while (!inFlight.empty() && inFlightOver(mostInFlight))
      if (!workers->writeOldest(lock))
        break;
  }
  if (!workers->halted())
    return Status::Ok;
  lock.unlock();
  return stopped();
}

// With the lock held and the oldest piece done: hands its bytes to the sink
// (without the lock) and lets it go. False when the join stops there.
bool UnitePipeline::writeFront(std::unique_lock<std::mutex> &lock) {
  Task *const task = inFlight.front().get();
  if (task->error) {
    workers->failure = task->error;
    workers->haltLocked();
    return false;
  }
  for (size_t i = 0; i < task->markIndex.size(); ++i)
    marks[size_t(task->markIndex[i])] = breaksWritten + task->markBreaks[i];
  breaksWritten += task->breaks;
  replacedTotal += task->replaced;
  bool written = true;
  if (!task->out.isEmpty()) {
    lock.unlock();
    try {
      written = sink(task->out);
    } catch (...) {
      lock.lock();
      workers->failure = std::current_exception();
      workers->haltLocked();
      return false;
    }
    lock.lock();
  }
  if (!written) {
    workers->sinkFailed = true;
    workers->haltLocked();
    return false;
  }
  // The buffers go back for reuse, sparing the kernel fresh pages for each
  // piece: the output, and each read buffer no later piece shares.
  const size_t spares = spareBuffers();
  if (spareOut.size() < spares) {
    task->out.resize(0);
    spareOut.push_back(std::move(task->out));
  }
  for (Item &item : task->items)
    if (item.kind == Item::Kind::Bytes && item.bytes.isDetached() && spareChunks.size() < spares)
      spareChunks.push_back(std::move(item.bytes));
  inFlightBytes -= task->inputBytes;
  inFlight.pop_front();
  if (!inFlightOver(resumeInFlight))
    workers->written.notify_one();
  return true;
}

// Enough to hand a buffer to every piece in flight without new pages.
size_t UnitePipeline::spareBuffers() const { return size_t(mostInFlight) + 2; }

bool UnitePipeline::inFlightOver(qsizetype pieces) const {
  return qsizetype(inFlight.size()) > pieces || inFlightBytes > qint64(pieces) * pieceBytes;
}

UnitePipeline::Status UnitePipeline::finish() {
  if (const Status s = close(true); s != Status::Ok)
    return s;
  {
    std::unique_lock lock(workers->mutex);
    if (workers->hasWriter()) {
      workers->written.wait(lock, [this] { return workers->halted() || inFlight.empty(); });
    } else {
      while (!inFlight.empty())
        if (!workers->writeOldest(lock))
          break;
    }
    if (!workers->halted())
      return Status::Ok;
  }
  return stopped();
}

} // namespace wyndle::mergeio
