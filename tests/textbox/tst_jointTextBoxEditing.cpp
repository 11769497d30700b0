// SPDX-License-Identifier: MIT
#include "textBoxFixture.h"

#include "textbox/jointTextBox.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <functional>

class TestUsrTextWHost : public QObject {
  Q_OBJECT
private slots:
  void placement_data();
  void placement();
  void styles_data();
  void styles();
  void lockedLaterKeepsTheWindow();
  void recreationKeepsText_data();
  void recreationKeepsText();
  void multiLineRefusedWhileRunning();
  void maxLength_data();
  void maxLength();
  void maxLengthLimitsPasteAndInputMethod();
  void colours_data();
  void colours();
  void propertyBagDefaults();
  void propertyBagRoundTrip();
  void settersGiveNotice_data();
  void settersGiveNotice();
  void focusGoesToTheEditWindow();
  void redrawAfterEvents_data();
  void redrawAfterEvents();
  void editWindowAloneAsksForRedraw_data() { redrawAfterEvents_data(); }
  void editWindowAloneAsksForRedraw();
  void noRedrawForAReplacedWindow();
  void inputMethod();
  void tooltipShowsOverTheEditWindow();
  void droppedFilesAreLeftAlone_data();
  void droppedFilesAreLeftAlone();
  void cutDropIsACopy_data();
  void cutDropIsACopy();
};

void TestUsrTextWHost::placement_data() {
  QTest::addColumn<int>("mode");
  QTest::addColumn<QRect>("geometry");
  QTest::newRow("mode 0") << 0 << QRect(0, 0, 297, 81);
  QTest::newRow("mode 1") << 1 << QRect(40, 0, 257, 81);
  QTest::newRow("mode 2") << 2 << QRect(40, 16, 257, 65);
  QTest::newRow("mode 3 as 2") << 3 << QRect(40, 16, 257, 65);
}

void TestUsrTextWHost::placement() {
  QFETCH(int, mode);
  QFETCH(QRect, geometry);
  QCOMPARE(textbox::EditWindowRect(mode, {297, 81}), geometry);
  auto box = makeBox(mode);
  QVERIFY(box);
  QCOMPARE(box->hText()->geometry(), geometry);
  // The Mode setter moves it too, and so does a resize.
  auto other = makeBox(mode == 0 ? 1 : 0);
  QVERIFY(other);
  other->setMode(mode);
  QCOMPARE(other->hText()->geometry(), geometry);
  other->resize(397, 181);
  QCOMPARE(other->hText()->geometry(), textbox::EditWindowRect(mode, {397, 181}));
  QCOMPARE(other->Surface().size(), QSize(397, 181));
}

void TestUsrTextWHost::styles_data() {
  QTest::addColumn<bool>("multiLine");
  QTest::addColumn<int>("scrollBars");
  QTest::addColumn<bool>("locked");
  QTest::addColumn<int>("borderStyle");
  QTest::addColumn<bool>("horizontal");
  QTest::addColumn<bool>("vertical");
  QTest::addColumn<bool>("frame");
  QTest::newRow("txtW(0): multi-line, both bars, no border")
      << true << 3 << false << 0 << true << true << false;
  QTest::newRow("one line ignores the bars") << false << 3 << false << 0 << false << false << false;
  QTest::newRow("vertical bar") << true << 2 << false << 0 << false << true << false;
  QTest::newRow("horizontal bar") << true << 1 << false << 0 << true << false << false;
  QTest::newRow("no bars") << true << 0 << false << 0 << false << false << false;
  QTest::newRow("locked") << true << 0 << true << 0 << false << false << false;
  QTest::newRow("sunken border") << false << 0 << false << 1 << false << false << true;
}

