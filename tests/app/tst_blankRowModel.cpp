// SPDX-License-Identifier: MIT
#include "app/blankRowModel.h"
#include "filelist/fileList.h"
#include "numberedFiles.h"

#include <QAbstractItemModelTester>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace wyndle;

// The grid's model: the list's rows, and one blank row while the list has none.
class TestBlankRowModel : public QObject {
  Q_OBJECT
  QTemporaryDir dir;

  QStringList Ps(const QStringList &labels) const { return numbered::Ps(dir, labels); }

  // The shown rows are the list's, or the one blank row.
  static void checkShown(const BlankRowModel &shown, const FileList &list) {
    // A failed check returns from this helper only: the test is marked as failed, but the caller
    // carries on. An empty list still shows one row.
    QCOMPARE(shown.rowCount(), std::max(list.count(), 1));
    QCOMPARE(shown.showsBlankRow(), list.isEmpty());
    QCOMPARE(shown.columnCount(), FileList::Columns);
    for (int col = 0; col < FileList::Columns; ++col)
      QCOMPARE(shown.headerData(col, Qt::Horizontal), list.headerData(col, Qt::Horizontal));
    if (list.isEmpty()) {
      for (int col = 0; col < FileList::Columns; ++col) {
        const QModelIndex blank = shown.index(0, col);
        QVERIFY(blank.isValid());
        QCOMPARE(blank.data().toString(), QString());
        // The blank row exists only in the shown model, so it maps to no row of the list.
        QVERIFY(!shown.mapToSource(blank).isValid());
        // Blank cells align as the header of their column does.
        QCOMPARE(blank.data(Qt::TextAlignmentRole),
                 list.headerData(col, Qt::Horizontal, Qt::TextAlignmentRole));
        // The flags are compared whole, so a blank cell that could be edited or dragged would fail
        // here.
        QCOMPARE(shown.flags(blank), Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren);
      }
      return;
    }
    for (int row = 0; row < list.count(); ++row)
      for (int col = 0; col < FileList::Columns; ++col) {
        QCOMPARE(shown.index(row, col).data(), list.index(row, col).data());
        // The mapping is checked in both directions, cell by cell, so a shifted row or column
        // shows up in either one.
        QCOMPARE(shown.mapToSource(shown.index(row, col)), list.index(row, col));
        QCOMPARE(shown.mapFromSource(list.index(row, col)), shown.index(row, col));
        QCOMPARE(shown.flags(shown.index(row, col)), list.flags(list.index(row, col)));
      }
  }

  // Passed through the test table as an int and cast back in changes().
  enum class Op { AddOne, AddThree, RemoveCurrent, Clear };

private slots:
  void initTestCase() {
    QVERIFY(dir.isValid());
    QVERIFY(numbered::Make(dir, 3));
  }

