// SPDX-License-Identifier: MIT
#include "textBoxFixture.h"

#include "textbox/editPositions.h"
#include "textbox/japaneseFonts.h"
#include "textbox/jointTextBox.h"

#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>

using wyndle::textbox::Gutter;

// Drives the joint text box with synthetic key, mouse, input method, clipboard and drag events,
// then compares its text, geometry and settings with expected values. Qt Test runs a slot once for
// each row of the matching slot ending in _data, and QFETCH reads the row's columns by name. Each
// run builds its own boxes, so settings don't leak from one test to the next; the application's
// clipboard and tooltip are shared. Tests that need a shown box get it from makeBox and check the
// pointer before using it.
class TestJointTextBoxEditing : public QObject {
  Q_OBJECT
private slots:
  void placement_data();
  void placement();
  void lineBreaks_data();
  void lineBreaks();
  void changesKeepTheEdits();
  void maxLength_data();
  void maxLength();
  void maxLengthLimitsPasteAndInputMethod();
  void defaults();
  void settingsReadBack();
  void gutterClickFocusesTheText();
  void inputMethod();
  void tooltipShowsOverTheGutter();
  void droppedFilesAreLeftAlone_data();
  void droppedFilesAreLeftAlone();
  void cutDropIsACopy_data();
  void cutDropIsACopy();
};

void TestJointTextBoxEditing::placement_data() {
  QTest::addColumn<Gutter>("gutter");
  QTest::addColumn<QRect>("geometry");
  QTest::newRow("none") << Gutter::None << QRect(0, 0, 297, 81);
  // The line numbers take 40 pixels off the left: 297 - 40 = 257. The ruler in the next row takes
  // 16 off the top as well: 81 - 16 = 65.
  QTest::newRow("line numbers") << Gutter::LineNumbers << QRect(40, 0, 257, 81);
  QTest::newRow("and ruler") << Gutter::LineNumbersAndRuler << QRect(40, 16, 257, 65);
}

void TestJointTextBoxEditing::placement() {
  QFETCH(Gutter, gutter);
  QFETCH(QRect, geometry);
  // The margins are checked on their own first, so a wrong number there is told apart from a
  // widget that doesn't apply them.
  QCOMPARE(QRect(0, 0, 297, 81).marginsRemoved(wyndle::textbox::ViewportMargins(gutter)), geometry);
  auto box = makeBox(gutter, {297, 81}, {});
  QVERIFY(box);
  QCOMPARE(box->viewport()->geometry(), geometry);
  // Set later it moves the text too, and so does a resize.
  auto other = makeBox(gutter == Gutter::None ? Gutter::LineNumbers : Gutter::None, {297, 81}, {});
  QVERIFY(other);
  // The box was made with a different gutter than the row's, so this call is a real change in
  // every row.
  other->setGutter(gutter);
  QCOMPARE(other->viewport()->geometry(), geometry);
  other->resize(397, 181);
  QCOMPARE(other->viewport()->geometry(),
           QRect(0, 0, 397, 181).marginsRemoved(wyndle::textbox::ViewportMargins(gutter)));
  // The gutter widget spans the whole box, not just the strip beside the text, and follows a
  // resize even while hidden.
  QCOMPARE(other->gutterWidget()->geometry(), QRect(0, 0, 397, 181));
  QCOMPARE(other->gutterWidget()->isVisible(), gutter != Gutter::None);
}

void TestJointTextBoxEditing::lineBreaks_data() {
  QTest::addColumn<bool>("multiLine");
  QTest::addColumn<bool>("readOnly");
  QTest::addColumn<QString>("expected");
  // The caret stays after the first break, so two key presses between "a" and "b" leave an empty
  // line. Both breaks must read as CR LF, though a plain QPlainTextEdit puts in a line separator
  // character for Shift+Return.
  QTest::newRow("multi-line") << true << false << QStringLiteral("a\r\n\r\nb");
  QTest::newRow("one line") << false << false << QStringLiteral("ab");
  QTest::newRow("read-only") << true << true << QStringLiteral("ab");
}

void TestJointTextBoxEditing::lineBreaks() {
  QFETCH(bool, multiLine);
  QFETCH(bool, readOnly);
  QFETCH(QString, expected);
  auto box = makeBox(Gutter::LineNumbers, {297, 81}, Qt::Horizontal | Qt::Vertical, multiLine);
  QVERIFY(box);
  box->setText(QStringLiteral("ab"));
  box->setReadOnly(readOnly);
  QCOMPARE(box->isMultiLine(), multiLine);
  // In a one-line box Tab moves the focus on; in a multi-line box it is left for the text.
  QCOMPARE(box->tabChangesFocus(), !multiLine);
  // Enter breaks the line only in a multi-line, editable box; Shift+Enter too.
  placeCaret(*box, 0, 1);
  QTest::keyClick(box.get(), Qt::Key_Return);
  QTest::keyClick(box.get(), Qt::Key_Return, Qt::ShiftModifier);
  QCOMPARE(box->text(), expected);
  // Long lines never wrap.
  box->setText(QString(500, u'x'));
  QCOMPARE(box->blockCount(), 1);
  // blockCount counts paragraphs and would be 1 even if the text wrapped; lineCount counts laid
  // out lines, so this is the check that notices wrapping.
  QCOMPARE(box->document()->lineCount(), 1);
}