void TestUsrTextWHost::styles() {
  QFETCH(bool, multiLine);
  QFETCH(int, scrollBars);
  QFETCH(bool, locked);
  QFETCH(int, borderStyle);
  QFETCH(bool, horizontal);
  QFETCH(bool, vertical);
  QFETCH(bool, frame);
  PropertyBag bag;
  bag.WriteProperty(QStringLiteral("BorderStyle"), borderStyle);
  bag.WriteProperty(QStringLiteral("MultiLine"), multiLine);
  bag.WriteProperty(QStringLiteral("ScrollBars"), scrollBars);
  bag.WriteProperty(QStringLiteral("Text"), QStringLiteral("ab"));
  bag.WriteProperty(QStringLiteral("Locked"), locked);
  usrTextW box;
  box.ReadProperties(bag);
  box.resize(297, 81);
  box.show();
  QVERIFY(QTest::qWaitForWindowExposed(&box));
  TextEditWindow *edit = box.hText();
  auto policy = [](bool on) { return on ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff; };
  QCOMPARE(edit->horizontalScrollBarPolicy(), policy(horizontal));
  QCOMPARE(edit->verticalScrollBarPolicy(), policy(vertical));
  QCOMPARE(edit->isReadOnly(), locked);
  QCOMPARE(edit->frameShape() != QFrame::NoFrame, frame);
  QCOMPARE(edit->frameShadow() == QFrame::Sunken, frame);
  QCOMPARE(edit->lineWrapMode(), QPlainTextEdit::NoWrap);
  QCOMPARE(edit->isMultiLine(), multiLine);
  // Enter breaks the line only in a multi-line, editable box.
  box.setSelStart(1);
  QTest::keyClick(edit, Qt::Key_Return);
  QTest::keyClick(edit, Qt::Key_Return, Qt::ShiftModifier);
  const QString expected = multiLine && !locked ? QStringLiteral("a\r\n\r\nb") : QStringLiteral("ab");
  QCOMPARE(box.Text(), expected);
  // Long lines never wrap.
  box.setText(QString(500, u'x'));
  QCOMPARE(box.LineCount(), 1);
}

void TestUsrTextWHost::lockedLaterKeepsTheWindow() {
  auto box = makeBox(1);
  QVERIFY(box);
  box->setText(QStringLiteral("abc"));
  const QPointer<TextEditWindow> before = box->hText();
  box->setLocked(true);
  QCOMPARE(box->hText(), before.data());
  QVERIFY(box->hText()->isReadOnly());
  QTest::keyClicks(box->hText(), QStringLiteral("xy"));
  QCOMPARE(box->Text(), QStringLiteral("abc"));
  // The caret still moves in a read-only box.
  QTest::keyClick(box->hText(), Qt::Key_End);
  QCOMPARE(box->SelStart(), 3);
  box->setLocked(false);
  QTest::keyClicks(box->hText(), QStringLiteral("d"));
  QCOMPARE(box->Text(), QStringLiteral("abcd"));
}

void TestUsrTextWHost::recreationKeepsText_data() {
  QTest::addColumn<QString>("property");
  QTest::addColumn<bool>("horizontal");
  QTest::addColumn<bool>("vertical");
  QTest::addColumn<bool>("frame");
  QTest::newRow("ScrollBars 3 to 2") << QStringLiteral("ScrollBars") << false << true << false;
  QTest::newRow("BorderStyle 1") << QStringLiteral("BorderStyle") << true << true << true;
  QTest::newRow("MultiLine off, in a designer") << QStringLiteral("MultiLine") << false << false << false;
}

void TestUsrTextWHost::recreationKeepsText() {
  QFETCH(QString, property);
  QFETCH(bool, horizontal);
  QFETCH(bool, vertical);
  QFETCH(bool, frame);
  auto box = makeBox(1);
  QVERIFY(box);
  box->setText(QStringLiteral("first\r\nsecond"));
  box->setSelStart(9);
  QTest::keyClicks(box->hText(), QStringLiteral("XY")); // the live text differs from the stored one
  const QPointer<TextEditWindow> before = box->hText();
  if (property == QLatin1String("ScrollBars")) {
    box->setScrollBars(2);
  } else if (property == QLatin1String("BorderStyle")) {
    box->setBorderStyle(1);
  } else {
    box->setUserMode(false);
    QVERIFY(box->setMultiLine(false));
  }
  QVERIFY(box->hText() != before.data());
  QCOMPARE(box->Text(), QStringLiteral("first\r\nseXYcond"));
  QCOMPARE(box->SelStart(), 0);
  QCOMPARE(box->hText()->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn, vertical);
  QCOMPARE(box->hText()->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn, horizontal);
  QCOMPARE(box->hText()->frameShape() != QFrame::NoFrame, frame);
  QVERIFY(box->hText()->isVisible());
  QCOMPARE(box->hText()->geometry(), QRect(40, 0, 257, 81));
  // The stored text follows the re-creation.
  QCOMPARE(box->WriteProperties().ReadProperty(QStringLiteral("Text")).toString(), box->Text());
}

