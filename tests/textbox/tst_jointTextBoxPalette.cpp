// SPDX-License-Identifier: MIT
#include "textBoxFixture.h"

#include "textbox/jointTextBox.h"

#include <QApplication>
#include <QTest>

// A dark palette darkens the joint box and its gutter; a colour set on
// purpose stays.
class TestJointTextBoxPalette : public QObject {
  Q_OBJECT
  QPalette before;

private slots:
  void init() {
    before = QApplication::palette();
    QPalette dark = before;
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
      dark.setColor(group, QPalette::Base, QColor(30, 30, 30));
      dark.setColor(group, QPalette::Window, QColor(45, 45, 45));
      dark.setColor(group, QPalette::Text, QColor(230, 230, 230));
    }
    QApplication::setPalette(dark);
  }
  void cleanup() { QApplication::setPalette(before); }

  void followsThePalette() {
    auto box = makeBox(wyndle::textbox::Gutter::LineNumbersAndRuler);
    QVERIFY(box);
    QCOMPARE(box->palette().color(QPalette::Active, QPalette::Base), QColor(30, 30, 30));
    QCOMPARE(box->palette().color(QPalette::Active, QPalette::Text), QColor(230, 230, 230));
    // The gutter, left of the text, below the ruler.
    const QImage image = boxShown(*box);
    const QPoint gutter(2, box->viewport()->geometry().bottom() - 2);
    QVERIFY2(isDark(image.pixel(gutter)), qPrintable(QString::number(image.pixel(gutter), 16)));
  }

  // A theme changed while the box is shown.
  void followsAPaletteChange() {
    QApplication::setPalette(before);
    auto box = makeBox(wyndle::textbox::Gutter::LineNumbersAndRuler);
    QVERIFY(box);
    QVERIFY(box->palette().color(QPalette::Active, QPalette::Base) != QColor(30, 30, 30));
    init();
    QTRY_COMPARE(box->palette().color(QPalette::Active, QPalette::Base), QColor(30, 30, 30));
    const QPoint gutter(2, box->viewport()->geometry().bottom() - 2);
    QTRY_VERIFY(isDark(boxOnScreen(*box).pixel(gutter)));
  }

  // A palette set on the box is the gutter's too.
  void keepsAColourSetOnPurpose() {
    auto box = makeBox(wyndle::textbox::Gutter::LineNumbers);
    QVERIFY(box);
    QPalette red = box->palette();
    red.setColor(QPalette::Text, QColor(255, 0, 0));
    box->setPalette(red);
    box->setText(QStringLiteral("a"));
    const QImage image = boxShown(*box);
    // The gutter's edge, beside the horizontal scroll bar, in the box's ink.
    QCOMPARE(image.pixel(38, image.height() - 2), qRgb(255, 0, 0));
  }
};

QTEST_MAIN(TestJointTextBoxPalette)
#include "tst_jointTextBoxPalette.moc"
