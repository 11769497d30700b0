// SPDX-License-Identifier: MIT
#include "settings/placement.h"
#include "settings/windowSettings.h"

#include "testFiles.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace wyndle;
using wyndle::ini::IniEntry;

namespace {

// Fallback frame size given to load. The width and height are unequal, so a test notices if the
// two are swapped or if one falls back without the other.
const QSize Designed(8055, 6150);

// Flattens entries to "key=value" strings so that one comparison checks keys, values and order. A
// null value means the key is to be deleted and shows as <removed>; an empty but non-null value
// would show as "key=", so the two stay distinct.
QStringList keysOf(const QList<IniEntry> &entries) {
  QStringList keys;
  for (const IniEntry &e : entries)
    keys << e.key + u'=' + (e.value.isNull() ? QStringLiteral("<removed>") : e.value);
  return keys;
}

// A joint string of n code units that each take the longest form, six characters.
QString widestText(int n) {
  QChar widest;
  // The loop has no end condition and stops at the first code unit whose two bytes, once masked,
  // both need two hex digits. Each byte then becomes "&" plus two digits, which makes the six
  // characters. A masked byte below 0x10 would fit in one digit, and the length sums of the
  // long-text rows would no longer hold.
  for (char16_t c = 0x3042;; ++c) {
    if (((c & 0xFF) ^ wyndle::ini::IniTextMask) >= 0x10 && ((c >> 8) ^ wyndle::ini::IniTextMask) >= 0x10) {
      widest = QChar(c);
      break;
    }
  }
  return QString(n, widest);
}

} // namespace

// Tests the settings from the entries written at close, through the file on disk, to the values
// loaded at the next start, and then the rules that put a stored frame on the present screens. All
// tests share one directory and one path, so none may count on what another left there.
class TestWindowSettings : public QObject {
  Q_OBJECT

  QTemporaryDir dir;
  QString ini;

private slots:
  // Qt Test calls this before each test function and again before each data row, so every row
  // starts with no settings file.
  void init() {
    QVERIFY(dir.isValid());
    ini = dir.filePath(QStringLiteral("setting.ini"));
    // The result is not checked, because remove also returns false when there is no file yet,
    // which is the normal case for the first test.
    QFile::remove(ini);
  }

  void firstStartWithoutFile() {
    const WindowSettings s = WindowSettings::load(ini, Designed);
    QCOMPARE(s.frame, QRect(QPoint(0, 0), Designed));
    QCOMPARE(s.winState, 0);
    QCOMPARE(s.code, 0);
    QCOMPARE(s.tag, 0);
    QCOMPARE(s.name, 0);
    QCOMPARE(s.text, QString());
    // Loading must not create the file; only a save does.
    QVERIFY(!QFileInfo::exists(ini));

    QVERIFY(s.save(ini).ok);
    QCOMPARE(testfiles::readBytes(ini),
             QByteArray("[Wyndle]\r\nWinState=0\r\nX=0\r\nY=0\r\nH=6150\r\nW=8055\r\n"
                        "Code=0\r\nTag=0\r\nName=0\r\n"));
    // The fallback size differs from Designed on purpose: the frame can only match if W and H
    // really came from the file.
    const WindowSettings again = WindowSettings::load(ini, QSize(1, 1));
    QCOMPARE(again.frame, s.frame);
  }

  // Only the normal state yields coordinates. Minimized and maximized yield WinState alone, so the
  // last normal placement in the file is not overwritten. H comes before W in the output although
  // QRect takes the width first.
  void formPlacementEntries_data() {
    QTest::addColumn<int>("winState");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("normal") << 0 << QStringList{"WinState=0", "X=-1200", "Y=45", "H=6000", "W=9000"};
    QTest::newRow("minimized") << 1 << QStringList{"WinState=1"};
    QTest::newRow("maximized") << 2 << QStringList{"WinState=2"};
  }
  void formPlacementEntries() {
    QFETCH(int, winState);
    QFETCH(QStringList, expected);
    QCOMPARE(keysOf(FormPlacementEntries(winState, QRect(-1200, 45, 9000, 6000))), expected);
  }