void TestUsrTextWHost::multiLineRefusedWhileRunning() {
  auto box = makeBox(1);
  QVERIFY(box);
  box->setText(QStringLiteral("a\r\nb"));
  QSignalSpy notices(box.get(), &usrTextW::propertyChanged);
  TextEditWindow *before = box->hText();
  QVERIFY(box->UserMode());
  QVERIFY(!box->setMultiLine(false));
  QVERIFY(box->MultiLine());
  QCOMPARE(box->hText(), before);
  QCOMPARE(box->Text(), QStringLiteral("a\r\nb"));
  QCOMPARE(notices.count(), 0);
}

void TestUsrTextWHost::maxLength_data() {
  QTest::addColumn<int>("maxLength");
  QTest::addColumn<int>("stored");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("expected");
  QTest::newRow("negative is 0, no limit")
      << -5 << 0 << QStringLiteral("abcdefgh") << QStringLiteral("abcdefgh");
  QTest::newRow("5") << 5 << 5 << QStringLiteral("abcdefgh") << QStringLiteral("abcde");
  QTest::newRow("a line break counts 2") << 4 << 4 << QStringLiteral("ab\ncd") << QStringLiteral("ab\r\n");
  QTest::newRow("break does not fit") << 3 << 3 << QStringLiteral("ab\ncd") << QStringLiteral("abc");
}

void TestUsrTextWHost::maxLength() {
  QFETCH(int, maxLength);
  QFETCH(int, stored);
  QFETCH(QString, typed);
  QFETCH(QString, expected);
  auto box = makeBox(1);
  QVERIFY(box);
  box->setMaxLength(maxLength);
  QCOMPARE(box->MaxLength(), stored);
  for (QChar c : typed) {
    if (c == u'\n')
      QTest::keyClick(box->hText(), Qt::Key_Return);
    else
      QTest::keyClicks(box->hText(), QString(c));
  }
  QCOMPARE(box->Text(), expected);
  // Backspace and typing over a selection still work when full.
  if (stored > 0) {
    QTest::keyClick(box->hText(), Qt::Key_Backspace);
    QTest::keyClicks(box->hText(), QStringLiteral("Z"));
    QVERIFY(box->Text().endsWith(u'Z'));
    QVERIFY(EditUnits(box->Text()) <= stored);
  }
  // Text set by the program is not cut.
  box->setText(QString(20, u'q'));
  QCOMPARE(box->Text(), QString(20, u'q'));
}

void TestUsrTextWHost::maxLengthLimitsPasteAndInputMethod() {
  auto box = makeBox(1);
  QVERIFY(box);
  box->setText(QStringLiteral("ab"));
  box->setMaxLength(5);
  box->setSelStart(2);
  QApplication::clipboard()->setText(QStringLiteral("123456"));
  box->hText()->paste();
  QCOMPARE(box->Text(), QStringLiteral("ab123"));
  box->setSelStart(0);
  box->setSelLength(2); // typing over "ab" frees two
  QInputMethodEvent commit(QString(), {});
  commit.setCommitString(QStringLiteral("日本語"));
  QCoreApplication::sendEvent(box->hText(), &commit);
  QCOMPARE(box->Text(), QStringLiteral("日本123"));
  // AddText is held to the limit as well.
  box->AddText(QStringLiteral("xyz"));
  QCOMPARE(box->Text(), QStringLiteral("日本123"));
  // A one-line box pastes the first line only.
  usrTextW single;
  single.resize(100, 20);
  QApplication::clipboard()->setText(QStringLiteral("one\r\ntwo"));
  single.hText()->paste();
  QCOMPARE(single.Text(), QStringLiteral("one"));
}

void TestUsrTextWHost::colours_data() {
  QTest::addColumn<bool>("locked");
  QTest::addColumn<bool>("enabled");
  QTest::addColumn<bool>("boxColours");
  QTest::newRow("editable") << false << true << true;
  QTest::newRow("read-only shows system colours") << true << true << false;
  QTest::newRow("disabled shows system colours") << false << false << false;
}

