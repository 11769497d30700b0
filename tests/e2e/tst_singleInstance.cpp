// SPDX-License-Identifier: MIT
#include "testFiles.h"
#include "xdo.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

// One window for every start, on a real X display: `wyndle a.txt`, then
// `wyndle b.txt` hands b.txt to the first window and ends; a plain join of
// the window's list shows both. With a session bus the running Wyndle owns
// its name and takes the desktop's Open call; without one, its socket in
// XDG_RUNTIME_DIR serves. The bus is one of dbus-run-session.

class TestSingleInstance : public QObject {
  Q_OBJECT

  // A gdbus call on the bus at address; its answer, null when it failed.
  static QString callBus(const QStringList &args, const QString &address) {
    QProcess p;
    p.start(QStringLiteral("gdbus"), QStringList{"call", "--address", address} + args);
    if (!p.waitForFinished(xdo::Timeout))
      return QString();
    return p.exitCode() == 0 ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
  }

private slots:
  void initTestCase() {
    for (const char *tool : {"xdotool", "dbus-run-session", "gdbus"})
      if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
        QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QString::fromLatin1(tool))));
  }

  void secondStartHandsItsFilesOver_data() {
    QTest::addColumn<bool>("bus");
    QTest::newRow("session bus") << true;
    QTest::newRow("no session bus") << false;
  }
  void secondStartHandsItsFilesOver() {
    QFETCH(bool, bus);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString program = xdo::portableWyndle(home.path());
    QVERIFY(!program.isEmpty());
    for (const char *name : {"a", "b", "c"})
      QVERIFY(testfiles::writeFile(home.filePath(QString::fromLatin1(name) + ".txt"),
                                   QByteArray(name).toUpper() + "\r\n"));
    const QString runtime = home.filePath(QStringLiteral("run"));
    QVERIFY(QDir().mkpath(runtime));
    // Others may enter it where the bus is there to serve instead.
    QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    if (bus)
      mode |= QFile::ReadOther | QFile::ExeOther;
    QVERIFY(QFile::setPermissions(runtime, mode));

    // A session bus of its own, for as long as its shell waits on its input.
    QProcess session;
    QString address = QStringLiteral("unix:path=") + home.filePath(QStringLiteral("no-bus"));
    const auto endSession = qScopeGuard([&] {
      session.closeWriteChannel();
      if (!session.waitForFinished(xdo::Timeout)) {
        session.kill();
        session.waitForFinished();
      }
    });
    if (bus) {
      session.start(QStringLiteral("dbus-run-session"),
                    {"--", "sh", "-c", "echo \"$DBUS_SESSION_BUS_ADDRESS\"; read -r line"});
      QVERIFY(session.waitForStarted(xdo::Timeout));
      QTRY_VERIFY_WITH_TIMEOUT(session.canReadLine() || session.waitForReadyRead(100), xdo::Timeout);
      address = QString::fromUtf8(session.readLine()).trimmed();
      QVERIFY(!address.isEmpty());
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    const auto start = [&](QProcess &p, const QStringList &args) {
      p.setProgram(program);
      p.setArguments(args);
      p.setWorkingDirectory(home.path());
      p.setProcessEnvironment(env);
      p.start();
      return p.waitForStarted(xdo::Timeout);
    };
    QProcess first, another;
    const auto stop = qScopeGuard([&] {
      for (QProcess *p : {&first, &another}) {
        if (p->state() != QProcess::NotRunning) {
          p->kill();
          p->waitForFinished();
        }
      }
    });
    QVERIFY(start(first, {"a.txt"}));
    const QStringList windows = xdo::waitForWindows(first, QStringLiteral("^Wyndle$"));
    QCOMPARE(windows.size(), 1);

    const QString socket = runtime + QStringLiteral("/io.github.quorvan.wyndle");
    if (bus) {
      const QStringList owner{"--dest",
                              "org.freedesktop.DBus",
                              "--object-path",
                              "/org/freedesktop/DBus",
                              "--method",
                              "org.freedesktop.DBus.NameHasOwner",
                              "io.github.quorvan.wyndle"};
      QTRY_VERIFY_WITH_TIMEOUT(callBus(owner, address).contains(QLatin1String("true")), xdo::Timeout);
      // A runtime folder others may enter holds no socket: the bus alone serves.
      QTest::qWait(500);
      QVERIFY(!QFileInfo::exists(socket));
    } else {
      // Reachable by its user only.
      QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(socket), xdo::Timeout);
      struct stat st;
      QCOMPARE(::stat(QFile::encodeName(socket).constData(), &st), 0);
      QVERIFY(S_ISSOCK(st.st_mode));
      QCOMPARE(st.st_mode & 077, 0u);
    }

    // Relative to the folder the second start is given it in.
    QProcess second;
    QVERIFY(start(second, {"b.txt"}));
    QVERIFY(second.waitForFinished(xdo::Timeout));
    QCOMPARE(second.exitCode(), 0);
    if (bus) {
      // The desktop's way: Open with file URIs.
      const QString uri =
          QUrl::fromLocalFile(home.filePath(QStringLiteral("c.txt"))).toString(QUrl::FullyEncoded);
      QVERIFY(
          !callBus({"--dest", "io.github.quorvan.wyndle", "--object-path", "/io/github/quorvan/wyndle",
                    "--method", "org.freedesktop.Application.Open", QStringLiteral("['%1']").arg(uri), "{}"},
                   address)
               .isNull());
    } else {
      QProcess third;
      QVERIFY(start(third, {"c.txt"}));
      QVERIFY(third.waitForFinished(xdo::Timeout));
      QCOMPARE(third.exitCode(), 0);
    }
    QCOMPARE(first.state(), QProcess::Running);
    QCOMPARE(xdo::run({"search", "--onlyvisible", "--name", "^Wyndle$"}).size(), 1);

    // --new-window opens one of its own and stays.
    QVERIFY(start(another, {"--new-window", "a.txt"}));
    QCOMPARE(xdo::waitForWindows(another, QStringLiteral("^Wyndle$"), 2).size(), 2);
    QCOMPARE(another.state(), QProcess::Running);
    another.kill();
    another.waitForFinished();

    const QString output = home.filePath(QStringLiteral("Result.txt"));
    QVERIFY(xdo::joinWithKeys(first, windows.first(), output));
    QTRY_COMPARE_WITH_TIMEOUT(testfiles::readBytes(output), QByteArray("A\r\nB\r\nC\r\n"), xdo::Timeout);
    QVERIFY(xdo::closeFromMenu(first, windows.first()));
    QCOMPARE(first.exitCode(), 0);
  }
};

QTEST_MAIN(TestSingleInstance)
#include "tst_singleInstance.moc"
