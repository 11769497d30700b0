// SPDX-License-Identifier: MIT
#include "cliRun.h"
#include "testFiles.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// join --list of a list the window saved: its #wyndle-list line gives what
// the command line leaves unsaid, and its relative paths start at its folder.
class TestSavedList : public QObject {
  Q_OBJECT
  QTemporaryDir dir;
  QString path(const QString &name) const { return dir.filePath(name); }

  // The output path is absolute while the paths in args are left as given, so they resolve against
  // workDir and the result still lands in one known place. -q comes before args, so each run is
  // quiet whatever the row adds.
  CliRun join(const QStringList &args, const QString &workDir) const {
    QProcess p;
    p.setWorkingDirectory(workDir);
    p.start(QStringLiteral(WYNDLE_CLI), QStringList{"join", "-q", "-o", path("out.txt")} + args);
    return finishCli(p);
  }

private slots:
  void initTestCase() {
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkpath("lists"));
    QVERIFY(QDir(dir.path()).mkpath("work"));
    testfiles::writeBytes(path("lists/a.txt"), "list's a\n");
    testfiles::writeBytes(path("work/a.txt"), "work's a\n");
  }

  void settingsAndPaths_data() {
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("output");
    // Both folders hold an a.txt with different text, so the output shows which folder the list's
    // relative path started from.
    QTest::newRow("no settings line: from the current folder")
        << QByteArray("auto\ta.txt\nauto\ta.txt\n") << QStringList{"--mode", "plain"}
        << QByteArray("work's a\nwork's a\n");
    // %0A in the setting stands for a line feed, so the joint is "--\n" and fills a line of its
    // own between the two copies.
    QTest::newRow("settings line: from the list's folder")
        << QByteArray("#wyndle-list\tjoint=--%0A\nauto\ta.txt\nauto\ta.txt\n") << QStringList{}
        << QByteArray("list's a\n--\nlist's a\n");
    // The line feed of a.txt comes out as CR LF and the UTF-8 mark goes in front, though no option
    // asks for either.
    QTest::newRow("the list's mode and charset")
        << QByteArray("#wyndle-list\tmode=auto\tcharset=UTF-8\tnewline=crlf\nauto\ta.txt\n") << QStringList{}
        << QByteArray("\xEF\xBB\xBFlist's a\r\n");
    // Three settings are overridden at once: no mark is written, the line feed stays as it is, and
    // "+" replaces "x".
    QTest::newRow("the command line's come first")
        << QByteArray(
               "#wyndle-list\tmode=auto\tcharset=UTF-8\tnewline=crlf\tjoint=x\nauto\ta.txt\nauto\ta.txt\n")
        << QStringList{"--charset", "UTF-8", "--no-bom", "--newline", "keep", "--joint", "+"}
        << QByteArray("list's a\n+list's a\n");
  }
  void settingsAndPaths() {
    QFETCH(QByteArray, list);
    QFETCH(QStringList, options);
    QFETCH(QByteArray, output);
    testfiles::writeBytes(path("lists/saved.wyndlelist"), list);
    const CliRun run = join(options + QStringList{"--list", "../lists/saved.wyndlelist"}, path("work"));
    QCOMPARE(run.status, 0);
    QCOMPARE(testfiles::readBytes(path("out.txt")), output);
  }

  void unknownSettingIsAUsageError() {
    // The folder is shared by the whole class, so an out.txt left by an earlier row would make the
    // last check fail.
    QFile::remove(path("out.txt"));
    testfiles::writeBytes(path("lists/bad.wyndlelist"),
                          "#wyndle-list\tmode=auto\tsort=natural\nauto\ta.txt\n");
    const CliRun run = join({"--list", path("lists/bad.wyndlelist")}, path("work"));
    QCOMPARE(run.status, 2);
    QVERIFY2(run.err.contains("bad.wyndlelist:1: unknown setting \"sort=natural\""), run.err.constData());
    QVERIFY(!QFileInfo::exists(path("out.txt")));
  }
};

QTEST_GUILESS_MAIN(TestSavedList)
#include "tst_savedList.moc"