void TestUsrTextWHost::colours() {
  QFETCH(bool, locked);
  QFETCH(bool, enabled);
  QFETCH(bool, boxColours);
  auto box = makeBox(0);
  QVERIFY(box);
  box->setText(QStringLiteral("WWWW\r\nW"));
  box->setBackColor(QColor(255, 0, 0));
  box->setForeColor(QColor(0, 0, 255));
  box->setLocked(locked);
  box->setEnabled(enabled);
  QCOMPARE(box->hText()->isEnabled(), enabled);
  QCOMPARE(box->Enabled(), enabled);
  QVERIFY(box->isEnabled()); // the host itself stays enabled
  const QImage image = box->hText()->grab().toImage();
  const QColor behind = image.pixelColor(1, 1); // inside the first cell, above the glyph
  const QColor pastLine = image.pixelColor(100, 3);
  const QColor belowText = image.pixelColor(100, 60);
  if (boxColours) {
    QCOMPARE(behind, QColor(255, 0, 0));
    QCOMPARE(pastLine, QColor(Qt::white));
    QCOMPARE(belowText, QColor(Qt::white));
    bool foreSeen = false;
    for (int x = 0; x < 24 && !foreSeen; ++x)
      for (int y = 0; y < 18 && !foreSeen; ++y) {
        const QColor c = image.pixelColor(x, y);
        foreSeen = c.blue() > 150 && c.red() < 100;
      }
    QVERIFY(foreSeen);
  } else {
    QVERIFY(behind != QColor(255, 0, 0));
    QCOMPARE(behind, pastLine); // no cell colour at all
  }
}

void TestUsrTextWHost::propertyBagDefaults() {
  usrTextW box;
  QVERIFY(box.WriteProperties().isEmpty());
  QCOMPARE(box.BackColor(), QColor(Qt::white));
  QCOMPARE(box.ForeColor(), QColor(Qt::black));
  QVERIFY(box.Enabled());
  QCOMPARE(box.Font(), QApplication::font());
  QCOMPARE(box.BorderStyle(), 0);
  QVERIFY(!box.MultiLine());
  QCOMPARE(box.MaxLength(), 0);
  QCOMPARE(box.Mode(), 0);
  QCOMPARE(box.ScrollBars(), 0);
  QCOMPARE(box.Text(), QString());
  QVERIFY(!box.Locked());
  QVERIFY(box.hText());
}

void TestUsrTextWHost::propertyBagRoundTrip() {
  QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
  font.setPointSize(9);
  PropertyBag bag;
  // Written in the wrong order on purpose: the box writes its own order.
  bag.WriteProperty(QStringLiteral("Locked"), true);
  bag.WriteProperty(QStringLiteral("Mode"), 1);
  bag.WriteProperty(QStringLiteral("Text"), QStringLiteral("繋ぎ目\r\n"));
  bag.WriteProperty(QStringLiteral("ScrollBars"), 3);
  bag.WriteProperty(QStringLiteral("MaxLength"), 100);
  bag.WriteProperty(QStringLiteral("MultiLine"), true);
  bag.WriteProperty(QStringLiteral("BorderStyle"), 1);
  bag.WriteProperty(QStringLiteral("Font"), font);
  bag.WriteProperty(QStringLiteral("Enabled"), false);
  bag.WriteProperty(QStringLiteral("ForeColor"), QColor(1, 2, 3));
  bag.WriteProperty(QStringLiteral("BackColor"), QColor(4, 5, 6));
  usrTextW box;
  box.ReadProperties(bag);
  QCOMPARE(box.Text(), QStringLiteral("繋ぎ目\r\n"));
  QCOMPARE(box.Font(), font);
  QVERIFY(box.hText()->isReadOnly());
  const PropertyBag written = box.WriteProperties();
  const QStringList order = {"BackColor", "ForeColor", "Enabled",    "Font", "BorderStyle", "MultiLine",
                             "MaxLength", "Mode",      "ScrollBars", "Text", "Locked"};
  QCOMPARE(written.Names(), order);
  for (const QString &name : order)
    QCOMPARE(written.ReadProperty(name), bag.ReadProperty(name));
  usrTextW copy;
  copy.ReadProperties(written);
  QCOMPARE(copy.WriteProperties(), written);
  // Values equal to their defaults are left out.
  PropertyBag some;
  some.WriteProperty(QStringLiteral("Mode"), 2);
  some.WriteProperty(QStringLiteral("MultiLine"), true);
  copy.ReadProperties(some);
  QCOMPARE(copy.WriteProperties().Names(), (QStringList{"MultiLine", "Mode"}));
  QCOMPARE(copy.Text(), QString());
  QVERIFY(!copy.hText()->isReadOnly());
  // A negative MaxLength reads as 0.
  PropertyBag negative;
  negative.WriteProperty(QStringLiteral("MaxLength"), -5);
  copy.ReadProperties(negative);
  QCOMPARE(copy.MaxLength(), 0);
}