  void closeEntriesInOrder() {
    WindowSettings s;
    s.frame = QRect(15, 30, 7000, 5000);
    s.code = 1;
    s.tag = 1;
    // "A" is code unit 0x0041, stored low byte first with each byte XORed with the mask. The
    // expected &E4&A5 fits a mask of 0xA5: 0x41 gives E4 and 0x00 gives A5.
    s.text = QStringLiteral("A");
    // The output choices follow the original keys; at their defaults they go.
    QCOMPARE(keysOf(CloseEntries(s)),
             (QStringList{"WinState=0", "X=15", "Y=30", "H=5000", "W=7000", "Code=1", "Text=&E4&A5", "Tag=1",
                          "Name=0", "NewLine=<removed>", "FinalNewLine=<removed>", "TocStyle=<removed>",
                          "TocPath=<removed>", "DetectBest=<removed>", "RecentList1=<removed>",
                          "RecentList2=<removed>", "RecentList3=<removed>", "RecentList4=<removed>"}));
    s.text.clear();
    // An empty text still yields an entry, one that removes the key, so Text stays at index 6 and
    // the entries after it do not shift.
    QCOMPARE(keysOf(CloseEntries(s)).at(6), QStringLiteral("Text=<removed>"));
    s.newLine = 3;
    s.finalNewLine = 1;
    s.tocStyle = 1;
    s.tocPath = 1;
    s.detectBest = 1;
    // Index 9 is NewLine, after the five placement keys, Code, Text, Tag and Name; the five output
    // choices run from there to DetectBest.
    QCOMPARE(keysOf(CloseEntries(s)).mid(9, 5),
             (QStringList{"NewLine=3", "FinalNewLine=1", "TocStyle=1", "TocPath=1", "DetectBest=1"}));
  }

  void recentListsThroughTheFile() {
    WindowSettings s;
    // The paths hold a space, "&", "=", a non-ASCII character and a line break. Written raw, the
    // line break would split the entry in two.
    s.recentLists =
        QStringList{QStringLiteral("/novel/章 &1=.wyndlelist"), QStringLiteral("/b\n.wyndlelist")};
    QVERIFY(s.save(ini).ok);
    const QByteArray file = testfiles::readBytes(ini);
    QVERIFY(file.startsWith(
        "[Wyndle]\r\nWinState=0\r\nX=0\r\nY=0\r\nH=0\r\nW=0\r\nCode=0\r\nTag=0\r\nName=0\r\nRecentList1="));
    QVERIFY(file.contains("\r\nRecentList2="));
    QVERIFY(!file.contains("RecentList3"));
    QCOMPARE(WindowSettings::load(ini, Designed).recentLists, s.recentLists);
    // A relative path, a repeated one and a cut value are not taken back.
    QByteArray edited = file;
    // The 12 is the length of "RecentList1=", so the expression cuts out the first list's stored
    // value up to its CR. That value is repeated as RecentList3, and RecentList4 gets a lone byte
    // where a code unit needs two. Loading must still give just the two original paths.
    edited.replace("RecentList2=",
                   "RecentList3=" + file.mid(file.indexOf("RecentList1=") + 12).split('\r').first() +
                       "\r\nRecentList4=&2E\r\nRecentList2=");
    QVERIFY(testfiles::writeFile(ini, edited));
    QCOMPARE(WindowSettings::load(ini, Designed).recentLists, s.recentLists);
    // Saving an empty list deletes the old RecentList lines; they are not left behind to return at
    // the next load.
    QVERIFY(WindowSettings().save(ini).ok);
    QVERIFY(!testfiles::readBytes(ini).contains("RecentList"));
  }

