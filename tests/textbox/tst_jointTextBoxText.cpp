// SPDX-License-Identifier: MIT
#include "textBoxFixture.h"

#include "textbox/jointTextBox.h"

#include <QScrollBar>
#include <QTest>

class TestUsrTextWText : public QObject {
  Q_OBJECT
private slots:
  void caretQueries_data();
  void caretQueries();
  void lineQueries_data();
  void lineQueries();
  void textRoundTrip_data();
  void textRoundTrip();
  void editedTextReadsWithCrLf();
  void selection_data();
  void selection();
  void selTextRefusedInADesigner();
  void addTextIsOneUndoStep_data();
  void addTextIsOneUndoStep();
  void jumpLine_data();
  void jumpLine();
  void selectAll();
  void lineFromPos();
  void largeTexts();
  void uzLeft_data();
  void uzLeft();
};

void TestUsrTextWText::caretQueries_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("selStart");
  QTest::addColumn<int>("line");
  QTest::addColumn<int>("lineIndex");
  QTest::addColumn<int>("x");
  QTest::addColumn<int>("lineCount");
  const QString abcDefg = QStringLiteral("abc\r\ndefg");
  QTest::newRow("after de") << abcDefg << 7 << 2 << 5 << 3 << 2;
  QTest::newRow("start") << abcDefg << 0 << 1 << 0 << 1 << 2;
  QTest::newRow("end of line 1") << abcDefg << 3 << 1 << 0 << 4 << 2;
  QTest::newRow("start of line 2") << abcDefg << 5 << 2 << 5 << 1 << 2;
  QTest::newRow("empty box") << QString() << 0 << 1 << 0 << 1 << 1;
  QTest::newRow("empty middle line") << QStringLiteral("a\r\n\r\nb") << 3 << 2 << 3 << 1 << 3;
  QTest::newRow("surrogate pair counts 2") << QStringLiteral("😀x\r\ny") << 3 << 1 << 0 << 4 << 2;
}

void TestUsrTextWText::caretQueries() {
  QFETCH(QString, text);
  QFETCH(int, selStart);
  QFETCH(int, line);
  QFETCH(int, lineIndex);
  QFETCH(int, x);
  QFETCH(int, lineCount);
  usrTextW box;
  box.setText(text);
  box.setSelStart(selStart);
  QCOMPARE(box.SelStart(), selStart);
  QCOMPARE(box.GetSelStart(box.hText()), selStart);
  QCOMPARE(box.SelLength(), 0);
  QCOMPARE(box.GetLine(box.hText()), line);
  QCOMPARE(box.GetLineIndex(box.hText(), line), lineIndex);
  int X = 0;
  int Y = 0;
  box.GetCaretPosition(box.hText(), X, Y);
  QCOMPARE(X, x);
  QCOMPARE(Y, line);
  QCOMPARE(box.LineCount(), lineCount);
  // Line -1 is the caret's line, as the edit messages have it.
  QCOMPARE(box.GetTextBoxLineIndex(box.hText(), -1), lineIndex);
}

void TestUsrTextWText::lineQueries_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("line");
  QTest::addColumn<QString>("string");
  QTest::addColumn<int>("index");
  const QString abcDefg = QStringLiteral("abc\r\ndefg");
  QTest::newRow("line 1") << abcDefg << 1 << QStringLiteral("defg") << 5;
  QTest::newRow("line 0") << abcDefg << 0 << QStringLiteral("abc") << 0;
  QTest::newRow("past the last line") << abcDefg << 5 << QString() << -1;
  QTest::newRow("just past") << abcDefg << 2 << QString() << -1;
  QTest::newRow("below -1") << abcDefg << -2 << QString() << -1;
  QTest::newRow("empty line") << QStringLiteral("a\r\n\r\nb") << 1 << QString() << 3;
  const QString longLine(5000, u'z');
  QTest::newRow("a long line whole") << QStringLiteral("x\r\n") + longLine << 1 << longLine << 3;
}

