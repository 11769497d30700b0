// SPDX-License-Identifier: MIT
#include "app/mainWindow.h"
#include "settings/iniFile.h"
#include "settings/placement.h"
#include "testFiles.h"
#include "textbox/japaneseFonts.h"
#include "textbox/jointTextBox.h"
#include "windowControls.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace wyndle;

namespace {

// The lines of the section as KEY=VALUE, in file order.
QStringList SectionLines(const QByteArray &file) {
  // The file is split on LF and any CR is dropped, so CR LF and plain LF files give the same
  // lines.
  QStringList lines;
  bool inside = false;
  for (const QByteArray &raw : file.split('\n')) {
    const QString line = QString::fromUtf8(raw).remove(u'\r');
    // Each header line sets the flag afresh, so keys of other sections are left out. The compare
    // ignores case, so [wyndle] counts too, and a section that stood twice would give the lines of
    // both.
    if (line.startsWith(u'['))
      inside = line.compare(QStringLiteral("[Wyndle]"), Qt::CaseInsensitive) == 0;
    else if (inside && line.contains(u'='))
      lines << line;
  }
  return lines;
}

} // namespace

// Each test points the window at its own settings file, opens a MainWindow on it, changes or
// checks the controls, and closes it through the exit action. The result is then judged from the
// file's lines or from a second window that reads the file back. Placements are compared in twips,
// the unit of the file, and the pixel figures follow from the window's dpi.
class TestFrmMainSettings : public QObject {
  Q_OBJECT
  QTemporaryDir dir;
  // Set by init() before each test and each data row; writeIni(), readIni() and the windows all
  // work on this path.
  QString ini;

  void writeIni(const QByteArray &bytes) const { testfiles::writeBytes(ini, bytes); }
  QByteArray readIni() const { return testfiles::readBytes(ini); }
  // A failed check in here returns from this helper only. The test is marked as failed, but the
  // caller goes on with its next line.
  static void show(QWidget &w) {
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
  }
  // The spy has to exist before the exit action runs, or the signal would be missed. The count is
  // checked without waiting, so the close must be finished when trigger() returns; the tests read
  // the file straight after it.
  static void closeWindow(MainWindow &w) {
    QSignalSpy unloaded(&w, &MainWindow::unloaded);
    controls::action(w, "exitAction")->trigger();
    QCOMPARE(unloaded.size(), 1);
  }
  // One figure serves both directions. A twip is 1/1440 inch, so at 96 dpi a pixel is 15 twips.
  static double dpi(const QWidget &w) { return w.logicalDpiX(); }
  // The designed outer size in twips.
  static QSize designedTwips() {
    MainWindow w;
    // The size is put at the origin, so the window's position has no part in the conversion.
    return PixelsToTwips(QRect(QPoint(), w.frameGeometry().size()), dpi(w)).size();
  }

private slots:
  // Runs once before the first test, so the font substitutions are in place before a window is
  // built.
  void initTestCase() {
    QVERIFY(dir.isValid());
    installJapaneseFontSubstitutions();
  }
  void init() {
    // The row's tag goes in as a number, which keeps its blanks and commas out of the file name.
    ini =
        dir.filePath(QStringLiteral("%1-%2.ini")
                         .arg(QTest::currentTestFunction(), QString::number(qHash(QTest::currentDataTag()))));
    // The directory lasts for the whole run, so a file left under the same name is removed; tests
    // that write none themselves rely on starting without one.
    QFile::remove(ini);
    // This must come before a test builds its window. It also undoes an override that the test
    // before has changed.
    MainWindow::setIniFilePathOverride(ini);
  }

  void settingsLocation() {
    MainWindow::setIniFilePathOverride(QString());
    const QString usual = MainWindow().iniFilePath(); // only read
    // Put back before the checks, because the second one builds another window and expects it at
    // the test's own file.
    MainWindow::setIniFilePathOverride(ini);
    QCOMPARE(usual, wyndle::ini::IniFilePath(QCoreApplication::applicationDirPath()));
    QCOMPARE(MainWindow().iniFilePath(), ini);
  }

