// SPDX-License-Identifier: MIT
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <csignal>

// The window program's command line is checked before a display is opened,
// and without a display it says what is missing instead of aborting.
class TestWindowCommandLine : public QObject {
  Q_OBJECT

  struct Result {
    QProcess::ExitStatus how = QProcess::CrashExit;
    int status = -1;
    QByteArray out, err;
  };

  static Result run(const QStringList &args, bool display, const QString &displayName = QString()) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!display || !displayName.isEmpty())
      for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    if (!displayName.isEmpty())
      env.insert(QStringLiteral("DISPLAY"), displayName);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(WYNDLE_APP), args);
    Result r;
    if (!p.waitForFinished(20000)) {
      p.kill();
      p.waitForFinished();
      return r;
    }
    r.how = p.exitStatus();
    r.status = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
  }

private slots:
  void withoutDisplay_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("no arguments") << QStringList{} << 1 << QByteArray("wyndle: no display");
    QTest::newRow("a file") << QStringList{"a.txt"} << 1 << QByteArray("wyndle: no display");
    QTest::newRow("unknown option") << QStringList{"--bogus"} << 2
                                    << QByteArray("wyndle: unknown option '--bogus'\nTry 'wyndle --help'.\n");
    QTest::newRow("Qt's option is not unknown")
        << QStringList{"-style", "fusion"} << 1 << QByteArray("wyndle: no display");
    QTest::newRow("--help") << QStringList{"--help"} << 0 << QByteArray();
  }
  void withoutDisplay() {
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QByteArray, message);
    const Result r = run(args, false);
    QCOMPARE(r.how, QProcess::NormalExit);
    QCOMPARE(r.status, status);
    QVERIFY2(r.err.startsWith(message), r.err.constData());
    QCOMPARE(r.err.count('\n'), message.isEmpty() ? 0 : message.count('\n') ? message.count('\n') : 1);
  }

  // A display that is named but does not answer (an X server that has gone)
  // ends the start in one line, not in Qt's abort.
  void displayThatDoesNotAnswer() {
    const Result r = run({}, true, QStringLiteral(":4093"));
    QCOMPARE(r.how, QProcess::NormalExit);
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.startsWith("wyndle: the window cannot be shown: could not connect to display :4093"),
             r.err.constData());
    QCOMPARE(r.err.count('\n'), 1);
  }

  // With a display, an unknown option is refused the same way, before any
  // window opens.
  void unknownOptionWithDisplay() {
    const Result r = run({"--bogus"}, true);
    QCOMPARE(r.how, QProcess::NormalExit);
    QCOMPARE(r.status, 2);
    QCOMPARE(r.err, QByteArray("wyndle: unknown option '--bogus'\nTry 'wyndle --help'.\n"));
  }
};

QTEST_GUILESS_MAIN(TestWindowCommandLine)
#include "tst_windowCommandLine.moc"