void TestUsrTextWText::lineQueries() {
  QFETCH(QString, text);
  QFETCH(int, line);
  QFETCH(QString, string);
  QFETCH(int, index);
  usrTextW box;
  box.setText(text);
  QCOMPARE(box.GetTextBoxLineString(box.hText(), line), string);
  QCOMPARE(box.GetTextBoxLineIndex(box.hText(), line), index);
}

void TestUsrTextWText::textRoundTrip_data() {
  QTest::addColumn<QString>("text");
  QTest::newRow("CR LF") << QStringLiteral("abc\r\ndefg\r\n");
  QTest::newRow("LF alone, as set") << QStringLiteral("a\nb\rc");
  QTest::newRow("no-break space and tab") << QStringLiteral("a\u00a0b\tc");
  QTest::newRow("outside the BMP") << QStringLiteral("𠮷野家😀");
  QTest::newRow("Japanese") << QStringLiteral("繋ぎ目\r\n――ファイル――");
  QTest::newRow("empty") << QString();
}

void TestUsrTextWText::textRoundTrip() {
  QFETCH(QString, text);
  usrTextW box;
  box.setText(text);
  QCOMPARE(box.Text(), text);
  // Re-creating the window keeps it.
  box.setScrollBars(2);
  QCOMPARE(box.Text(), text);
}

void TestUsrTextWText::editedTextReadsWithCrLf() {
  auto box = makeBox(1);
  QVERIFY(box);
  box->setText(QStringLiteral("a\nb"));
  box->setSelStart(4); // the end: the break counts two
  QTest::keyClick(box->hText(), Qt::Key_Return);
  QTest::keyClicks(box->hText(), QStringLiteral("c\u00a0"));
  QCOMPARE(box->Text(), QStringLiteral("a\r\nb\r\nc\u00a0"));
  QCOMPARE(box->SelStart(), 8);
  // The stored text is not kept in step with typing.
  QCOMPARE(box->WriteProperties().ReadProperty(QStringLiteral("Text")).toString(), QStringLiteral("a\nb"));
}

void TestUsrTextWText::selection_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("start");
  QTest::addColumn<int>("length");
  QTest::addColumn<int>("readStart");
  QTest::addColumn<int>("readLength");
  QTest::addColumn<QString>("selected");
  QTest::addColumn<QString>("replaced");
  QTest::newRow("de") << QStringLiteral("abcdefg") << 3 << 2 << 3 << 2 << QStringLiteral("de")
                      << QStringLiteral("abcXYfg");
  QTest::newRow("negative length selects before")
      << QStringLiteral("abcdefg") << 5 << -2 << 3 << 2 << QStringLiteral("de") << QStringLiteral("abcXYfg");
  QTest::newRow("across a line break")
      << QStringLiteral("ab\r\ncd") << 1 << 4 << 1 << 4 << QStringLiteral("b\r\nc") << QStringLiteral("aXYd");
  QTest::newRow("past the end") << QStringLiteral("abc") << 1 << 50 << 1 << 2 << QStringLiteral("bc")
                                << QStringLiteral("aXY");
  const QString many(1000, u'm');
  QTest::newRow("more than 256") << QStringLiteral("<") + many + QStringLiteral(">") << 1 << 1000 << 1 << 1000
                                 << many << QStringLiteral("<XY>");
}

void TestUsrTextWText::selection() {
  QFETCH(QString, text);
  QFETCH(int, start);
  QFETCH(int, length);
  QFETCH(int, readStart);
  QFETCH(int, readLength);
  QFETCH(QString, selected);
  QFETCH(QString, replaced);
  usrTextW box;
  box.setText(text);
  box.setSelStart(start);
  box.setSelLength(length);
  QCOMPARE(box.SelStart(), readStart);
  QCOMPARE(box.SelLength(), readLength);
  QCOMPARE(box.SelText(), selected);
  QVERIFY(box.setSelText(QStringLiteral("XY")));
  QCOMPARE(box.Text(), replaced);
  QCOMPARE(box.SelLength(), 0);
  QCOMPARE(box.SelStart(), readStart + 2);
}

