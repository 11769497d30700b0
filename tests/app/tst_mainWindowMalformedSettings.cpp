// SPDX-License-Identifier: MIT
#include "app/mainWindow.h"
#include "settings/iniFile.h"
#include "settings/windowSettings.h"
#include "settingsChecks.h"
#include "support/twips.h"
#include "testFiles.h"
#include "textbox/japaneseFonts.h"
#include "textbox/jointTextBox.h"
#include "windowControls.h"

#include <QAction>
#include <QCheckBox>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// Settings files that are damaged or foreign, read by the real window: it
// opens with the defaults for what is bad and the saved values for the rest,
// and its close leaves a section that the settings core reads back as the
// window was, each key once.

using namespace wyndle;

namespace {

// What the window shows of its settings.
struct Shown {
  QRect frame; // twips; null: where and how big a first start opens
  int code = 0;
  bool tag = false;
  bool name = false;
  QString text;
};

QByteArray RandomBytes(int size, quint32 seed) {
  QRandomGenerator random(seed);
  QByteArray bytes(size, Qt::Uninitialized);
  random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
  return bytes;
}

} // namespace

Q_DECLARE_METATYPE(Shown)

class TestFrmMainMalformedSettings : public QObject {
  Q_OBJECT
  QTemporaryDir dir;
  QString ini;

  static double dpi(const QWidget &w) { return w.logicalDpiX(); }

private slots:
  void initTestCase() {
    QVERIFY(dir.isValid());
    installJapaneseFontSubstitutions();
  }
  void init() {
    ini = dir.filePath(QStringLiteral("setting.ini"));
    QFile::remove(ini);
    MainWindow::setIniFilePathOverride(ini);
  }
  void cleanupTestCase() { MainWindow::setIniFilePathOverride(QString()); }

  void opensWithDefaultsForWhatIsBad_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<Shown>("shown");
    // Whole pixels at 96 dpi, so that the placement reads back unchanged.
    const QRect place(150, 300, 9000, 6900);
    const Shown good{place, 1, true, true, QStringLiteral("継ぎ目")};
    const QByteArray text = wyndle::ini::EncodeHexText(good.text, wyndle::ini::IniTextMask).toLatin1();
    const auto section = [](const QByteArray &title, const QByteArray &last) {
      return "[" + title +
             "]\r\nX=150\r\nY=300\r\nW=9000\r\nH=6900\r\nWinState=0\r\nCode=1\r\nTag=1\r\nName=1\r\n" + last;
    };
    Shown noText = good;
    noText.text.clear();

    QTest::newRow("random bytes") << RandomBytes(64 << 10, 1) << Shown{};
    QTest::newRow("random bytes after the section")
        << section("Wyndle", "Text=" + text + "\r\n") + RandomBytes(64 << 10, 2) << good;
    QTest::newRow("very long line before the keys") << "[Wyndle]\r\n" + QByteArray(4 << 20, 'x') + "\r\n" +
                                                           section("Wyndle", "Text=" + text + "\r\n").mid(10)
                                                    << good;
    QTest::newRow("very long key") << section("Wyndle",
                                              QByteArray(1 << 20, 'K') + "=1\r\nText=" + text + "\r\n")
                                   << good;
    QTest::newRow("very long Text value")
        << section("Wyndle", "Text=" + text + QByteArray(1 << 20, 'F') + "\r\n") << noText;
    // Cut short, as a full disk leaves a file.
    QTest::newRow("Text cut inside a part") << section("Wyndle", "Text=" + text.chopped(1)) << noText;
    QTest::newRow("Text cut after a separator")
        << section("Wyndle", "Text=" + text.left(text.lastIndexOf('&') + 1)) << noText;
    QTest::newRow("wrong section name") << section("Wyndle2", "Text=" + text + "\r\n") << Shown{};
    QTest::newRow("misspelt section name") << section("Wynd1e", "Text=" + text + "\r\n") << Shown{};
  }

  void opensWithDefaultsForWhatIsBad() {
    QFETCH(QByteArray, file);
    QFETCH(Shown, shown);
    // The window without a settings file, for the defaults.
    QRect defaultFrame;
    {
      MainWindow::setIniFilePathOverride(dir.filePath(QStringLiteral("none/setting.ini")));
      MainWindow fresh;
      fresh.show();
      QVERIFY(QTest::qWaitForWindowExposed(&fresh));
      defaultFrame = PixelsToTwips(fresh.frameGeometry(), dpi(fresh));
      MainWindow::setIniFilePathOverride(ini);
    }
    testfiles::writeBytes(ini, file);
    if (QTest::currentTestFailed())
      return;

    QRect closedAt;
    {
      MainWindow w;
      QCOMPARE(w.iniFilePath(), ini);
      w.show();
      QVERIFY(QTest::qWaitForWindowExposed(&w));
      const QRect frame = PixelsToTwips(w.frameGeometry(), dpi(w));
      QCOMPARE(frame, shown.frame.isNull() ? defaultFrame : shown.frame);
      QCOMPARE(w.windowState(), Qt::WindowNoState);
      QVERIFY(controls::modeRadio(w, shown.code == 1)->isChecked());
      QCOMPARE(controls::tocCheck(w)->isVisible(), shown.code == 1);
      QCOMPARE(controls::tocCheck(w)->isChecked(), shown.tag);
      QCOMPARE(controls::headingsCheck(w)->isChecked(), shown.name);
      QCOMPARE(controls::jointBox(w)->text(), shown.text);
      closedAt = frame;
      QSignalSpy unloaded(&w, &MainWindow::unloaded);
      controls::action(w, "exitAction")->trigger();
      QCOMPARE(unloaded.size(), 1);
    }

    // The close wrote the window as it was; the settings core reads it back so.
    const WindowSettings read = WindowSettings::load(ini, defaultFrame.size());
    QCOMPARE(read.frame, closedAt);
    QCOMPARE(read.winState, 0);
    QCOMPARE(read.code, shown.code);
    QCOMPARE(read.tag, shown.tag ? 1 : 0);
    QCOMPARE(read.name, shown.name ? 1 : 0);
    QCOMPARE(read.text, shown.text);

    // Each key once, with a value as the program writes it; no cut Text left.
    const QMap<QString, int> keys = KeysInSection(testfiles::readBytes(ini));
    for (const char *key : {"WinState", "X", "Y", "W", "H", "Code", "Tag", "Name"}) {
      const QString name = QString::fromLatin1(key);
      QVERIFY2(keys.value(name) == 1, key);
      const QString value = wyndle::ini::ReadIniValue(wyndle::ini::AppTitle, name, ini).value_or(QString());
      QVERIFY2(QRegularExpression(QStringLiteral("^-?[0-9]+$")).match(value).hasMatch(), key);
    }
    const std::optional<QString> text =
        wyndle::ini::ReadIniValue(wyndle::ini::AppTitle, QStringLiteral("Text"), ini);
    QCOMPARE(keys.value(QStringLiteral("Text")), shown.text.isEmpty() ? 0 : 1);
    if (!shown.text.isEmpty()) {
      QVERIFY(text);
      QCOMPARE(*text, wyndle::ini::EncodeHexText(shown.text, wyndle::ini::IniTextMask));
    } else {
      QVERIFY(!text);
    }
  }
};

QTEST_MAIN(TestFrmMainMalformedSettings)
#include "tst_mainWindowMalformedSettings.moc"