  // Zero is the default for each choice and is stored as no line at all, so the rows mix zero and
  // non-zero values to check both forms.
  void outputChoicesThroughTheFile_data() {
    QTest::addColumn<int>("newLine");
    QTest::addColumn<int>("finalNewLine");
    QTest::addColumn<int>("tocStyle");
    QTest::addColumn<int>("tocPath");
    QTest::newRow("CR LF") << 1 << 0 << 0 << 0;
    QTest::newRow("LF, final break") << 2 << 1 << 0 << 0;
    QTest::newRow("CR, grep, full") << 3 << 0 << 1 << 1;
    QTest::newRow("grep only") << 0 << 0 << 1 << 0;
  }
  void outputChoicesThroughTheFile() {
    QFETCH(int, newLine);
    QFETCH(int, finalNewLine);
    QFETCH(int, tocStyle);
    QFETCH(int, tocPath);
    WindowSettings s;
    s.newLine = newLine;
    s.finalNewLine = finalNewLine;
    s.tocStyle = tocStyle;
    s.tocPath = tocPath;
    QVERIFY(s.save(ini).ok);
    const QByteArray file = testfiles::readBytes(ini);
    // After the keys the file always had.
    QVERIFY(file.startsWith(
        "[Wyndle]\r\nWinState=0\r\nX=0\r\nY=0\r\nH=0\r\nW=0\r\nCode=0\r\nTag=0\r\nName=0\r\n"));
    // This search also matches inside "FinalNewLine=", so a row with newLine 0 needs finalNewLine
    // 0 as well, as in "grep only".
    QCOMPARE(file.contains("NewLine="), newLine != 0);
    const WindowSettings back = WindowSettings::load(ini, Designed);
    QCOMPARE(back.newLine, newLine);
    QCOMPARE(back.finalNewLine, finalNewLine);
    QCOMPARE(back.tocStyle, tocStyle);
    QCOMPARE(back.tocPath, tocPath);
    // Back to the defaults: the file is what it was before the choices.
    QVERIFY(WindowSettings().save(ini).ok);
    QCOMPARE(
        testfiles::readBytes(ini),
        QByteArray("[Wyndle]\r\nWinState=0\r\nX=0\r\nY=0\r\nH=0\r\nW=0\r\nCode=0\r\nTag=0\r\nName=0\r\n"));
  }

  void closeWhileMaximizedOrMinimized_data() {
    QTest::addColumn<int>("winState");
    QTest::newRow("minimized") << 1;
    QTest::newRow("maximized") << 2;
  }
  // Saves a normal placement first, then saves again over the same file in the other state. The
  // second save may change WinState only, so the next load combines the new state with the old
  // frame.
  void closeWhileMaximizedOrMinimized() {
    QFETCH(int, winState);
    WindowSettings normal;
    normal.frame = QRect(300, 600, 9000, 7000);
    QVERIFY(normal.save(ini).ok);

    WindowSettings shown = normal;
    shown.winState = winState;
    // Deliberately unlike the normal frame, so that writing it by mistake would show in the last
    // comparison.
    shown.frame = QRect(0, 0, 28800, 16000); // what the window covers now
    QVERIFY(shown.save(ini).ok);

    const QByteArray file = testfiles::readBytes(ini);
    QVERIFY(file.contains("WinState=" + QByteArray::number(winState) + "\r\n"));
    const WindowSettings next = WindowSettings::load(ini, Designed);
    QCOMPARE(next.winState, winState);
    QCOMPARE(next.frame, normal.frame); // restored, it returns to the last normal placement
  }

