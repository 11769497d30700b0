// SPDX-License-Identifier: MIT
#include "charsetNames.h"
#include "cliRun.h"
#include "encoding/codec.h"
#include "testFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Run = CliRun;

// Runs the command-line program's detect command as a child process and checks its exit status,
// its standard output and, in several cases, its standard error. Sample files go into a temporary
// folder that is removed when the test function returns, so no test depends on files left by
// another. Encoded samples come from the program's own codec, while a few hex fixtures check
// detection against bytes that codec did not make. On success each file gives one line: the
// charset name, a tab and the path as it was passed.
Run runCli(const QStringList &args) {
  QProcess p;
  p.start(QStringLiteral(WYNDLE_CLI), QStringList{QStringLiteral("detect")} + args);
  return finishCli(p);
}

using testfiles::writeFile;

// The second line adds a circled digit and half-width katakana, which the basic JIS X 0208 kanji
// set lacks, so the samples hold more than plain kanji and kana.
const QString japanese = QStringLiteral("吾輩は猫である。名前はまだ無い。\r\n"
                                        "どこで生れたかとんと見当がつかぬ。①～ｱｲｳ\r\n");

} // namespace

class TestDetect : public QObject {
  Q_OBJECT

private slots:
  // Qt Test pairs the two by the _data suffix: this one fills the table, then namesEachFile runs
  // once for each row.
  void namesEachFile_data();
  void namesEachFile();
  void manyFilesInOrder();
  void unreadableFilesAreReportedAndSkipped();
  void usage();
};

void TestDetect::namesEachFile_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("name");
  // The first name picks the encoder and labels the row, the second is what detect must print.
  // They can differ: UTF-16 is reported as UNICODE.
  const char *charsets[][2] = {{"SJIS", "SJIS"},      {"JIS", "JIS"},    {"EUC", "EUC"},
                               {"UTF-16", "UNICODE"}, {"UTF-8", "UTF8"}, {"UTF-7", "UTF7"}};
  for (const auto &c : charsets) {
    const QString cs = QString::fromLatin1(c[0]);
    const QByteArray text = *wyndle::codec::EncodeText(testcharsets::charsetNamed(cs), japanese);
    QTest::newRow(c[0]) << text << c[1];
    // Charsets without a byte order mark get only the unmarked row; for the others the mark must
    // not change the answer.
    if (!wyndle::codec::ByteOrderMark(testcharsets::charsetNamed(cs)).isEmpty())
      QTest::newRow(qPrintable(cs + QStringLiteral(" with mark")))
          << wyndle::codec::ByteOrderMark(testcharsets::charsetNamed(cs)) + text << c[1];
  }
  // Shift_JIS, EUC-JP and UTF-8 bytes of "日本語の文章です。" as other programs write them.
  QTest::newRow("Shift_JIS fixture") << QByteArray::fromHex("93fa967b8cea82cc95b68fcd82c582b78142") << "SJIS";
  QTest::newRow("EUC-JP fixture") << QByteArray::fromHex("c6fccbdcb8eca4cecab8becfa4c7a4b9a1a3") << "EUC";
  QTest::newRow("UTF-8 fixture") << QByteArray::fromHex(
                                        "e697a5e69cace8aa9ee381aee69687e7aba0e381a7e38199e38082")
                                 << "UTF8";
  // With no bytes to judge, the expected answer is SJIS, as for plain ASCII.
  QTest::newRow("empty file") << QByteArray() << "SJIS";
  QTest::newRow("plain ASCII") << QByteArray("just ascii\n") << "SJIS";
  // The designation sits just past the first 1000 bytes: the look-ahead reads it.
  QTest::newRow("ESC at 999") << QByteArray(999, 'a') + "\x1B(B"
                              << "JIS";
  // One byte more of padding puts ESC at offset 1000, outside the first 1000 bytes (offsets 0 to
  // 999), so the answer is that of plain ASCII.
  QTest::newRow("ESC at 1000") << QByteArray(1000, 'a') + "\x1B(B"
                               << "SJIS";
  // The 4 MiB of non-ASCII bytes start at offset 1000, so they must not sway the answer.
  QTest::newRow("big file") << QByteArray(1000, 'a') + QByteArray(4 << 20, '\xA4') << "SJIS";
}

void TestDetect::namesEachFile() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, name);
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  // The space and the Japanese characters check that the path stays one argument and comes back
  // unchanged in UTF-8.
  const QString path = dir.filePath(QStringLiteral("入力 file.txt"));
  QVERIFY(writeFile(path, bytes));
  const Run r = runCli({path});
  QCOMPARE(r.status, 0);
  QCOMPARE(QString::fromUtf8(r.out), name + QLatin1Char('\t') + path + QLatin1Char('\n'));
  QCOMPARE(r.err, QByteArray());
}

