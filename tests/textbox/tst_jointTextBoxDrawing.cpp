// SPDX-License-Identifier: MIT
#include "textBoxFixture.h"

#include "textbox/jointTextBox.h"
#include "textbox/textBoxDrawing.h"

#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>

#include <limits>

using namespace wyndle::textbox;

class TestJointTextBoxDrawing : public QObject {
  Q_OBJECT
private slots:
  void rulerTicks_data();
  void rulerTicks();
  void rulerInTheGutter();
  void gutterEdgeAndRulerEdge_data();
  void gutterEdgeAndRulerEdge();
  void gutterAfterVerticalScroll_data();
  void gutterAfterVerticalScroll();
  void gutterFollowsOnScreen_data();
  void gutterFollowsOnScreen();
  void gutterStopsAtLastLine();
  void gutterNumbersRightAligned_data();
  void gutterNumbersRightAligned();
  void markers_data();
  void markers();
  void markersFollowCaret_data();
  void markersFollowCaret();
  void markersInvertPixels();
  void fontSize_data();
  void fontSize();
  void fontSizeOutOfRange_data();
  void fontSizeOutOfRange();
  void gutterClick_data();
  void gutterClick();
  void cornerClick();
  void rulerClick();
  void noGutterShowsOnlyTheText();
  void drawingBoundedByBoxSize();
};

// The text starts at x = 40, so column 2 stands at 40 + 2 * 6 - 13 = 39 and column 10 at 39 + 8 *
// 6 = 87. Ticks end at y = 16 and start at 12, at 8 for odd multiples of 5, and at 1 for multiples
// of 10, which also carry a number.
void TestJointTextBoxDrawing::rulerTicks_data() {
  QTest::addColumn<int>("column");
  QTest::addColumn<int>("x");
  QTest::addColumn<int>("top");
  QTest::addColumn<bool>("numbered");
  // Width of "a" 6, horizontal scroll 13: col starts at 2, x0 = 39.
  QTest::newRow("col 2") << 2 << 39 << 12 << false;
  QTest::newRow("col 3") << 3 << 45 << 12 << false;
  QTest::newRow("col 4") << 4 << 51 << 12 << false;
  QTest::newRow("col 5, 8 px") << 5 << 57 << 8 << false;
  QTest::newRow("col 10, 15 px and number") << 10 << 87 << 1 << true;
  QTest::newRow("col 15") << 15 << 117 << 8 << false;
  QTest::newRow("col 20") << 20 << 147 << 1 << true;
}

void TestJointTextBoxDrawing::rulerTicks() {
  QFETCH(int, column);
  QFETCH(int, x);
  QFETCH(int, top);
  QFETCH(bool, numbered);
  const Ruler ruler = ComputeRuler(Gutter::LineNumbersAndRuler, {297, 81}, 6, 13);
  // Column 2 lies one pixel left of the text's edge at 40 and is still listed, so an index into
  // ticks is the column minus 2 here.
  QCOMPARE(ruler.ticks.front().column, 2);
  QCOMPARE(ruler.ticks.front().line.from.x(), 39);
  const auto tick = std::find_if(ruler.ticks.begin(), ruler.ticks.end(),
                                 [&](const RulerTick &t) { return t.column == column; });
  QVERIFY(tick != ruler.ticks.end());
  QCOMPARE(tick->line, (SurfaceLine{{x, top}, {x, 16}}));
  // A label is looked up by its value, and finding none is the right outcome for columns that are
  // not multiples of 10.
  const auto label = std::find_if(ruler.labels.begin(), ruler.labels.end(),
                                  [&](const PrintedNumber &n) { return n.value == column; });
  QCOMPARE(label != ruler.labels.end(), numbered);
  if (numbered)
    QCOMPARE(label->pos, QPoint(x - 2, 0));
  // The ticks run to the gutter's right edge: o = 0, 6, ... up to W - g.
  QCOMPARE(int(ruler.ticks.size()), (297 - 40) / 6 + 1);
  // The edge begins below the ruler strip and runs down to the box's height.
  QCOMPARE(ruler.gutterEdge, (SurfaceLine{{38, 16}, {38, 81}}));
}

