// SPDX-License-Identifier: MIT
#include "app/twips.h"

#include <QWidget>
#include <QtTest>

using namespace wyndle;

// The expected values follow the DPI of the widget made in the test; only the calls without a
// widget have fixed figures.
class TestWidgetTwips : public QObject {
  Q_OBJECT
private slots:
  void atTheScreensDpi_data() {
    QTest::addColumn<int>("twips");
    QTest::newRow("500") << 500;
    QTest::newRow("7935") << 7935;
    QTest::newRow("1335") << 1335;
    QTest::newRow("0") << 0;
  }
  void atTheScreensDpi() {
    QFETCH(int, twips);
    QWidget w;
    const double dpi = w.logicalDpiX();
    QCOMPARE(TwipsPerPixelX(&w), 1440.0 / dpi);
    QCOMPARE(TwipsToPixelsX(&w, twips), RoundHalfEven(twips * dpi / 1440.0));
    QCOMPARE(PixelsToTwipsX(&w, 10), 10 * 1440.0 / dpi);
    if (dpi == 96)
      QCOMPARE(TwipsToPixelsX(&w, twips), RoundHalfEven(twips / 15.0));
  }

  // With a null widget the conversion uses 15 twips per pixel, as at 96 dpi. Each figure of the
  // rectangle is converted and rounded by itself: 22 / 15 is 1.47, so the height becomes 1.
  void withoutAWidget() {
    QCOMPARE(TwipsPerPixelY(nullptr), 15.0);
    QCOMPARE(TwipsToPixelsY(nullptr, 1335), 89);
    QCOMPARE(TwipsToPixels(nullptr, 15, 30, 1440, 22), QRect(1, 2, 96, 1));
  }
};

QTEST_MAIN(TestWidgetTwips)
#include "tst_widgetTwips.moc"