void TestJointTextBoxEditing::changesKeepTheEdits() {
  auto box = makeBox(Gutter::LineNumbers);
  QVERIFY(box);
  box->setText(QStringLiteral("first\r\nsecond"));
  placeCaret(*box, 1, 2);
  QTest::keyClicks(box.get(), QStringLiteral("XY")); // the live text differs from the one set
  box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  box->setGutter(Gutter::LineNumbersAndRuler);
  // Going to one line leaves a text that already has two lines as it is.
  box->setMultiLine(false);
  box->setFontSize(14);
  QCOMPARE(box->text(), QStringLiteral("first\r\nseXYcond"));
  QCOMPARE(box->textCursor().blockNumber(), 1);
  // The caret was at 2 in "second" and two letters were typed, so it stands at 4, after "seXY".
  QCOMPARE(box->textCursor().positionInBlock(), 4);
}

void TestJointTextBoxEditing::maxLength_data() {
  QTest::addColumn<int>("maxLength");
  QTest::addColumn<int>("stored");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("expected");
  QTest::newRow("negative is 0, no limit")
      << -5 << 0 << QStringLiteral("abcdefgh") << QStringLiteral("abcdefgh");
  QTest::newRow("5") << 5 << 5 << QStringLiteral("abcdefgh") << QStringLiteral("abcde");
  // "ab" uses 2 and the break 2 more, which fills the limit of 4, so "c" and "d" are refused.
  QTest::newRow("a line break counts 2") << 4 << 4 << QStringLiteral("ab\ncd") << QStringLiteral("ab\r\n");
  // After "ab" one unit is left and the break needs two, so it is refused whole. "c" still fits,
  // and "d" doesn't.
  QTest::newRow("break does not fit") << 3 << 3 << QStringLiteral("ab\ncd") << QStringLiteral("abc");
}

void TestJointTextBoxEditing::maxLength() {
  QFETCH(int, maxLength);
  QFETCH(int, stored);
  QFETCH(QString, typed);
  QFETCH(QString, expected);
  auto box = makeBox(Gutter::LineNumbers);
  QVERIFY(box);
  box->setMaxLength(maxLength);
  QCOMPARE(box->maxLength(), stored);
  // One key at a time, so a refused key doesn't keep the later ones from being tried.
  for (QChar c : typed) {
    if (c == u'\n')
      QTest::keyClick(box.get(), Qt::Key_Return);
    else
      QTest::keyClicks(box.get(), QString(c));
  }
  QCOMPARE(box->text(), expected);
  // Backspace and typing over a selection still work when full.
  if (stored > 0) {
    QTest::keyClick(box.get(), Qt::Key_Backspace);
    QTest::keyClicks(box.get(), QStringLiteral("Z"));
    QVERIFY(box->text().endsWith(u'Z'));
    // Not always equal to the limit: with "ab\r\n" Backspace takes the whole break, two units, and
    // "Z" gives back one, leaving 3 of 4.
    QVERIFY(EditUnits(box->text()) <= stored);
  }
  // Text set by the program is not cut.
  box->setText(QString(20, u'q'));
  QCOMPARE(box->text(), QString(20, u'q'));
}

void TestJointTextBoxEditing::maxLengthLimitsPasteAndInputMethod() {
  auto box = makeBox(Gutter::LineNumbers);
  QVERIFY(box);
  box->setText(QStringLiteral("ab"));
  box->setMaxLength(5);
  box->moveCursor(QTextCursor::End);
  QApplication::clipboard()->setText(QStringLiteral("123456"));
  // "ab" leaves room for 3 of the 5, so the paste is cut to "123" instead of being refused.
  box->paste();
  QCOMPARE(box->text(), QStringLiteral("ab123"));
  box->moveCursor(QTextCursor::Start);
  box->moveCursor(QTextCursor::Right, QTextCursor::KeepAnchor);
  box->moveCursor(QTextCursor::Right, QTextCursor::KeepAnchor); // typing over "ab" frees two
  QInputMethodEvent commit(QString(), {});
  // With "ab" replaced, "123" takes 3 of the 5, so only the first two of these three characters go
  // in.
  commit.setCommitString(QStringLiteral("日本語"));
  QCoreApplication::sendEvent(box.get(), &commit);
  QCOMPARE(box->text(), QStringLiteral("日本123"));
  // A one-line box pastes the first line only.
  JointTextBox single;
  single.resize(100, 20);
  QApplication::clipboard()->setText(QStringLiteral("one\r\ntwo"));
  // This box has no maxLength, so what ends the text after "one" is the line break alone.
  single.paste();
  QCOMPARE(single.text(), QStringLiteral("one"));
}