  // From the list's changes, what the grid hears: rows that come or go, and
  // changes of the first row when the blank row is filled or left.
  void changes_data() {
    QTest::addColumn<int>("filled");
    QTest::addColumn<int>("op");
    QTest::addColumn<QList<int>>("inserted"); // first, last
    QTest::addColumn<QList<int>>("removed");  // first, last
    QTest::addColumn<bool>("firstRowChanged");
    using L = QList<int>;
    // The blank row turns into the first real row, so the grid hears a data change and no
    // insertion.
    QTest::newRow("first row fills the blank") << 0 << int(Op::AddOne) << L{} << L{} << true;
    // Row 0 takes the place of the blank, which leaves only rows 1 and 2 to be inserted.
    QTest::newRow("three rows into the empty list") << 0 << int(Op::AddThree) << L{1, 2} << L{} << true;
    QTest::newRow("a row onto one") << 1 << int(Op::AddOne) << L{1, 1} << L{} << false;
    // P1 and P2 are already in the list; the expected range 2 to 4 means that they are added
    // again, not skipped.
    QTest::newRow("three onto two") << 2 << int(Op::AddThree) << L{2, 4} << L{} << false;
    // The reverse of filling: the row stays and becomes blank, so no removal is reported.
    QTest::newRow("the only row removed") << 1 << int(Op::RemoveCurrent) << L{} << L{} << true;
    // The range 0 to 0 also expects the first row to be the current one after filling.
    QTest::newRow("one of two removed") << 2 << int(Op::RemoveCurrent) << L{} << L{0, 0} << false;
    // Rows 1 and 2 go, while row 0 stays behind as the blank row.
    QTest::newRow("three cleared") << 3 << int(Op::Clear) << L{} << L{1, 2} << true;
    QTest::newRow("one cleared") << 1 << int(Op::Clear) << L{} << L{} << true;
    QTest::newRow("the empty list cleared") << 0 << int(Op::Clear) << L{} << L{} << false;
  }
  void changes() {
    QFETCH(int, filled);
    QFETCH(int, op);
    QFETCH(QList<int>, inserted);
    QFETCH(QList<int>, removed);
    QFETCH(bool, firstRowChanged);
    FileList list;
    BlankRowModel shown(&list);
    // Attached before the first change, so that it checks the model's consistency on every signal
    // from here on and reports a breach as a test failure.
    QAbstractItemModelTester tester(&shown, QAbstractItemModelTester::FailureReportingMode::QtTest);
    checkShown(shown, list);
    list.addPaths(Ps({"P1", "P2", "P3"}).mid(0, filled));
    checkShown(shown, list);

    // The spies start after the filling, so they record only what the operation under test emits.
    QSignalSpy inserts(&shown, &QAbstractItemModel::rowsInserted);
    QSignalSpy removals(&shown, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changes(&shown, &QAbstractItemModel::dataChanged);
    switch (Op(op)) {
    case Op::AddOne:
      list.addPath(Ps({"P1"}).first());
      break;
    case Op::AddThree:
      list.addPaths(Ps({"P1", "P2", "P3"}));
      break;
    case Op::RemoveCurrent:
      list.removeCurrent();
      break;
    case Op::Clear:
      list.clear();
      break;
    }
    checkShown(shown, list);
    // Both signals carry parent, first and last, hence arguments 1 and 2. No signal gives an empty
    // list, which matches L{} in the table.
    const auto range = [](const QSignalSpy &spy) {
      return spy.isEmpty() ? QList<int>{} : QList<int>{spy.first().at(1).toInt(), spy.first().at(2).toInt()};
    };
    // range() reads the first signal only; without this limit a second one would go unnoticed.
    QVERIFY(inserts.size() <= 1);
    QVERIFY(removals.size() <= 1);
    QCOMPARE(range(inserts), inserted);
    QCOMPARE(range(removals), removed);
    bool first = false;
    // Counts only a change that starts at row 0, column 0 and reaches the last column; a change of
    // some cells of the row is not enough.
    for (const QList<QVariant> &change : std::as_const(changes))
      first = first || (change.at(0).toModelIndex().row() == 0 && change.at(0).toModelIndex().column() == 0 &&
                        change.at(1).toModelIndex().column() == FileList::Columns - 1);
    QCOMPARE(first, firstRowChanged);
  }

  // Rows dragged from the grid are the list's rows.
  void dragsCarryTheListsRows() {
    FileList list;
    BlankRowModel shown(&list);
    QVERIFY(!shown.mimeData({shown.index(0, 1)})); // nothing to drag in the blank row
    list.addPaths(Ps({"P1", "P2", "P3"}));
    QCOMPARE(shown.mimeTypes(), list.mimeTypes());
    // The caller owns the returned mime data. The indexes come in reverse order and from different
    // columns, yet the rows must read back as 1 and 2.
    const std::unique_ptr<QMimeData> mime(shown.mimeData({shown.index(2, 0), shown.index(1, 1)}));
    QVERIFY(mime);
    QCOMPARE(list.draggedRows(mime.get()), (QList<int>{1, 2}));
  }
};

// Runs on a QCoreApplication, so the test needs no display and must not create widgets.
QTEST_GUILESS_MAIN(TestBlankRowModel)
#include "tst_blankRowModel.moc"