  void jointStringThroughTheFile_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Covers line breaks and a tab, which cannot stand raw in a one-line value, and a character
    // outside the BMP, which takes two code units and must come back as the same pair.
    const QString mixed = QStringLiteral("---\r\n\t全角ＡＢ 𠮷\r\n");
    QTest::newRow("mixed") << mixed << mixed;
    // At six characters per unit, 5461 units encode to 32,766 characters and 5462 to 32,772, so
    // these two rows sit on either side of the length at which a shorter read would cut.
    QTest::newRow("5461 code units") << widestText(5461) << widestText(5461);
    // Longer than GetIniString returns: read whole, not cut.
    QTest::newRow("5462 code units") << widestText(5462) << widestText(5462);
    QTest::newRow("20000 code units") << widestText(20000) << widestText(20000);
  }
  void jointStringThroughTheFile() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // Checks the assumption behind the row sizes: if the widest unit did not take six characters,
    // the rows would miss the boundary they aim at.
    QVERIFY(wyndle::ini::EncodeHexText(widestText(1), wyndle::ini::IniTextMask).size() == 6);
    WindowSettings s;
    s.text = text;
    QVERIFY(s.save(ini).ok);
    // The stored length is compared before the decoded text, so a value cut in the file is told
    // apart from a decoding error.
    QCOMPARE(wyndle::ini::ReadIniValue(wyndle::ini::AppTitle, QStringLiteral("Text"), ini)->size(),
             wyndle::ini::EncodeHexText(text, wyndle::ini::IniTextMask).size());
    QCOMPARE(WindowSettings::load(ini, Designed).text, expected);
  }

  void emptyJointStringRemovesTextLine() {
    WindowSettings s;
    s.text = QStringLiteral("joint");
    QVERIFY(s.save(ini).ok);
    QVERIFY(testfiles::readBytes(ini).contains("\r\nText=&"));
    s.text.clear();
    QVERIFY(s.save(ini).ok);
    // An empty text must leave no line at all, not an empty "Text=".
    QVERIFY(!testfiles::readBytes(ini).contains("Text"));
    QCOMPARE(WindowSettings::load(ini, Designed).text, QString());
  }

  // Each row is one bad line that takes the place of the good line with the same key. The Text
  // rows each break one rule of the encoding; in "odd bytes", for instance, three bytes make one
  // and a half code units.
  void badValuesGiveDefaults_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("Code 2") << QByteArray("Code=2");
    QTest::newRow("Code -1") << QByteArray("Code=-1");
    QTest::newRow("WinState 3") << QByteArray("WinState=3");
    QTest::newRow("WinState -1") << QByteArray("WinState=-1");
    QTest::newRow("Tag 2") << QByteArray("Tag=2");
    QTest::newRow("Name -1") << QByteArray("Name=-1");
    QTest::newRow("W 0") << QByteArray("W=0");
    QTest::newRow("H negative") << QByteArray("H=-6000");
    QTest::newRow("Text empty part") << QByteArray("Text=&E4&&A5");
    QTest::newRow("Text not hexadecimal") << QByteArray("Text=&E4&XY");
    QTest::newRow("Text above FF") << QByteArray("Text=&E4&1A5");
    QTest::newRow("Text odd bytes") << QByteArray("Text=&E4&A5&E4");
    QTest::newRow("Text without mark") << QByteArray("Text=joint");
    QTest::newRow("NewLine 4") << QByteArray("NewLine=4");
    QTest::newRow("NewLine -1") << QByteArray("NewLine=-1");
    QTest::newRow("FinalNewLine 2") << QByteArray("FinalNewLine=2");
    QTest::newRow("TocStyle x") << QByteArray("TocStyle=x");
    QTest::newRow("TocPath 9") << QByteArray("TocPath=9");
    QTest::newRow("DetectBest 2") << QByteArray("DetectBest=2");
    // Its first 32,766 characters alone would be well formed.
    QTest::newRow("long Text, bad past the cut")
        << "Text=" + wyndle::ini::EncodeHexText(widestText(6000), wyndle::ini::IniTextMask).toLatin1() +
               "&XY";
  }
  // A bad value must reset its own key and nothing else: one bad Text part drops the whole text,
  // but the frame and the choices stay as stored.
  void badValuesGiveDefaults() {
    QFETCH(QByteArray, line);
    // Every other key holds a good value that is not the default.
    QByteArray file = "[Wyndle]\r\nX=150\r\nY=300\r\nW=9000\r\nH=7000\r\nWinState=2\r\nCode=1\r\nTag=1\r\n"
                      "Name=1\r\nText=&E4&A5\r\nNewLine=2\r\nFinalNewLine=1\r\nTocStyle=1\r\nTocPath=1\r\n"
                      "DetectBest=1\r\n";
    const QByteArray key = line.left(line.indexOf('=') + 1);
    // The leading line break ties the match to the start of a line; without it "NewLine=" could be
    // found inside "FinalNewLine=". The +1 steps past that break. A key absent from the file would
    // give -1 + 1 = 0 and overwrite the section header, so each row's key must occur in the text
    // above.
    const qsizetype at = file.indexOf("\n" + key) + 1;
    // Replaces up to the CR only, so the line keeps its CR LF.
    file.replace(at, file.indexOf('\r', at) - at, line);
    QVERIFY(testfiles::writeFile(ini, file));

    const WindowSettings s = WindowSettings::load(ini, Designed);
    const QString k = QString::fromLatin1(key.chopped(1));
    QCOMPARE(s.frame.x(), 150);
    QCOMPARE(s.frame.y(), 300);
    // Width and height fall back separately: W=0 gives 8055 by 7000, not the whole designed size.
    QCOMPARE(s.frame.width(), k == u"W" ? Designed.width() : 9000);
    QCOMPARE(s.frame.height(), k == u"H" ? Designed.height() : 7000);
    QCOMPARE(s.winState, k == u"WinState" ? 0 : 2);
    QCOMPARE(s.code, k == u"Code" ? 0 : 1);
    QCOMPARE(s.tag, k == u"Tag" ? 0 : 1);
    QCOMPARE(s.name, k == u"Name" ? 0 : 1);
    QCOMPARE(s.text, k == u"Text" ? QString() : QStringLiteral("A"));
    QCOMPARE(s.newLine, k == u"NewLine" ? 0 : 2);
    QCOMPARE(s.finalNewLine, k == u"FinalNewLine" ? 0 : 1);
    QCOMPARE(s.tocStyle, k == u"TocStyle" ? 0 : 1);
    QCOMPARE(s.tocPath, k == u"TocPath" ? 0 : 1);
    QCOMPARE(s.detectBest, k == u"DetectBest" ? 0 : 1);
  }

  // Reading stops at the first character that cannot continue the integer, and fractions are
  // dropped, not rounded: -12.7 gives -12 and 1.9 gives 1. Spaces around the number and trailing
  // letters do no harm.
  void integerValuesReadAsLeadingDecimal() {
    QVERIFY(testfiles::writeFile(
        ini, "[Wyndle]\r\nX=-12.7\r\nY=99999999999\r\nCode=1.9\r\nWinState= 1 \r\nTag=1x\r\n"));
    const WindowSettings s = WindowSettings::load(ini, Designed);
    QCOMPARE(s.frame.x(), -12);
    // The stored number does not fit in 32 bits, so the test asks only for a large positive result
    // and fixes no exact value.
    QVERIFY(s.frame.y() > 1000000); // far below every screen; the placement rule brings it back
    QCOMPARE(s.code, 1);
    QCOMPARE(s.winState, 1);
    QCOMPARE(s.tag, 1);
    QCOMPARE(PlaceOnScreens(s.frame, {QRect(0, 0, 28800, 16200)}).topLeft(), QPoint(0, 0));
  }

  // The sample has a comment, a key order unlike the one used for a new file, a key that
  // WindowSettings does not manage, and a second section with its own Text. Saving must edit
  // values in place and leave all of that alone.
  void windowsWrittenFileRoundTrip() {
    const QByteArray original = "; kept\r\n"
                                "[Wyndle]\r\n"
                                "X=1200\r\n"
                                "Y=900\r\n"
                                "W=8000\r\n"
                                "H=6000\r\n"
                                "WinState=0\r\n"
                                "Code=1\r\n"
                                "Tag=0\r\n"
                                "Name=1\r\n"
                                "Text=&E4&A5\r\n"
                                "ExtIndex=3\r\n"
                                "\r\n"
                                "[Other]\r\n"
                                "Text=keep\r\n";
    QVERIFY(testfiles::writeFile(ini, original));
    WindowSettings s = WindowSettings::load(ini, Designed);
    QCOMPARE(s.frame, QRect(1200, 900, 8000, 6000));
    QCOMPARE(s.text, QStringLiteral("A"));
    QCOMPARE(ReadExtIndex(ini), 3);

    // Unchanged settings leave every byte as it was.
    QVERIFY(s.save(ini).ok);
    QCOMPARE(testfiles::readBytes(ini), original);

    s.frame.moveTo(1500, 900);
    s.tag = 1;
    s.text.clear();
    QVERIFY(s.save(ini).ok);
    QByteArray expected = original;
    // Only the Text line of the program's own section goes; the one under [Other] has a different
    // value, so this replacement does not touch it and the file must still hold it.
    expected.replace("X=1200", "X=1500").replace("Tag=0", "Tag=1").replace("Text=&E4&A5\r\n", "");
    QCOMPARE(testfiles::readBytes(ini), expected);
  }

  // A missing key reads as 1. Stored numbers, even -3 or 9, come back without a range check, so a
  // caller has to deal with values it does not know.
  void extIndex() {
    QCOMPARE(ReadExtIndex(ini), 1);
    QVERIFY(WriteExtIndex(2, ini).ok);
    QCOMPARE(testfiles::readBytes(ini), QByteArray("[Wyndle]\r\nExtIndex=2\r\n"));
    QCOMPARE(ReadExtIndex(ini), 2);
    QVERIFY(WriteExtIndex(-3, ini).ok);
    QCOMPARE(ReadExtIndex(ini), -3);
    QVERIFY(testfiles::writeFile(ini, "[Wyndle]\r\nExtIndex=9\r\n"));
    QCOMPARE(ReadExtIndex(ini), 9); // handed on unchanged
    // The close keeps it.
    QVERIFY(WindowSettings().save(ini).ok);
    QCOMPARE(ReadExtIndex(ini), 9);
  }

  // A frame that shares even one pixel with a screen stays where it is; otherwise it moves to the
  // origin and keeps its size. A frame at x -800 with width 800 ends at pixel -1, so touching the
  // edge does not count as overlap.
  void placementRule_data() {
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("expected");
    const QRect size(0, 0, 800, 600);
    QTest::newRow("on the screen") << QRect(100, 100, 800, 600) << QRect(100, 100, 800, 600);
    QTest::newRow("partly left") << QRect(-700, 100, 800, 600) << QRect(-700, 100, 800, 600);
    QTest::newRow("one pixel on") << QRect(1919, 1079, 800, 600) << QRect(1919, 1079, 800, 600);
    QTest::newRow("second screen") << QRect(2500, 300, 800, 600) << QRect(2500, 300, 800, 600);
    QTest::newRow("right of all") << QRect(5000, 100, 800, 600) << size;
    QTest::newRow("above all") << QRect(100, -900, 800, 600) << size;
    QTest::newRow("touching the edge only") << QRect(-800, 0, 800, 600) << size;
    // The first screen ends at x 1919 and the second at y 1023, so this frame lies inside the box
    // around both screens and yet on neither. Testing against that box would wrongly keep it.
    QTest::newRow("in the gap below screen two") << QRect(2000, 1300, 800, 300) << QRect(0, 0, 800, 300);
  }
  void placementRule() {
    QFETCH(QRect, frame);
    QFETCH(QRect, expected);
    const QList<QRect> screens{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    QCOMPARE(PlaceOnScreens(frame, screens), expected);
  }

  // On start a placement is fitted onto a screen there is: moved and shrunk.
  void fitOnScreens_data() {
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("fits") << QRect(100, 100, 800, 600) << QRect(100, 100, 800, 600);
    QTest::newRow("scaled up past the screen") << QRect(400, 300, 1600, 1224) << QRect(0, 0, 1400, 1000);
    // The frame covers 400 pixels of width on each screen, and the tie goes to the first: x
    // becomes 1400 - 800 = 600. In the next row 700 of the 800 pixels lie on the second screen, so
    // the frame moves there instead.
    QTest::newRow("partly right") << QRect(1000, 100, 800, 600) << QRect(600, 100, 800, 600);
    QTest::newRow("mostly on the second") << QRect(1300, 100, 800, 600) << QRect(1400, 100, 800, 600);
    // With no overlap at all the frame goes to the origin, not to the nearest edge, which would
    // have given (600, 200).
    QTest::newRow("a screen since unplugged") << QRect(3000, 200, 800, 600) << QRect(0, 0, 800, 600);
    QTest::newRow("above") << QRect(100, -200, 800, 600) << QRect(100, 0, 800, 600);
  }
  void fitOnScreens() {
    QFETCH(QRect, frame);
    QFETCH(QRect, expected);
    const QList<QRect> available{QRect(0, 0, 1400, 1000), QRect(1400, 0, 1280, 1024)};
    QCOMPARE(FitOnScreens(frame, available), expected);
    // With no screens to fit to, the frame comes back unchanged.
    QCOMPARE(FitOnScreens(frame, {}), frame);
  }

  // An empty screen list means there is nothing to judge by, so even a frame far off is kept and
  // not sent to the origin.
  void placementWithoutScreens() {
    QCOMPARE(PlaceOnScreens(QRect(-5000, -5000, 10, 10), {}), QRect(-5000, -5000, 10, 10));
  }
};

// This main creates no application object, so the code tested here must work without one.
QTEST_APPLESS_MAIN(TestWindowSettings)
#include "tst_windowSettings.moc"
