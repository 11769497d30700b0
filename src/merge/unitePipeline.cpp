// SPDX-License-Identifier: MIT
#include "merge/unitePipeline.h"
#include "encoding/codecCuts.h"

#include <QThread>

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

namespace wyndle::mergeio {

using modADOS::codec::Charset;

namespace {

// Input bytes of a piece; a piece that cannot end at a seam is closed at
// twice that and goes on in the next.
constexpr qsizetype defaultPieceBytes = qsizetype(512) << 10;
std::atomic<qsizetype> pieceSize{defaultPieceBytes};
// Decoded text is encoded in slices of this many bytes, so that a worker
// holds little more than its piece and the piece's output.
constexpr qsizetype sliceBytes = qsizetype(64) << 10;
std::atomic<int> workerStartLimit{-1};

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
  modADOS::stream::Encoder encoder;
  std::optional<modADOS::stream::Decoder> decoder;
  // The file's breaks in the chosen form, and how its text ends; a new one
  // with each new decoder, which starts after a line feed or at a file.
  NewlineMode mode;
  bool filtering;
  std::optional<NewlineFilter> newlines;
  LineBreakCounter lines;
  // The pieces waiting for the one that runs, which then runs them in turn
  // on its own thread: none holds a worker while it waits.
  std::mutex mutex;
  bool running = false;
  std::deque<Task *> waiting;
};

// Worker threads, started as pieces come while none is idle. When the system
// will not start one (no memory for its stack, a limit on processes), the
// workers there are carry on; with none at all a job runs on the calling
// thread, so no piece waits for a thread that never came.
class UnitePipeline::Workers {
public:
  explicit Workers(int most) : maxThreads(size_t(most)) {}
  ~Workers() {
    {
      std::lock_guard lock(mutex);
      stopping = true;
    }
    wake.notify_all();
    for (std::thread &t : threads)
      t.join();
  }
  Workers(const Workers &) = delete;
  Workers &operator=(const Workers &) = delete;

  void post(std::function<void()> job) {
    std::unique_lock lock(mutex);
    if (idle == 0 && threads.size() < maxThreads && !refused) {
      try {
        const int limit = workerStartLimit.load();
        if (limit >= 0 && threads.size() >= size_t(limit))
          throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        threads.emplace_back([this] { loop(); });
      } catch (const std::system_error &) {
        refused = true;
      }
    }
    if (threads.empty()) {
      lock.unlock();
      job();
      return;
    }
    jobs.push_back(std::move(job));
    lock.unlock();
    wake.notify_one();
  }

private:
  void loop() {
    std::unique_lock lock(mutex);
    for (;;) {
      ++idle;
      wake.wait(lock, [this] { return stopping || !jobs.empty(); });
      --idle;
      if (jobs.empty())
        return;
      std::function<void()> job = std::move(jobs.front());
      jobs.pop_front();
      lock.unlock();
      job();
      lock.lock();
    }
  }

  const size_t maxThreads;
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::function<void()>> jobs;
  std::vector<std::thread> threads;
  int idle = 0;
  bool refused = false;
  bool stopping = false;
};

struct UnitePipeline::Task {
  std::shared_ptr<Context> context;
  int seq = 0;
  bool flush = false;
  std::vector<Item> items;
  qint64 inputBytes = 0; // for closing the piece and bounding memory
  std::vector<qsizetype> markIndex;
  // Results.
  QByteArray out;
  qsizetype replaced = 0;
  qint64 breaks = 0;
  std::vector<qint64> markBreaks;
  std::promise<void> done;
  std::future<void> ready = done.get_future();

