// SPDX-License-Identifier: MIT
#include "merge/merge.h"
#include "merge/mergeIo.h"
#include "mergeFixtures.h"

#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <cerrno>
#include <thread>

using namespace fixtures;

// Inputs that change while a join runs. The progress callback gives the
// moment: when the first file is done, the next one is taken away.
class TestMergeFaults : public QObject {
  Q_OBJECT

private slots:
  // Small files too are read twice by a join with a table.
  void initTestCase() { wyndle::mergeio::setReadTwiceFrom(1); }
  void nextInputChanges_data();
  void nextInputChanges();
  void inputChangesBetweenReadings_data();
  void inputChangesBetweenReadings();
  void pipeIsReadOnce();
  void cancelInEachReading_data();
  void cancelInEachReading();
};

void TestMergeFaults::nextInputChanges_data() {
  QTest::addColumn<bool>("unify");
  QTest::addColumn<bool>("becomesFolder");
  for (bool unify : {false, true}) {
    const char *mode = unify ? "unifyJoin" : "plainJoin";
    QTest::addRow("%s, removed", mode) << unify << false;
    QTest::addRow("%s, turned into a folder", mode) << unify << true;
  }
}

void TestMergeFaults::nextInputChanges() {
  QFETCH(bool, unify);
  QFETCH(bool, becomesFolder);
  QTemporaryDir dir;
  const QString a = dir.filePath("a.txt"), b = dir.filePath("b.txt"), c = dir.filePath("c.txt");
  const QString output = dir.filePath("out.txt");
  writeBytes(a, "a\r\n");
  writeBytes(b, "b\r\n");
  writeBytes(c, "c\r\n");
  const QByteArray old = "the old output\r\n";
  writeBytes(output, old);

  bool changed = false;
  const wyndle::MergeProgressCallback takeAwayB = [&](const wyndle::MergeProgress &p) {
    if (p.filesDone == 1 && !changed) {
      changed = true;
      QFile::remove(b);
      if (becomesFolder)
        QDir().mkdir(b);
    }
    return true;
  };
  const wyndle::MergeResult r =
      unify ? fixtures::unify({a, b, c}, "--", {true, true}, output, wyndle::Charset::Utf8, takeAwayB)
            : fixtures::plain({a, b, c}, "--", output, takeAwayB);
  QVERIFY(changed);

  // b existed when the join started: skipping it now would give an output
  // that silently lacks it.
  QVERIFY(!r.ok);
  QVERIFY(!r.cancelled);
  QCOMPARE(r.error.path, b);
  QCOMPARE(r.error.operation, wyndle::IoError::Operation::Open);
  QCOMPARE(r.error.errnum, becomesFolder ? EISDIR : ENOENT);
  QVERIFY(r.missing.isEmpty());
  QCOMPARE(readBytes(output), old);
  QCOMPARE(entries(dir.path()), (becomesFolder ? QStringList{"a.txt", "b.txt", "c.txt", "out.txt"}
                                               : QStringList{"a.txt", "c.txt", "out.txt"}));
}

// With a table the join reads its files twice: once to count the lines,
// then to write them behind the table. A file that changes in between must
// still get the right table: the join is done again.
void TestMergeFaults::inputChangesBetweenReadings_data() {
  QTest::addColumn<QString>("changed");
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("expected");
  QTest::newRow("more lines") << "a.txt" << QByteArray("a\r\nA\r\n")
                              << QStringLiteral("out.txt(4): a.txt\r\nout.txt(9): b.txt\r\n\r\n"
                                                "■a\r\n\r\na\r\nA\r\n--\r\n■b\r\n\r\nb\r\n");
  QTest::newRow("emptied") << "a.txt" << QByteArray()
                           << QStringLiteral("out.txt(4): a.txt\r\nout.txt(7): b.txt\r\n\r\n"
                                             "■a\r\n\r\n--\r\n■b\r\n\r\nb\r\n");
  QTest::newRow("other text, as many lines")
      << "a.txt" << QByteArray("xyz\r\n")
      << QStringLiteral(
             "out.txt(4): a.txt\r\nout.txt(8): b.txt\r\n\r\n■a\r\n\r\nxyz\r\n--\r\n■b\r\n\r\nb\r\n");
  QTest::newRow("a missing file appears")
      << "d.txt" << QByteArray("d\r\n")
      << QStringLiteral("out.txt(5): a.txt\r\nout.txt(9): d.txt\r\nout.txt(13): b.txt\r\n\r\n"
                        "■a\r\n\r\na\r\n--\r\n■d\r\n\r\nd\r\n--\r\n■b\r\n\r\nb\r\n");
}

