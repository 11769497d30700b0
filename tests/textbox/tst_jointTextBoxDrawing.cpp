// SPDX-License-Identifier: MIT
#include "textBoxFixture.h"

#include "textbox/jointTextBox.h"
#include "textbox/textBoxDrawing.h"

#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <limits>

using namespace textbox;

class TestUsrTextWDrawing : public QObject {
  Q_OBJECT
private slots:
  void rulerTicks_data();
  void rulerTicks();
  void rulerOnTheSurface();
  void gutterEdgeAndRulerEdge_data();
  void gutterEdgeAndRulerEdge();
  void gutterAfterVerticalScroll_data();
  void gutterAfterVerticalScroll();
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
  void modeZeroShowsOnlyTheEditWindow();
  void redrawBoundedByBoxSize();
};

void TestUsrTextWDrawing::rulerTicks_data() {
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

void TestUsrTextWDrawing::rulerTicks() {
  QFETCH(int, column);
  QFETCH(int, x);
  QFETCH(int, top);
  QFETCH(bool, numbered);
  const Ruler ruler = ComputeRuler(2, {297, 81}, 6, 13);
  QCOMPARE(ruler.ticks.front().column, 2);
  QCOMPARE(ruler.ticks.front().line.from.x(), 39);
  const auto tick = std::find_if(ruler.ticks.begin(), ruler.ticks.end(),
                                 [&](const RulerTick &t) { return t.column == column; });
  QVERIFY(tick != ruler.ticks.end());
  QCOMPARE(tick->line, (SurfaceLine{{x, top}, {x, 16}}));
  const auto label = std::find_if(ruler.labels.begin(), ruler.labels.end(),
                                  [&](const PrintedNumber &n) { return n.value == column; });
  QCOMPARE(label != ruler.labels.end(), numbered);
  if (numbered)
    QCOMPARE(label->pos, QPoint(x - 2, 0));
  // The ticks run to the surface's right edge: o = 0, 6, ... up to W - g.
  QCOMPARE(int(ruler.ticks.size()), (297 - 40) / 6 + 1);
  QCOMPARE(ruler.gutterEdge, (SurfaceLine{{38, 16}, {38, 81}}));
}

void TestUsrTextWDrawing::rulerOnTheSurface() {
  auto box = makeBox(2);
  QVERIFY(box);
  box->setText(QString(300, u'x'));
  box->hText()->horizontalScrollBar()->setValue(13);
  QCoreApplication::processEvents();
  box->TextBoxScroll();
  // The same computation the surface is drawn from, for the live scroll position.
  const Ruler live = box->CurrentDrawing().ruler;
  const Ruler expected = ComputeRuler(2, {297, 81}, 6, 13);
  QCOMPARE(live.ticks.size(), expected.ticks.size());
  QCOMPARE(live.ticks[8].line, expected.ticks[8].line);
  const QImage surface = box->Surface().toImage();
  // Column 10 at x = 87: 15 pixels from y = 1; column 5 at 57: 8 pixels; column 2 at 39: 4.
  for (int y = 1; y < 16; ++y)
    QVERIFY2(isDark(surface.pixel(87, y)), qPrintable(QString::number(y)));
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
  for (int x = 88; x < 100; ++x)
    for (int y = 0; y < 12; ++y)
      digitPixels += isDark(surface.pixel(x, y));
  QVERIFY(digitPixels > 5);
  for (int y = 0; y < 12; ++y)
    QVERIFY(!isDark(surface.pixel(85, y)));
}

void TestUsrTextWDrawing::gutterEdgeAndRulerEdge_data() {
  QTest::addColumn<int>("mode");
  QTest::addColumn<int>("t");
  QTest::newRow("mode 1") << 1 << 0;
  QTest::newRow("mode 2") << 2 << 16;
}

void TestUsrTextWDrawing::gutterEdgeAndRulerEdge() {
  QFETCH(int, mode);
  QFETCH(int, t);
  auto box = makeBox(mode);
  QVERIFY(box);
  box->setText(QStringLiteral("a"));
  box->TextBoxScroll();
  const QImage surface = box->Surface().toImage();
  for (int y = t; y < 81; ++y)
    QVERIFY2(isDark(surface.pixel(38, y)), qPrintable(QString::number(y)));
  QVERIFY(!isDark(surface.pixel(37, 60)));
  QVERIFY(!isDark(surface.pixel(39, 60)));
  QCOMPARE(box->CurrentDrawing().rulerEdge, (SurfaceLine{{0, t - 1}, {297, t - 1}}));
  if (mode == 2) {
    for (int x : {0, 20, 100, 296})
      QVERIFY(isDark(surface.pixel(x, 15)));
  }
}

void TestUsrTextWDrawing::gutterAfterVerticalScroll_data() {
  QTest::addColumn<int>("mode");
  QTest::newRow("mode 1") << 1;
  QTest::newRow("mode 2") << 2;
}

void TestUsrTextWDrawing::gutterAfterVerticalScroll() {
  QFETCH(int, mode);
  const int t = GeometryForMode(mode).t;
  // Room for two lines: a text of 6 lines scrolls to line 5 at the top.
  auto box = makeBox(mode, {297, t + 40}, 2);
  QVERIFY(box);
  box->setText(numberedLines(6));
  box->hText()->verticalScrollBar()->setValue(4);
  QCoreApplication::processEvents();
  QCOMPARE(box->hText()->verticalScrollBar()->value(), 4);
  box->TextBoxScroll();
  const SurfaceDrawing drawing = box->CurrentDrawing();
  QCOMPARE(int(drawing.lineNumbers.size()), 2);
  QCOMPARE(drawing.lineNumbers[0].value, 5);
  QCOMPARE(drawing.lineNumbers[0].pos.y(), t);
  QCOMPARE(drawing.lineNumbers[1].value, 6);
  // One line of text apart, beside the line it numbers.
  const QList<int> tops = box->hText()->visibleLineTops();
  QCOMPARE(drawing.lineNumbers[1].pos.y(), t + tops[1]);
  QVERIFY(tops[1] >= 17);
  // The digits are on the surface, in the rows of their line.
  const QImage surface = box->Surface().toImage();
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

void TestUsrTextWDrawing::gutterStopsAtLastLine() {
  auto box = makeBox(1, {297, 200});
  QVERIFY(box);
  box->setText(QStringLiteral("one\r\ntwo\r\nthree"));
  box->TextBoxScroll();
  const SurfaceDrawing drawing = box->CurrentDrawing();
  QCOMPARE(int(drawing.lineNumbers.size()), 3);
  const QImage surface = box->Surface().toImage();
  const int below = drawing.lineNumbers[2].pos.y() + 18;
  for (int y = below; y < 200; ++y)
    for (int x = 0; x < 37; ++x)
      QVERIFY(!isDark(surface.pixel(x, y)));
}

void TestUsrTextWDrawing::gutterNumbersRightAligned_data() {
  QTest::addColumn<int>("line");
  QTest::addColumn<int>("left");
  // g - w * (digits + 1) - 3 with w = 6: " n" ends at x = 37.
  QTest::newRow("1") << 1 << 25;
  QTest::newRow("10") << 10 << 19;
  QTest::newRow("100") << 100 << 13;
  QTest::newRow("1000") << 1000 << 7;
}

void TestUsrTextWDrawing::gutterNumbersRightAligned() {
  QFETCH(int, line);
  QFETCH(int, left);
  QCOMPARE(LineNumberLeft(1, 6.0, line), left);
  QCOMPARE(LineNumberLeft(2, 6.0, line), left);
  auto box = makeBox(1);
  QVERIFY(box);
  box->setText(numberedLines(line + 2));
  box->sJumpLine(line);
  box->hText()->verticalScrollBar()->setValue(line - 1);
  QCoreApplication::processEvents();
  box->TextBoxScroll();
  const SurfaceDrawing drawing = box->CurrentDrawing();
  QCOMPARE(drawing.lineNumbers.front().value, line);
  QCOMPARE(drawing.lineNumbers.front().pos, QPoint(left, 0));
  // The last digit's ink ends by x = 37, beside the gutter edge.
  const QImage surface = box->Surface().toImage();
  int lastDark = -1;
  for (int x = 0; x < 38; ++x)
    for (int y = 0; y < 14; ++y)
      if (isDark(surface.pixel(x, y)))
        lastDark = x;
  QVERIFY(lastDark >= 34 && lastDark <= 37);
}

void TestUsrTextWDrawing::markers_data() {
  QTest::addColumn<int>("mode");
  QTest::addColumn<QPoint>("caret");
  QTest::addColumn<QRect>("column");
  QTest::addColumn<bool>("columnVisible");
  QTest::addColumn<QRect>("line");
  QTest::addColumn<bool>("lineVisible");
  const QSize view(257, 65);
  QTest::newRow("mode 2, caret (12, 30)")
      << 2 << QPoint(12, 30) << QRect(52, 0, 6, 16) << true << QRect(0, 46, 40, 18) << true;
  QTest::newRow("mode 1, caret (12, 30)")
      << 1 << QPoint(12, 30) << QRect(52, 0, 6, 16) << true << QRect(0, 30, 40, 18) << true;
  QTest::newRow("scrolled out to the left")
      << 2 << QPoint(-6, 30) << QRect(34, 0, 6, 16) << false << QRect(0, 46, 40, 18) << true;
  QTest::newRow("scrolled out above")
      << 2 << QPoint(12, -18) << QRect(52, 0, 6, 16) << true << QRect(0, -2, 40, 18) << false;
  QTest::newRow("past the right edge")
      << 2 << QPoint(view.width(), 0) << QRect(297, 0, 6, 16) << false << QRect(0, 16, 40, 18) << true;
}

void TestUsrTextWDrawing::markers() {
  QFETCH(int, mode);
  QFETCH(QPoint, caret);
  QFETCH(QRect, column);
  QFETCH(bool, columnVisible);
  QFETCH(QRect, line);
  QFETCH(bool, lineVisible);
  const Markers markers = ComputeMarkers(mode, caret, {257, 65}, {6, 18});
  QCOMPARE(markers.column, column);
  QCOMPARE(markers.columnVisible, columnVisible);
  QCOMPARE(markers.line, line);
  QCOMPARE(markers.lineVisible, lineVisible);
}

void TestUsrTextWDrawing::markersFollowCaret_data() {
  QTest::addColumn<int>("mode");
  QTest::newRow("mode 1") << 1;
  QTest::newRow("mode 2") << 2;
}

void TestUsrTextWDrawing::markersFollowCaret() {
  QFETCH(int, mode);
  const int t = GeometryForMode(mode).t;
  {
    const usrTextW fresh; // hidden until the first caret update
    QVERIFY(!fresh.shpRuler().columnVisible);
    QVERIFY(!fresh.shpRuler().lineVisible);
  }
  auto box = makeBox(mode);
  QVERIFY(box);
  box->setText(QStringLiteral("abc\r\ndefg"));
  box->setSelStart(7); // after "de"
  QCoreApplication::processEvents();
  box->TextBoxScroll();
  const int lineTop = box->hText()->visibleLineTops().at(1);
  QCOMPARE(box->hText()->caretPoint(), QPoint(12, lineTop));
  QCOMPARE(box->shpRuler().column, QRect(40 + 12, 0, 6, 16));
  QCOMPARE(box->shpRuler().line, QRect(0, t + lineTop, 40, 18));
  QVERIFY(box->shpRuler().lineVisible);
  // Typing moves them with the caret.
  QTest::keyClick(box->hText(), Qt::Key_X);
  QCOMPARE(box->shpRuler().column.left(), 40 + 18);
  QTest::keyClick(box->hText(), Qt::Key_Up);
  QCOMPARE(box->shpRuler().line.top(), t);
}

void TestUsrTextWDrawing::markersInvertPixels() {
  auto box = makeBox(2);
  QVERIFY(box);
  box->setText(QStringLiteral("abc\r\ndefg"));
  box->setSelStart(7);
  QCoreApplication::processEvents();
  box->TextBoxScroll();
  const QImage surface = box->Surface().toImage();
  const QImage shown = box->grab().toImage();
  const QRect line = box->shpRuler().line;
  const QRect column = box->shpRuler().column;
  int yellow = 0;
  int blueDigits = 0;
  for (int y = line.top(); y <= line.bottom(); ++y) {
    for (int x = 0; x < 38; ++x) {
      const QRgb under = surface.pixel(x, y);
      const QRgb seen = shown.pixel(x, y);
      // Each pixel is what lies under it XOR blue.
      QCOMPARE(qRgb(qRed(seen), qGreen(seen), qBlue(seen)),
               qRgb(qRed(under), qGreen(under), qBlue(under) ^ 255));
      yellow += seen == qRgb(255, 255, 0);
      blueDigits += under == qRgb(0, 0, 0) && seen == qRgb(0, 0, 255);
    }
  }
  QVERIFY(yellow > 100);
  QVERIFY(blueDigits > 0);
  // The column marker in the ruler strip, above the edit window.
  QCOMPARE(shown.pixel(column.left() + 2, 3), qRgb(255, 255, 0));
  QCOMPARE(shown.pixel(column.left() - 1, 3), qRgb(255, 255, 255));
  // Outside the markers the surface shows as drawn.
  QCOMPARE(shown.pixel(10, line.bottom() + 3), surface.pixel(10, line.bottom() + 3));
}

void TestUsrTextWDrawing::fontSize_data() {
  QTest::addColumn<float>("fontSize");
  QTest::addColumn<int>("nPoint");
  QTest::addColumn<int>("height");
  QTest::addColumn<float>("readBack");
  QTest::newRow("8") << 8.0f << 5 << -10 << 8.0f;
  QTest::newRow("9") << 9.0f << 6 << -12 << 9.0f;
  QTest::newRow("10") << 10.0f << 7 << -14 << 10.0f;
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

void TestUsrTextWDrawing::fontSize() {
  QFETCH(float, fontSize);
  QFETCH(int, nPoint);
  QFETCH(int, height);
  QFETCH(float, readBack);
  QCOMPARE(EditFontPoint(fontSize), nPoint);
  QCOMPARE(EditFontHeight(fontSize), height);
  auto box = makeBox(2);
  QVERIFY(box);
  QCOMPARE(box->FontSize(), 9.0f);
  QSignalSpy notices(box.get(), &usrTextW::propertyChanged);
  QSignalSpy redraws(box.get(), &usrTextW::redrawn);
  box->setFontSize(fontSize);
  QCOMPARE(box->hText()->font().pixelSize(), -height);
  QCOMPARE(box->hText()->font().family(), QStringLiteral("ＭＳ ゴシック"));
  // A fixed-pitch face stands in for it, so that the ruler's columns fit the characters.
  const QFontMetricsF metrics(box->hText()->font());
  QCOMPARE(metrics.horizontalAdvance(QLatin1Char('i')), metrics.horizontalAdvance(QLatin1Char('W')));
  QCOMPARE(box->FontSize(), readBack);
  QVERIFY(notices.contains(QVariantList{QStringLiteral("FontSize")}));
  QVERIFY(redraws.count() >= 1);
  QCOMPARE(box->DrawingFont().pointSizeF(), double(readBack));
}

void TestUsrTextWDrawing::fontSizeOutOfRange_data() {
  QTest::addColumn<float>("fontSize");
  QTest::addColumn<float>("readBack");
  QTest::newRow("0 is ignored") << 0.0f << 9.0f;
  QTest::newRow("negative is ignored") << -4.0f << 9.0f;
  QTest::newRow("0.4 is ignored") << 0.4f << 9.0f;
  QTest::newRow("0.5 is ignored") << 0.5f << 9.0f;
  QTest::newRow("NaN is ignored") << std::numeric_limits<float>::quiet_NaN() << 9.0f;
  QTest::newRow("huge is capped") << 1e9f << 1000.0f;
}

void TestUsrTextWDrawing::fontSizeOutOfRange() {
  QFETCH(float, fontSize);
  QFETCH(float, readBack);
  QTest::failOnWarning(QRegularExpression(QStringLiteral("Point size")));
  usrTextW box;
  box.setFontSize(fontSize);
  QCOMPARE(box.FontSize(), readBack);
  box.TextBoxScroll();
  QCOMPARE(box.FontSize(), readBack);
  QVERIFY(box.hText()->font().pixelSize() > 0);
}

void TestUsrTextWDrawing::gutterClick_data() {
  QTest::addColumn<int>("mode");
  QTest::addColumn<int>("scroll");
  QTest::newRow("mode 1") << 1 << 0;
  QTest::newRow("mode 2") << 2 << 0;
  QTest::newRow("mode 1, scrolled") << 1 << 3;
}

void TestUsrTextWDrawing::gutterClick() {
  QFETCH(int, mode);
  QFETCH(int, scroll);
  const int t = GeometryForMode(mode).t;
  auto box = makeBox(mode, {297, 150});
  QVERIFY(box);
  box->setText(numberedLines(12));
  box->hText()->verticalScrollBar()->setValue(scroll);
  QCoreApplication::processEvents();
  const QList<int> tops = box->hText()->visibleLineTops();
  const int third = scroll + 2; // 0-based
  QTest::mouseClick(box.get(), Qt::LeftButton, {}, QPoint(10, t + tops[2] + 5));
  QCOMPARE(box->SelText(), QStringLiteral("line %1").arg(third + 1));
  QCOMPARE(box->SelStart(), box->GetTextBoxLineIndex(box->hText(), third));
  QCOMPARE(box->GetLine(box->hText()), third + 1);
  QCOMPARE(box->shpRuler().line.top(), t + tops[2]);
  QVERIFY(box->shpRuler().lineVisible);
}

void TestUsrTextWDrawing::cornerClick() {
  auto box = makeBox(2, {297, 150});
  QVERIFY(box);
  box->setText(numberedLines(12));
  box->hText()->verticalScrollBar()->setValue(3);
  QCoreApplication::processEvents();
  QCOMPARE(box->hText()->firstVisibleLine(), 3);
  QTest::mouseClick(box.get(), Qt::LeftButton, {}, QPoint(10, 5));
  QCOMPARE(box->SelText(), QStringLiteral("line 4"));
  QCOMPARE(box->GetLine(box->hText()), 4);
}

void TestUsrTextWDrawing::rulerClick() {
  auto box = makeBox(2);
  QVERIFY(box);
  box->setText(QStringLiteral("hello world\r\nxyz"));
  box->setSelStart(3);
  QTest::mouseClick(box.get(), Qt::LeftButton, {}, QPoint(100, 5));
  QCOMPARE(box->SelText(), QStringLiteral("lo world"));
  QCOMPARE(box->SelStart(), 3);
  QCOMPARE(box->GetLine(box->hText()), 1);
}

void TestUsrTextWDrawing::modeZeroShowsOnlyTheEditWindow() {
  auto box = makeBox(0);
  QVERIFY(box);
  box->setText(QStringLiteral("abc\r\ndef"));
  box->TextBoxScroll();
  QVERIFY(!box->CurrentDrawing().lineNumbersShown);
  QCOMPARE(box->hText()->geometry(), box->rect());
  const QImage shown = box->grab().toImage();
  const QImage edit = box->hText()->grab().toImage();
  QCOMPARE(shown.convertToFormat(QImage::Format_RGB32), edit.convertToFormat(QImage::Format_RGB32));
}

void TestUsrTextWDrawing::redrawBoundedByBoxSize() {
  auto box = makeBox(2);
  QVERIFY(box);
  box->setText(numberedLines(100000));
  box->sJumpLine(50000);
  QCoreApplication::processEvents();
  box->TextBoxScroll();
  const SurfaceDrawing drawing = box->CurrentDrawing();
  // Only the visible lines are numbered, starting at the first visible one.
  QVERIFY(drawing.lineNumbers.size() <= 4);
  QVERIFY(!drawing.lineNumbers.empty());
  QCOMPARE(drawing.lineNumbers.front().value, box->hText()->firstVisibleLine() + 1);
  QVERIFY(drawing.lineNumbers.front().value > 49990);
  QVERIFY(box->shpRuler().lineVisible);
}

QTEST_MAIN(TestUsrTextWDrawing)
#include "tst_jointTextBoxDrawing.moc"
