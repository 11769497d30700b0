// SPDX-License-Identifier: MIT
#include "textBoxFixture.h"

#include "textbox/jointTextBox.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>

// A dark palette darkens the joint box and its gutter; a colour set on
// purpose stays.
class TestUsrTextWPalette : public QObject {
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
    auto box = makeBox(3);
    QVERIFY(box);
    auto *edit = box->findChild<QPlainTextEdit *>();
    QVERIFY(edit);
    QCOMPARE(edit->palette().color(QPalette::Active, QPalette::Base), QColor(30, 30, 30));
    QCOMPARE(edit->palette().color(QPalette::Active, QPalette::Text), QColor(230, 230, 230));
    // The gutter, left of the edit window, below the ruler.
    const QImage image = box->grab().toImage();
    const QPoint gutter(2, edit->geometry().bottom() - 2);
    QVERIFY2(isDark(image.pixel(gutter)), qPrintable(QString::number(image.pixel(gutter), 16)));
  }

  // A theme changed while the box is shown.
  void followsAPaletteChange() {
    QApplication::setPalette(before);
    auto box = makeBox(3);
    QVERIFY(box);
    auto *edit = box->findChild<QPlainTextEdit *>();
    QVERIFY(edit->palette().color(QPalette::Active, QPalette::Base) != QColor(30, 30, 30));
    init();
    QTRY_COMPARE(edit->palette().color(QPalette::Active, QPalette::Base), QColor(30, 30, 30));
    const QPoint gutter(2, edit->geometry().bottom() - 2);
    QTRY_VERIFY(isDark(box->grab().toImage().pixel(gutter)));
  }

  void keepsAColourSetOnPurpose() {
    auto box = makeBox(3);
    QVERIFY(box);
    box->setForeColor(QColor(255, 0, 0));
    auto *edit = box->findChild<QPlainTextEdit *>();
    QCOMPARE(edit->palette().color(QPalette::Active, QPalette::Text), QColor(255, 0, 0));
  }
};

QTEST_MAIN(TestUsrTextWPalette)
#include "tst_jointTextBoxPalette.moc"