void TestMergeFaults::inputChangesBetweenReadings() {
  QFETCH(QString, changed);
  QFETCH(QByteArray, bytes);
  QFETCH(QString, expected);
  QTemporaryDir dir;
  const QString a = dir.filePath("a.txt"), b = dir.filePath("b.txt"), d = dir.filePath("d.txt");
  const QString output = dir.filePath("out.txt");
  writeBytes(a, "a\r\n");
  writeBytes(b, "b\r\n");
  writeBytes(output, "the old output\r\n");

  // Every byte read once and no file done yet: the counting reading is over.
  const qint64 inputBytes = 6;
  bool rewritten = false;
  QList<wyndle::MergeProgress> seen;
  const wyndle::MergeProgressCallback rewrite = [&](const wyndle::MergeProgress &p) {
    seen << p;
    if (!rewritten && p.filesDone == 0 && p.bytesDone == inputBytes) {
      rewritten = true;
      writeBytes(dir.filePath(changed), bytes);
    }
    return true;
  };
  const wyndle::MergeResult r =
      fixtures::unify({a, d, b}, "--\r\n", {true, true}, output, wyndle::Charset::Utf8, rewrite);
  QVERIFY(rewritten);
  QVERIFY2(r.ok, qPrintable(wyndle::englishMessage(r.error)));
  QCOMPARE(QString::fromUtf8(readBytes(output)), expected);
  QCOMPARE(readBytes(output), withUtf8Mark(expected));
  QCOMPARE(r.missing.isEmpty(), changed == "d.txt");
  QCOMPARE(r.mergedFiles, changed == "d.txt" ? 3 : 2);
  QCOMPARE(entries(dir.path()).contains("out.txt"), true);
  QCOMPARE(entries(dir.path()).size(), changed == "d.txt" ? 4 : 3);

  // The bar never runs back nor past its end, whatever was read again.
  for (qsizetype i = 0; i < seen.size(); ++i) {
    const wyndle::MergeProgress &p = seen[i];
    QVERIFY(p.bytesDone <= p.bytesTotal);
    QVERIFY(p.filesDone <= p.filesTotal);
    if (i > 0) {
      const wyndle::MergeProgress &q = seen[i - 1];
      QVERIFY(p.filesDone >= q.filesDone);
      QVERIFY(p.bytesDone * q.bytesTotal >= q.bytesDone * p.bytesTotal);
    }
  }
  QCOMPARE(seen.last().filesDone, 3);
  QCOMPARE(seen.last().bytesDone, seen.last().bytesTotal);
}

// A pipe cannot be read twice: a join with a table reads it once.
void TestMergeFaults::pipeIsReadOnce() {
  QTemporaryDir dir;
  const QString a = dir.filePath("a.txt"), pipe = dir.filePath("p.txt"), output = dir.filePath("out.txt");
  writeBytes(a, "a\r\n");
  QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  std::thread writer([&] {
    QFile f(pipe);
    if (f.open(QIODevice::WriteOnly))
      f.write("p1\r\np2\r\n");
  });
  const wyndle::MergeResult r =
      fixtures::unify({a, pipe}, "--\r\n", {true, true}, output, wyndle::Charset::Utf8);
  writer.join();
  QVERIFY2(r.ok, qPrintable(wyndle::englishMessage(r.error)));
  QCOMPARE(readBytes(output), withUtf8Mark(QStringLiteral("out.txt(4): a.txt\r\nout.txt(8): p.txt\r\n\r\n"
                                                          "■a\r\n\r\na\r\n--\r\n■p\r\n\r\np1\r\np2\r\n")));
}

void TestMergeFaults::cancelInEachReading_data() {
  QTest::addColumn<int>("reading");
  QTest::newRow("counting") << 1;
  QTest::newRow("writing") << 2;
  QTest::newRow("again, after a file changed") << 3;
}

// Every reading answers a cancel, and the old output stays as it was.
void TestMergeFaults::cancelInEachReading() {
  QFETCH(int, reading);
  QTemporaryDir dir;
  const QString a = dir.filePath("a.txt"), b = dir.filePath("b.txt"), output = dir.filePath("out.txt");
  writeBytes(a, "a\r\n");
  writeBytes(b, "b\r\n");
  const QByteArray old = "the old output\r\n";
  writeBytes(output, old);
  const qint64 inputBytes = 6;
  qint64 secondEnd = -1; // bytes done when the second reading is over
  bool cancelled = false;
  const wyndle::MergeProgressCallback cancel = [&](const wyndle::MergeProgress &p) {
    if (reading == 3 && p.filesDone == 0 && p.bytesDone == inputBytes)
      writeBytes(a, "a\r\nA\r\n");
    if (p.filesDone == 2 && secondEnd < 0)
      secondEnd = p.bytesDone;
    const bool now = reading == 1   ? p.bytesDone > 0 && p.filesDone == 0
                     : reading == 2 ? p.filesDone == 1
                                    : secondEnd >= 0 && p.bytesDone > secondEnd;
    cancelled = cancelled || now;
    return !now;
  };
  const wyndle::MergeResult r =
      fixtures::unify({a, b}, "--\r\n", {true, true}, output, wyndle::Charset::Utf8, cancel);
  QVERIFY(cancelled);
  QVERIFY(!r.ok);
  QVERIFY(r.cancelled);
  QCOMPARE(readBytes(output), old);
  QCOMPARE(entries(dir.path()), (QStringList{"a.txt", "b.txt", "out.txt"}));
}

QTEST_APPLESS_MAIN(TestMergeFaults)
#include "tst_mergeFaults.moc"
