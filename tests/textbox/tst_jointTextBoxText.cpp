// SPDX-License-Identifier: MIT
#include "textBoxFixture.h"

#include "textbox/jointTextBox.h"

#include <QScrollBar>
#include <QTest>

using wyndle::textbox::Gutter;

class TestJointTextBoxText : public QObject {
  Q_OBJECT
private slots:
  void textRoundTrip_data();
  void textRoundTrip();
  void editedTextReadsWithCrLf();
  void programEditsReadWithCrLf();
  void largeTexts();
};

void TestJointTextBoxText::textRoundTrip_data() {
  QTest::addColumn<QString>("text");
  QTest::newRow("CR LF") << QStringLiteral("abc\r\ndefg\r\n");
  QTest::newRow("LF alone, as set") << QStringLiteral("a\nb\rc");
  QTest::newRow("no-break space and tab") << QStringLiteral("a\u00a0b\tc");
  QTest::newRow("outside the BMP") << QStringLiteral("𠮷野家😀");
  QTest::newRow("Japanese") << QStringLiteral("繋ぎ目\r\n――ファイル――");
  QTest::newRow("empty") << QString();
}

void TestJointTextBoxText::textRoundTrip() {
  QFETCH(QString, text);
  JointTextBox box;
  box.setText(text);
  QCOMPARE(box.text(), text);
  // Changing how the box looks keeps it.
  box.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  box.setGutter(Gutter::LineNumbersAndRuler);
  box.setMultiLine(true);
  box.setFontSize(12);
  QCOMPARE(box.text(), text);
}

void TestJointTextBoxText::editedTextReadsWithCrLf() {
  auto box = makeBox(Gutter::LineNumbers);
  QVERIFY(box);
  box->setText(QStringLiteral("a\nb"));
  box->moveCursor(QTextCursor::End);
  QTest::keyClick(box.get(), Qt::Key_Return);
  QTest::keyClicks(box.get(), QStringLiteral("c\u00a0"));
  QCOMPARE(box->text(), QStringLiteral("a\r\nb\r\nc\u00a0"));
  QCOMPARE(box->document()->blockCount(), 3);
}

// An edit by the program is an edit too: the text reads from the document.
void TestJointTextBoxText::programEditsReadWithCrLf() {
  JointTextBox box;
  box.setText(QStringLiteral("abc\r\ndef"));
  box.moveCursor(QTextCursor::End);
  box.insertPlainText(QStringLiteral("\ng"));
  QCOMPARE(box.text(), QStringLiteral("abc\r\ndef\r\ng"));
  box.setText(QStringLiteral("x\ny"));
  QCOMPARE(box.text(), QStringLiteral("x\ny"));
  box.undo(); // a text set is no step to undo, so nothing changes
  QCOMPARE(box.text(), QStringLiteral("x\ny"));
}

void TestJointTextBoxText::largeTexts() {
  // Neither old buffer sizes nor 16-bit positions limit anything.
  QStringList lines;
  for (int i = 0; i < 70000; ++i)
    lines << QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
  const QString text = lines.join(QStringLiteral("\r\n"));
  auto box = makeBox(Gutter::LineNumbers);
  QVERIFY(box);
  box->setText(text);
  QCOMPARE(box->blockCount(), 70000);
  box->verticalScrollBar()->setValue(66000);
  QCoreApplication::processEvents();
  QCOMPARE(box->gutterDrawing().lineNumbers.front().value, 66001);
  QTest::mouseClick(box->gutterWidget(), Qt::LeftButton, {}, QPoint(10, 2));
  QCOMPARE(box->textCursor().selectedText(), QStringLiteral("66000"));
  QCOMPARE(box->text(), text);
  // A long text in few lines reads back whole.
  const QString wide = QString(300, u'w');
  QStringList few;
  for (int i = 0; i < 4000; ++i)
    few << wide;
  const QString big = few.join(QStringLiteral("\r\n"));
  QVERIFY(big.size() > 1048576);
  box->setText(big);
  box->moveCursor(QTextCursor::Start);
  QTest::keyClicks(box.get(), QStringLiteral("!")); // an edit, so the text is read from the document
  QCOMPARE(box->text(), QStringLiteral("!") + big);
}

QTEST_MAIN(TestJointTextBoxText)
#include "tst_jointTextBoxText.moc"
