/*
 * Checks the rounding of halves to the even neighbour and the conversions between twips and pixels
 * built on it. The expected figures are worked out from the DPI a plain widget reports, at 1440
 * twips to the inch, so the tests hold on any screen.
 */
#include "app/twips.h"

#include <QWidget>
#include <QtTest>

using namespace wyndle;

class TestTwips : public QObject {
  Q_OBJECT
private slots:
  void roundHalfEven_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("half down to even") << 0.5 << 0;
    QTest::newRow("half up to even") << 1.5 << 2;
    QTest::newRow("two and a half") << 2.5 << 2;
    // Halves go to the even neighbour on both sides of zero: -0.5 gives 0 and -1.5 gives -2.
    QTest::newRow("negative half") << -0.5 << 0;
    QTest::newRow("negative one and a half") << -1.5 << -2;
    QTest::newRow("below half") << 33.33 << 33;
    QTest::newRow("above half") << 33.67 << 34;
  }
  void roundHalfEven() {
    QFETCH(double, value);
    QFETCH(int, expected);
    QCOMPARE(RoundHalfEven(value), expected);
  }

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
    // At 96 dpi a pixel is 1440 / 96 = 15 twips, so 1335 twips make 89 pixels.
    if (dpi == 96)
      QCOMPARE(TwipsToPixelsX(&w, twips), RoundHalfEven(twips / 15.0));
  }
};

QTEST_MAIN(TestTwips)
#include "tst_twips.moc"
