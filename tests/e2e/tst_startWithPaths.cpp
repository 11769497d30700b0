// SPDX-License-Identifier: MIT
#include "testFiles.h"
#include "xdo.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The built `wyndle a.txt folder/ ...` on a real X display: the list starts
// with those files in order, which a plain join (F5, the save dialog's
// proposed Result.txt taken with Enter) shows in the output's bytes.

namespace {

constexpr int Timeout = xdo::Timeout;

QStringList xdotool(const QStringList &args) { return xdo::run(args); }

QStringList waitForWindows(const QProcess &program, const QString &name) {
  return xdo::waitForWindows(program, name);
}

} // namespace

class TestStartWithPaths : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
      QSKIP("xdotool is not installed");
  }

  void listStartsWithTheGivenPaths() {
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString program = xdo::portableWyndle(home.path());
    QVERIFY(!program.isEmpty());
    QVERIFY(QDir(home.path()).mkpath(QStringLiteral("folder")));
    QVERIFY(testfiles::writeFile(home.filePath(QStringLiteral("a.txt")), "A\r\n"));
    QVERIFY(testfiles::writeFile(home.filePath(QStringLiteral("folder/c.txt")), "C\r\n"));
    QVERIFY(testfiles::writeFile(home.filePath(QStringLiteral("folder/B.TXT")), "B\r\n"));
    QVERIFY(testfiles::writeFile(home.filePath(QStringLiteral("folder/skip.log")), "no\r\n"));
    const QString output = home.filePath(QStringLiteral("Result.txt"));

    QProcess wyndle;
    wyndle.setProgram(program);
    // Relative to the folder it is started in, as a shell passes them.
    wyndle.setArguments({"a.txt", "folder/", "gone.txt", "a.txt"});
    wyndle.setWorkingDirectory(home.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    wyndle.setProcessEnvironment(env);
    wyndle.start();
    QVERIFY2(wyndle.waitForStarted(Timeout), qPrintable(wyndle.errorString()));
    const auto stop = qScopeGuard([&] {
      if (wyndle.state() != QProcess::NotRunning) {
        wyndle.kill();
        wyndle.waitForFinished();
      }
    });

    // The missing path is named in a message once the window is up; Escape closes it.
    QStringList windows;
    QElapsedTimer told;
    told.start();
    while (windows.size() < 2 && told.elapsed() < Timeout && wyndle.state() == QProcess::Running) {
      windows = waitForWindows(wyndle, QStringLiteral("^Wyndle$"));
      if (windows.size() < 2)
        QTest::qWait(50);
    }
    QCOMPARE(windows.size(), 2);
    while (windows.size() > 1 && told.elapsed() < 2 * Timeout && wyndle.state() == QProcess::Running) {
      for (const QString &window : windows) {
        xdotool({"windowfocus", "--sync", window});
        xdotool({"key", "--clearmodifiers", "Escape"});
      }
      QTest::qWait(200);
      windows = waitForWindows(wyndle, QStringLiteral("^Wyndle$"));
    }
    QCOMPARE(windows.size(), 1);
    QVERIFY(xdo::joinWithKeys(wyndle, windows.first(), output));
    QTRY_COMPARE_WITH_TIMEOUT(testfiles::readBytes(output), QByteArray("A\r\nB\r\nC\r\nA\r\n"), Timeout);
    QVERIFY(xdo::closeFromMenu(wyndle, windows.first()));
    QCOMPARE(wyndle.exitCode(), 0);
  }
};

QTEST_MAIN(TestStartWithPaths)
#include "tst_startWithPaths.moc"