  void jointStringBox() {
    MainWindow w;
    JointTextBox *t = controls::jointBox(w);
    QVERIFY(t->isMultiLine());
    QCOMPARE(t->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(t->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(t->frameShape(), QFrame::NoFrame);
    QCOMPARE(t->gutter(), wyndle::textbox::Gutter::LineNumbers);
    QCOMPARE(t->font().family(), MsGothic);
    // pixelSize() gives -1 for a font set in points, so this also holds the box to a size in
    // pixels, whatever the dpi.
    QCOMPARE(t->font().pixelSize(), 12);
  }

  void firstStart() {
    // At 96 dpi the designed 7935 x 5250 twips are 7935 / 15 = 529 by 5250 / 15 = 350 pixels;
    // another dpi gives other figures.
    if (QGuiApplication::primaryScreen()->logicalDotsPerInchX() != 96)
      QSKIP("the figures are for 96 dpi");
    QRect frame;
    {
      MainWindow w;
      show(w);
      QCOMPARE(w.frameGeometry().topLeft(), QPoint(0, 0));
      QCoreApplication::processEvents(); // a queued snap to the minimum height would run here
      QCOMPARE(w.centralWidget()->size(), QSize(529, 350)); // the designed 7935 x 5250 twips inside the frame
      QCOMPARE(w.windowState(), Qt::WindowNoState);
      QVERIFY(controls::plainModeRadio(w)->isChecked());
      // isVisible() is false for every child of a window not yet shown, so this says something
      // about the mode only because show() came first.
      for (QCheckBox *c : {controls::tocCheck(w), controls::headingsCheck(w)}) {
        QVERIFY(!c->isChecked());
        QVERIFY(!c->isVisible());
      }
      QCOMPARE(controls::jointBox(w)->text(), QString());
      QVERIFY(!QFile::exists(ini)); // reading creates nothing
      // Taken while the window is still open, to be compared with what the close writes and with
      // the next start.
      frame = PixelsToTwips(w.frameGeometry(), dpi(w));
      closeWindow(w);
    }
    // The list is exact, order included: H stands before W, there is no Text line for an empty
    // box, and the Output menu's keys are missing at their defaults.
    QCOMPARE(SectionLines(readIni()),
             (QStringList{"WinState=0", "X=0", "Y=0", QStringLiteral("H=%1").arg(frame.height()),
                          QStringLiteral("W=%1").arg(frame.width()), "Code=0", "Tag=0", "Name=0"}));
    // The next start comes back the same size.
    MainWindow again;
    show(again);
    QCOMPARE(PixelsToTwips(again.frameGeometry(), dpi(again)), frame);
  }

  void roundTrip_data() {
    // The places are multiples of 15, so at 96 dpi they are whole pixels and come back without
    // rounding: 1500, 750, 9000, 6000 twips are 100, 50, 600, 400 pixels.
    QTest::addColumn<QRect>("place"); // twips
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("tag");
    QTest::addColumn<bool>("name");
    QTest::addColumn<QString>("text");
    // The text mixes line breaks, a tab, half-width and full-width characters and one that takes a
    // surrogate pair in UTF-16, so a loss in the hex form of Text would show.
    QTest::newRow("automatic, both, lines") << QRect(1500, 750, 9000, 6000) << 1 << true << true
                                            << QString::fromUtf16(u"---\r\n\tｶﾅ全角\r\n\U0001F600 end");
    QTest::newRow("plain keeps the hidden boxes") << QRect(300, 450, 8400, 6300) << 0 << true << false << "x";
    QTest::newRow("nothing") << QRect(0, 0, 7935, 6000) << 0 << false << false << QString();
  }
  void roundTrip() {
    QFETCH(QRect, place);
    QFETCH(int, code);
    QFETCH(bool, tag);
    QFETCH(bool, name);
    QFETCH(QString, text);
    {
      MainWindow w;
      show(w);
      const QRect px = TwipsToPixels(place, dpi(w));
      w.move(px.topLeft());                                        // the frame's place
      // move() places the outer frame but resize() sets the inside, so the width and height of the
      // frame's borders are taken off first.
      w.resize(px.size() - (w.frameGeometry().size() - w.size())); // the inside's size
      // Checked before the close, so that a placement the platform did not grant fails here and is
      // not taken for a fault in saving.
      QCOMPARE(w.frameGeometry(), px);
      controls::modeRadio(w, code == 1)->click();
      if (code == 0) { // set in the automatic mode, then hidden
        // The last click goes back to plain, so the file gets Code=0 while both boxes keep the
        // state given here.
        controls::unifyModeRadio(w)->click();
        controls::tocCheck(w)->setChecked(tag);
        controls::headingsCheck(w)->setChecked(name);
        controls::plainModeRadio(w)->click();
      } else {
        controls::tocCheck(w)->setChecked(tag);
        controls::headingsCheck(w)->setChecked(name);
      }
      controls::jointBox(w)->setText(text);
      closeWindow(w);
    }
    // Built after the first window is gone, so what it shows can only come from the file.
    MainWindow w;
    show(w);
    QCOMPARE(PixelsToTwips(w.frameGeometry(), dpi(w)), place);
    QVERIFY(controls::modeRadio(w, code == 1)->isChecked());
    QCOMPARE(controls::tocCheck(w)->isVisible(), code == 1);
    QCOMPARE(controls::headingsCheck(w)->isVisible(), code == 1);
    QCOMPARE(controls::tocCheck(w)->isChecked(), tag);
    QCOMPARE(controls::headingsCheck(w)->isChecked(), name);
    QCOMPARE(controls::jointBox(w)->text(), text);
    // An empty text leaves no Text line at all, not one with an empty value.
    QCOMPARE(SectionLines(readIni()).filter(QRegularExpression("^Text=")).size(), text.isEmpty() ? 0 : 1);
  }

  // The Output menu's choices come back at the next start; at their
  // defaults no key is written.
  void outputMenuRoundTrip_data() {
    QTest::addColumn<int>("newLine"); // the setting NewLine, 0-3
    QTest::addColumn<bool>("finalNewLine");
    QTest::addColumn<bool>("grep");
    QTest::addColumn<bool>("fullPath");
    QTest::addColumn<bool>("detectBest");
    QTest::addColumn<QStringList>("keys");
    // The last column lists the lines expected after Name, in file order. Only choices that differ
    // from the default appear, so this row expects none.
    QTest::newRow("defaults") << 0 << false << false << false << false << QStringList{};
    QTest::newRow("LF, final break") << 2 << true << false << false << false
                                     << QStringList{"NewLine=2", "FinalNewLine=1"};
    // The third choice is stored as NewLine=3. FinalNewLine is left out because it stays off, and
    // TocStyle=1 stands for the grep form.
    QTest::newRow("CR, grep, full path")
        << 3 << false << true << true << false << QStringList{"NewLine=3", "TocStyle=1", "TocPath=1"};
    QTest::newRow("CR LF") << 1 << false << false << false << false << QStringList{"NewLine=1"};
    QTest::newRow("doubtful read with the suggestion")
        << 0 << false << true << false << true << QStringList{"TocStyle=1", "DetectBest=1"};
  }
  void outputMenuRoundTrip() {
    QFETCH(int, newLine);
    QFETCH(bool, finalNewLine);
    QFETCH(bool, grep);
    QFETCH(bool, fullPath);
    QFETCH(bool, detectBest);
    QFETCH(QStringList, keys);
    {
      MainWindow w;
      show(w);
      controls::unifyModeRadio(w)->click(); // the forms are the automatic join's
      controls::newlineAction(w, newLine)->trigger();
      // Triggering flips a checkable action, so it is done only for choices that are to be on; a
      // trigger for an off choice would turn it on.
      if (finalNewLine)
        controls::action(w, "finalNewlineAction")->trigger();
      controls::action(w, grep ? "grepTocAction" : "tagTocAction")->trigger();
      if (fullPath)
        controls::action(w, "tocFullPathAction")->trigger();
      if (detectBest)
        controls::action(w, "readSuggestedAction")->trigger();
      closeWindow(w);
    }
    // A pattern given to indexOf() must match the whole line. If there were no Name line the index
    // would be -1, mid(0) would give the whole section, and the compare would fail.
    const QStringList lines = SectionLines(readIni());
    // After the keys the window always wrote.
    QCOMPARE(lines.mid(lines.indexOf(QRegularExpression("Name=.*")) + 1), keys);
    MainWindow w;
    show(w);
    // All four actions are looked at, so a second one left checked beside the saved choice is
    // caught too.
    for (int i = 0; i < 4; ++i)
      QCOMPARE(controls::newlineAction(w, i)->isChecked(), i == newLine);
    QCOMPARE(controls::action(w, "finalNewlineAction")->isChecked(), finalNewLine);
    QCOMPARE(controls::action(w, "tagTocAction")->isChecked(), !grep);
    QCOMPARE(controls::action(w, "grepTocAction")->isChecked(), grep);
    QCOMPARE(controls::action(w, "tocFullPathAction")->isChecked(), fullPath);
    QCOMPARE(controls::action(w, "readSuggestedAction")->isChecked(), detectBest);
    QCOMPARE(controls::action(w, "readSuggestedAction")->text(),
             QStringLiteral("疑わしい判定は候補で読む(&D)"));
  }

  // Each key has a value outside its range or no number at all: NewLine goes from 0 to 3, the
  // others are 0 or 1. Each must fall back to its own default.
  void outputMenuBadValues() {
    writeIni("[Wyndle]\r\nNewLine=7\r\nFinalNewLine=-1\r\nTocStyle=2\r\nTocPath=yes\r\n");
    MainWindow w;
    QVERIFY(controls::action(w, "keepNewlinesAction")->isChecked());
    QVERIFY(!controls::action(w, "finalNewlineAction")->isChecked());
    QVERIFY(controls::action(w, "tagTocAction")->isChecked());
    QVERIFY(!controls::action(w, "tocFullPathAction")->isChecked());
  }

  void textRemovedWhenEmptied() {
    writeIni("[Wyndle]\r\nText=" + wyndle::ini::EncodeHexText(u"abc", wyndle::ini::IniTextMask).toLatin1() +
             "\r\nCode=1\r\n");
    {
      MainWindow w;
      QCOMPARE(controls::jointBox(w)->text(), QStringLiteral("abc"));
      controls::clearJointButton(w)->click();
      closeWindow(w);
    }
    // The search covers the whole file, so a Text key left with an empty value would fail as well.
    QVERIFY(!readIni().contains("Text"));
    MainWindow w;
    QCOMPARE(controls::jointBox(w)->text(), QString());
    // Code=1 from the file must outlive the close that removes Text.
    QVERIFY(controls::unifyModeRadio(w)->isChecked());
  }

  // Closed maximized or minimized: the state is kept, the normal placement
  // stays; a minimized one starts normal, or nothing would show without a task bar.
  void closedInAState_data() {
    QTest::addColumn<int>("state");
    QTest::addColumn<QByteArray>("winState");
    QTest::addColumn<int>("startState");
    // The saved WinState is 2 for maximized and 1 for minimized. Only the maximized one is also
    // the state of the next start.
    QTest::newRow("maximized") << int(Qt::WindowMaximized) << QByteArray("2") << int(Qt::WindowMaximized);
    QTest::newRow("minimized") << int(Qt::WindowMinimized) << QByteArray("1") << int(Qt::WindowNoState);
  }
  void closedInAState() {
    QFETCH(int, state);
    QFETCH(QByteArray, winState);
    QFETCH(int, startState);
    writeIni("[Wyndle]\r\nWinState=0\r\nX=1500\r\nY=1500\r\nH=6000\r\nW=9000\r\nCode=0\r\n");
    const QRect normal(1500, 1500, 9000, 6000);
    {
      MainWindow w;
      show(w);
      w.setWindowState(Qt::WindowStates(state));
      closeWindow(w);
    }
    // X to W must still be the normal placement from the file. Had the close saved the maximized
    // frame, these four lines would differ.
    QCOMPARE(SectionLines(readIni()).mid(0, 5),
             (QStringList{"WinState=" + winState, "X=1500", "Y=1500", "H=6000", "W=9000"}));
    MainWindow w;
    // Looked at before show(), so it is the state the window took from the file and not one the
    // platform gave it.
    QCOMPARE(int(w.windowState()), startState);
    QCOMPARE(w.normalGeometry().topLeft(), TwipsToPixels(normal, dpi(w)).topLeft());
    show(w);
    w.showNormal();
    // The window system may report the change of state later, so this waits for it before the size
    // is measured.
    QTRY_COMPARE(w.windowState(), Qt::WindowNoState);
    // Where it goes back to is the platform's; its outer size is the saved one.
    QCOMPARE(PixelsToTwips(w.frameGeometry(), dpi(w)).size(), normal.size());
  }

  // A value the program never writes gives that key's default; the others still count.
  void badValue_data() {
    QTest::addColumn<QByteArray>("line");
    // Names the one setting that must fall back; badValue() expects the saved value for the
    // others.
    QTest::addColumn<QString>("check");
    QTest::newRow("Code 2") << QByteArray("Code=2") << "code";
    QTest::newRow("Code -1") << QByteArray("Code=-1") << "code";
    QTest::newRow("Code empty") << QByteArray("Code=") << "code";
    QTest::newRow("WinState 3") << QByteArray("WinState=3") << "state";
    QTest::newRow("WinState x") << QByteArray("WinState=x") << "state";
    QTest::newRow("Tag 5") << QByteArray("Tag=5") << "tag";
    QTest::newRow("Name 2") << QByteArray("Name=2") << "name";
    // The Text rows break the form in different ways: digits that are not hex, a single part, a
    // part above FF and an empty part between two separators. Each must give an empty box, not
    // part of a text.
    QTest::newRow("Text not hex") << QByteArray("Text=&ZZ&A5") << "text";
    QTest::newRow("Text odd bytes") << QByteArray("Text=&E4") << "text";
    QTest::newRow("Text above FF") << QByteArray("Text=&100&A5") << "text";
    QTest::newRow("Text empty part") << QByteArray("Text=&E4&&A5") << "text";
    QTest::newRow("W 0") << QByteArray("W=0") << "size";
    QTest::newRow("H -5") << QByteArray("H=-5") << "size";
  }
  void badValue() {
    QFETCH(QByteArray, line);
    QFETCH(QString, check);
    // The rest is good and must still be read.
    QByteArray file = "[Wyndle]\r\n";
    // The good line for the key under test is left out, so the bad one is not a duplicate. For
    // "Code=2" the prefix "Code=" matches and Code=1 is dropped. The "=" is part of the prefix, so
    // "W=0" does not drop WinState.
    for (const QByteArray &good : {QByteArray("Code=1"), QByteArray("WinState=0"), QByteArray("Tag=1"),
                                   QByteArray("Name=1"), QByteArray("X=30"), QByteArray("Y=45")})
      if (!line.startsWith(good.left(good.indexOf('=') + 1)))
        file += good + "\r\n";
    file += line + "\r\n";
    writeIni(file);
    const QSize designed = designedTwips();
    MainWindow w;
    QCOMPARE(controls::unifyModeRadio(w)->isChecked(), check != "code");
    // Normal in every row: the good lines say WinState=0, and the bad values 3 and x fall back to
    // the same state.
    QCOMPARE(w.windowState(), Qt::WindowNoState);
    QCOMPARE(controls::tocCheck(w)->isChecked(), check != "tag");
    QCOMPARE(controls::headingsCheck(w)->isChecked(), check != "name");
    QCOMPARE(controls::jointBox(w)->text(), QString());
    if (check == "size")
      QCOMPARE(PixelsToTwips(w.frameGeometry(), dpi(w)).size(), designed);
  }

  // The leading whole number counts and the rest is ignored: 1.9 and 1abc are read as 1, and
  // 1515.5 as 1515, which is 101 pixels at 96 dpi. The file has plain LF line ends.
  void integerWithFraction() {
    writeIni("[Wyndle]\nCode=1.9\nTag=1abc\nX=1515.5\n");
    MainWindow w;
    QVERIFY(controls::unifyModeRadio(w)->isChecked());
    QVERIFY(controls::tocCheck(w)->isChecked());
    QCOMPARE(w.frameGeometry().x(), TwipsToPixels(1515, dpi(w)));
  }

  // A placement off every screen opens at (0, 0) with its size; one partly on
  // a screen is moved onto it.
  void offScreen_data() {
    QTest::addColumn<int>("dx"); // pixels from the screen's right edge
    QTest::addColumn<bool>("moved");
    // The frame starts 40 pixels inside the right edge, so a strip of it is on the screen; in the
    // next row it starts 200 pixels beyond.
    QTest::newRow("partly on") << -40 << false;
    QTest::newRow("wholly off") << 200 << true;
  }
  void offScreen() {
    QFETCH(int, dx);
    QFETCH(bool, moved);
    // The union of all screens, so that a place beyond its right edge is on none of them.
    QRect virtualDesktop;
    for (const QScreen *s : QGuiApplication::screens())
      virtualDesktop |= s->geometry();
    const double d = QGuiApplication::primaryScreen()->logicalDotsPerInchX();
    // QRect::right() is the last column inside, so 1 is added to get the first one outside. With a
    // single screen 800 wide at 0, right() is 799 and -40 gives x = 760.
    const QRect px(virtualDesktop.right() + 1 + dx, 20, 600, 400);
    const QRect twips = PixelsToTwips(px, d);
    writeIni(QStringLiteral("[Wyndle]\r\nX=%1\r\nY=%2\r\nW=%3\r\nH=%4\r\n")
                 .arg(twips.x())
                 .arg(twips.y())
                 .arg(twips.width())
                 .arg(twips.height())
                 .toLatin1());
    MainWindow w;
    // Converted back from the twips in the file, so any rounding at a dpi other than 96 is in the
    // expected figures too.
    const QRect expected = TwipsToPixels(twips, d);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // A window partly on the screen keeps its size and height and moves left until its right edge
    // meets the free area's. With an area 800 wide at 0, a frame 600 wide goes to x = 800 - 600 =
    // 200.
    QCOMPARE(w.frameGeometry(),
             moved ? QRect(area.topLeft(), expected.size())
                   : QRect(QPoint(area.right() + 1 - expected.width(), expected.y()), expected.size()));
  }

  // A file the Windows program wrote: CR LF lines, its key order, another
  // section, a comment and a blank line, names in other cases.
  void windowsFile() {
    const QByteArray before = "; written by hand\r\n"
                              "[Other]\r\n"
                              "Keep=this\r\n"
                              "\r\n"
                              "[wyndle]\r\n"
                              "winstate=0\r\n"
                              "x=1500\r\n"
                              "y=750\r\n"
                              "h=6000\r\n"
                              "w=9000\r\n"
                              "code=1\r\n"
                              "text=" +
                              wyndle::ini::EncodeHexText(u"--\r\n", wyndle::ini::IniTextMask).toLatin1() +
                              "\r\n"
                              "tag=0\r\n"
                              "name=1\r\n"
                              "ExtIndex=2\r\n"
                              "[Last]\r\n"
                              "k=v\r\n";
    writeIni(before);
    {
      MainWindow w;
      QCOMPARE(PixelsToTwips(w.frameGeometry(), dpi(w)), QRect(1500, 750, 9000, 6000));
      QVERIFY(controls::unifyModeRadio(w)->isChecked());
      QVERIFY(!controls::tocCheck(w)->isChecked());
      QVERIFY(controls::headingsCheck(w)->isChecked());
      QCOMPARE(controls::jointBox(w)->text(), QStringLiteral("--\r\n"));
      // The only change made, so tag must go from 0 to 1 while the rest of the file stays as it
      // was.
      controls::tocCheck(w)->setChecked(true);
      closeWindow(w);
    }
    const QByteArray after = readIni();
    // Comments, blank lines and the sections before and after must come through the rewrite byte
    // for byte.
    QVERIFY(after.startsWith("; written by hand\r\n[Other]\r\nKeep=this\r\n\r\n"));
    QVERIFY(after.endsWith("[Last]\r\nk=v\r\n"));
    // Equal counts mean that no line was written with a bare LF into a CR LF file.
    QCOMPARE(after.count('\n'), after.count("\r\n"));
    // The header in lower case must be found and used again; a second section in the program's own
    // spelling would make this 2.
    QCOMPARE(after.count("[wyndle]") + after.count("[Wyndle]"), 1);
    const QStringList lines = SectionLines(after);
    // A key in the section that the window does not set here must survive the close.
    QVERIFY(lines.contains(QStringLiteral("ExtIndex=2")));
    // Compares the tag lines with a list of just the first of them, which holds only for exactly
    // one line. With none, value(0) gives an empty string and the lists still differ.
    QCOMPARE(
        lines.filter(QRegularExpression("^tag=", QRegularExpression::CaseInsensitiveOption)),
        QStringList{
            lines.filter(QRegularExpression("^tag=", QRegularExpression::CaseInsensitiveOption)).value(0)});
    QVERIFY(lines.filter(QRegularExpression("^tag=1$", QRegularExpression::CaseInsensitiveOption)).size() ==
            1);
    MainWindow again;
    QVERIFY(controls::tocCheck(again)->isChecked());
    QCOMPARE(controls::jointBox(again)->text(), QStringLiteral("--\r\n"));
  }

  // A file that cannot be written loses the settings quietly.
  void unwritable() {
    // A plain file stands where the path needs a directory, so the settings file can be neither
    // opened nor created, whatever rights the user running the test has.
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    MainWindow::setIniFilePathOverride(blocker.fileName() + QStringLiteral("/setting.ini"));
    MainWindow w;
    show(w);
    // The close must still go through and send unloaded once, although nothing can be saved.
    closeWindow(w);
    QVERIFY(!w.isVisible());
    // The attempt to save must not have replaced the plain file with a directory.
    QVERIFY(QFileInfo(blocker.fileName()).isFile());
  }
};

QTEST_MAIN(TestFrmMainSettings)
#include "tst_mainWindowSettings.moc"
