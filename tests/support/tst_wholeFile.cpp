// SPDX-License-Identifier: MIT
#include "support/wholeFile.h"
#include "testFiles.h"

#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

using wyndle::IoError;

// A whole file, or why not as the system says it.
class TestWholeFile : public QObject {
  Q_OBJECT
  QTemporaryDir dir;

private slots:
  // Runs once before the other tests. The "end" after 200000 equal bytes reveals a read that stops
  // early or loses its last piece.
  void initTestCase() {
    QVERIFY(dir.isValid());
    QVERIFY(testfiles::writeFile(dir.filePath("big"), QByteArray(200000, 'x') + "end"));
    QVERIFY(testfiles::writeFile(dir.filePath("empty"), QByteArray()));
    QVERIFY(QDir(dir.path()).mkdir("folder"));
  }

  void reads_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes"); // when errnum is 0
    QTest::addColumn<int>("errnum");
    QTest::newRow("more than one chunk") << "big" << QByteArray(200000, 'x') + "end" << 0;
    QTest::newRow("empty") << "empty" << QByteArray() << 0;
    QTest::newRow("missing") << "gone" << QByteArray() << ENOENT;
    // Uses a regular file as a folder in the path, which the system reports as ENOTDIR rather than
    // ENOENT.
    QTest::newRow("through a file") << "big/inner" << QByteArray() << ENOTDIR;
    QTest::newRow("folder") << "folder" << QByteArray() << EISDIR;
  }
  void reads() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(int, errnum);
    const QString path = dir.filePath(name);
    // Filled with another operation, path and number, so that a field the failing read leaves
    // untouched is noticed.
    IoError error = IoError::fromErrno(IoError::Operation::Write, QStringLiteral("earlier"), EIO);
    const std::optional<QByteArray> got = wyndle::readWholeFile(path, &error);
    if (errnum == 0) {
      // An empty file must give a value holding no bytes, distinct from the nullopt of a failure.
      QCOMPARE(got, std::optional(bytes));
      return;
    }
    QVERIFY(!got);
    // Open is expected for the folder too, as for the other failures.
    QCOMPARE(error.operation, IoError::Operation::Open);
    QCOMPARE(error.path, path);
    QCOMPARE(error.errnum, errnum);
  }
};

QTEST_APPLESS_MAIN(TestWholeFile)
#include "tst_wholeFile.moc"
