// SPDX-License-Identifier: MIT
#include "support/twips.h"

#include <QtTest>

#include <climits>
#include <limits>

using namespace wyndle;

// Checks the rounding rule by itself first, then the twip and pixel conversions that show the same
// rule at their halves.
class TestTwips : public QObject {
  Q_OBJECT
private slots:
  void roundHalfEven_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("half down to even") << 0.5 << 0;
    QTest::newRow("half up to even") << 1.5 << 2;
    QTest::newRow("two and a half") << 2.5 << 2;
    QTest::newRow("2.4") << 2.4 << 2;
    QTest::newRow("2.6") << 2.6 << 3;
    QTest::newRow("negative half") << -0.5 << 0;
    QTest::newRow("negative one and a half") << -1.5 << -2;
    QTest::newRow("-2.5") << -2.5 << -2;
    QTest::newRow("below half") << 33.33 << 33;
    QTest::newRow("above half") << 33.67 << 34;
    // 133.5 lies midway between 133 and 134 and goes to the even 134.
    QTest::newRow("1335 / 10") << 1335.0 / 10 << 134;
    // A half that a division left a hair off is still a half.
    QTest::newRow("a hair below 2.5") << 2.5 - 1e-12 << 2;
    QTest::newRow("a hair above 3.5") << 3.5 + 1e-12 << 4;
    QTest::newRow("a hair below -3.5") << -3.5 - 1e-12 << -4;
    // Values outside int stop at its limits and NaN becomes 0; a plain cast of such a double is
    // undefined in C++.
    QTest::newRow("beyond int") << 1e12 << INT_MAX;
    QTest::newRow("below int") << -1e12 << INT_MIN;
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << INT_MAX;
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << 0;
  }
  void roundHalfEven() {
    QFETCH(double, value);
    QFETCH(int, expected);
    QCOMPARE(RoundHalfEven(value), expected);
  }

  // Pixels are twips * dpi / 1440: 8055 * 96 / 1440 = 537. At 144 dpi, 5 twips make 0.5 and round
  // to 0, while 15 make 1.5 and round to 2.
  void twips_data() {
    QTest::addColumn<int>("twips");
    QTest::addColumn<double>("dpi");
    QTest::addColumn<int>("pixels");
    QTest::newRow("one pixel at 96") << 15 << 96.0 << 1;
    QTest::newRow("inch at 96") << 1440 << 96.0 << 96;
    QTest::newRow("designed width") << 8055 << 96.0 << 537;
    QTest::newRow("negative") << -1200 << 96.0 << -80;
    QTest::newRow("inch at 144") << 1440 << 144.0 << 144;
    QTest::newRow("rounds") << 22 << 96.0 << 1;
    QTest::newRow("half to even, down") << 5 << 144.0 << 0;
    QTest::newRow("half to even, up") << 15 << 144.0 << 2;
    QTest::newRow("half at 120") << 18 << 120.0 << 2;
  }
  void twips() {
    QFETCH(int, twips);
    QFETCH(double, dpi);
    QFETCH(int, pixels);
    QCOMPARE(TwipsToPixels(twips, dpi), pixels);
    // Pixels survive the trip through twips in these rows. The other direction can lose: 22 twips
    // at 96 dpi become 1 pixel, which is 15 twips.
    QCOMPARE(TwipsToPixels(PixelsToTwips(pixels, dpi), dpi), pixels);
    // These pixel counts give whole twips, so qRound's different treatment of halves plays no
    // part.
    QCOMPARE(PixelsToTwips(pixels, dpi), qRound(pixels * 1440 / dpi));
    QCOMPARE(TwipsToPixels(QRect(twips, 0, twips, 15), dpi),
             QRect(pixels, 0, pixels, TwipsToPixels(15, dpi)));
    QCOMPARE(PixelsToTwips(QRect(pixels, 0, pixels, 1), dpi),
             QRect(PixelsToTwips(pixels, dpi), 0, PixelsToTwips(pixels, dpi), PixelsToTwips(1, dpi)));
  }

  void twipsPerPixel() {
    QCOMPARE(TwipsPerPixel(96), 15.0);
    QCOMPARE(TwipsPerPixel(144), 10.0);
    // Without a resolution the factor falls back to that of 96 dpi, whereas the conversions below
    // return 0.
    QCOMPARE(TwipsPerPixel(0), 15.0);
  }

  void withoutADpi() {
    QCOMPARE(TwipsToPixels(1440, 0), 0);
    QCOMPARE(PixelsToTwips(96, 0), 0);
    QCOMPARE(PixelsToTwips(96, -96), 0);
  }
};

QTEST_APPLESS_MAIN(TestTwips)
#include "tst_twips.moc"
