// SPDX-License-Identifier: MIT
#include "merge/merge.h"
#include "mergeFixtures.h"

#include <QTemporaryDir>
#include <QTest>

using namespace fixtures;

// Runs the plain join on small sets of files in a temporary folder and compares the bytes it
// writes, the counts it returns and the progress it reports. The rows of the examples table share
// one test body, which creates the files, joins them through the fixture and checks the result
// field by field. The other slots cover what a row can't express: an output that is also an input,
// an old output longer than the new one, inputs of more than 1 MiB, and the run of progress
// reports. Each slot makes its own folder, so none depends on files left by another.
class TestSSimpleUnite : public QObject {
  Q_OBJECT

private slots:
  void examples_data();
  void examples();
  void outputMayBeAnInput();
  void replacesLongerOutputWhole();
  void copiesBigFilesUnchanged();
  void progressCountsEveryByte();
};

// A name starting with "!" is listed but not created.
void TestSSimpleUnite::examples_data() {
  // The first two columns run in parallel: contents[i] belongs to names[i]. A missing file
  // therefore still needs an entry in contents, or the files after it would get the wrong bytes.
  QTest::addColumn<QStringList>("names");
  QTest::addColumn<QByteArrayList>("contents");
  QTest::addColumn<QString>("joint");
  QTest::addColumn<QByteArray>("expected");
  QTest::addColumn<int>("replaced");

  const QByteArray fffe("\xFF\xFE");
  QTest::newRow("no joint") << QStringList{"a", "b"} << QByteArrayList{"AB", "CD"} << QString()
                            << QByteArray("ABCD") << 0;
  QTest::newRow("joint --") << QStringList{"a", "b"} << QByteArrayList{"AB", "CD"} << QStringLiteral("--")
                            << QByteArray("AB--CD") << 0;
  // Joints stand between files, so three files get two of them. The single file in the next row
  // gets none, and its own CR LF stays at the end.
  QTest::newRow("three files") << QStringList{"a", "b", "c"} << QByteArrayList{"AB", "CD", "EF"}
                               << QStringLiteral("--") << QByteArray("AB--CD--EF") << 0;
  QTest::newRow("single file") << QStringList{"a"} << QByteArrayList{"AB\r\n"} << QStringLiteral("--")
                               << QByteArray("AB\r\n") << 0;
  // The inputs are copied as bytes, so the second file's FF FE ends up in the middle of the
  // output. The joint is written in UTF-16 like the first file, but without a mark: FF FE 41 00,
  // then 78 00, then FF FE 42 00.
  QTest::newRow("UTF-16 marks stay") << QStringList{"a", "b"}
                                     << QByteArrayList{fffe + utf16le("A"), fffe + utf16le("B")}
                                     << QStringLiteral("x")
                                     << QByteArray(fffe + utf16le("A") + utf16le("x") + fffe + utf16le("B"))
                                     << 0;
  // The joint's encoding comes from the first file that exists.
  QTest::newRow("missing first file")
      << QStringList{"!gone", "a", "b"} << QByteArrayList{"", fffe + utf16le("A"), "CD"}
      << QStringLiteral("x") << QByteArray(fffe + utf16le("A") + utf16le("x") + "CD") << 0;
  // A missing file takes its joint with it: the output is AB--CD, whereas the empty file further
  // down gives AB----CD.
  QTest::newRow("missing middle file") << QStringList{"a", "!gone", "b"} << QByteArrayList{"AB", "", "CD"}
                                       << QStringLiteral("--") << QByteArray("AB--CD") << 0;
  QTest::newRow("Shift_JIS joint") << QStringList{"a", "b"}
                                   << QByteArrayList{"\x93\xFA\x96\x7B\r\n", "\x8C\xEA\r\n"}
                                   << QStringLiteral("→")
                                   << QByteArray("\x93\xFA\x96\x7B\r\n\x81\xA8\x8C\xEA\r\n") << 0;
  QTest::newRow("joint not in the first file's encoding")
      << QStringList{"a", "b", "c"} << QByteArrayList{"A", "B", "C"} << QStringLiteral("\u00E9")
      << QByteArray("A?B?C") << 2;
  // An empty file is merged: no bytes, joints around it, read as Shift_JIS.
  QTest::newRow("empty middle file") << QStringList{"a", "e", "b"} << QByteArrayList{"AB", "", "CD"}
                                     << QStringLiteral("--") << QByteArray("AB----CD") << 0;
  // The literal is split because C and D are hex digits, which the compiler would otherwise take
  // as part of the \xA8 escape.
  QTest::newRow("empty first file") << QStringList{"e", "b"} << QByteArrayList{"", "CD"}
                                    << QStringLiteral("→")
                                    << QByteArray("\x81\xA8"
                                                  "CD")
                                    << 0;
}

