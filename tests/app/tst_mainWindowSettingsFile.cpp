// SPDX-License-Identifier: MIT
#include "app/mainWindow.h"
#include "settingsFileKinds.h"
#include "testFiles.h"
#include "textbox/japaneseFonts.h"
#include "windowControls.h"

#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace settingskinds;

namespace {

// The window, its messages kept instead of shown.
class Window : public MainWindow {
public:
  QStringList messages;
  void ShowMessage(QMessageBox::Icon, const QString &text) override { messages << text; }
};

} // namespace

// The window on a settings file it must not trust: it appears with the
// defaults when the file is not a regular file of a sane size, says once why
// it leaves the file alone, and its close writes nothing there.
class TestFrmMainSettingsFile : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { installJapaneseFontSubstitutions(); }

  void untrustedSettingsFile_data() { addRows(); }
  void untrustedSettingsFile() {
    QFETCH(int, kind);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString ini = dir.filePath("setting.ini"), target = dir.filePath("target.ini");
    // Code=1: the automatic mode, not the default.
    const QByteArray content = "[Wyndle]\r\nCode=1\r\n";
    if (const QString why = make(Kind(kind), ini, target, content); !why.isEmpty())
      QSKIP(qPrintable(why));
    const mode_t before = typeAt(ini);
    const QString holder = before == S_IFLNK ? target : ini;
    const QByteArray kept =
        before == S_IFREG || before == S_IFLNK ? testfiles::readBytes(holder) : QByteArray();
    const Expect e = expected(Kind(kind));
    MainWindow::setIniFilePathOverride(ini);
    {
      Window w;
      w.show();
      QVERIFY(QTest::qWaitForWindowExposed(&w));
      QCoreApplication::processEvents();
      QCOMPARE(controls::unifyModeRadio(w)->isChecked(), e.read);
      QCOMPARE(w.messages.size(), e.write ? 0 : 1);
      controls::modeRadio(w, !e.read)->setChecked(true);
      QSignalSpy unloaded(&w, &MainWindow::unloaded);
      controls::action(w, "exitAction")->trigger();
      QCOMPARE(unloaded.size(), 1);
      QCOMPARE(w.messages.size(), e.write ? 0 : 1);
    }
    MainWindow::setIniFilePathOverride(QString());
    QCOMPARE(typeAt(ini), before);
    if (e.write)
      QVERIFY(testfiles::readBytes(holder).contains("Code=0"));
    else if (before == S_IFREG || before == S_IFLNK)
      QCOMPARE(testfiles::readBytes(holder), kept);
  }
};

QTEST_MAIN(TestFrmMainSettingsFile)
#include "tst_mainWindowSettingsFile.moc"