void TestJointTextBoxDrawing::rulerInTheGutter() {
  auto box = makeBox(Gutter::LineNumbersAndRuler);
  QVERIFY(box);
  // 300 characters of 6 pixels are far wider than the box, which gives the scroll bar the range to
  // reach 13.
  box->setText(QString(300, u'x'));
  box->horizontalScrollBar()->setValue(13);
  QCoreApplication::processEvents();
  // The gutter reaches over the viewport to its right edge, beside the scroll bar.
  QCOMPARE(box->gutterWidget()->geometry(), QRect(QPoint(0, 0), box->viewport()->geometry().bottomRight()));
  QCOMPARE(box->viewport()->geometry().topLeft(), QPoint(40, 16));
  // The same computation the gutter is drawn from, for the live scroll position.
  const Ruler live = box->gutterDrawing().ruler;
  const Ruler expected = ComputeRuler(Gutter::LineNumbersAndRuler, {297, 81}, 6, 13);
  QCOMPARE(live.ticks.size(), expected.ticks.size());
  // Index 8 is column 10, as the first tick is column 2.
  QCOMPARE(live.ticks[8].line, expected.ticks[8].line);
  const QImage surface = gutterUnderMarkers(*box);
  // Column 10 at x = 87: 15 pixels from y = 1; column 5 at 57: 8 pixels; column 2 at 39: 4.
  for (int y = 1; y < 16; ++y)
    QVERIFY2(isDark(surface.pixel(87, y)), qPrintable(QString::number(y)));
  // The long tick starts at y = 1, so the row above it stays light.
  QVERIFY(!isDark(surface.pixel(87, 0)));
  for (int y = 8; y < 16; ++y)
    QVERIFY(isDark(surface.pixel(57, y)));
  QVERIFY(!isDark(surface.pixel(57, 7)));
  for (int y = 12; y < 16; ++y)
    QVERIFY(isDark(surface.pixel(39, y)));
  QVERIFY(!isDark(surface.pixel(39, 11)));
  QVERIFY(!isDark(surface.pixel(42, 13))); // between ticks
  // "10" printed from x = 85 after a blank: digits to the tick's right.
  int digitPixels = 0;
  // Starts to the right of the tick at 87. The short ticks at 93 and 99 begin at y = 12, so rows 0
  // to 11 hold nothing dark but the digits.
  for (int x = 88; x < 100; ++x)
    for (int y = 0; y < 12; ++y)
      digitPixels += isDark(surface.pixel(x, y));
  // A lower bound rather than a count, because the number of dark pixels depends on the font's
  // glyphs.
  QVERIFY(digitPixels > 5);
  for (int y = 0; y < 12; ++y)
    QVERIFY(!isDark(surface.pixel(85, y)));
}

void TestJointTextBoxDrawing::gutterEdgeAndRulerEdge_data() {
  QTest::addColumn<Gutter>("gutter");
  // The height of the ruler strip, and so the y at which the gutter's edge and the text begin.
  QTest::addColumn<int>("t");
  QTest::newRow("line numbers") << Gutter::LineNumbers << 0;
  QTest::newRow("and ruler") << Gutter::LineNumbersAndRuler << 16;
}

void TestJointTextBoxDrawing::gutterEdgeAndRulerEdge() {
  QFETCH(Gutter, gutter);
  QFETCH(int, t);
  auto box = makeBox(gutter);
  QVERIFY(box);
  box->setText(QStringLiteral("a"));
  const QImage surface = gutterUnderMarkers(*box);
  for (int y = t; y < 81; ++y)
    QVERIFY2(isDark(surface.pixel(38, y)), qPrintable(QString::number(y)));
  // Row 60 is well below the single line number, so a dark pixel beside the edge could only mean
  // that the edge is wider than one pixel.
  QVERIFY(!isDark(surface.pixel(37, 60)));
  QVERIFY(!isDark(surface.pixel(39, 60)));
  // Without a ruler t is 0 and the line lies at y = -1, just above the surface, so it is computed
  // but leaves no mark.
  QCOMPARE(box->gutterDrawing().rulerEdge, (SurfaceLine{{0, t - 1}, {297, t - 1}}));
  if (gutter == Gutter::LineNumbersAndRuler) {
    // Samples both sides of the gutter's edge and the last column, since the ruler's lower edge
    // spans the full width.
    for (int x : {0, 20, 100, 296})
      QVERIFY(isDark(surface.pixel(x, 15)));
  }
  // The gutter goes on beside the horizontal scroll bar, the ruler above the vertical one.
  const QImage shown = boxShown(*box);
  QCOMPARE(box->horizontalScrollBar()->mapTo(box.get(), QPoint(0, 0)).x(), 40);
  QCOMPARE(box->verticalScrollBar()->mapTo(box.get(), QPoint(0, 0)).y(), t);
  // Row 79 is beside the horizontal scroll bar, below the text, where the gutter still has to show
  // its edge and a light ground.
  QVERIFY(isDark(shown.pixel(38, 79)));
  QVERIFY(!isDark(shown.pixel(10, 79)));
  QCOMPARE(isDark(shown.pixel(296, 15)), gutter == Gutter::LineNumbersAndRuler);
}