void TestUsrTextWText::selTextRefusedInADesigner() {
  usrTextW box;
  box.setText(QStringLiteral("abc"));
  box.setSelLength(1);
  box.setUserMode(false);
  QVERIFY(!box.setSelText(QStringLiteral("X")));
  QCOMPARE(box.Text(), QStringLiteral("abc"));
}

void TestUsrTextWText::addTextIsOneUndoStep_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("start");
  QTest::addColumn<int>("length");
  QTest::addColumn<QString>("added");
  QTest::addColumn<QString>("result");
  QTest::newRow("over ab") << QStringLiteral("abc") << 0 << 2 << QStringLiteral("XY")
                           << QStringLiteral("XYc");
  QTest::newRow("lines at the caret")
      << QStringLiteral("abc") << 1 << 0 << QStringLiteral("1\r\n2\r\n") << QStringLiteral("a1\r\n2\r\nbc");
}

void TestUsrTextWText::addTextIsOneUndoStep() {
  QFETCH(QString, text);
  QFETCH(int, start);
  QFETCH(int, length);
  QFETCH(QString, added);
  QFETCH(QString, result);
  usrTextW box;
  box.setText(text);
  box.setSelStart(start);
  box.setSelLength(length);
  box.AddText(added);
  QCOMPARE(box.Text(), result);
  QVERIFY(box.hText()->document()->isUndoAvailable());
  box.hText()->undo();
  QCOMPARE(box.Text(), text);
  QVERIFY(!box.hText()->document()->isUndoAvailable());
}

void TestUsrTextWText::jumpLine_data() {
  QTest::addColumn<int>("line");
  QTest::addColumn<int>("selStart");
  QTest::addColumn<int>("selLength");
  // Before each jump: "b" of line 1 selected, the caret after it.
  QTest::newRow("0 does nothing") << 0 << 1 << 1;
  QTest::newRow("-3 does nothing") << -3 << 1 << 1;
  QTest::newRow("1") << 1 << 0 << 0;
  QTest::newRow("2") << 2 << 5 << 0;
  QTest::newRow("3") << 3 << 11 << 0;
  QTest::newRow("past the end drops the selection only") << 9 << 2 << 0;
}

void TestUsrTextWText::jumpLine() {
  QFETCH(int, line);
  QFETCH(int, selStart);
  QFETCH(int, selLength);
  usrTextW box;
  box.setText(QStringLiteral("abc\r\ndefg\r\nh"));
  box.setSelStart(1);
  box.setSelLength(1);
  int argument = line;
  box.sJumpLine(argument);
  QCOMPARE(argument, line);
  QCOMPARE(box.SelStart(), selStart);
  QCOMPARE(box.SelLength(), selLength);
}

void TestUsrTextWText::selectAll() {
  usrTextW box;
  box.setText(QStringLiteral("ab\r\nc"));
  box.SelectAll();
  QCOMPARE(box.SelStart(), 0);
  QCOMPARE(box.SelLength(), 5);
  QCOMPARE(box.SelText(), QStringLiteral("ab\r\nc"));
}

void TestUsrTextWText::lineFromPos() {
  auto box = makeBox(1);
  QVERIFY(box);
  box->setText(numberedLines(10));
  const QList<int> tops = box->hText()->visibleLineTops();
  QCOMPARE(box->GetTextBoxLineFromPos(box->hText(), 3, tops[2] + 2), 2);
  QCOMPARE(box->GetTextBoxLineFromPos(box->hText(), 3, 1), 0);
  box->hText()->verticalScrollBar()->setValue(5);
  QCOMPARE(box->GetTextBoxLineFromPos(box->hText(), 3, tops[1] + 2), 6);
}