void TestUsrTextWHost::settersGiveNotice_data() {
  using Setter = std::function<void(usrTextW &)>;
  QTest::addColumn<QString>("name");
  QTest::addColumn<Setter>("set");
  QTest::newRow("BackColor") << "BackColor" << Setter([](usrTextW &b) { b.setBackColor(Qt::red); });
  QTest::newRow("ForeColor") << "ForeColor" << Setter([](usrTextW &b) { b.setForeColor(Qt::red); });
  QTest::newRow("Enabled") << "Enabled" << Setter([](usrTextW &b) { b.setEnabled(false); });
  QTest::newRow("Font") << "Font" << Setter([](usrTextW &b) { b.setFont(QFont(QStringLiteral("x"))); });
  QTest::newRow("FontSize") << "FontSize" << Setter([](usrTextW &b) { b.setFontSize(12); });
  QTest::newRow("BorderStyle") << "BorderStyle" << Setter([](usrTextW &b) { b.setBorderStyle(1); });
  QTest::newRow("ScrollBars") << "ScrollBars" << Setter([](usrTextW &b) { b.setScrollBars(1); });
  QTest::newRow("Locked") << "Locked" << Setter([](usrTextW &b) { b.setLocked(true); });
  QTest::newRow("MaxLength") << "MaxLength" << Setter([](usrTextW &b) { b.setMaxLength(3); });
  QTest::newRow("Mode") << "Mode" << Setter([](usrTextW &b) { b.setMode(2); });
  QTest::newRow("Text") << "Text" << Setter([](usrTextW &b) { b.setText(QStringLiteral("t")); });
  QTest::newRow("SelStart") << "SelStart" << Setter([](usrTextW &b) { b.setSelStart(0); });
  QTest::newRow("SelLength") << "SelLength" << Setter([](usrTextW &b) { b.setSelLength(0); });
  QTest::newRow("SelText") << "SelText" << Setter([](usrTextW &b) { b.setSelText(QStringLiteral("s")); });
}

void TestUsrTextWHost::settersGiveNotice() {
  using Setter = std::function<void(usrTextW &)>;
  QFETCH(QString, name);
  QFETCH(Setter, set);
  usrTextW box;
  QSignalSpy notices(&box, &usrTextW::propertyChanged);
  set(box);
  QVERIFY(!notices.isEmpty());
  QCOMPARE(notices.first().at(0).toString(), name);
}

void TestUsrTextWHost::focusGoesToTheEditWindow() {
  auto box = makeBox(1);
  QVERIFY(box);
  box->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(box.get()));
  QCOMPARE(box->focusProxy(), box->hText());
  box->setFocus();
  QTRY_VERIFY(box->hText()->hasFocus());
  // After re-creation the new window has it.
  box->setScrollBars(2);
  QTRY_VERIFY(box->hText()->hasFocus());
  box->SelectAll();
  QCOMPARE(box->SelLength(), 0); // an empty box: nothing to select
  QVERIFY(box->hText()->hasFocus());
}

