#include "merge/merge.h"
#include "mergeFixtures.h"

#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

using namespace fixtures;

// Inputs that change while a join runs. The progress callback gives the
// moment: when the first file is done, the next one is taken away.
class TestMergeFaults : public QObject {
  Q_OBJECT

private slots:
  void nextInputChanges_data();
  void nextInputChanges();
};

void TestMergeFaults::nextInputChanges_data() {
  QTest::addColumn<bool>("unify");
  QTest::addColumn<bool>("becomesFolder");
  for (bool unify : {false, true}) {
    const char *mode = unify ? "sUnite" : "sSimpleUnite";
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
      unify ? wyndle::sUnite({a, b, c}, "--", {true, true}, output, wyndle::Charset::Utf8, takeAwayB)
            : wyndle::sSimpleUnite({a, b, c}, "--", output, takeAwayB);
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

QTEST_APPLESS_MAIN(TestMergeFaults)
#include "tst_mergeFaults.moc"
