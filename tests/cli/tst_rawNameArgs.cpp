// SPDX-License-Identifier: MIT
#include "cliRun.h"
#include "rawNames.h"

#include <QProcess>
#include <QTest>

#include <sys/stat.h>

namespace {

using Run = CliRun;

// A shell word that printf turns into exactly these bytes.
QByteArray shellWord(const QByteArray &bytes) {
  QByteArray word = "\"$(printf '";
  for (const char c : bytes)
    word += '\\' + QByteArray::number(uchar(c), 8).rightJustified(3, '0');
  return word + "')\"";
}

// QProcess passes its arguments and working folder through Qt's file-name
// codec, which loses bytes that are not UTF-8; a shell rebuilds them from
// printf escapes instead, so the command gets exactly these bytes.
Run runCli(const QList<QByteArray> &args, const QByteArray &workDir) {
  QByteArray script = "cd " + shellWord(workDir) + " && exec \"$0\"";
  for (const QByteArray &arg : args)
    script += ' ' + shellWord(arg);
  QProcess p;
  p.start(QStringLiteral("/bin/sh"),
          {QStringLiteral("-c"), QString::fromLatin1(script), QStringLiteral(WYNDLE_CLI)});
  return finishCli(p);
}

using rawnames::readRaw;

} // namespace

// Names given on the command line that are not UTF-8 name the very files,
// and the messages show them as they were typed.
class TestRawNameArgs : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup() { dir.reset(); }
  void detectPrintsTheBytes();
  void plainJoin();
  void autoJoinOfAFolder();
  void messagesKeepTheBytes();
  void jointMustBeUtf8_data();
  void jointMustBeUtf8();

private:
  std::unique_ptr<rawnames::RawTempDir> dir;
};

void TestRawNameArgs::init() {
  dir = std::make_unique<rawnames::RawTempDir>();
  QVERIFY(::mkdir(dir->raw("in\xE9").constData(), 0700) == 0);
  // "日本語" in Shift_JIS.
  QVERIFY(rawnames::writeRaw(dir->raw("in\xE9/caf\xE9.txt"), "\x93\xFA\x96\x7B\x8C\xEA\r\n"));
  QVERIFY(rawnames::writeRaw(dir->raw("in\xE9/\xFF\xFE.TXT"), "B\r\n"));
  QVERIFY(rawnames::writeRaw(dir->raw("j\xE9.txt"), "=="));
}

void TestRawNameArgs::detectPrintsTheBytes() {
  const Run r = runCli({"detect", "in\xE9/caf\xE9.txt", dir->raw("in\xE9/\xFF\xFE.TXT")}, dir->base());
  QCOMPARE(r.status, 0);
  QCOMPARE(r.out,
           "SJIS\tin\xE9/caf\xE9.txt\n" + QByteArray("SJIS\t") + dir->raw("in\xE9/\xFF\xFE.TXT") + '\n');
  QCOMPARE(r.err, QByteArray());
}

void TestRawNameArgs::plainJoin() {
  const Run r = runCli(
      {"join", "--joint-file", "j\xE9.txt", "-o", "out\xE9.txt", "in\xE9/\xFF\xFE.TXT", "in\xE9/caf\xE9.txt"},
      dir->base());
  QCOMPARE(r.status, 0);
  QCOMPARE(r.err, QByteArray());
  QCOMPARE(readRaw(dir->raw("out\xE9.txt")), QByteArray("B\r\n==\x93\xFA\x96\x7B\x8C\xEA\r\n"));
}

// The folder's names, made absolute against a current folder whose name is
// not UTF-8 either, reach the headings and the table as "?".
void TestRawNameArgs::autoJoinOfAFolder() {
  const Run r =
      runCli({"join", "--mode", "auto", "--charset", "utf-8", "--headings", "--toc", "-o", "R\xE9.txt", "."},
             dir->raw("in\xE9"));
  QCOMPARE(r.status, 0);
  QVERIFY2(r.err.contains("8 character(s) cannot be written in UTF-8"), r.err.constData());
  const QString text = QStringLiteral("R?.txt(4): caf?.txt\r\nR?.txt(7): ??.TXT\r\n\r\n"
                                      "■caf?\r\n\r\n日本語\r\n■??\r\n\r\nB\r\n");
  QCOMPARE(readRaw(dir->raw("in\xE9/R\xE9.txt")), "\xEF\xBB\xBF" + text.toUtf8());
}

void TestRawNameArgs::messagesKeepTheBytes() {
  const Run r =
      runCli({"join", "--skip-missing", "-o", "out.txt", "gone\xE9.txt", "in\xE9/caf\xE9.txt"}, dir->base());
  QCOMPARE(r.status, 0);
  QVERIFY2(r.err.contains("warning: gone\xE9.txt: not found, skipped"), r.err.constData());
  const Run bad = runCli({"join", "--joint-file", "none\xE9", "-o", "out.txt", "j\xE9.txt"}, dir->base());
  QCOMPARE(bad.status, 1);
  QVERIFY2(bad.err.startsWith("wyndle-cli: none\xE9: "), bad.err.constData());
  const Run unknown = runCli({"detect", "-\xE9"}, dir->base());
  QCOMPARE(unknown.status, 2);
  QVERIFY2(unknown.err.startsWith("wyndle-cli: unknown option '-\xE9'"), unknown.err.constData());
}

// Joint bytes that are not UTF-8 are refused as they are from a joint file.
void TestRawNameArgs::jointMustBeUtf8_data() {
  QTest::addColumn<QByteArray>("joint");
  QTest::newRow("Latin-1") << QByteArray("-\xE9-");
  QTest::newRow("lone continuation") << QByteArray("\x80");
  QTest::newRow("encoded surrogate") << QByteArray("\xED\xB2\x80");
  QTest::newRow("cut sequence") << QByteArray("\xE6\x97");
}

void TestRawNameArgs::jointMustBeUtf8() {
  QFETCH(QByteArray, joint);
  for (const QList<QByteArray> &args :
       {QList<QByteArray>{"join", "--joint", joint, "-o", "out.txt", "j\xE9.txt", "j\xE9.txt"},
        QList<QByteArray>{"join", "--joint=" + joint, "-o", "out.txt", "j\xE9.txt", "j\xE9.txt"}}) {
    const Run r = runCli(args, dir->base());
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.startsWith("wyndle-cli: the '--joint' value is not valid UTF-8\n"), r.err.constData());
    QCOMPARE(readRaw(dir->raw("out.txt")), QByteArray("<missing>"));
  }
  // Valid UTF-8 is the joint.
  const Run ok = runCli({"join", "--mode", "auto", "--charset", "UTF-8", "--joint", "\xC3\xA9", "-o",
                         "out.txt", "j\xE9.txt", "j\xE9.txt"},
                        dir->base());
  QCOMPARE(ok.status, 0);
  QCOMPARE(readRaw(dir->raw("out.txt")), QByteArray("\xEF\xBB\xBF==\xC3\xA9=="));
}

QTEST_APPLESS_MAIN(TestRawNameArgs)
#include "tst_rawNameArgs.moc"