void TestUsrTextWHost::redrawAfterEvents_data() {
  using Poke = std::function<void(TextEditWindow *)>;
  QTest::addColumn<Poke>("poke");
  QTest::addColumn<bool>("redraws");
  QTest::newRow("paint") << Poke([](TextEditWindow *e) { e->viewport()->repaint(); }) << true;
  QTest::newRow("character") << Poke([](TextEditWindow *e) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, {}, QStringLiteral("a"));
    QCoreApplication::sendEvent(e, &press);
  }) << true;
  QTest::newRow("key release") << Poke([](TextEditWindow *e) {
    QTest::sendKeyEvent(QTest::Release, e, Qt::Key_Left, QString(), {});
  }) << true;
  QTest::newRow("key down alone") << Poke([](TextEditWindow *e) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Left, {});
    QCoreApplication::sendEvent(e, &press);
  }) << false;
  auto mouse = [](QEvent::Type type, Qt::MouseButton button) {
    return Poke([=](TextEditWindow *e) {
      const QPointF at(5, 5);
      QMouseEvent event(type, at, e->viewport()->mapToGlobal(at), button,
                        type == QEvent::MouseButtonPress ? button : Qt::NoButton, {});
      QCoreApplication::sendEvent(e->viewport(), &event);
    });
  };
  QTest::newRow("left press") << mouse(QEvent::MouseButtonPress, Qt::LeftButton) << true;
  QTest::newRow("left release") << mouse(QEvent::MouseButtonRelease, Qt::LeftButton) << true;
  QTest::newRow("right press") << mouse(QEvent::MouseButtonPress, Qt::RightButton) << true;
  QTest::newRow("right release") << mouse(QEvent::MouseButtonRelease, Qt::RightButton) << true;
  QTest::newRow("middle press") << mouse(QEvent::MouseButtonPress, Qt::MiddleButton) << false;
  QTest::newRow("mouse move") << mouse(QEvent::MouseMove, Qt::NoButton) << false;
}

void TestUsrTextWHost::redrawAfterEvents() {
  using Poke = std::function<void(TextEditWindow *)>;
  QFETCH(Poke, poke);
  QFETCH(bool, redraws);
  auto box = makeBox(1);
  QVERIFY(box);
  box->setText(QStringLiteral("abc"));
  QCoreApplication::processEvents();
  QSignalSpy spy(box.get(), &usrTextW::redrawn);
  poke(box->hText());
  QCOMPARE(!spy.isEmpty(), redraws);
}

// The edit window knows no box: it only asks, and whoever holds it listens.
void TestUsrTextWHost::editWindowAloneAsksForRedraw() {
  using Poke = std::function<void(TextEditWindow *)>;
  QFETCH(Poke, poke);
  QFETCH(bool, redraws);
  TextEditWindow edit;
  edit.setPlainText(QStringLiteral("abc"));
  edit.resize(200, 60);
  edit.show();
  QVERIFY(QTest::qWaitForWindowExposed(&edit));
  QCoreApplication::processEvents();
  QSignalSpy spy(&edit, &TextEditWindow::updateRequest);
  poke(&edit);
  QCOMPARE(!spy.isEmpty(), redraws);
}

void TestUsrTextWHost::noRedrawForAReplacedWindow() {
  auto box = makeBox(1);
  QVERIFY(box);
  QPointer<TextEditWindow> old = box->hText();
  box->setScrollBars(2);
  QVERIFY(old);
  QVERIFY(old != box->hText());
  QSignalSpy spy(box.get(), &usrTextW::redrawn);
  QTest::sendKeyEvent(QTest::Release, old.data(), Qt::Key_Left, QString(), {});
  QCOMPARE(spy.count(), 0);
  QTest::sendKeyEvent(QTest::Release, box->hText(), Qt::Key_Left, QString(), {});
  QCOMPARE(spy.count(), 1);
  QTRY_VERIFY(!old); // and it goes away
}

void TestUsrTextWHost::inputMethod() {
  auto box = makeBox(1);
  QVERIFY(box);
  TextEditWindow *edit = box->hText();
  QVERIFY(edit->testAttribute(Qt::WA_InputMethodEnabled));
  QVERIFY(edit->inputMethodQuery(Qt::ImEnabled).toBool());
  box->setText(QStringLiteral("ab"));
  box->setSelStart(1);
  QSignalSpy spy(box.get(), &usrTextW::redrawn);
  QInputMethodEvent preedit(QStringLiteral("にほん"), {});
  QCoreApplication::sendEvent(edit, &preedit);
  QCOMPARE(box->Text(), QStringLiteral("ab")); // composing is not text yet
  QCOMPARE(spy.count(), 0);
  QInputMethodEvent commit(QString(), {});
  commit.setCommitString(QStringLiteral("日本"));
  QCoreApplication::sendEvent(edit, &commit);
  QCOMPARE(box->Text(), QStringLiteral("a日本b"));
  QCOMPARE(box->SelStart(), 3);
  QCOMPARE(spy.count(), 1);
}