void TestSSimpleUnite::examples() {
  QFETCH(QStringList, names);
  QFETCH(QByteArrayList, contents);
  QFETCH(QString, joint);
  QFETCH(QByteArray, expected);
  QFETCH(int, replaced);

  QTemporaryDir dir;
  QStringList paths;
  int existing = 0;
  for (qsizetype i = 0; i < names.size(); ++i) {
    const bool missing = names[i].startsWith(u'!');
    // The "!" is cut off here, so the join is asked for a plausible path that simply has no file
    // behind it.
    paths << dir.filePath(missing ? names[i].mid(1) : names[i]);
    if (!missing) {
      writeBytes(paths.last(), contents[i]);
      ++existing;
    }
  }
  const QString output = dir.filePath("out.txt");
  const wyndle::MergeResult r = fixtures::plain(paths, joint, output);
  QVERIFY2(r.ok, qPrintable(wyndle::englishMessage(r.error)));
  QCOMPARE(readBytes(output), expected);
  QCOMPARE(r.mergedFiles, existing);
  QCOMPARE(r.missing.size(), names.size() - existing);
  // Counts the characters of the joint that had to become "?", once for each place it is written:
  // é between three files gives 2.
  QCOMPARE(r.replaced, replaced);
  // Holds for the whole table because every row has at least one file that exists.
  QVERIFY(!r.noneFound);
}

// The output is listed first and last, so its old bytes are still needed after the new output has
// been started. Writing straight into it would lose the "AB" that the last part must supply.
void TestSSimpleUnite::outputMayBeAnInput() {
  QTemporaryDir dir;
  const QString a = dir.filePath("a.txt");
  const QString b = dir.filePath("b.txt");
  writeBytes(a, "AB");
  writeBytes(b, "CD");
  const wyndle::MergeResult r = fixtures::plain({a, b, a}, QStringLiteral("-"), a);
  QVERIFY2(r.ok, qPrintable(wyndle::englishMessage(r.error)));
  QCOMPARE(readBytes(a), QByteArray("AB-CD-AB"));
  // Also shows that the join leaves no helper file behind in the folder.
  QCOMPARE(entries(dir.path()), (QStringList{"a.txt", "b.txt"}));
}

// The old output has 10000 bytes and the new one 5. Overwriting without cutting the file would
// leave a tail of "o", which the comparison of the whole contents would catch.
void TestSSimpleUnite::replacesLongerOutputWhole() {
  QTemporaryDir dir;
  const QString a = dir.filePath("a.txt");
  const QString output = dir.filePath("out.txt");
  writeBytes(a, "short");
  writeBytes(output, QByteArray(10000, 'o'));
  const wyndle::MergeResult r = fixtures::plain({a}, QString(), output);
  QVERIFY2(r.ok, qPrintable(wyndle::englishMessage(r.error)));
  QCOMPARE(readBytes(output), QByteArray("short"));
}

// Files bigger than one copy step, through the kernel copy and the head that
// detection reads first.
void TestSSimpleUnite::copiesBigFilesUnchanged() {
  QTemporaryDir dir;
  QByteArray first(3 * (1 << 20) + 12345, Qt::Uninitialized);
  // The factor is odd, so any 2048 bytes in a row hold each byte value eight times. Zeros, line
  // breaks and bytes above 7F thus all pass through the copy.
  for (qsizetype i = 0; i < first.size(); ++i)
    first[i] = char((i * 7919) >> 3);
  // The shifts give 1114112 bytes, which is 1 MiB plus 64 KiB, so the second file is also bigger
  // than 1 MiB and doesn't end on a MiB boundary.
  const QByteArray second = first.mid(1000, 17 << 20 >> 4);
  writeBytes(dir.filePath("a"), first);
  writeBytes(dir.filePath("b"), second);
  const QString output = dir.filePath("out");
  const wyndle::MergeResult r = fixtures::plain({dir.filePath("a"), dir.filePath("b")}, QString(), output);
  QVERIFY2(r.ok, qPrintable(wyndle::englishMessage(r.error)));
  QVERIFY(readBytes(output) == first + second);
}

// The total is the size of the two files that exist, 5242880 + 1 bytes. The joint's bytes are not
// counted, but the missing file does count as done, so filesDone ends at 3.
void TestSSimpleUnite::progressCountsEveryByte() {
  QTemporaryDir dir;
  writeBytes(dir.filePath("a"), QByteArray(5 << 20, 'a'));
  writeBytes(dir.filePath("b"), "b");
  QList<wyndle::MergeProgress> seen;
  const wyndle::MergeResult r =
      fixtures::plain({dir.filePath("a"), dir.filePath("gone"), dir.filePath("b")}, QStringLiteral("--"),
                      dir.filePath("out"), [&](const wyndle::MergeProgress &p) {
                        seen << p;
                        // Returning true lets the join go on.
                        return true;
                      });
  QVERIFY2(r.ok, qPrintable(wyndle::englishMessage(r.error)));
  // A failed check leaves the function, so this also keeps first() and last() below from being
  // called on an empty list.
  QVERIFY(seen.size() >= 4);
  // Reports may repeat a value but must not go back, in files or in bytes.
  for (qsizetype i = 1; i < seen.size(); ++i) {
    QVERIFY(seen[i].filesDone >= seen[i - 1].filesDone);
    QVERIFY(seen[i].bytesDone >= seen[i - 1].bytesDone);
  }
  QCOMPARE(seen.first().filesDone, 0);
  QCOMPARE(seen.first().bytesTotal, qint64(5 << 20) + 1);
  QCOMPARE(seen.last().filesDone, 3);
  QCOMPARE(seen.last().filesTotal, 3);
  QCOMPARE(seen.last().bytesDone, qint64(5 << 20) + 1);
}

// No application object is created, so the join has to work without one. The moc file is included
// below because the class with Q_OBJECT is declared in this source file.
QTEST_APPLESS_MAIN(TestSSimpleUnite)
#include "tst_plainJoin.moc"
