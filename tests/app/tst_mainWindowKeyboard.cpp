// SPDX-License-Identifier: MIT
#include "app/mainWindow.h"
#include "testFiles.h"
#include "textbox/jointTextBox.h"
#include "windowControls.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>

// The window from the keyboard alone: Tab through every control, the list's
// pop-up menu from the Menu key, rows moved with Ctrl or Alt and the arrows,
// the joint box that takes Tab as text and leaves on Ctrl+Tab.

namespace {

// Notes the pop-up menus instead of running them.
class TestableMain : public MainWindow {
public:
  QList<QPoint> popups;

protected:
  void PopupMenu(QMenu *, const QPoint &globalPos) override { popups << globalPos; }
};

} // namespace

class TestFrmMainKeyboard : public QObject {
  Q_OBJECT
  QTemporaryDir dir;

  QString write(const QString &name) const {
    const QString path = dir.filePath(name);
    if (!testfiles::writeFile(path, "x\r\n"))
      qFatal("cannot write %s", qPrintable(path));
    return path;
  }
  static void showActive(QWidget &w) {
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
  }
  static QWidget *focused() { return QApplication::focusWidget(); }

private slots:
  void init() {
    QVERIFY(dir.isValid());
    MainWindow::setIniFilePathOverride(dir.filePath(QStringLiteral("setting.ini")));
  }

  // Tab from the list goes on to its buttons and from there through every
  // control to 結合実行 (the options show in the automatic mode); Shift+Tab
  // goes back the same way.
  void tabLeavesTheList() {
    TestableMain w;
    showActive(w);
    controls::unifyModeRadio(w)->click();
    w.AddStartPaths({write(QStringLiteral("a.txt")), write(QStringLiteral("b.txt"))});
    controls::fileGrid(w)->setFocus();
    QCOMPARE(focused(), controls::fileGrid(w));
    const int row = w.fileList().currentRow();
    // After the joint box Ctrl+Tab: Tab there is text.
    const QList<QWidget *> order{
        controls::moveUpButton(w),    controls::moveDownButton(w), controls::deleteButton(w),
        controls::clearListButton(w), controls::jointBox(w),       controls::clearJointButton(w),
        controls::plainModeRadio(w),  controls::unifyModeRadio(w), controls::tocCheck(w),
        controls::headingsCheck(w),   controls::joinButton(w)};
    for (QWidget *next : order) {
      const bool leavesJoint = next == controls::clearJointButton(w);
      QTest::keyClick(focused(), Qt::Key_Tab, leavesJoint ? Qt::ControlModifier : Qt::NoModifier);
      QTRY_VERIFY(focused() == next ||
                  next->isAncestorOf(focused())); // the mode's focus settles after a turn
      QWidget *now = focused();
      // The joint box has its edit window as its focus proxy.
      QVERIFY2(now == next || next->isAncestorOf(now),
               qPrintable(now->objectName() + QStringLiteral(" instead of ") + next->objectName()));
    }
    QCOMPARE(w.fileList().currentRow(), row); // Tab moved no row
    controls::moveUpButton(w)->setFocus();
    QTest::keyClick(focused(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(focused(), controls::fileGrid(w));
    QTest::keyClick(focused(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(focused(), controls::browseButton(w));
  }

  void jointBoxTakesTabAsText() {
    TestableMain w;
    showActive(w);
    JointTextBox *box = controls::jointBox(w);
    box->setFocus();
    QWidget *edit = focused();
    QVERIFY(box->isAncestorOf(edit));
    QTest::keyClick(edit, Qt::Key_Tab);
    QCOMPARE(box->text(), QStringLiteral("\t"));
    QCOMPARE(focused(), edit);
    QTest::keyClick(edit, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(focused(), controls::clearJointButton(w));
    QCOMPARE(box->text(), QStringLiteral("\t"));
  }

  void menuKeyOpensThePopupAtTheRow_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Menu") << int(Qt::Key_Menu) << int(Qt::NoModifier);
    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
  }
  void menuKeyOpensThePopupAtTheRow() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    TestableMain w;
    showActive(w);
    w.AddStartPaths({write(QStringLiteral("a.txt")), write(QStringLiteral("b.txt"))});
    QTableView *fg = controls::fileGrid(w);
    fg->setFocus();
    QVERIFY(w.fileList().setCurrentRow(1));
    QTest::keyClick(fg, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(w.popups.size(), 1);
    const QRect row = fg->visualRect(fg->model()->index(1, 1));
    QCOMPARE(w.popups[0], fg->viewport()->mapToGlobal(row.bottomLeft()));
  }

  void arrowsWithCtrlOrAltMoveTheRow_data() {
    QTest::addColumn<int>("modifier");
    QTest::newRow("Ctrl") << int(Qt::ControlModifier);
    QTest::newRow("Alt") << int(Qt::AltModifier);
  }
  void arrowsWithCtrlOrAltMoveTheRow() {
    QFETCH(int, modifier);
    TestableMain w;
    showActive(w);
    const QString a = write(QStringLiteral("a.txt")), b = write(QStringLiteral("b.txt")),
                  c = write(QStringLiteral("c.txt"));
    w.AddStartPaths({a, b, c});
    QTableView *fg = controls::fileGrid(w);
    fg->setFocus();
    QVERIFY(w.fileList().setCurrentRow(0));
    QTest::keyClick(fg, Qt::Key_Down, Qt::KeyboardModifiers(modifier));
    QCOMPARE(w.fileList().paths(), (QStringList{b, a, c}));
    QCOMPARE(w.fileList().currentRow(), 1);
    QTest::keyClick(fg, Qt::Key_Down, Qt::KeyboardModifiers(modifier));
    QCOMPARE(w.fileList().paths(), (QStringList{b, c, a}));
    QTest::keyClick(fg, Qt::Key_Up, Qt::KeyboardModifiers(modifier));
    QTest::keyClick(fg, Qt::Key_Up, Qt::KeyboardModifiers(modifier));
    QCOMPARE(w.fileList().paths(), (QStringList{a, b, c}));
    QCOMPARE(w.fileList().currentRow(), 0);
    QCOMPARE(focused(), fg);
  }

  // Every button and option has an access key, each its own.
  void accessKeys() {
    TestableMain w;
    QStringList keys;
    for (QAbstractButton *button : w.findChildren<QAbstractButton *>()) {
      if (!button->objectName().contains(QRegularExpression(QStringLiteral("(Button|Radio|Check)$"))))
        continue;
      const QRegularExpressionMatch m =
          QRegularExpression(QStringLiteral("\\(&([A-Z0-9])\\)$")).match(button->text());
      QVERIFY2(m.hasMatch(), qPrintable(button->text()));
      keys << m.captured(1);
    }
    QCOMPARE(keys.size(), 11);
    QStringList unique = keys;
    unique.removeDuplicates();
    QCOMPARE(unique.size(), keys.size());
    // None is a menu title's.
    for (const QString &menu : {QStringLiteral("F"), QStringLiteral("O"), QStringLiteral("H")})
      QVERIFY(!keys.contains(menu));
  }
};

QTEST_MAIN(TestFrmMainKeyboard)
#include "tst_mainWindowKeyboard.moc"
