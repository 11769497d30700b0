// SPDX-License-Identifier: MIT
#include "app/mainWindow.h"
#include "testFiles.h"
#include "textbox/japaneseFonts.h"
#include "textbox/jointTextBox.h"
#include "windowControls.h"
#include "xdo.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

// A join with the keyboard alone on a real X display with a window manager,
// the keys typed through the X server (xdotool): files added through the
// open dialog (Ctrl+O; in its file list Ctrl+A), a row moved (Ctrl+Down),
// Tab on to the joint box and a joint typed, Ctrl+Tab out of it, the mode
// and an option by their access keys, F5 and Enter in the save dialog, and
// the end message read and closed with Enter.

namespace {

constexpr int Timeout = xdo::Timeout;

// Keys typed into a window, one at a time.
void keys(QWidget *window, const QStringList &names) {
  xdo::run({"windowfocus", "--sync", QString::number(window->window()->winId())});
  for (const QString &key : names)
    xdo::run({"key", "--clearmodifiers", "--delay", "60", key});
}

// Steps run from the event loop, each once its condition holds, so that they
// go on while a dialog runs its own loop.
class KeyScript : public QObject {
public:
  struct Step {
    QString what;
    std::function<bool()> ready;
    std::function<void()> act;
  };
  QStringList failures;

  explicit KeyScript(QList<Step> all) : steps(std::move(all)) {
    connect(&timer, &QTimer::timeout, this, &KeyScript::tick);
    timer.start(100);
    since.start();
  }
  bool done() const { return steps.isEmpty() || !failures.isEmpty(); }

private:
  QList<Step> steps;
  QTimer timer;
  QElapsedTimer since;

  void tick() {
    if (done())
      return;
    if (since.elapsed() > Timeout) {
      failures << QStringLiteral("waited in vain for: ") + steps.first().what;
      return;
    }
    if (!steps.first().ready())
      return;
    const Step step = steps.takeFirst();
    since.restart();
    step.act(); // may open a dialog and run its loop; later ticks go on inside it
  }
};

template <typename T> T *shownModal() {
  auto *modal = qobject_cast<T *>(QApplication::activeModalWidget());
  return modal && modal->isVisible() && modal->windowHandle() && modal->windowHandle()->isExposed() ? modal
                                                                                                    : nullptr;
}

} // namespace