void TestJointTextBoxDrawing::gutterAfterVerticalScroll_data() {
  QTest::addColumn<Gutter>("gutter");
  QTest::newRow("line numbers") << Gutter::LineNumbers;
  QTest::newRow("and ruler") << Gutter::LineNumbersAndRuler;
}

void TestJointTextBoxDrawing::gutterAfterVerticalScroll() {
  QFETCH(Gutter, gutter);
  const int t = GeometryFor(gutter).t;
  // Room for two lines: a text of 6 lines scrolls to line 5 at the top.
  auto box = makeBox(gutter, {297, t + 40}, Qt::Vertical);
  QVERIFY(box);
  box->setText(numberedLines(6));
  // The bar counts lines, so 4 puts the fifth line at the top.
  box->verticalScrollBar()->setValue(4);
  QCoreApplication::processEvents();
  // A scroll bar quietly limits a value beyond its range, so this confirms that the position was
  // reached before the numbers are judged.
  QCOMPARE(box->verticalScrollBar()->value(), 4);
  const GutterDrawing drawing = box->gutterDrawing();
  QCOMPARE(int(drawing.lineNumbers.size()), 2);
  QCOMPARE(drawing.lineNumbers[0].value, 5);
  QCOMPARE(drawing.lineNumbers[0].pos.y(), t);
  QCOMPARE(drawing.lineNumbers[1].value, 6);
  // One line of text apart, beside the line it numbers.
  const QList<int> tops = box->visibleLineTops();
  QCOMPARE(drawing.lineNumbers[1].pos.y(), t + tops[1]);
  QVERIFY(tops[1] >= 17);
  // The digits are in the gutter, in the rows of their line.
  const QImage surface = gutterUnderMarkers(*box);
  // Counts dark pixels between rows y0 and y1. Columns 25 to 37 cover a one-digit number and stop
  // before the edge at 38, which would otherwise be counted in each row.
  auto darkIn = [&](int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = 25; x < 38; ++x)
        n += isDark(surface.pixel(x, y));
    return n;
  };
  QVERIFY(darkIn(t, t + tops[1]) > 5);
  QVERIFY(darkIn(t + tops[1], t + 40) > 5);
}

void TestJointTextBoxDrawing::gutterFollowsOnScreen_data() {
  using Change = std::function<void(JointTextBox &)>;
  // Each row carries a function that the test calls once on the finished box. Each must alter
  // something the gutter shows: a number, a tick or a caret marker.
  QTest::addColumn<Change>("change");
  QTest::newRow("scrolled down") << Change([](JointTextBox &b) { b.verticalScrollBar()->setValue(4); });
  QTest::newRow("caret down a line") << Change([](JointTextBox &b) { QTest::keyClick(&b, Qt::Key_Down); });
  QTest::newRow("a line added") << Change([](JointTextBox &b) {
    b.moveCursor(QTextCursor::End);
    QTest::keyClick(&b, Qt::Key_Return);
  });
  // The selection reaches from the end of the text up two lines, so Delete removes line breaks as
  // well and leaves fewer lines to number.
  QTest::newRow("lines removed") << Change([](JointTextBox &b) {
    b.moveCursor(QTextCursor::End);
    b.moveCursor(QTextCursor::Up, QTextCursor::KeepAnchor);
    b.moveCursor(QTextCursor::Up, QTextCursor::KeepAnchor);
    QTest::keyClick(&b, Qt::Key_Delete);
  });
  QTest::newRow("scrolled right") << Change([](JointTextBox &b) { b.horizontalScrollBar()->setValue(20); });
}