void TestDetect::manyFilesInOrder() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QStringList charsets{QStringLiteral("UTF-8"), QStringLiteral("SJIS"), QStringLiteral("UTF-16"),
                             QStringLiteral("EUC"),   QStringLiteral("JIS"),  QStringLiteral("UTF-7")};
  // Parallel to charsets: names[i] is the expected answer for the file written with charsets[i],
  // so both lists must change together.
  const QStringList names{QStringLiteral("UTF8"), QStringLiteral("SJIS"), QStringLiteral("UNICODE"),
                          QStringLiteral("EUC"),  QStringLiteral("JIS"),  QStringLiteral("UTF7")};
  QStringList paths;
  QString expected;
  for (int i = 0; i < charsets.size(); ++i) {
    const QString path = dir.filePath(QStringLiteral("f%1.txt").arg(i));
    QVERIFY(writeFile(path, *wyndle::codec::EncodeText(testcharsets::charsetNamed(charsets[i]), japanese)));
    paths << path;
    expected += names[i] + QLatin1Char('\t') + path + QLatin1Char('\n');
  }
  const Run r = runCli(paths);
  QCOMPARE(r.status, 0);
  // Comparing the whole output catches a wrong order as well as a missing or extra line.
  QCOMPARE(QString::fromUtf8(r.out), expected);
}

void TestDetect::unreadableFilesAreReportedAndSkipped() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString first = dir.filePath(QStringLiteral("a.txt"));
  const QString missing = dir.filePath(QStringLiteral("missing.txt"));
  const QString folder = dir.filePath(QStringLiteral("folder"));
  const QString last = dir.filePath(QStringLiteral("b.txt"));
  QVERIFY(writeFile(first, *wyndle::codec::EncodeText(wyndle::Charset::EucJp, japanese)));
  QVERIFY(writeFile(last, *wyndle::codec::EncodeText(wyndle::Charset::Utf8, japanese)));
  QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));

  // The two bad paths stand between good ones, so the line for b.txt proves that detect went on
  // after both failures.
  const Run r = runCli({first, missing, folder, last});
  // One unreadable file is enough for status 1, even though the others were named.
  QCOMPARE(r.status, 1);
  QCOMPARE(QString::fromUtf8(r.out),
           QStringLiteral("EUC\t") + first + QStringLiteral("\nUTF8\t") + last + QLatin1Char('\n'));
  const QString err = QString::fromUtf8(r.err);
  QVERIFY2(err.contains(missing + QStringLiteral(": ") + qt_error_string(ENOENT)), qPrintable(err));
  QVERIFY2(err.contains(folder + QStringLiteral(": ") + qt_error_string(EISDIR)), qPrintable(err));
  // One line for each failure and nothing else.
  QCOMPARE(err.count(QLatin1Char('\n')), 2);
}

// Usage errors exit with 2, apart from the 1 for files that cannot be read; asking for help is a
// success.
void TestDetect::usage() {
  const Run none = runCli({});
  QCOMPARE(none.status, 2);
  QVERIFY(none.out.isEmpty());
  QCOMPARE(none.err, QByteArray("wyndle-cli: no files to detect\nTry 'wyndle-cli detect --help'.\n"));

  const Run help = runCli({QStringLiteral("--help")});
  QCOMPARE(help.status, 0);
  QVERIFY(help.out.contains("Usage: wyndle-cli detect [--json] [-z] FILE..."));

  const Run bad = runCli({QStringLiteral("--frobnicate")});
  QCOMPARE(bad.status, 2);
  QVERIFY(bad.err.contains("--frobnicate"));

  // After "--" a name that starts with '-' is a file.
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  QVERIFY(writeFile(dir.filePath(QStringLiteral("-dash.txt")), "abc"));
  // Started by hand because runCli sets no working directory, and the bare name "-dash.txt" is
  // found only from inside the folder.
  QProcess p;
  p.setWorkingDirectory(dir.path());
  p.start(QStringLiteral(WYNDLE_CLI),
          {QStringLiteral("detect"), QStringLiteral("--"), QStringLiteral("-dash.txt")});
  QVERIFY(p.waitForFinished(60000));
  QCOMPARE(p.exitCode(), 0);
  QCOMPARE(p.readAllStandardOutput(), QByteArray("SJIS\t-dash.txt\n"));
}

// No application object is made: QProcess's blocking waits need no event loop.
QTEST_APPLESS_MAIN(TestDetect)
#include "tst_detect.moc"