class TestKeyboardJoin : public QObject {
  Q_OBJECT
  QProcess windowManager;

private slots:
  void initTestCase() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    for (const char *tool : {"xdotool", "openbox"})
      if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
        QSKIP("xdotool and openbox are needed");
    installJapaneseFontSubstitutions();
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    QVERIFY(windowManager.waitForStarted(Timeout));
    QTest::qWait(1000); // until it manages the screen
  }
  void cleanupTestCase() {
    windowManager.terminate();
    windowManager.waitForFinished(Timeout);
  }

  void joinWithKeysOnly() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The plain mode, UTF-8 the output type last chosen.
    const QString ini = dir.filePath(QStringLiteral("setting.ini"));
    QVERIFY(testfiles::writeFile(ini, "[Wyndle]\r\nCode=0\r\nExtIndex=2\r\n"));
    MainWindow::setIniFilePathOverride(ini);
    const auto resetIni = qScopeGuard([] { MainWindow::setIniFilePathOverride(QString()); });
    const QString a = dir.filePath(QStringLiteral("a.txt")), b = dir.filePath(QStringLiteral("b.txt")),
                  c = dir.filePath(QStringLiteral("c.txt"));
    QVERIFY(testfiles::writeFile(a, QByteArray::fromHex("82a082a2") + "\r\n")); // "あい" in Shift_JIS
    QVERIFY(testfiles::writeFile(
        b, QStringLiteral("うえお、これは UTF-8 で書いた二つ目のファイルです。\r\n").toUtf8()));
    QVERIFY(testfiles::writeFile(c, "gone\r\n"));
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path())); // where the open dialog starts
    const auto back = qScopeGuard([&] { QDir::setCurrent(before); });

    MainWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w, Timeout));
    w.activateWindow();
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), static_cast<QWidget *>(&w), Timeout);
    QElapsedTimer dialogShown;
    QString message;

    KeyScript script({
        {"the window", [&] { return QApplication::activeWindow() == &w; }, [&] { keys(&w, {"ctrl+o"}); }},
        // Shift+Tab from the name box into the file list; Ctrl+A takes the three *.txt files.
        {"the open dialog",
         [&] {
           auto *d = shownModal<QFileDialog>();
           if (d && !dialogShown.isValid())
             dialogShown.start();
           return d && dialogShown.elapsed() > 500; // its folder read
         },
         [&] {
           dialogShown.invalidate();
           keys(shownModal<QFileDialog>(), {"shift+Tab", "ctrl+a", "Return"});
         }},
        // 参照 has the focus back; Tab into the list, whose first row moves down.
        {"three rows", [&] { return !QApplication::activeModalWidget() && w.fileList().count() == 3; },
         [&] {
           keys(&w, {"Tab", "Up", "Up", "Up", "ctrl+Down"});
         }},
        // On past the list's buttons into the joint box; out with Ctrl+Tab; 自動, then ファイル名 once it
        // shows.
        {"b before a",
         [&] {
           return w.fileList().paths() == QStringList{b, a, c};
         },
         [&] {
           keys(&w, {"Tab", "Tab", "Tab", "Tab", "Tab", "minus", "minus", "Return", "ctrl+Tab", "alt+a"});
         }},
        {"自動", [&] { return controls::headingsCheck(w)->isVisible(); }, [&] { keys(&w, {"alt+n"}); }},
        // A file of the list removed meanwhile: the message will name it.
        {"the joint and the options",
         [&] {
           return controls::jointBox(w)->text() == QStringLiteral("--\r\n") &&
                  controls::unifyModeRadio(w)->isChecked() && controls::headingsCheck(w)->isChecked();
         },
         [&] {
           QFile::remove(c);
           keys(&w, {"F5"});
         }},
        {"the save dialog", [&] { return shownModal<QFileDialog>() != nullptr; },
         [&] { keys(shownModal<QFileDialog>(), {"Return"}); }}, // the proposed Result.txt
        {"the message", [&] { return shownModal<QMessageBox>() != nullptr; },
         [&] {
           message = shownModal<QMessageBox>()->text();
           keys(shownModal<QMessageBox>(), {"Return"});
         }},
    });
    QTRY_VERIFY_WITH_TIMEOUT(script.done(), 8 * Timeout);
    QVERIFY2(script.failures.isEmpty(),
             qPrintable(script.failures.join(u'\n') +
                        QStringLiteral(" (joint \"%1\", 自動 %2, ファイル名 %3, focus %4)")
                            .arg(QString::fromLatin1(controls::jointBox(w)->text().toUtf8().toHex()))
                            .arg(controls::unifyModeRadio(w)->isChecked())
                            .arg(controls::headingsCheck(w)->isChecked())
                            .arg(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                             : QString())));
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), Timeout);

    QCOMPARE(message,
             QStringLiteral("次のファイルは結合しませんでした:\n") + c + QStringLiteral(": 見つかりません"));
    // b before a, the joint between them, each under its heading, in UTF-8: as the command line joins it.
    QProcess cliJoin;
    cliJoin.start(QStringLiteral(WYNDLE_CLI), {"join", "--mode", "auto", "--charset", "UTF-8", "--headings",
                                               "--joint", "--\r\n", "-o", "-", b, a});
    QVERIFY(cliJoin.waitForFinished(Timeout));
    const QByteArray expected = cliJoin.readAllStandardOutput();
    QVERIFY(expected.contains(QStringLiteral("ファイルです。\r\n--\r\n■a\r\n\r\nあい").toUtf8()));
    QCOMPARE(testfiles::readBytes(dir.filePath(QStringLiteral("Result.txt"))), expected);
    w.close();
  }
};

QTEST_MAIN(TestKeyboardJoin)
#include "tst_keyboardJoin.moc"