// What the window shows of the gutter is painted again when the text scrolls,
// the caret moves or lines come and go.
void TestJointTextBoxDrawing::gutterFollowsOnScreen() {
  using Change = std::function<void(JointTextBox &)>;
  QFETCH(Change, change);
  auto box = makeBox(Gutter::LineNumbersAndRuler, {297, 120});
  QVERIFY(box);
  // The 100 wide characters at the end give the horizontal bar something to scroll.
  box->setText(numberedLines(4) + QStringLiteral("\r\n") + QString(100, u'w'));
  placeCaret(*box, 0);
  QCoreApplication::processEvents();
  // Only the strips the viewport leaves show the gutter.
  const auto strips = [&](const QImage &image) {
    QImage visible = image;
    QPainter painter(&visible);
    painter.fillRect(box->viewport()->geometry(), Qt::black);
    return visible;
  };
  const QImage before = strips(boxOnScreen(*box));
  // The two pictures have to agree before the change, or their agreement afterwards would prove
  // nothing.
  QCOMPARE(before, strips(boxShown(*box)));
  change(*box);
  // The repaint arrives through the event loop, so both pictures are taken again until they match
  // or the time runs out.
  QTRY_COMPARE(strips(boxOnScreen(*box)), strips(boxShown(*box)));
  // Guards against a change without visible effect, for which the comparison above would hold with
  // no repaint at all.
  QVERIFY(strips(boxOnScreen(*box)) != before);
}

// The box has room for more than three lines, and the space below the last one must stay free of
// numbers.
void TestJointTextBoxDrawing::gutterStopsAtLastLine() {
  auto box = makeBox(Gutter::LineNumbers, {297, 200});
  QVERIFY(box);
  box->setText(QStringLiteral("one\r\ntwo\r\nthree"));
  const GutterDrawing drawing = box->gutterDrawing();
  QCOMPARE(int(drawing.lineNumbers.size()), 3);
  const QImage surface = gutterUnderMarkers(*box);
  // One line height below the top of the third number, where a fourth would begin.
  const int below = drawing.lineNumbers[2].pos.y() + 18;
  for (int y = below; y < 200; ++y)
    for (int x = 0; x < 37; ++x)
      QVERIFY(!isDark(surface.pixel(x, y)));
}

// For 1 this gives 40 - 6 * 2 - 3 = 25 and for 1000 it gives 40 - 6 * 5 - 3 = 7. Each further
// digit moves the start 6 pixels left and keeps the right end in place.
void TestJointTextBoxDrawing::gutterNumbersRightAligned_data() {
  QTest::addColumn<int>("line");
  QTest::addColumn<int>("left");
  // g - w * (digits + 1) - 3 with w = 6: " n" ends at x = 37.
  QTest::newRow("1") << 1 << 25;
  QTest::newRow("10") << 10 << 19;
  QTest::newRow("100") << 100 << 13;
  QTest::newRow("1000") << 1000 << 7;
}

void TestJointTextBoxDrawing::gutterNumbersRightAligned() {
  QFETCH(int, line);
  QFETCH(int, left);
  QCOMPARE(LineNumberLeft(Gutter::LineNumbers, 6.0, line), left);
  QCOMPARE(LineNumberLeft(Gutter::LineNumbersAndRuler, 6.0, line), left);
  auto box = makeBox(Gutter::LineNumbers);
  QVERIFY(box);
  // The two extra lines after the tested one give the bar the range to bring that line to the top.
  box->setText(numberedLines(line + 2));
  placeCaret(*box, line - 1);
  box->verticalScrollBar()->setValue(line - 1);
  QCoreApplication::processEvents();
  const GutterDrawing drawing = box->gutterDrawing();
  QCOMPARE(drawing.lineNumbers.front().value, line);
  QCOMPARE(drawing.lineNumbers.front().pos, QPoint(left, 0));
  // The last digit's ink ends by x = 37, beside the gutter edge.
  const QImage surface = gutterUnderMarkers(*box);
  // x rises in the outer loop, so the value left at the end is the rightmost dark column. The
  // accepted range allows for glyphs that do not fill their cell.
  int lastDark = -1;
  for (int x = 0; x < 38; ++x)
    for (int y = 0; y < 14; ++y)
      if (isDark(surface.pixel(x, y)))
        lastDark = x;
  QVERIFY(lastDark >= 34 && lastDark <= 37);
}

