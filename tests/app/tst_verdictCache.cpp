// SPDX-License-Identifier: MIT
#include "app/verdictCache.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

#include <memory>

using namespace wyndle;

class TestVerdictCache : public QObject {
  Q_OBJECT
  QTemporaryDir dir;

  // A file of size bytes that takes no disk: all of it one hole.
  QString sparseFile(const QString &name, qint64 size) const {
    const QString path = dir.filePath(name);
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || ::ftruncate(fd, size) != 0)
      qFatal("cannot make %s", qPrintable(path));
    ::close(fd);
    return path;
  }

private slots:
  void answersAfterTheWorkerIsDone() {
    const QString path = dir.filePath(QStringLiteral("small.txt"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("abc\r\ndef\r\n");
    f.close();
    VerdictCache cache;
    QSignalSpy ready(&cache, &VerdictCache::ready);
    cache.request(path);
    cache.request(path, Charset::Utf8);
    QTRY_COMPARE(ready.count(), 2);
    QVERIFY(cache.idle());
    QCOMPARE(cache.find(path)->crlf, 2);
    QVERIFY(cache.find(path, Charset::Utf8)->given == Charset::Utf8);
    QCOMPARE(cache.snapshot().size(), 2);
    QVERIFY(cache.snapshot().contains(VerdictKey{path, std::nullopt}));
  }

  // A small file listed behind a big one gets its verdict while the big
  // one is still being judged.
  void smallFilesDoNotWaitForABigOne() {
    if (wyndle::verdict::usableCores() < 2)
      QSKIP("one core: one worker");
    const QString big = sparseFile(QStringLiteral("big2.txt"), qint64(1) << 30);
    const auto removeAfter = qScopeGuard([&] { QFile::remove(big); });
    const QString small = dir.filePath(QStringLiteral("small2.txt"));
    QFile f(small);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("abc\r\n");
    f.close();
    auto cache = std::make_unique<VerdictCache>();
    cache->request(big);
    cache->request(small);
    QTRY_VERIFY(cache->find(small));
    QVERIFY(!cache->find(big));
    cache.reset(); // stops the big one
  }

  // Closing the window while a big file is judged must not wait for the rest
  // of the file.
  void destroyingStopsTheFileBeingJudged() {
    const QString path = sparseFile(QStringLiteral("big.txt"), qint64(1) << 30);
    const auto removeAfter = qScopeGuard([&] { QFile::remove(path); });
    auto cache = std::make_unique<VerdictCache>();
    QSignalSpy ready(cache.get(), &VerdictCache::ready);
    cache->request(path);
    QTRY_VERIFY(!cache->idle()); // asked
    QTest::qWait(100);           // and well into the file
    QElapsedTimer timer;
    timer.start();
    cache.reset();
    QVERIFY2(timer.elapsed() < 1000, qPrintable(QStringLiteral("%1 ms").arg(timer.elapsed())));
    QCOMPARE(ready.count(), 0);
  }
};

QTEST_MAIN(TestVerdictCache)
#include "tst_verdictCache.moc"
