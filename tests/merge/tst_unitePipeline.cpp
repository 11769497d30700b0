// SPDX-License-Identifier: MIT
#include "merge/mergeIo.h"
#include "merge/unitePipeline.h"

#include <QTest>

#include <atomic>
#include <chrono>
#include <stop_token>
#include <thread>

using wyndle::mergeio::UnitePipeline;
using Charset = wyndle::codec::detail::Charset;

namespace {

// Feeds a pipeline up to 64 chunks of Shift-JIS text while a stop comes beforehand, from inside
// the first write or from another thread, then checks that the join ends as Cancelled with little
// taken in. The sink lambda drives the cases: it counts its calls, and either raises the stop
// itself or holds the write until the stop arrives. Piece size and thread limit are static
// settings, so they are set before the pipeline is built and set again once it is gone.
enum class StopAt { Before, FirstWrite, WhileWriting };

} // namespace

Q_DECLARE_METATYPE(StopAt)

class TestUnitePipeline : public QObject {
  Q_OBJECT

private slots:
  // A stop ends the join within a piece or two of where it stood, and
  // nothing reaches the sink after it: also while the caller waits for the
  // writer, and with no thread but the caller's.
  void stopEndsTheJoinAtOnce_data() {
    QTest::addColumn<int>("threadLimit");
    QTest::addColumn<StopAt>("stopAt");
    for (const int limit : {-1, 0, 1}) {
      const QByteArray threads = limit < 0 ? "threads" : QByteArray::number(limit) + " threads";
      QTest::addRow("before the first byte, %s", threads.constData()) << limit << StopAt::Before;
      QTest::addRow("in the first write, %s", threads.constData()) << limit << StopAt::FirstWrite;
      QTest::addRow("from elsewhere while a write waits, %s", threads.constData())
          << limit << StopAt::WhileWriting;
    }
  }
  void stopEndsTheJoinAtOnce() {
    QFETCH(int, threadLimit);
    QFETCH(StopAt, stopAt);
    constexpr int chunks = 64;
    QByteArray chunk;
    // The text is 22 bytes, so the loop ends at 47,663 copies, 1,048,586 bytes. Only whole lines
    // go in, so no two-byte character is split between chunks.
    while (chunk.size() < (1 << 20))
      chunk += QByteArray("\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x83\x65\x83\x4C\x83\x58\x83\x67 ABC\r\n");
    std::stop_source stop;
    if (stopAt == StopAt::Before)
      stop.request_stop();
    std::atomic<int> writes{0}, writesAfterStop{0};
    const auto sink = [&](QByteArrayView) {
      // Tested before this call raises its own stop, so the first write of a FirstWrite row does
      // not count as one after the stop.
      if (stop.stop_requested())
        ++writesAfterStop;
      ++writes;
      if (stopAt == StopAt::FirstWrite)
        stop.request_stop();
      // Held like a full pipe until the stop comes.
      while (stopAt == StopAt::WhileWriting && !stop.stop_requested())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      return true;
    };
    // Declared after stop and writes, so its destructor joins the thread before the objects its
    // lambda refers to are gone.
    std::jthread stopper;
    if (stopAt == StopAt::WhileWriting)
      stopper = std::jthread([&] {
        while (writes == 0)
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        stop.request_stop();
      });

    UnitePipeline::setPieceBytes(64 << 10);
    UnitePipeline::setWorkerStartLimit(threadLimit);
    wyndle::mergeio::Progress progress(QStringList(), {});
    UnitePipeline::Status status = UnitePipeline::Status::Ok;
    int handedIn = 0;
    {
      UnitePipeline pipeline(Charset::Utf8, false, sink, progress);
      pipeline.stopWhen(stop.get_token());
      pipeline.beginFile(Charset::ShiftJis, true);
      while (handedIn < chunks && status == UnitePipeline::Status::Ok) {
        status = pipeline.addBytes(QByteArray(chunk.constData(), chunk.size()));
        // Counts a chunk only when it was accepted: the comparison adds 1 for Ok and 0 for the
        // status that ends the loop.
        handedIn += status == UnitePipeline::Status::Ok;
      }
      if (status == UnitePipeline::Status::Ok)
        status = pipeline.endFile();
      if (status == UnitePipeline::Status::Ok)
        status = pipeline.finish();
    }
    UnitePipeline::setPieceBytes(0);
    UnitePipeline::setWorkerStartLimit(-1);
    QVERIFY(status == UnitePipeline::Status::Cancelled);
    QCOMPARE(writesAfterStop.load(), 0);
    QVERIFY2(handedIn < chunks / 4, qPrintable(QString::number(handedIn)));
    if (stopAt == StopAt::Before)
      QCOMPARE(writes.load(), 0);
    else
      QCOMPARE(writes.load(), 1);
  }
};

QTEST_APPLESS_MAIN(TestUnitePipeline)
#include "tst_unitePipeline.moc"