// The caret is given in viewport coordinates and the markers in those of the box, so (12, 30) with
// a ruler becomes x = 40 + 12 = 52 and y = 16 + 30 = 46.
void TestJointTextBoxDrawing::markers_data() {
  QTest::addColumn<Gutter>("gutter");
  QTest::addColumn<QPoint>("caret");
  QTest::addColumn<QRect>("column");
  QTest::addColumn<bool>("columnVisible");
  QTest::addColumn<QRect>("line");
  QTest::addColumn<bool>("lineVisible");
  const QSize view(257, 65);
  const Gutter ruler = Gutter::LineNumbersAndRuler;
  QTest::newRow("ruler, caret (12, 30)")
      << ruler << QPoint(12, 30) << QRect(52, 0, 6, 16) << true << QRect(0, 46, 40, 18) << true;
  // Without a ruler the line marker moves up by 16, while the column marker keeps its height of
  // 16.
  QTest::newRow("line numbers, caret (12, 30)")
      << Gutter::LineNumbers << QPoint(12, 30) << QRect(52, 0, 6, 16) << true << QRect(0, 30, 40, 18) << true;
  // At 40 - 6 = 34 the marker would fall on the gutter. The rectangle is still computed, and the
  // flag alone says not to show it.
  QTest::newRow("scrolled out to the left")
      << ruler << QPoint(-6, 30) << QRect(34, 0, 6, 16) << false << QRect(0, 46, 40, 18) << true;
  // The caret's line ends exactly where the text area begins: -18 + 18 = 0. Its marker is
  // therefore hidden although part of the rectangle overlaps the ruler strip.
  QTest::newRow("scrolled out above")
      << ruler << QPoint(12, -18) << QRect(52, 0, 6, 16) << true << QRect(0, -2, 40, 18) << false;
  // x = 257 is the first position outside a view 257 wide, so the column marker is hidden there
  // and the line marker is not affected.
  QTest::newRow("past the right edge")
      << ruler << QPoint(view.width(), 0) << QRect(297, 0, 6, 16) << false << QRect(0, 16, 40, 18) << true;
}

void TestJointTextBoxDrawing::markers() {
  QFETCH(Gutter, gutter);
  QFETCH(QPoint, caret);
  QFETCH(QRect, column);
  QFETCH(bool, columnVisible);
  QFETCH(QRect, line);
  QFETCH(bool, lineVisible);
  const Markers markers = ComputeMarkers(gutter, caret, {257, 65}, {6, 18});
  QCOMPARE(markers.column, column);
  QCOMPARE(markers.columnVisible, columnVisible);
  QCOMPARE(markers.line, line);
  QCOMPARE(markers.lineVisible, lineVisible);
}

void TestJointTextBoxDrawing::markersFollowCaret_data() { gutterAfterVerticalScroll_data(); }

// Ties the computed markers to a live box: caretPoint gives the viewport position, and the markers
// must follow it after a cursor change, typing and an arrow key.
void TestJointTextBoxDrawing::markersFollowCaret() {
  QFETCH(Gutter, gutter);
  const int t = GeometryFor(gutter).t;
  auto box = makeBox(gutter);
  QVERIFY(box);
  box->setText(QStringLiteral("abc\r\ndefg"));
  placeCaret(*box, 1, 2); // after "de"
  QCoreApplication::processEvents();
  const int lineTop = box->visibleLineTops().at(1);
  // Two characters of 6 pixels stand before the caret.
  QCOMPARE(box->caretPoint(), QPoint(12, lineTop));
  QCOMPARE(box->caretMarkers().column, QRect(40 + 12, 0, 6, 16));
  QCOMPARE(box->caretMarkers().line, QRect(0, t + lineTop, 40, 18));
  QVERIFY(box->caretMarkers().lineVisible);
  // Typing moves them with the caret.
  QTest::keyClick(box.get(), Qt::Key_X);
  // The typed character makes it three: 3 * 6 = 18.
  QCOMPARE(box->caretMarkers().column.left(), 40 + 18);
  QTest::keyClick(box.get(), Qt::Key_Up);
  // The caret is now on the first line, whose top is the top of the text area.
  QCOMPARE(box->caretMarkers().line.top(), t);
}