void TestUsrTextWHost::tooltipShowsOverTheEditWindow() {
  auto box = makeBox(1);
  QVERIFY(box);
  box->setToolTip(QStringLiteral("繋ぎ目に挿入する文字列を入力して下さい"));
  QCOMPARE(box->hText()->toolTip(), box->toolTip());
  box->setScrollBars(1);
  QCOMPARE(box->hText()->toolTip(), box->toolTip());
}

void TestUsrTextWHost::droppedFilesAreLeftAlone_data() {
  QTest::addColumn<bool>("file");
  QTest::addColumn<bool>("accepted");
  QTest::newRow("a file") << true << false;
  QTest::newRow("text") << false << true;
}

void TestUsrTextWHost::droppedFilesAreLeftAlone() {
  QFETCH(bool, file);
  QFETCH(bool, accepted);
  auto box = makeBox(1);
  QVERIFY(box);
  QMimeData data;
  data.setText(QStringLiteral("/tmp/a.txt"));
  if (file)
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt"))});
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
  enter.setAccepted(false);
  QCoreApplication::sendEvent(box->hText()->viewport(), &enter);
  QCOMPARE(enter.isAccepted(), accepted);
}

void TestUsrTextWHost::cutDropIsACopy_data() {
  QTest::addColumn<bool>("multiLine");
  QTest::addColumn<QString>("dropped");
  QTest::addColumn<Qt::DropActions>("offered");
  QTest::addColumn<QString>("result");
  QTest::addColumn<bool>("accepted");
  QTest::addColumn<int>("action");
  const Qt::DropActions both = Qt::CopyAction | Qt::MoveAction;
  QTest::newRow("all fits: a move") << true << "123" << both << "123ab" << true << int(Qt::MoveAction);
  QTest::newRow("part fits: a copy") << true << "123456" << both << "123ab" << true << int(Qt::CopyAction);
  QTest::newRow("part fits, move only: refused")
      << true << "123456" << Qt::DropActions(Qt::MoveAction) << "123ab" << false << int(Qt::MoveAction);
  QTest::newRow("first line only: a copy")
      << false << "1\r\n2" << both << "1ab" << true << int(Qt::CopyAction);
}

void TestUsrTextWHost::cutDropIsACopy() {
  QFETCH(bool, multiLine);
  QFETCH(QString, dropped);
  QFETCH(Qt::DropActions, offered);
  QFETCH(QString, result);
  QFETCH(bool, accepted);
  QFETCH(int, action);
  auto box = makeBox(0, {297, 81}, 0, multiLine);
  QVERIFY(box);
  box->setText(QStringLiteral("ab"));
  box->setMaxLength(5);
  QMimeData data;
  data.setText(dropped);
  // Shift proposes a move, as dragging text out of another program does.
  QDragEnterEvent enter(QPoint(1, 1), offered, &data, Qt::LeftButton, Qt::ShiftModifier);
  QCoreApplication::sendEvent(box->hText()->viewport(), &enter);
  QDragMoveEvent move(QPoint(1, 1), offered, &data, Qt::LeftButton, Qt::ShiftModifier);
  QCoreApplication::sendEvent(box->hText()->viewport(), &move);
  QDropEvent drop(QPointF(1, 1), offered, &data, Qt::LeftButton, Qt::ShiftModifier);
  QCOMPARE(drop.proposedAction(), Qt::MoveAction);
  drop.setAccepted(false);
  QCoreApplication::sendEvent(box->hText()->viewport(), &drop);
  QCOMPARE(box->Text(), result);
  QCOMPARE(drop.isAccepted(), accepted);
  if (accepted)
    QCOMPARE(int(drop.dropAction()), action);
}

QTEST_MAIN(TestUsrTextWHost)
#include "tst_jointTextBoxEditing.moc"
