// SPDX-License-Identifier: MIT
#include "app/mainWindow.h"
#include "settings/iniFile.h"
#include "support/twips.h"
#include "testFiles.h"
#include "textbox/japaneseFonts.h"
#include "windowControls.h"

#include <QApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// The window's placement on a real X display, with a window manager and
// without: a window started maximized goes back, when restored, to the
// placement it was saved with, and a close after that writes that placement.

using namespace wyndle;

namespace {

constexpr int Timeout = 20000;

} // namespace

// The window lives in the test's own process, while the window manager is a separate one shared by
// the rows. Each row first brings that manager to the state it wants, so a row can also be run
// alone.
class TestPlacement : public QObject {
  Q_OBJECT
  QTemporaryDir dir;
  QProcess windowManager;

  // Does nothing when the manager is already in the wanted state. Stopping waits for the process
  // to end, so that the next window is not still managed by it.
  void startWindowManager(bool wanted) {
    if (!wanted) {
      if (windowManager.state() != QProcess::NotRunning) {
        windowManager.terminate();
        QVERIFY(windowManager.waitForFinished(Timeout));
      }
      return;
    }
    if (windowManager.state() != QProcess::NotRunning)
      return;
    if (QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty())
      QSKIP("openbox is not installed");
    windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    QVERIFY(windowManager.waitForStarted(Timeout));
    QTest::qWait(1000); // until it manages the screen
  }

  // The spy has to exist before the action is triggered. No event loop runs between trigger and
  // check, so unloaded must be emitted exactly once before trigger returns.
  static void closeWindow(MainWindow &w) {
    QSignalSpy unloaded(&w, &MainWindow::unloaded);
    controls::action(w, "exitAction")->trigger();
    QCOMPARE(unloaded.size(), 1);
  }

private slots:
  void initTestCase() {
    QVERIFY(dir.isValid());
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    installJapaneseFontSubstitutions();
  }
  void cleanupTestCase() { startWindowManager(false); }

  void restoredAfterMaximizedStart_data() {
    QTest::addColumn<bool>("withWindowManager");
    QTest::newRow("no window manager") << false;
    QTest::newRow("openbox") << true;
  }
  void restoredAfterMaximizedStart() {
    QFETCH(bool, withWindowManager);
    startWindowManager(withWindowManager);
    // The row's tag names its settings file, as in "openbox.ini", so no row reads what another has
    // written.
    const QString ini = dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".ini"));
    MainWindow::setIniFilePathOverride(ini);
    // WinState 2 is maximized and 0 is normal, as the checks below show. The other values are the
    // normal placement in twips.
    QVERIFY(testfiles::writeFile(ini, "[Wyndle]\r\nWinState=2\r\nX=1500\r\nY=1200\r\nH=6750\r\nW=10500\r\n"));
    {
      MainWindow w;
      // QRect takes width before height, the reverse of the file's H and W. At 96 dpi a pixel is
      // 15 twips, which makes this 700 by 450 pixels at (100, 80).
      const QRect saved = TwipsToPixels(QRect(1500, 1200, 10500, 6750), w.logicalDpiX());
      w.show();
      QVERIFY(QTest::qWaitForWindowExposed(&w));
      QTRY_VERIFY_WITH_TIMEOUT(w.windowState() & Qt::WindowMaximized, Timeout);
      QTest::qWait(300);
      w.showNormal();
      QTRY_COMPARE_WITH_TIMEOUT(w.windowState(), Qt::WindowNoState, Timeout);
      // The saved placement is that of the outer frame, decorations included. The X server and the
      // window manager apply it asynchronously, hence the wait.
      QTRY_COMPARE_WITH_TIMEOUT(w.frameGeometry(), saved, Timeout);
      closeWindow(w);
    }
    // A missing key reads as "-", which equals none of the expected values and so fails the
    // comparison.
    const auto value = [&](const char *key) {
      return wyndle::ini::ReadIniValue(wyndle::ini::AppTitle, QString::fromLatin1(key), ini)
          .value_or(QStringLiteral("-"));
    };
    QCOMPARE(value("WinState"), QStringLiteral("0"));
    // The twips must survive the way to pixels and back unchanged. All four are multiples of 15,
    // so at 96 dpi no rounding can alter them.
    QCOMPARE(value("X"), QStringLiteral("1500"));
    QCOMPARE(value("Y"), QStringLiteral("1200"));
    QCOMPARE(value("W"), QStringLiteral("10500"));
    QCOMPARE(value("H"), QStringLiteral("6750"));
  }
};

QTEST_MAIN(TestPlacement)
#include "tst_placement.moc"