void TestJointTextBoxDrawing::markersInvertPixels() {
  auto box = makeBox(Gutter::LineNumbersAndRuler);
  QVERIFY(box);
  box->setText(QStringLiteral("abc\r\ndefg"));
  placeCaret(*box, 1, 2);
  QCoreApplication::processEvents();
  // This image is drawn without the markers and the next one with them, so a pixel-by-pixel
  // comparison isolates the markers' effect.
  const QImage surface = gutterUnderMarkers(*box);
  const QImage shown = boxShown(*box);
  const QRect line = box->caretMarkers().line;
  const QRect column = box->caretMarkers().column;
  int yellow = 0;
  int blueDigits = 0;
  for (int y = line.top(); y <= line.bottom(); ++y) {
    // Stops short of the gutter's edge at x = 38.
    for (int x = 0; x < 38; ++x) {
      const QRgb under = surface.pixel(x, y);
      const QRgb seen = shown.pixel(x, y);
      // Each pixel is what lies under it XOR blue.
      QCOMPARE(qRgb(qRed(seen), qGreen(seen), qBlue(seen)),
               qRgb(qRed(under), qGreen(under), qBlue(under) ^ 255));
      // XOR with blue turns the white ground (255, 255, 255) into yellow (255, 255, 0), and black
      // digits into blue.
      yellow += seen == qRgb(255, 255, 0);
      blueDigits += under == qRgb(0, 0, 0) && seen == qRgb(0, 0, 255);
    }
  }
  // The marker's part compared here has 38 * 18 = 684 pixels, mostly ground, so 100 is a low bound
  // that leaves room for the digits.
  QVERIFY(yellow > 100);
  QVERIFY(blueDigits > 0);
  // The column marker in the ruler strip, above the text.
  QCOMPARE(shown.pixel(column.left() + 2, 3), qRgb(255, 255, 0));
  // One pixel left of the marker the strip keeps its white, so the marker does not spill over.
  QCOMPARE(shown.pixel(column.left() - 1, 3), qRgb(255, 255, 255));
  // Outside the markers the gutter shows as drawn.
  QCOMPARE(shown.pixel(10, line.bottom() + 3), surface.pixel(10, line.bottom() + 3));
}

// The rows fit nPoint = fontSize * 2 / 3, rounded, and height = -2 * nPoint: 16 gives 10.67, then
// 11, then -22. The size read back is fontSize rounded by itself, which is why 10 and 11 share the
// height -14 and still read back differently.
void TestJointTextBoxDrawing::fontSize_data() {
  QTest::addColumn<float>("fontSize");
  QTest::addColumn<int>("nPoint");
  QTest::addColumn<int>("height");
  QTest::addColumn<float>("readBack");
  QTest::newRow("8") << 8.0f << 5 << -10 << 8.0f;
  QTest::newRow("9") << 9.0f << 6 << -12 << 9.0f;
  QTest::newRow("10") << 10.0f << 7 << -14 << 10.0f;
  // A half goes to the even neighbour when read back: 10.5 becomes 10, and 11.5 in the last row
  // becomes 12.
  QTest::newRow("10.5") << 10.5f << 7 << -14 << 10.0f;
  QTest::newRow("11") << 11.0f << 7 << -14 << 11.0f;
  QTest::newRow("12") << 12.0f << 8 << -16 << 12.0f;
  QTest::newRow("14") << 14.0f << 9 << -18 << 14.0f;
  QTest::newRow("16") << 16.0f << 11 << -22 << 16.0f;
  QTest::newRow("18") << 18.0f << 12 << -24 << 18.0f;
  QTest::newRow("20") << 20.0f << 13 << -26 << 20.0f;
  QTest::newRow("24") << 24.0f << 16 << -32 << 24.0f;
  QTest::newRow("11.5 reads back 12") << 11.5f << 8 << -16 << 12.0f;
}