  // An allocation that fails on a worker is rethrown where the piece is
  // written, on the calling thread, which says "out of memory".
  void run(bool countBreaks, bool encode) {
    try {
      convert(countBreaks, encode);
    } catch (...) {
      done.set_exception(std::current_exception());
      return;
    }
    done.set_value();
  }
  void convert(bool countBreaks, bool encode);
};

void UnitePipeline::Task::convert(bool countBreaks, bool encode) {
  Context &c = *context;
  const qint64 breaks0 = c.lines.count();
  const qsizetype replaced0 = c.encoder.replaced();
  if (encode)
    out.reserve(inputBytes * 3 / 2 + (qsizetype(64) << 10));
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
        const QByteArrayView slice =
            QByteArrayView(item.bytes).sliced(item.offset + pos, std::min(sliceBytes, item.length - pos));
        if (straight && modADOS::stream::transcode(*c.decoder, c.encoder, slice, out, false))
          continue;
        text.resize(0);
        c.decoder->decode(slice, text, false);
        putText(text);
      }
      if (item.fileEnd) {
        if (!straight || !modADOS::stream::transcode(*c.decoder, c.encoder, QByteArrayView(), out, true)) {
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
  threads = std::max(1, QThread::idealThreadCount());
  if (threads > 1)
    workers = std::make_unique<Workers>(threads);
  current = std::make_unique<Task>();
  current->context = newContext();
}

// With the defaults the text goes as it is, through no filter.
std::shared_ptr<UnitePipeline::Context> UnitePipeline::newContext() const {
  return std::make_shared<Context>(outCharset, newlineMode, newlineMode != NewlineMode::Keep || finalNewline);
}

void UnitePipeline::setPieceBytes(qsizetype bytes) { pieceSize = bytes > 0 ? bytes : defaultPieceBytes; }

void UnitePipeline::setWorkerStartLimit(int n) { workerStartLimit = n; }

UnitePipeline::~UnitePipeline() {
  // A join that stops early still waits for the pieces it started.
  for (const auto &task : inFlight)
    task->ready.wait();
}

UnitePipeline::Status UnitePipeline::addText(const QString &text) {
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
  if (buffer.isDetached() && spareChunks.size() < size_t(threads) + 2)
    spareChunks.push_back(std::move(buffer));
}

void UnitePipeline::mark() {
  current->items.push_back(Item(Item::Kind::Mark));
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
      item.resume = modADOS::codec::jisResume(jisState);
    // A sequence that starts in the bytes before and ends in these, then
    // any later one in these.
    const QByteArrayView region = QByteArrayView(bytes).sliced(offset, length);
    const QByteArray joined = jisTail + region.first(std::min<qsizetype>(3, length)).toByteArray();
    jisState = modADOS::codec::jisStateAfter(region, modADOS::codec::jisStateAfter(joined, jisState));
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
        modADOS::codec::lastSafeCut(fileCharset, QByteArrayView(data).sliced(pos, pieceBytes));
    if (cut == 0)
      break;
    pushBytes(data, pos, cut, true, false);
    pos += cut;
    if (const Status s = maybeClose(); s != Status::Ok)
      return s;
  }
  const QByteArrayView rest = QByteArrayView(data).sliced(pos);
  const qsizetype cut = modADOS::codec::lastSafeCut(fileCharset, rest);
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
  atSeam = fileSize == 0 ? seamBeforeFile : modADOS::codec::endsWithLineFeed(fileCharset, fileTail, fileSize);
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
  current = std::make_unique<Task>();
  if (!spareOut.empty()) {
    current->out = std::move(spareOut.back());
    spareOut.pop_back();
  }
  if (seam) {
    current->context = newContext();
  } else {
    current->context = task->context;
    current->seq = task->seq + 1;
  }
  Task *const t = task.get();
  inFlightBytes += t->inputBytes;
  inFlight.push_back(std::move(task));
  start(t);
  // Enough in flight to keep every worker busy, and no more.
  while (!inFlight.empty() &&
         (qsizetype(inFlight.size()) > threads + 1 || inFlightBytes > qint64(threads + 1) * pieceBytes)) {
    if (const Status s = writeOldest(); s != Status::Ok)
      return s;
  }
  return Status::Ok;
}

// A piece that goes on from one still running waits in its context; the
// thread that runs a context runs its pieces one after the other.
void UnitePipeline::start(Task *task) {
  if (!workers) {
    task->run(counting, encoding);
    return;
  }
  {
    Context &c = *task->context;
    std::lock_guard lock(c.mutex);
    if (c.running) {
      c.waiting.push_back(task);
      return;
    }
    c.running = true;
  }
  workers->post([task, lines = counting, encode = encoding] {
    // The task may be gone once it is done; its context stays with this.
    const std::shared_ptr<Context> context = task->context;
    for (Task *next = task; next;) {
      next->run(lines, encode);
      std::lock_guard lock(context->mutex);
      if (context->waiting.empty()) {
        context->running = false;
        next = nullptr;
      } else {
        next = context->waiting.front();
        context->waiting.pop_front();
      }
    }
  });
}

UnitePipeline::Status UnitePipeline::writeOldest() {
  std::unique_ptr<Task> task = std::move(inFlight.front());
  inFlight.pop_front();
  task->ready.get();
  inFlightBytes -= task->inputBytes;
  for (size_t i = 0; i < task->markIndex.size(); ++i)
    marks[size_t(task->markIndex[i])] = breaksWritten + task->markBreaks[i];
  breaksWritten += task->breaks;
  replacedTotal += task->replaced;
  if (!task->out.isEmpty() && !sink(task->out))
    return Status::Failed;
  // The buffers go back for reuse, sparing the kernel fresh pages for each
  // piece: the output, and each read buffer no later piece shares.
  if (spareOut.size() < size_t(threads) + 2) {
    task->out.resize(0);
    spareOut.push_back(std::move(task->out));
  }
  for (Item &item : task->items)
    if (item.kind == Item::Kind::Bytes && item.bytes.isDetached() && spareChunks.size() < size_t(threads) + 2)
      spareChunks.push_back(std::move(item.bytes));
  return Status::Ok;
}

UnitePipeline::Status UnitePipeline::finish() {
  if (const Status s = close(true); s != Status::Ok)
    return s;
  while (!inFlight.empty())
    if (const Status s = writeOldest(); s != Status::Ok)
      return s;
  return Status::Ok;
}

} // namespace wyndle::mergeio
