// SPDX-License-Identifier: MIT
#include "support/parallelRanges.h"

#include <QtTest>

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

using namespace wyndle;

// Runs RunInRanges over several splits and counts the visits to each index. The ranges may run on
// several threads at once, hence the atomic counters and the mutex around the thread set.
class TestParallelRanges : public QObject {
  Q_OBJECT
private slots:
  // Every item once, in ranges inside [0, count), whatever the split.
  void eachItemOnce_data() {
    QTest::addColumn<qsizetype>("count");
    QTest::addColumn<qsizetype>("perThread");
    QTest::newRow("none") << qsizetype(0) << qsizetype(4);
    QTest::newRow("fewer than one thread's") << qsizetype(3) << qsizetype(4);
    QTest::newRow("many short ranges") << qsizetype(10007) << qsizetype(8);
    QTest::newRow("ranges of one") << qsizetype(500) << qsizetype(1);
    QTest::newRow("no share given") << qsizetype(100) << qsizetype(0);
  }
  void eachItemOnce() {
    QFETCH(qsizetype, count);
    QFETCH(qsizetype, perThread);
    // One counter more than there are items, so a count of 0 still has an array; the final () sets
    // them to zero.
    const std::unique_ptr<std::atomic<int>[]> seen(new std::atomic<int>[size_t(count) + 1]());
    std::atomic<bool> outside{false};
    std::mutex mutex;
    std::set<std::thread::id> threads;
    RunInRanges(count, perThread, [&](qsizetype begin, qsizetype end) {
      if (begin < 0 || end > count || begin >= end)
        outside = true;
      // Skips the counting once a range was bad, so that it cannot index outside the array.
      for (qsizetype i = begin; i < end && !outside; ++i)
        ++seen[size_t(i)];
      const std::lock_guard lock(mutex);
      threads.insert(std::this_thread::get_id());
    });
    QVERIFY(!outside);
    for (qsizetype i = 0; i < count; ++i)
      QCOMPARE(seen[size_t(i)].load(), 1);
    // Even 10007 items in shares of 8 must use at most eight threads.
    QVERIFY(threads.size() <= 8);
  }
};

QTEST_GUILESS_MAIN(TestParallelRanges)
#include "tst_parallelRanges.moc"