void TestJointTextBoxEditing::defaults() {
  JointTextBox box;
  QCOMPARE(box.gutter(), Gutter::None);
  // The box is never shown here, so isVisible would be false for any gutter; isVisibleTo tells
  // whether it would show along with the box.
  QVERIFY(!box.gutterWidget()->isVisibleTo(&box));
  QVERIFY(!box.isMultiLine());
  QCOMPARE(box.maxLength(), 0);
  QCOMPARE(box.fontSize(), 9.0f);
  QCOMPARE(box.text(), QString());
  QCOMPARE(box.frameShape(), QFrame::NoFrame);
  QCOMPARE(box.lineWrapMode(), QPlainTextEdit::NoWrap);
  QCOMPARE(box.document()->documentMargin(), 0.0);
  QCOMPARE(box.font().family(), MsGothic);
  // A size of 9 comes out as 12 pixels, the ratio of points to pixels at 96 pixels per inch: 9 *
  // 96 / 72.
  QCOMPARE(box.font().pixelSize(), 12);
  QVERIFY(!box.isReadOnly());
}

void TestJointTextBoxEditing::settingsReadBack() {
  JointTextBox box;
  box.setGutter(Gutter::LineNumbers);
  box.setMultiLine(true);
  box.setMaxLength(100);
  box.setFontSize(12);
  box.setText(QStringLiteral("繋ぎ目\r\n"));
  QCOMPARE(box.gutter(), Gutter::LineNumbers);
  QVERIFY(box.gutterWidget()->isVisibleTo(&box));
  QVERIFY(box.isMultiLine());
  QCOMPARE(box.maxLength(), 100);
  QCOMPARE(box.fontSize(), 12.0f);
  QCOMPARE(box.text(), QStringLiteral("繋ぎ目\r\n"));
  // A negative maxLength reads as 0; setting back gives the defaults' behaviour.
  box.setMaxLength(-5);
  QCOMPARE(box.maxLength(), 0);
  box.setGutter(Gutter::None);
  QVERIFY(!box.gutterWidget()->isVisibleTo(&box));
  box.setMultiLine(false);
  QVERIFY(box.tabChangesFocus());
}

void TestJointTextBoxEditing::gutterClickFocusesTheText() {
  auto box = makeBox(Gutter::LineNumbers);
  QVERIFY(box);
  box->activateWindow();
  // A widget has the focus only in an active window, so without this wait the focus checks below
  // could fail for reasons unrelated to the click.
  QVERIFY(QTest::qWaitForWindowActive(box.get()));
  box->setText(QStringLiteral("ab"));
  QCOMPARE(box->gutterWidget()->focusPolicy(), Qt::NoFocus);
  box->clearFocus();
  QVERIFY(!box->hasFocus());
  // A press in the gutter, level with the first line, has to do two things: give the text the
  // focus, which the gutter itself doesn't take, and select that line.
  QTest::mouseClick(box->gutterWidget(), Qt::LeftButton, {}, QPoint(10, 3));
  QTRY_VERIFY(box->hasFocus());
  QCOMPARE(box->textCursor().selectedText(), QStringLiteral("ab"));
}

void TestJointTextBoxEditing::inputMethod() {
  auto box = makeBox(Gutter::LineNumbersAndRuler);
  QVERIFY(box);
  QVERIFY(box->testAttribute(Qt::WA_InputMethodEnabled));
  QVERIFY(box->inputMethodQuery(Qt::ImEnabled).toBool());
  box->setText(QStringLiteral("ab"));
  placeCaret(*box, 0, 1);
  // Kept from before the composition, to compare with the marker's place after the commit.
  const int column = box->caretMarkers().column.left();
  QInputMethodEvent preedit(QStringLiteral("にほん"), {});
  QCoreApplication::sendEvent(box.get(), &preedit);
  QCOMPARE(box->text(), QStringLiteral("ab")); // composing is not text yet
  QInputMethodEvent commit(QString(), {});
  commit.setCommitString(QStringLiteral("日本"));
  QCoreApplication::sendEvent(box.get(), &commit);
  QCOMPARE(box->text(), QStringLiteral("a日本b"));
  // The caret was at 1 and the commit added two characters before it.
  QCOMPARE(box->textCursor().position(), 3);
  QVERIFY(box->caretMarkers().column.left() > column);
}

