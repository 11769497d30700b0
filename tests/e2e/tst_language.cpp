// SPDX-License-Identifier: MIT
#include "testFiles.h"
#include "xdo.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The built `wyndle` chooses its language from --lang, else from the
// settings file's Language key: its save dialog's title says which.

namespace {

constexpr int Timeout = xdo::Timeout;

} // namespace

// Each data row runs a private copy of the program in a temporary folder, presses F5 through
// xdotool and judges the language by which dialog title can be found on the display. The program
// is then closed through its menu, since its exit code and the settings it leaves behind are
// checked too. The usage test needs no window and looks only at exit codes and output.
class TestLanguage : public QObject {
  Q_OBJECT

private slots:
  // A skip in initTestCase skips every test function of the class, not just the one that sends
  // keys.
  void initTestCase() {
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
      QSKIP("xdotool is not installed");
  }

  // An empty settings value means the file has no Language key at all. The rows cover the order of
  // choice: an option beats the key, the key beats the default, and a key with an unknown value
  // (fr) gives the Japanese default instead of an error.
  void saveDialogInTheChosenLanguage_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("title");
    QTest::newRow("default") << QStringList() << QByteArray() << QStringLiteral("名前を付けて保存");
    QTest::newRow("--lang en") << QStringList{"--lang", "en"} << QByteArray() << QStringLiteral("Save As");
    QTest::newRow("remembered") << QStringList() << QByteArray("Language=en\r\n")
                                << QStringLiteral("Save As");
    QTest::newRow("unknown remembered")
        << QStringList() << QByteArray("Language=fr\r\n") << QStringLiteral("名前を付けて保存");
    QTest::newRow("--lang=ja over remembered")
        << QStringList{"--lang=ja"} << QByteArray("Language=en\r\n") << QStringLiteral("名前を付けて保存");
  }
  void saveDialogInTheChosenLanguage() {
    QFETCH(QStringList, options);
    QFETCH(QByteArray, settings);
    QFETCH(QString, title);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString program = home.filePath(QStringLiteral("wyndle"));
    QVERIFY(QFile::copy(QStringLiteral(WYNDLE_APP), program));
    QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString ini = home.filePath(QStringLiteral("setting.ini"));
    // The row's settings are appended right after Code=0 so that they fall inside the [Wyndle]
    // section; "remembered" gives "[Wyndle]\r\nCode=0\r\nLanguage=en\r\n".
    QVERIFY(testfiles::writeFile(ini, "[Wyndle]\r\nCode=0\r\n" + settings));
    QVERIFY(testfiles::writeFile(home.filePath(QStringLiteral("a.txt")), "A\r\n"));

    QProcess wyndle;
    wyndle.setProgram(program);
    wyndle.setArguments(options + QStringList{QStringLiteral("a.txt")});
    wyndle.setWorkingDirectory(home.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    wyndle.setProcessEnvironment(env);
    wyndle.start();
    QVERIFY2(wyndle.waitForStarted(Timeout), qPrintable(wyndle.errorString()));
    // A failing QVERIFY or QCOMPARE returns from the function at once, so the guard is what ends
    // the process then. It is declared after wyndle and therefore runs before the QProcess is
    // destroyed.
    const auto stop = qScopeGuard([&] {
      if (wyndle.state() != QProcess::NotRunning) {
        wyndle.kill();
        wyndle.waitForFinished();
      }
    });
    const QStringList windows = xdo::waitForWindows(wyndle, QStringLiteral("^Wyndle$"));
    QCOMPARE(windows.size(), 1);

    QStringList dialogs;
    // A key sent before the window is ready for it can be lost, so F5 is repeated up to ten times,
    // each press followed by up to 3 seconds of looking for the dialog. The loop also stops if the
    // program ends.
    for (int attempt = 0; attempt < 10 && dialogs.isEmpty() && wyndle.state() == QProcess::Running;
         ++attempt) {
      xdo::run({"windowfocus", "--sync", windows.first()});
      xdo::run({"key", "--clearmodifiers", "F5"});
      QElapsedTimer shown;
      shown.start();
      while (dialogs.isEmpty() && shown.elapsed() < 3000) {
        // The pattern is anchored and holds the expected title only, so a dialog in the other
        // language is not found and the count below stays 0.
        dialogs = xdo::run({"search", "--onlyvisible", "--name", QStringLiteral("^%1$").arg(title)});
        if (dialogs.isEmpty())
          QTest::qWait(50);
      }
    }
    QCOMPARE(dialogs.size(), 1);
    xdo::run({"windowfocus", "--sync", dialogs.first()});
    xdo::run({"key", "Escape"});
    // Alt+F, X closes in both languages: ファイル(&F) 終了(&X), &File E&xit.
    for (int attempt = 0; attempt < 10 && wyndle.state() == QProcess::Running; ++attempt) {
      xdo::run({"windowfocus", "--sync", windows.first()});
      xdo::run({"key", "--clearmodifiers", "alt+f"});
      QTest::qWait(300);
      xdo::run({"key", "x"});
      if (wyndle.waitForFinished(3000))
        break;
      // Closes a menu that may still be open, so that the next Alt+F starts from the same state as
      // the first.
      xdo::run({"key", "Escape"});
    }
    QCOMPARE(wyndle.state(), QProcess::NotRunning);
    QCOMPARE(wyndle.exitCode(), 0);
    // Starting in a language does not choose it for later starts.
    QVERIFY(testfiles::readBytes(ini).contains(settings));
    // Every byte array contains the empty one, so the check above proves nothing for rows without
    // settings. This one does: no Language key may have been added there, not even after --lang
    // en.
    QCOMPARE(testfiles::readBytes(ini).contains("Language="), !settings.isEmpty());
  }

  // One QProcess serves both runs, which works because the first has finished before the second
  // starts. A refused language must give status 2 and name the option as it was typed.
  void unknownLanguageIsAUsageError() {
    QProcess wyndle;
    wyndle.start(QStringLiteral(WYNDLE_APP), {"--lang", "fr"});
    QVERIFY(wyndle.waitForFinished(Timeout));
    QCOMPARE(wyndle.exitCode(), 2);
    QVERIFY(wyndle.readAllStandardError().contains("--lang fr"));
    wyndle.start(QStringLiteral(WYNDLE_APP), {"--help"});
    QVERIFY(wyndle.waitForFinished(Timeout));
    QVERIFY(wyndle.readAllStandardOutput().contains("--lang ja|en"));
  }
};

QTEST_MAIN(TestLanguage)
#include "tst_language.moc"
