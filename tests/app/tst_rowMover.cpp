// SPDX-License-Identifier: MIT
#include "app/mainWindow.h"
#include "filelist/fileList.h"
#include "testFiles.h"
#include "windowControls.h"

#include <QHeaderView>
#include <QMimeData>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

// Rows moved as a block in the window: by keys, by the pop-up menu, by a drag
// inside the list; and files dropped between rows.

using namespace wyndle;

// Each test makes its own window over one-letter files in the shared temporary folder, acts on it
// and reads the list back as a string of letters, so "ACBDE" means B went below C. Row numbers in
// the tests and data tables count from 1; select() and inRow() subtract 1 for the model.
class TestRowMover : public QObject {
  Q_OBJECT
  QTemporaryDir dir;

  QString file(const QString &name) const { return dir.filePath(name + QStringLiteral(".txt")); }
  // The window's rows as their names' letters.
  static QString order(const MainWindow &w) {
    QString letters;
    for (const QString &path : w.fileList().paths())
      letters += QFileInfo(path).baseName();
    return letters;
  }
  static QString selected(const MainWindow &w) {
    QList<int> rows;
    for (const QModelIndex &index : controls::fileGrid(w)->selectionModel()->selectedRows())
      rows << index.row();
    // The selection model promises no order for selectedRows(), so sorting by row makes the
    // letters comparable with the expected string.
    std::sort(rows.begin(), rows.end());
    QString letters;
    for (const int row : rows)
      letters += QFileInfo(w.fileList().path(row)).baseName();
    return letters;
  }
  void fill(MainWindow &w, const QString &letters) const {
    for (const QChar c : letters)
      w.addListRow(file(c));
  }
  // Shown, for the grid's rows to have their places, with these rows.
  bool showWith(MainWindow &w, const QString &letters) const {
    w.show();
    // QVERIFY cannot be used in a function that returns a value, so failure goes back as false and
    // the caller's QVERIFY ends the test.
    if (!QTest::qWaitForWindowExposed(&w))
      return false;
    fill(w, letters);
    return true;
  }
  // Needs at least one row, since rows.first() is read. The current row is set first, and the rows
  // are then added with Select, which keeps what is already selected, so rows that lie apart can
  // be built up one by one.
  static void select(MainWindow &w, const QList<int> &rows) {
    QTableView *fg = controls::fileGrid(w);
    w.fileList().setCurrentRow(rows.first() - 1);
    for (const int row : rows)
      fg->selectionModel()->select(fg->model()->index(row - 1, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  // A point in the upper or lower half of a data row, in the viewport.
  static QPoint inRow(const MainWindow &w, int row, bool lower) {
    QTableView *fg = controls::fileGrid(w);
    const int top = fg->rowViewportPosition(row - 1);
    // The points lie a quarter and three quarters down the row, well clear of the middle where the
    // drop place changes: in a row 20 pixels high, 5 or 15 below its top.
    return QPoint(20, top + (lower ? fg->rowHeight(row - 1) * 3 / 4 : fg->rowHeight(row - 1) / 4));
  }
  // What drag() saw: accepted and action are read after the drop, indicatorShown between the last
  // move and the drop.
  struct Drop {
    bool accepted;
    Qt::DropAction action;
    bool indicatorShown;
  };
  // Sends the three events straight to the widget, with no QDrag and no mouse, so a source view
  // gets no chance to remove its own rows afterwards. The order matters: Qt passes moves and drops
  // to the widget that accepted the enter event.
  static Drop drag(QWidget *target, const QMimeData &mime, QPoint pos) {
    QDragEnterEvent enter(pos, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(pos, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    // Must be looked up before the drop, because the line is expected to be hidden again once the
    // drop is done. A window without such a widget counts as not shown.
    const QWidget *line = target->window()->findChild<QWidget *>(QStringLiteral("dropIndicator"));
    const bool shown = line && line->isVisible();
    QDropEvent drop(pos, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // The event starts out as a move, so a test that finds CopyAction afterwards knows the drop
    // handler changed it.
    drop.setDropAction(Qt::MoveAction);
    QApplication::sendEvent(target, &drop);
    return {drop.isAccepted(), drop.dropAction(), shown};
  }

private slots:
  void initTestCase() {
    QVERIFY(dir.isValid());
    // A to E are the rows the tests list; X and Y are the files dropped from outside.
    for (const QChar c : QStringLiteral("ABCDEXYZ"))
      QVERIFY(testfiles::writeFile(file(c), "x"));
    // Set before any test makes a window, with the settings file placed in the temporary folder so
    // that it goes away with it.
    MainWindow::setIniFilePathOverride(dir.filePath(QStringLiteral("setting.ini")));
  }
  void cleanupTestCase() { MainWindow::setIniFilePathOverride(QString()); }

  // Columns: selected rows counted from 1, the key pressed with Ctrl, then the expected list and
  // selection. With rows 2 and 3 and Down, the block BC steps over D and gives ADBCE; at the top,
  // Up changes nothing.
  void keys_data() {
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("selection");
    QTest::newRow("Ctrl+Down, one row") << QList<int>{2} << int(Qt::Key_Down) << "ACBDE"
                                        << "B";
    QTest::newRow("Ctrl+Up, one row") << QList<int>{2} << int(Qt::Key_Up) << "BACDE"
                                      << "B";
    QTest::newRow("Ctrl+Down, two rows") << QList<int>{2, 3} << int(Qt::Key_Down) << "ADBCE"
                                         << "BC";
    QTest::newRow("Ctrl+Up at the top") << QList<int>{1, 2} << int(Qt::Key_Up) << "ABCDE"
                                        << "AB";
    // Rows that lie apart are gathered and keep their own order: B and D go to the front, and A, C
    // and E follow as they were.
    QTest::newRow("Ctrl+Home, rows apart") << QList<int>{2, 4} << int(Qt::Key_Home) << "BDACE"
                                           << "BD";
    QTest::newRow("Ctrl+End") << QList<int>{1, 3} << int(Qt::Key_End) << "BDEAC"
                              << "AC";
  }
  void keys() {
    QFETCH(QList<int>, rows);
    QFETCH(int, key);
    QFETCH(QString, order);
    QFETCH(QString, selection);
    MainWindow w;
    fill(w, QStringLiteral("ABCDE"));
    // The first selected row gets a charset of its own, to show that a move carries the row's data
    // and not only its path.
    w.fileList().setGivenCharset(rows.first() - 1, Charset::Utf7);
    const QString given = QFileInfo(w.fileList().path(rows.first() - 1)).baseName();
    select(w, rows);
    QTest::keyClick(controls::fileGrid(w), Qt::Key(key), Qt::ControlModifier);
    // The local variable order hides the static function of the same name, hence the qualified
    // call.
    QCOMPARE(TestRowMover::order(w), order);
    QCOMPARE(selected(w), selection);
    // The given charset went with its file, and so did the current row.
    const int at = int(order.indexOf(given));
    QCOMPARE(w.fileList().givenCharset(at), std::optional(Charset::Utf7));
    QCOMPARE(w.fileList().currentRow(), at);
  }

  // The actions are triggered by object name without opening the menu. Nothing is selected again
  // between the two, so the second result also shows that the selection followed C: ABCD becomes
  // CABD, then ABDC.
  void popUpMenu() {
    MainWindow w;
    fill(w, QStringLiteral("ABCD"));
    select(w, {3});
    controls::action(w, "moveRowsToTopAction")->trigger();
    QCOMPARE(order(w), QStringLiteral("CABD"));
    controls::action(w, "moveRowsToBottomAction")->trigger();
    QCOMPARE(order(w), QStringLiteral("ABDC"));
    QCOMPARE(controls::action(w, "moveRowsToTopAction")->text(),
             QStringLiteral("選択ファイルを先頭に移動(&T)"));
    QCOMPARE(controls::action(w, "moveRowsToBottomAction")->text(),
             QStringLiteral("選択ファイルを末尾に移動(&B)"));
  }

  // The half of the row under the pointer picks the gap. A dropped on the lower half of row 3
  // lands after C (BCADE), on the upper half before C (BACDE). Rows 1 and 3 dropped below row 5
  // arrive together as AC.
  void dragInsideTheList_data() {
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<int>("overRow");
    QTest::addColumn<bool>("lowerHalf");
    QTest::addColumn<QString>("order");
    QTest::newRow("one row down, after the row under it") << QList<int>{1} << 3 << true << "BCADE";
    QTest::newRow("one row down, before it") << QList<int>{1} << 3 << false << "BACDE";
    QTest::newRow("two rows up") << QList<int>{4, 5} << 1 << false << "DEABC";
    QTest::newRow("rows apart, gathered") << QList<int>{1, 3} << 5 << true << "BDEAC";
  }
  void dragInsideTheList() {
    QFETCH(QList<int>, rows);
    QFETCH(int, overRow);
    QFETCH(bool, lowerHalf);
    QFETCH(QString, order);
    MainWindow w;
    QVERIFY(showWith(w, QStringLiteral("ABCDE")));
    QTableView *fg = controls::fileGrid(w);
    QCOMPARE(fg->selectionMode(), QAbstractItemView::ExtendedSelection);
    QVERIFY(fg->dragEnabled());
    select(w, rows);
    // The caller owns what mimeData() returns. It is built from the selected indexes, as the view
    // does when a real drag starts.
    const std::unique_ptr<QMimeData> mime(fg->model()->mimeData(fg->selectionModel()->selectedIndexes()));
    QVERIFY(mime);
    const Drop drop = drag(fg->viewport(), *mime, inRow(w, overRow, lowerHalf));
    QVERIFY(drop.accepted);
    QVERIFY(drop.indicatorShown);
    // A copy to the view: it would delete the dragged rows after a move.
    QCOMPARE(drop.action, Qt::CopyAction);
    QCOMPARE(TestRowMover::order(w), order);
    // Only the number of selected rows is compared here, not which ones they are.
    QCOMPARE(selected(w).size(), rows.size());
    QVERIFY(!w.findChild<QWidget *>(QStringLiteral("dropIndicator"))->isVisible());
  }

  // A drag near the bottom edge of a long list scrolls it, near the top back.
  void dragScrollsAtTheEdges() {
    MainWindow w;
    QVERIFY(showWith(w, QStringLiteral("ABCDE")));
    // Nine more rounds make 50 rows, enough to overflow the view.
    for (int i = 1; i < 10; ++i)
      fill(w, QStringLiteral("ABCDE"));
    QTableView *fg = controls::fileGrid(w);
    QScrollBar *bar = fg->verticalScrollBar();
    // The view works out its scroll range later, in the event loop, so the test waits for it.
    QTRY_VERIFY(bar->maximum() > 0);
    const std::unique_ptr<QMimeData> mime(w.fileList().mimeData({w.fileList().index(0, 1)}));
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(fg->viewport(), &enter);
    // No drop is ever sent: the scrolling has to come from the move events alone.
    const auto moveTo = [&](int y) {
      QDragMoveEvent move(QPoint(20, y), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(fg->viewport(), &move);
    };
    // A move in the middle must leave the list where it is. After that each move near an edge is
    // worth one step: two at the bottom give 2, and one at the top brings it back to 1.
    moveTo(fg->viewport()->height() / 2);
    QCOMPARE(bar->value(), 0);
    moveTo(fg->viewport()->height() - 2);
    moveTo(fg->viewport()->height() - 2);
    QCOMPARE(bar->value(), 2);
    moveTo(1);
    QCOMPARE(bar->value(), 1);
  }

  // Rows of another window's list are not this list's rows.
  void rowsOfAnotherList() {
    // Both windows list the same files, so equal paths cannot pass for equal lists: the drop must
    // be refused because the rows come from the other window.
    MainWindow w, other;
    fill(w, QStringLiteral("ABC"));
    fill(other, QStringLiteral("ABC"));
    const std::unique_ptr<QMimeData> mime(other.fileList().mimeData({other.fileList().index(0, 1)}));
    QVERIFY(!drag(controls::fileGrid(w)->viewport(), *mime, inRow(w, 3, true)).accepted);
    QCOMPARE(order(w), QStringLiteral("ABC"));
  }

  // Dropped files go in as a block, in the order of their URLs: on the upper half of row 2 they
  // come before B (AXYBC), on the lower half after it (ABXYC). The header stands for the top of
  // the list.
  void filesDroppedBetweenRows_data() {
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("order");
    QTest::newRow("upper half of row 2") << "row2"
                                         << "AXYBC";
    QTest::newRow("lower half of row 2") << "row2 lower"
                                         << "ABXYC";
    QTest::newRow("below the rows") << "below"
                                    << "ABCXY";
    QTest::newRow("the header") << "header"
                                << "XYABC";
  }
  void filesDroppedBetweenRows() {
    QFETCH(QString, where);
    QFETCH(QString, order);
    MainWindow w;
    QVERIFY(showWith(w, QStringLiteral("ABC")));
    QTableView *fg = controls::fileGrid(w);
    QMimeData mime;
    mime.setUrls(
        {QUrl::fromLocalFile(file(QStringLiteral("X"))), QUrl::fromLocalFile(file(QStringLiteral("Y")))});
    // The header has a viewport of its own, and the position must be in the coordinates of the
    // widget that gets the events.
    QWidget *target = where == QLatin1String("header") ? fg->horizontalHeader()->viewport() : fg->viewport();
    QPoint pos = inRow(w, 2, where.endsWith(QLatin1String("lower")));
    if (where == QLatin1String("below"))
      pos = QPoint(20, fg->viewport()->height() - 2);
    else if (where == QLatin1String("header"))
      pos = target->rect().center();
    const Drop drop = drag(target, mime, pos);
    QVERIFY(drop.accepted);
    // The answer must be a copy even though a move was proposed: after a move, the source program
    // may delete its files.
    QCOMPARE(drop.action, Qt::CopyAction);
    QCOMPARE(TestRowMover::order(w), order);
  }
};

// Supplies main() with a QApplication. The .moc include after it is needed because the Q_OBJECT
// class is defined in a .cpp file.
QTEST_MAIN(TestRowMover)
#include "tst_rowMover.moc"
