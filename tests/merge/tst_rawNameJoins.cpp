// SPDX-License-Identifier: MIT
#include "encoding/codec.h"
#include "filelist/folderSearch.h"
#include "merge/merge.h"
#include "mergeFixtures.h"
#include "rawNames.h"
#include "support/pathCodec.h"

#include <QTest>

#include <sys/stat.h>

using wyndle::decodePath;

// Files, folders and outputs whose names are raw bytes, not UTF-8: the joins
// read and write exactly those files. In headings and the table each such
// byte is written as "?".
class TestRawNameJoins : public QObject {
  Q_OBJECT

private slots:
  // Qt Test calls init and cleanup around each test function and each data row, so the four
  // charset rows don't see one another's output.
  void init();
  void cleanup();
  void plainJoin();
  void autoJoinNamesAsQuestionMarks_data();
  void autoJoinNamesAsQuestionMarks();

private:
  std::unique_ptr<rawnames::RawTempDir> dir;
  // Kept as raw bytes, because a lone E9 is not valid UTF-8. Names are appended to it as bytes,
  // and the result goes through decodePath just before it is handed to the program.
  QByteArray folder;
  // Takes the paths from the folder search and not from a written list, so the joins get names in
  // the form the search gives them.
  QStringList listed() const {
    QStringList paths;
    for (const wyndle::FolderEntry &e : wyndle::SearchFolder(decodePath(folder)))
      paths << e.path;
    return paths;
  }
};

// Two names end in .txt, one of them in capitals, and the .log file is there to be left out. If a
// check fails here, Qt Test skips the test function.
void TestRawNameJoins::init() {
  dir = std::make_unique<rawnames::RawTempDir>();
  folder = dir->raw("in\xE9");
  QVERIFY(::mkdir(folder.constData(), 0700) == 0);
  QVERIFY(rawnames::writeRaw(folder + "/caf\xE9.txt", "A\r\n"));
  QVERIFY(rawnames::writeRaw(folder + "/\xFF\xFE.TXT", "B\r\n"));
  QVERIFY(rawnames::writeRaw(folder + "/caf\xE9.log", "not listed"));
}

void TestRawNameJoins::cleanup() { dir.reset(); }

void TestRawNameJoins::plainJoin() {
  // The list is taken before the join creates its output in the same folder, so the output is not
  // among the inputs.
  const QStringList paths = listed();
  QCOMPARE(paths.size(), 2);
  const QByteArray output = folder + "/R\xE9.txt";
  const wyndle::MergeResult r = fixtures::plain(paths, QStringLiteral("--"), decodePath(output));
  QVERIFY2(r.ok, qPrintable(wyndle::englishMessage(r.error)));
  QCOMPARE(r.mergedFiles, 2);
  QVERIFY(r.missing.isEmpty());
  QFile out;
  // Opened by its raw bytes through the system call, so the check doesn't lean on the path
  // decoding under test. AutoCloseHandle makes the QFile close the descriptor.
  QVERIFY(out.open(::open(output.constData(), O_RDONLY), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
  QCOMPARE(out.readAll(), QByteArray("A\r\n--B\r\n"));
}

void TestRawNameJoins::autoJoinNamesAsQuestionMarks_data() {
  QTest::addColumn<QString>("charset");
  for (const char *charset : {"UTF-16", "UTF-8", "UTF-7", "Shift_JIS"})
    QTest::newRow(charset) << QString::fromLatin1(charset);
}

void TestRawNameJoins::autoJoinNamesAsQuestionMarks() {
  QFETCH(QString, charset);
  const QByteArray output = folder + "/R\xE9.txt";
  const wyndle::MergeResult r = fixtures::unify(listed(), QString(), {true, true}, decodePath(output),
                                                *wyndle::charsetFromName(charset));
  QVERIFY2(r.ok, qPrintable(wyndle::englishMessage(r.error)));
  QCOMPARE(r.mergedFiles, 2);
  // The text holds no raw bytes, so its conversion is a plain one.
  const QString text = QStringLiteral("R?.txt(4): caf?.txt\r\nR?.txt(7): ??.TXT\r\n\r\n"
                                      "■caf?\r\n\r\nA\r\n■??\r\n\r\nB\r\n");
  const wyndle::Charset cs = *wyndle::charsetFromName(charset);
  const QByteArray expected = wyndle::codec::ByteOrderMark(cs) + wyndle::codec::EncodeText(cs, text).value();
  QFile out;
  QVERIFY(out.open(::open(output.constData(), O_RDONLY), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
  QCOMPARE(out.readAll(), expected);
  // Each byte counts as a character that became "?".
  QCOMPARE(r.replaced, qsizetype(8));
}

QTEST_APPLESS_MAIN(TestRawNameJoins)
#include "tst_rawNameJoins.moc"
