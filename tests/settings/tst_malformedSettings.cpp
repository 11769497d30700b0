// SPDX-License-Identifier: MIT
#include "settings/iniFile.h"
#include "settings/windowSettings.h"

#include "settingsChecks.h"
#include "testFiles.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using namespace wyndle;

Q_DECLARE_METATYPE(wyndle::WindowSettings)

namespace {

const QSize Designed(8055, 6150);
const QStringList ClosedKeys{"WinState", "X", "Y", "H", "W", "Code", "Text", "Tag", "Name"};

WindowSettings defaults() {
  WindowSettings s;
  s.frame = QRect(QPoint(0, 0), Designed);
  return s;
}

WindowSettings settings(QRect frame, int winState, int code, int tag, int name, const QString &text) {
  WindowSettings s;
  s.frame = frame;
  s.winState = winState;
  s.code = code;
  s.tag = tag;
  s.name = name;
  s.text = text;
  return s;
}

QString describe(const WindowSettings &s) {
  return QStringLiteral("frame %1,%2 %3x%4 state %5 code %6 tag %7 name %8 text \"%9\"")
      .arg(s.frame.x())
      .arg(s.frame.y())
      .arg(s.frame.width())
      .arg(s.frame.height())
      .arg(s.winState)
      .arg(s.code)
      .arg(s.tag)
      .arg(s.name)
      .arg(s.text);
}

QByteArray randomBytes(int size, quint32 seed) {
  QRandomGenerator random(seed);
  QByteArray bytes(size, Qt::Uninitialized);
  random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
  return bytes;
}

} // namespace

// Whatever the settings file holds, the window gets the defaults for what is
// bad and the good values for the rest, and its close writes a file that
// reads back as written.
class TestMalformedSettings : public QObject {
  Q_OBJECT

  QTemporaryDir dir;
  QString ini;

private slots:
  void init() {
    QVERIFY(dir.isValid());
    ini = dir.filePath(QStringLiteral("setting.ini"));
    QFile::remove(ini);
  }

  void loadGivesDefaultsForWhatIsBad_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<WindowSettings>("expected");
    const WindowSettings good = settings(QRect(150, 300, 9000, 7000), 2, 1, 1, 1, QStringLiteral("AB"));
    // "AB" under the mask.
    const QByteArray ab = "&E4&A5&E7&A5";
    const auto section = [&](const QByteArray &title, const QByteArray &text) {
      return "[" + title +
             "]\r\nX=150\r\nY=300\r\nW=9000\r\nH=7000\r\nWinState=2\r\nCode=1\r\nTag=1\r\nName=1\r\n" + text;
    };
    const auto withText = [&](const QString &text) {
      WindowSettings s = good;
      s.text = text;
      return s;
    };

    QTest::newRow("random bytes") << randomBytes(64 << 10, 8) << defaults();
    QTest::newRow("random bytes after the section")
        << section("Wyndle", "Text=" + ab + "\r\n") + randomBytes(64 << 10, 9) << good;
    QTest::newRow("random bytes with a mark, then the section")
        << "\xEF\xBB\xBF" + randomBytes(4 << 10, 10) + "\r\n" + section("Wyndle", "Text=" + ab + "\r\n")
        << good;

    QTest::newRow("long line before the keys") << "[Wyndle]\r\n" + QByteArray(4 << 20, 'x') + "\r\n" +
                                                      section("Wyndle", "Text=" + ab + "\r\n").mid(10)
                                               << good;
    QTest::newRow("long key name") << section("Wyndle",
                                              QByteArray(1 << 20, 'K') + "=1\r\nText=" + ab + "\r\n")
                                   << good;
    QTest::newRow("long section name")
        << "[" + QByteArray(1 << 20, 'W') + "]\r\nCode=1\r\n" + section("Wyndle", "Text=" + ab + "\r\n")
        << good;
    // Longer than GetIniString returns: read whole. Its first 32,766
    // characters are well formed, so only the whole value shows the fault
    // of the second one.
    const QByteArray longText =
        wyndle::ini::EncodeHexText(QString(8192, QChar(0x3042)), wyndle::ini::IniTextMask).toLatin1();
    QTest::newRow("long Text") << section("Wyndle", "Text=" + longText + "\r\n")
                               << withText(QString(8192, QChar(0x3042)));
    QTest::newRow("long Text, bad past the cut")
        << section("Wyndle", "Text=" + longText + "&1A5\r\n") << withText(QString());

    // A file cut short inside the Text value, as a full disk leaves it.
    QTest::newRow("Text cut inside a low byte") << section("Wyndle", "Text=&E4&A5&E") << withText(QString());
    QTest::newRow("Text cut after a separator") << section("Wyndle", "Text=&E4&A5&") << withText(QString());
    QTest::newRow("Text cut inside a high byte")
        << section("Wyndle", "Text=&E4&A5&E7&A") << withText(QString());
    // Every writer ends its lines: a last line without its end was cut.
    QTest::newRow("Text cut after a whole part") << section("Wyndle", "Text=" + ab) << withText(QString());
    QTest::newRow("Text with LF only") << section("Wyndle", "Text=" + ab + "\n") << good;
    QTest::newRow("Text before a cut line") << section("Wyndle", "Text=" + ab + "\r\nExtIndex=2") << good;

    QTest::newRow("other section name") << section("Wyndle2", "Text=" + ab + "\r\n") << defaults();
    QTest::newRow("misspelt section name") << section("Wynd1e", "Text=" + ab + "\r\n") << defaults();
    QTest::newRow("keys before any section") << section("Wyndle", "").mid(10) << defaults();
    // The names match without regard to case, as the Windows functions match them.
    QTest::newRow("section name in capitals") << section("WYNDLE", "Text=" + ab + "\r\n") << good;
  }

  void loadGivesDefaultsForWhatIsBad() {
    QFETCH(QByteArray, file);
    QFETCH(WindowSettings, expected);
    QVERIFY(testfiles::writeFile(ini, file));

    const WindowSettings loaded = WindowSettings::load(ini, Designed);
    QCOMPARE(describe(loaded), describe(expected));

    // The close writes what the window holds then; it reads back the same,
    // and the section holds each of its keys once.
    const WindowSettings closing =
        settings(QRect(1500, 900, 8000, 6000), 0, 1, 0, 1, QStringLiteral("\u7D99\u304E\u76EE\r\n--"));
    const wyndle::ini::IniWriteResult written = closing.save(ini);
    QVERIFY2(written.ok, qPrintable(wyndle::englishMessage(written.error)));
    QCOMPARE(describe(WindowSettings::load(ini, Designed)), describe(closing));
    const QMap<QString, int> keys = KeysInSection(testfiles::readBytes(ini));
    for (const QString &key : ClosedKeys)
      QVERIFY2(keys.value(key) == 1,
               qPrintable(key + QStringLiteral(" occurs %1 times").arg(keys.value(key))));
  }
};

QTEST_APPLESS_MAIN(TestMalformedSettings)
#include "tst_malformedSettings.moc"