void TestJointTextBoxEditing::tooltipShowsOverTheGutter() {
  auto box = makeBox(Gutter::LineNumbers);
  QVERIFY(box);
  box->setToolTip(QStringLiteral("繋ぎ目に挿入する文字列を入力して下さい"));
  QWidget *gutter = box->gutterWidget();
  // The gutter has no tooltip of its own. Qt passes an unhandled tooltip event up to the parent,
  // which is how the box's text comes to be shown.
  QVERIFY(gutter->toolTip().isEmpty());
  QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), gutter->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(gutter, &help);
  QTRY_COMPARE(QToolTip::text(), box->toolTip());
  QToolTip::hideText();
}

void TestJointTextBoxEditing::droppedFilesAreLeftAlone_data() {
  QTest::addColumn<bool>("file");
  QTest::addColumn<bool>("accepted");
  QTest::newRow("a file") << true << false;
  QTest::newRow("text") << false << true;
}

void TestJointTextBoxEditing::droppedFilesAreLeftAlone() {
  QFETCH(bool, file);
  QFETCH(bool, accepted);
  auto box = makeBox(Gutter::LineNumbers);
  QVERIFY(box);
  QMimeData data;
  // Both rows carry text, so the file row shows that a URL beside it is enough for the drag to be
  // left alone.
  data.setText(QStringLiteral("/tmp/a.txt"));
  if (file)
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt"))});
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
  // Cleared first, so an accepted event can only come from the box's handling.
  enter.setAccepted(false);
  QCoreApplication::sendEvent(box->viewport(), &enter);
  QCOMPARE(enter.isAccepted(), accepted);
}

void TestJointTextBoxEditing::cutDropIsACopy_data() {
  QTest::addColumn<bool>("multiLine");
  QTest::addColumn<QString>("dropped");
  QTest::addColumn<Qt::DropActions>("offered");
  QTest::addColumn<QString>("result");
  QTest::addColumn<bool>("accepted");
  QTest::addColumn<int>("action");
  const Qt::DropActions both = Qt::CopyAction | Qt::MoveAction;
  QTest::newRow("all fits: a move") << true << "123" << both << "123ab" << true << int(Qt::MoveAction);
  // With "ab" and a limit of 5, only "123" goes in. The source of a move deletes what it gave, so
  // reporting a move would lose "456"; a copy leaves the source whole.
  QTest::newRow("part fits: a copy") << true << "123456" << both << "123ab" << true << int(Qt::CopyAction);
  // With no copy on offer the text that fits still goes in, but the drop is left unaccepted, so
  // the source isn't told that a move took place.
  QTest::newRow("part fits, move only: refused")
      << true << "123456" << Qt::DropActions(Qt::MoveAction) << "123ab" << false << int(Qt::MoveAction);
  QTest::newRow("first line only: a copy")
      << false << "1\r\n2" << both << "1ab" << true << int(Qt::CopyAction);
}

void TestJointTextBoxEditing::cutDropIsACopy() {
  QFETCH(bool, multiLine);
  QFETCH(QString, dropped);
  QFETCH(Qt::DropActions, offered);
  QFETCH(QString, result);
  QFETCH(bool, accepted);
  QFETCH(int, action);
  auto box = makeBox(Gutter::None, {297, 81}, {}, multiLine);
  QVERIFY(box);
  box->setText(QStringLiteral("ab"));
  box->setMaxLength(5);
  QMimeData data;
  data.setText(dropped);
  // Shift proposes a move, as dragging text out of another program does.
  QDragEnterEvent enter(QPoint(1, 1), offered, &data, Qt::LeftButton, Qt::ShiftModifier);
  QCoreApplication::sendEvent(box->viewport(), &enter);
  QDragMoveEvent move(QPoint(1, 1), offered, &data, Qt::LeftButton, Qt::ShiftModifier);
  QCoreApplication::sendEvent(box->viewport(), &move);
  QDropEvent drop(QPointF(1, 1), offered, &data, Qt::LeftButton, Qt::ShiftModifier);
  // Makes sure the move really was proposed, so a copy seen below is the box's own choice.
  QCOMPARE(drop.proposedAction(), Qt::MoveAction);
  drop.setAccepted(false);
  QCoreApplication::sendEvent(box->viewport(), &drop);
  QCOMPARE(box->text(), result);
  QCOMPARE(drop.isAccepted(), accepted);
  // A refused drop has no action worth comparing, so that row's action column goes unused.
  if (accepted)
    QCOMPARE(int(drop.dropAction()), action);
}

// Supplies a main with a QApplication, which the widgets and the clipboard need.
QTEST_MAIN(TestJointTextBoxEditing)
#include "tst_jointTextBoxEditing.moc"