void TestJointTextBoxDrawing::fontSize() {
  QFETCH(float, fontSize);
  QFETCH(int, nPoint);
  QFETCH(int, height);
  QFETCH(float, readBack);
  QCOMPARE(EditFontPoint(fontSize), nPoint);
  QCOMPARE(EditFontHeight(fontSize), height);
  auto box = makeBox(Gutter::LineNumbersAndRuler);
  QVERIFY(box);
  QCOMPARE(box->fontSize(), 9.0f);
  box->setFontSize(fontSize);
  // The height is negative and the font's pixel size is its amount, so the sign has to be turned.
  QCOMPARE(box->font().pixelSize(), -height);
  QCOMPARE(box->font().family(), QStringLiteral("ＭＳ ゴシック"));
  // A fixed-pitch face stands in for it, so that the ruler's columns fit the characters.
  const QFontMetricsF metrics(box->font());
  // The narrowest and widest letters have the same advance only if the substituted face is of
  // fixed pitch.
  QCOMPARE(metrics.horizontalAdvance(QLatin1Char('i')), metrics.horizontalAdvance(QLatin1Char('W')));
  QCOMPARE(box->fontSize(), readBack);
  // The gutter's font takes the size read back in points, while the text's font is set in pixels,
  // so the two must be checked separately.
  QCOMPARE(box->gutterFont().pointSizeF(), double(readBack));
  // The column marker is one character of the gutter's font wide.
  const QFontMetricsF gutterMetrics(box->gutterFont());
  QCOMPARE(box->caretMarkers().column.width(), qRound(gutterMetrics.horizontalAdvance(QLatin1Char('a'))));
}

// Sizes that round to 0, which include 0.5 because a half goes to the even number, leave the
// starting 9 in place, as do negative ones and NaN. A huge size is limited to 1000.
void TestJointTextBoxDrawing::fontSizeOutOfRange_data() {
  QTest::addColumn<float>("fontSize");
  QTest::addColumn<float>("readBack");
  QTest::newRow("0 is ignored") << 0.0f << 9.0f;
  QTest::newRow("negative is ignored") << -4.0f << 9.0f;
  QTest::newRow("0.4 is ignored") << 0.4f << 9.0f;
  QTest::newRow("0.5 is ignored") << 0.5f << 9.0f;
  QTest::newRow("NaN is ignored") << std::numeric_limits<float>::quiet_NaN() << 9.0f;
  QTest::newRow("huge is capped") << 1e9f << 1000.0f;
}

void TestJointTextBoxDrawing::fontSizeOutOfRange() {
  QFETCH(float, fontSize);
  QFETCH(float, readBack);
  // Makes the test fail if Qt logs a message about a point size, as QFont does when it is given
  // one that is not positive.
  QTest::failOnWarning(QRegularExpression(QStringLiteral("Point size")));
  JointTextBox box;
  box.setGutter(Gutter::LineNumbersAndRuler);
  box.setFontSize(fontSize);
  QCOMPARE(box.fontSize(), readBack);
  // Painting puts the gutter's font to use, so a bad size would be reported here. The size is read
  // again afterwards to show that painting leaves it alone.
  QVERIFY(!gutterUnderMarkers(box).isNull());
  QCOMPARE(box.fontSize(), readBack);
  QVERIFY(box.font().pixelSize() > 0);
}

void TestJointTextBoxDrawing::gutterClick_data() {
  QTest::addColumn<Gutter>("gutter");
  QTest::addColumn<int>("scroll");
  QTest::newRow("line numbers") << Gutter::LineNumbers << 0;
  QTest::newRow("and ruler") << Gutter::LineNumbersAndRuler << 0;
  QTest::newRow("line numbers, scrolled") << Gutter::LineNumbers << 3;
}

void TestJointTextBoxDrawing::gutterClick() {
  QFETCH(Gutter, gutter);
  QFETCH(int, scroll);
  const int t = GeometryFor(gutter).t;
  auto box = makeBox(gutter, {297, 150});
  QVERIFY(box);
  box->setText(numberedLines(12));
  box->verticalScrollBar()->setValue(scroll);
  QCoreApplication::processEvents();
  const QList<int> tops = box->visibleLineTops();
  const int third = scroll + 2; // 0-based
  QTest::mouseClick(box->gutterWidget(), Qt::LeftButton, {}, QPoint(10, t + tops[2] + 5));
  const QTextCursor cursor = box->textCursor();
  // The selection leaves out the line break, which selectedText would return as an extra
  // character.
  QCOMPARE(cursor.selectedText(), QStringLiteral("line %1").arg(third + 1));
  QCOMPARE(cursor.selectionStart(), box->document()->findBlockByNumber(third).position());
  // The caret end of the selection stays on the clicked line instead of moving to the start of the
  // next, so the line marker stays beside it.
  QCOMPARE(cursor.blockNumber(), third);
  QCOMPARE(box->caretMarkers().line.top(), t + tops[2]);
  QVERIFY(box->caretMarkers().lineVisible);
}