void TestUsrTextWText::largeTexts() {
  // Neither the old buffer sizes nor 16-bit positions limit anything.
  QStringList lines;
  for (int i = 0; i < 70000; ++i)
    lines << QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
  const QString text = lines.join(QStringLiteral("\r\n"));
  auto box = makeBox(1);
  QVERIFY(box);
  box->setText(text);
  QCOMPARE(box->LineCount(), 70000);
  box->sJumpLine(69001);
  QCOMPARE(box->GetLine(box->hText()), 69001);
  QCOMPARE(box->SelStart(), 69000 * 7);
  QCOMPARE(box->GetTextBoxLineString(box->hText(), 69000), QStringLiteral("69000"));
  box->setSelStart(40000);
  QCOMPARE(box->SelStart(), 40000);
  box->setSelLength(100000);
  QCOMPARE(box->SelLength(), 100000);
  QCOMPARE(box->SelText(), text.mid(40000, 100000));
  box->hText()->verticalScrollBar()->setValue(66000);
  QCOMPARE(box->GetTextBoxLineFromPos(box->hText(), 2, 2), 66000);
  QCOMPARE(box->Text(), text);
  // A long text in few lines reads back whole.
  const QString wide = QString(300, u'w');
  QStringList few;
  for (int i = 0; i < 4000; ++i)
    few << wide;
  const QString big = few.join(QStringLiteral("\r\n"));
  QVERIFY(big.size() > 1048576);
  box->setText(big);
  box->setSelStart(0);
  box->AddText(QStringLiteral("!")); // an edit, so the text is read from the window
  QCOMPARE(box->Text(), QStringLiteral("!") + big);
}

void TestUsrTextWText::uzLeft_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("length");
  QTest::addColumn<QString>("result");
  QTest::newRow("abc, 2") << QStringLiteral("abc") << 2 << QStringLiteral("ab");
  QTest::newRow("あいう, 4") << QStringLiteral("あいう") << 4 << QStringLiteral("あい");
  QTest::newRow("cut inside あ") << QStringLiteral("あいう") << 3 << QStringLiteral("あ");
  QTest::newRow("mixed") << QStringLiteral("aあbい") << 4 << QStringLiteral("aあb");
  QTest::newRow("half-width kana count 1") << QStringLiteral("ｱｲｳ") << 2 << QStringLiteral("ｱｲ");
  QTest::newRow("kanji and symbols count 2") << QStringLiteral("漢×字") << 4 << QStringLiteral("漢×");
  QTest::newRow("longer than the text") << QStringLiteral("abc") << 10 << QStringLiteral("abc");
  QTest::newRow("0") << QStringLiteral("abc") << 0 << QString();
  QTest::newRow("line break counts 2") << QStringLiteral("a\r\nb") << 3 << QStringLiteral("a\r\n");
  // What code page 932 cannot hold is written as one "?".
  QTest::newRow("한 counts 1") << QStringLiteral("한한한") << 2 << QStringLiteral("한한");
  QTest::newRow("€ counts 1") << QStringLiteral("€あ€") << 4 << QStringLiteral("€あ€");
  QTest::newRow("ā counts 1") << QStringLiteral("āāa") << 2 << QStringLiteral("āā");
  QTest::newRow("surrogate pair counts 1") << QStringLiteral("😀😀x") << 2 << QStringLiteral("😀😀");
  QTest::newRow("surrogate pair not split") << QStringLiteral("あ😀") << 2 << QStringLiteral("あ");
}

void TestUsrTextWText::uzLeft() {
  QFETCH(QString, text);
  QFETCH(int, length);
  QFETCH(QString, result);
  bool ok = false;
  QCOMPARE(usrTextW::UzLeft(text, length, &ok), result);
  QVERIFY(ok);
  QVERIFY(usrTextW::UzLeft(text, -1, &ok).isEmpty());
  QVERIFY(!ok);
}

QTEST_MAIN(TestUsrTextWText)
#include "tst_jointTextBoxText.moc"