void TestJointTextBoxDrawing::cornerClick() {
  auto box = makeBox(Gutter::LineNumbersAndRuler, {297, 150});
  QVERIFY(box);
  box->setText(numberedLines(12));
  box->verticalScrollBar()->setValue(3);
  QCoreApplication::processEvents();
  QCOMPARE(box->firstVisibleLine(), 3);
  QTest::mouseClick(box->gutterWidget(), Qt::LeftButton, {}, QPoint(10, 5));
  QCOMPARE(box->textCursor().selectedText(), QStringLiteral("line 4"));
  QCOMPARE(box->textCursor().blockNumber(), 3);
}

// A click on the ruler selects from the caret to the end of the caret's line. The clicked x does
// not set the start: 100 lies at column 10, yet the selection begins at the caret's column 3.
void TestJointTextBoxDrawing::rulerClick() {
  auto box = makeBox(Gutter::LineNumbersAndRuler);
  QVERIFY(box);
  box->setText(QStringLiteral("hello world\r\nxyz"));
  placeCaret(*box, 0, 3);
  QTest::mouseClick(box->gutterWidget(), Qt::LeftButton, {}, QPoint(100, 5));
  QCOMPARE(box->textCursor().selectedText(), QStringLiteral("lo world"));
  QCOMPARE(box->textCursor().selectionStart(), 3);
  QCOMPARE(box->textCursor().blockNumber(), 0);
}

// With neither gutter nor scroll bars the viewport fills the box, so a picture of the whole box
// must equal one of the viewport alone.
void TestJointTextBoxDrawing::noGutterShowsOnlyTheText() {
  auto box = makeBox(Gutter::None, {297, 81}, {});
  QVERIFY(box);
  box->setText(QStringLiteral("abc\r\ndef"));
  QVERIFY(!box->gutterDrawing().lineNumbersShown);
  QVERIFY(!box->gutterWidget()->isVisible());
  QCOMPARE(box->viewport()->geometry(), box->rect());
  const QImage shown = box->grab().toImage();
  const QImage text = box->viewport()->grab().toImage();
  QCOMPARE(shown.convertToFormat(QImage::Format_RGB32), text.convertToFormat(QImage::Format_RGB32));
  // A gutter set later takes its room, and gives it back.
  box->setGutter(Gutter::LineNumbers);
  QVERIFY(box->gutterWidget()->isVisible());
  // The gutter takes 40 of the 297 pixels. Without a ruler the top stays at 0, and without scroll
  // bars the full height of 81 remains.
  QCOMPARE(box->viewport()->geometry(), QRect(40, 0, 257, 81));
  box->setGutter(Gutter::None);
  QCOMPARE(box->viewport()->geometry(), box->rect());
}

// The gutter's work must depend on the height of the box and not on the length of the text: out of
// 100000 lines, at most four may be numbered.
void TestJointTextBoxDrawing::drawingBoundedByBoxSize() {
  auto box = makeBox(Gutter::LineNumbersAndRuler);
  QVERIFY(box);
  box->setText(numberedLines(100000));
  // Setting the text cursor also scrolls it into view, so the box shows the lines around number
  // 50000.
  placeCaret(*box, 49999);
  QCoreApplication::processEvents();
  const GutterDrawing drawing = box->gutterDrawing();
  // Only the visible lines are numbered, starting at the first visible one.
  QVERIFY(drawing.lineNumbers.size() <= 4);
  QVERIFY(!drawing.lineNumbers.empty());
  // firstVisibleLine counts from 0 and the printed numbers from 1.
  QCOMPARE(drawing.lineNumbers.front().value, box->firstVisibleLine() + 1);
  // Shows that the box really scrolled, since a short list would also come from a box still at the
  // top.
  QVERIFY(drawing.lineNumbers.front().value > 49990);
  QVERIFY(box->caretMarkers().lineVisible);
}

// Creates an application object, which widgets need before they can be constructed, shown or sent
// events.
QTEST_MAIN(TestJointTextBoxDrawing)
#include "tst_jointTextBoxDrawing.moc"
