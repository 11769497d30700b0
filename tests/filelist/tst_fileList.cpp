// SPDX-License-Identifier: MIT
#include "filelist/fileList.h"
#include "numberedFiles.h"
#include "rawNames.h"
#include "support/fileDialogs.h"
#include "support/pathCodec.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace wyndle;

namespace {

// Stands in for the user in the dialog tests. A test fills in answer beforehand, hands the object
// to the list and afterwards reads requests to see what was asked and how often. Yes/no questions
// are always answered with no.
class ScriptedDialogs : public FileDialogs {
public:
  FileDialogResult answer;
  QList<FileDialogRequest> requests;
  FileDialogResult pickFile(const FileDialogRequest &request) override {
    requests.append(request);
    return answer;
  }
  bool askYesNo(const YesNoQuestion &) override { return false; }
};

// What a test does to the list, in order.
enum class Op { Up, Down, Remove, Clear, Sort };

} // namespace

// A QTest column keeps its values as QVariant, so both types have to be known to the meta-type
// system. The macro specialises a Qt template and therefore stands outside the unnamed namespace
// above.
Q_DECLARE_METATYPE(Op)
Q_DECLARE_METATYPE(QList<Op>)

class TestFileList : public QObject {
  Q_OBJECT
  QTemporaryDir dir;

  // P1, P2, … : files that exist.
  QString P(int n) const { return numbered::P(dir, n); }
  // The tables use short labels such as "P2" because the temporary directory gets a different name
  // on each run. This turns them into the real paths just before the comparison.
  QStringList Ps(const QStringList &labels) const { return numbered::Ps(dir, labels); }

  // Header texts, a current row exactly when there are rows, numbers counted
  // from 1, no empty path, and the readers and the Qt view telling the same.
  static void checkInvariants(const FileList &list) {
    // A failing check by default returns from this function only: the test is marked as failed,
    // but its caller goes on with the next step. Callers must not count on the invariants holding
    // after the call.
    QCOMPARE(list.headerData(0, Qt::Horizontal).toString(), QStringLiteral("順番"));
    QCOMPARE(list.headerData(1, Qt::Horizontal).toString(), QStringLiteral("ファイルパス"));
    QCOMPARE(list.rowCount(), list.count());
    QCOMPARE(list.isEmpty(), list.count() == 0);
    if (list.isEmpty())
      QCOMPARE(list.currentRow(), -1);
    else
      QVERIFY(list.currentRow() >= 0 && list.currentRow() < list.count());
    QCOMPARE(list.entries().size(), list.count());
    QCOMPARE(list.paths().size(), list.count());
    QCOMPARE(list.givenCharsets().size(), list.count());
    for (int i = 0; i < list.count(); ++i) {
      QVERIFY(!list.path(i).isEmpty());
      // The extra parentheses keep the commas inside the braces from being read as separators of
      // macro arguments.
      QCOMPARE(list.entries()[i], (FileEntry{list.path(i), list.givenCharset(i)}));
      QCOMPARE(list.paths()[i], list.path(i));
      // The number shown follows from the position, not from the file: row 0 shows "1", and a file
      // that moves to row 2 shows "3".
      QCOMPARE(list.data(list.index(i, 0)).toString(), QString::number(i + 1));
      QCOMPARE(list.data(list.index(i, 1)).toString(), list.path(i));
    }
  }

  // Applies the steps one by one and checks the invariants after each, so a state that is wrong
  // only in between is caught too. The result has one entry for each Up or Down, telling whether
  // the row moved. The other steps add nothing: Up followed by Remove gives a single value.
  static QList<bool> run(FileList &list, const QList<Op> &ops) {
    QList<bool> moved;
    for (const Op op : ops) {
      switch (op) {
      case Op::Up:
        moved << list.moveUp();
        break;
      case Op::Down:
        moved << list.moveDown();
        break;
      case Op::Remove:
        list.removeCurrent();
        break;
      case Op::Clear:
        list.clear();
        break;
      case Op::Sort:
        list.sortNatural();
        break;
      }
      checkInvariants(list);
    }
    return moved;
  }

  // Adds P1 to Pn in that order. With n = 0 the list stays empty. n may be at most 4 here, because
  // addPath is expected to skip files that do not exist and initTestCase makes only four.
  void fill(FileList &list, int n) const {
    for (int i = 1; i <= n; ++i)
      list.addPath(P(i));
  }

private slots:
  void initTestCase() {
    QVERIFY(dir.isValid());
    // The files are shared by all tests of the class, so a test must not delete or rename them. A
    // test that needs a fifth file makes it itself.
    QVERIFY(numbered::Make(dir, 4));
  }

  void startsEmpty() {
    FileList list;
    checkInvariants(list);
    QVERIFY(list.isEmpty());
    QCOMPARE(list.count(), 0);
    QCOMPARE(list.currentRow(), -1);
    QCOMPARE(list.paths(), QStringList());
    QVERIFY(list.entries().isEmpty());
  }

  // What the readers and the row calls answer for rows that are not there.
  void rowsThatAreNotThere_data() {
    QTest::addColumn<int>("filled");
    QTest::addColumn<int>("row");
    QTest::newRow("empty list, row 0") << 0 << 0;
    QTest::newRow("empty list, row -1") << 0 << -1;
    QTest::newRow("one row, row 1") << 1 << 1;
    QTest::newRow("one row, row -1") << 1 << -1;
    QTest::newRow("three rows, past the end") << 3 << 3;
  }
  void rowsThatAreNotThere() {
    QFETCH(int, filled);
    QFETCH(int, row);
    FileList list;
    fill(list, filled);
    const int current = list.currentRow();
    // The spies are set up after fill, so the signals sent while filling are not counted and the
    // zeros below speak for the refused calls alone.
    QSignalSpy changed(&list, &FileList::dataChanged);
    QSignalSpy moved(&list, &FileList::currentRowChanged);
    QCOMPARE(list.path(row), QString());
    QCOMPARE(list.givenCharset(row), std::nullopt);
    QVERIFY(!list.index(row, 1).isValid());
    // Row -1 is refused as well, even when there are rows. It is what currentRow() reports for an
    // empty list, not a way to have no current row in a filled one.
    QVERIFY(!list.setCurrentRow(row));
    list.setGivenCharset(row, Charset::EucJp);
    QCOMPARE(list.currentRow(), current);
    // Round parentheses ask for a list of that many default values. For filled = 3 this is three
    // times "no charset given", so the call above must not have touched another row.
    QCOMPARE(list.givenCharsets(), QList<std::optional<Charset>>(filled));
    QCOMPARE(changed.size(), 0);
    QCOMPARE(moved.size(), 0);
  }

  void addFirstAndSecond() {
    FileList list;
    // The tester listens to the model's signals and checks its structure at each change, so it has
    // to exist before the first row is added. In this reporting mode a broken rule fails the test
    // instead of only being logged. It is declared after the list and so is destroyed before it.
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy moved(&list, &FileList::currentRowChanged);
    list.addPath(P(1));
    QCOMPARE(list.count(), 1);
    QCOMPARE(list.data(list.index(0, 0)).toString(), QStringLiteral("1"));
    QCOMPARE(list.path(0), P(1));
    QCOMPARE(list.currentRow(), 0); // the first row becomes current
    QCOMPARE(moved.size(), 1);
    list.addPath(P(2));
    QCOMPARE(list.count(), 2);
    QCOMPARE(list.data(list.index(1, 0)).toString(), QStringLiteral("2"));
    QCOMPARE(list.path(1), P(2));
    QCOMPARE(list.currentRow(), 0); // adding does not move the current row
    QCOMPARE(moved.size(), 1);
    checkInvariants(list);
  }

  void addKeepsThePathAsGiven() {
    FileList list;
    // Names the same file as P(1) with a needless "/./" in it. The list must hand back this
    // spelling, without tidying it.
    const QString odd = dir.path() + QStringLiteral("/./P1.txt");
    list.addPath(odd);
    list.addPath(dir.path()); // a folder exists too
    QCOMPARE(list.paths(), (QStringList{odd, dir.path()}));
  }

  // A name that is not UTF-8 exists under its own bytes only.
  void addRawByteName() {
    rawnames::RawTempDir raw;
    QVERIFY(rawnames::writeRaw(raw.raw("caf\xE9.txt"), "x"));
    FileList list;
    // Two decodings of the same bytes are tried. decodePath keeps the byte E9 so that encodePath
    // can restore it, while the text from QFile::decodeName is expected to name no existing file.
    // Of the four paths offered, two become rows: one through addPath and one through addPaths,
    // which takes them in the other order.
    list.addPath(decodePath(raw.raw("caf\xE9.txt")));
    list.addPath(QFile::decodeName(raw.raw("caf\xE9.txt")));
    list.addPaths({QFile::decodeName(raw.raw("caf\xE9.txt")), decodePath(raw.raw("caf\xE9.txt"))});
    QCOMPARE(list.paths().size(), 2);
    for (const QString &path : list.paths())
      QCOMPARE(encodePath(path), raw.raw("caf\xE9.txt"));
  }

  void addMissing_data() {
    QTest::addColumn<int>("filled");
    QTest::addColumn<QString>("path");
    QTest::newRow("empty list") << 0 << "missing.txt";
    QTest::newRow("filled list") << 2 << "missing.txt";
    QTest::newRow("empty path") << 1 << "";
  }
  void addMissing() {
    QFETCH(int, filled);
    QFETCH(QString, path);
    FileList list;
    fill(list, filled);
    const QStringList before = list.paths();
    QSignalSpy changed(&list, &FileList::dataChanged);
    QSignalSpy inserted(&list, &FileList::rowsInserted);
    // The empty path is passed on as it is. Joined to the directory it would name the directory
    // itself, which exists and would be added.
    list.addPath(path.isEmpty() ? path : dir.filePath(path));
    QCOMPARE(list.paths(), before);
    QCOMPARE(changed.size(), 0);
    QCOMPARE(inserted.size(), 0);
    checkInvariants(list);
  }

  void addSameTwice() {
    FileList list;
    list.addPath(P(1));
    list.addPath(P(1));
    // Duplicates are kept as rows of their own, so a path does not identify a row; its index does.
    QCOMPARE(list.paths(), (QStringList{P(1), P(1)}));
    checkInvariants(list);
  }

  // row -1: no row is made current first (the empty list has none).
  void commands_data() {
    QTest::addColumn<int>("filled");
    QTest::addColumn<int>("row");
    QTest::addColumn<QList<Op>>("ops");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("expectedRow");
    QTest::addColumn<QList<bool>>("moved");

    using L = QList<Op>;
    using B = QList<bool>;
    const QStringList empty;
    QTest::newRow("up from last") << 3 << 2 << L{Op::Up} << QStringList{"P1", "P3", "P2"} << 1 << B{true};
    // Start: P1 P2 P3 with P3 current in row 2. The first Up gives P1 P3 P2 with row 1, the second
    // P3 P1 P2 with row 0. The current row follows the file. A third Up, as in the next case,
    // finds no row above, changes nothing and answers false.
    QTest::newRow("up twice") << 3 << 2 << L{Op::Up, Op::Up} << QStringList{"P3", "P1", "P2"} << 0
                              << B{true, true};
    QTest::newRow("up thrice") << 3 << 2 << L{Op::Up, Op::Up, Op::Up} << QStringList{"P3", "P1", "P2"} << 0
                               << B{true, true, false};
    QTest::newRow("down from first") << 3 << 0 << L{Op::Down} << QStringList{"P2", "P1", "P3"} << 1
                                     << B{true};
    QTest::newRow("down on last") << 3 << 2 << L{Op::Down} << QStringList{"P1", "P2", "P3"} << 2 << B{false};
    QTest::newRow("up on first") << 2 << 0 << L{Op::Up} << QStringList{"P1", "P2"} << 0 << B{false};
    QTest::newRow("moves on empty") << 0 << -1 << L{Op::Up, Op::Down} << empty << -1 << B{false, false};
    QTest::newRow("moves on one") << 1 << 0 << L{Op::Up, Op::Down} << QStringList{"P1"} << 0
                                  << B{false, false};
    // P2 goes from row 1 and P3 slides into its place. The row number stays at 1, so the file
    // after the removed one becomes current.
    QTest::newRow("remove middle") << 4 << 1 << L{Op::Remove} << QStringList{"P1", "P3", "P4"} << 1 << B{};
    // Row 2 no longer exists once P3 is gone, so the current row falls back to the new last one,
    // 1.
    QTest::newRow("remove last: the new last is current")
        << 3 << 2 << L{Op::Remove} << QStringList{"P1", "P2"} << 1 << B{};
    QTest::newRow("remove first") << 3 << 0 << L{Op::Remove} << QStringList{"P2", "P3"} << 0 << B{};
    QTest::newRow("remove the only row: no current row") << 1 << 0 << L{Op::Remove} << empty << -1 << B{};
    QTest::newRow("remove on empty") << 0 << -1 << L{Op::Remove} << empty << -1 << B{};
    // One Remove more than there are rows. From row 1 the files go in the order P2, P3, P1, with
    // the current row at 1, 0 and then -1; the fourth Remove meets an empty list and must do
    // nothing.
    QTest::newRow("remove all") << 3 << 1 << L{Op::Remove, Op::Remove, Op::Remove, Op::Remove} << empty << -1
                                << B{};
    QTest::newRow("remove last twice")
        << 3 << 2 << L{Op::Remove, Op::Remove} << QStringList{"P1"} << 0 << B{};
    QTest::newRow("clear") << 4 << 2 << L{Op::Clear} << empty << -1 << B{};
    QTest::newRow("clear empty") << 0 << -1 << L{Op::Clear} << empty << -1 << B{};
    QTest::newRow("sort empty") << 0 << -1 << L{Op::Sort} << empty << -1 << B{};
    QTest::newRow("sort one") << 1 << 0 << L{Op::Sort} << QStringList{"P1"} << 0 << B{};
    // Up turns P1 P2 P3 P4 into P1 P2 P4 P3 with P4 current in row 2. Remove then takes P4, not
    // P3, and leaves P3 current in row 2.
    QTest::newRow("move then remove")
        << 4 << 3 << L{Op::Up, Op::Remove} << QStringList{"P1", "P2", "P3"} << 2 << B{true};
  }
  void commands() {
    QFETCH(int, filled);
    QFETCH(int, row);
    QFETCH(QList<Op>, ops);
    QFETCH(QStringList, expected);
    QFETCH(int, expectedRow);
    QFETCH(QList<bool>, moved);

    FileList list;
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
    fill(list, filled);
    // Row -1 must be skipped here, since setCurrentRow would refuse it and fail the check.
    if (row >= 0)
      QVERIFY(list.setCurrentRow(row));
    // This comparison carries out the steps as well, so it has to come before the two that look at
    // the final state.
    QCOMPARE(run(list, ops), moved);
    QCOMPARE(list.paths(), Ps(expected));
    QCOMPARE(list.currentRow(), expectedRow);
  }

  // Each file's given charset stays with it through every reorder and goes with its row.
  void givenCharsetsMoveWithRows_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QList<Op>>("ops");
    QTest::newRow("up") << 2 << QList<Op>{Op::Up, Op::Up};
    QTest::newRow("down") << 0 << QList<Op>{Op::Down, Op::Down, Op::Down};
    // Three times Up brings P4 from row 3 to the top, so the sort that follows has rows to put
    // back and must carry their charsets along.
    QTest::newRow("natural order after moves") << 3 << QList<Op>{Op::Up, Op::Up, Op::Up, Op::Sort};
    QTest::newRow("remove a given row") << 2 << QList<Op>{Op::Remove};
    QTest::newRow("remove all") << 0 << QList<Op>{Op::Remove, Op::Remove, Op::Remove, Op::Remove};
    QTest::newRow("clear") << 1 << QList<Op>{Op::Clear};
  }
  void givenCharsetsMoveWithRows() {
    QFETCH(int, row);
    QFETCH(QList<Op>, ops);
    // The expected charset is looked up by path, not by row, so the same check serves for any
    // order of the rows. That works because the four paths differ. P2 has no charset, which must
    // travel like the others.
    const QHash<QString, std::optional<Charset>> byPath{
        {P(1), Charset::EucJp}, {P(2), std::nullopt}, {P(3), Charset::Utf7}, {P(4), Charset::Utf16Be}};
    FileList list;
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
    fill(list, 4);
    for (int i = 0; i < 4; ++i)
      list.setGivenCharset(i, byPath.value(list.path(i)));
    QVERIFY(list.setCurrentRow(row));
    for (const Op op : ops) {
      // Handing over one step at a time lets the charsets be compared after each of them, not just
      // at the end.
      run(list, {op});
      const QList<std::optional<Charset>> all = list.givenCharsets();
      QCOMPARE(all.size(), list.count());
      for (int i = 0; i < list.count(); ++i) {
        QCOMPARE(list.givenCharset(i), byPath.value(list.path(i)));
        QCOMPARE(all[i], list.givenCharset(i));
      }
    }
    // A row that went took its charset along: the same file added again is detected.
    list.clear();
    fill(list, 4);
    for (int i = 0; i < 4; ++i)
      QCOMPARE(list.givenCharset(i), std::nullopt);
    QCOMPARE(list.givenCharset(-1), std::nullopt);
    QCOMPARE(list.givenCharset(9), std::nullopt);
  }

  void nextAddIsTheFirstRow_data() {
    QTest::addColumn<int>("filled");
    QTest::addColumn<Op>("op");
    QTest::newRow("after clear") << 3 << Op::Clear;
    QTest::newRow("after removing the only row") << 1 << Op::Remove;
  }
  void nextAddIsTheFirstRow() {
    QFETCH(int, filled);
    QFETCH(Op, op);
    FileList list;
    fill(list, filled);
    run(list, {op});
    QVERIFY(list.isEmpty());
    // P4 was not among the files added before, so it cannot be taken for a row that was left over.
    list.addPath(P(4));
    QCOMPARE(list.count(), 1);
    QCOMPARE(list.data(list.index(0, 0)).toString(), QStringLiteral("1"));
    QCOMPARE(list.path(0), P(4));
    QCOMPARE(list.currentRow(), 0);
  }

  void currentRowSignal() {
    FileList list;
    fill(list, 3);
    QSignalSpy spy(&list, &FileList::currentRowChanged);
    QVERIFY(list.setCurrentRow(2));
    list.moveUp();
    list.removeCurrent();
    // The steps take the current row from 0 to 2, then to 1, and the removal leaves it at 1 with
    // P2 in place of P3. A signal is expected for the removal too, though the number is the same.
    // A step may send more than one, hence the lower bound; what counts is that the last signal
    // agrees with currentRow().
    QVERIFY(spy.size() >= 3);
    QCOMPARE(spy.last().first().toInt(), list.currentRow());
    list.clear();
    QCOMPARE(spy.last().first().toInt(), -1);
  }

  // Removing a row renumbers the rows below it.
  void removalRenumbers() {
    FileList list;
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
    fill(list, 4);
    QVERIFY(list.setCurrentRow(1));
    QSignalSpy removed(&list, &FileList::rowsRemoved);
    QSignalSpy changed(&list, &FileList::dataChanged);
    list.removeCurrent();
    QCOMPARE(removed.size(), 1);
    // Argument 0 of rowsRemoved is the parent, 1 and 2 are the first and last row. Here both are
    // row 1.
    QCOMPARE(removed.first().at(1).toInt(), 1);
    QCOMPARE(removed.first().at(2).toInt(), 1);
    // P3 and P4 move up to rows 1 and 2, and their numbers change from 3 and 4 to 2 and 3. One
    // signal must cover exactly these cells of column 0: the row above keeps its number, and no
    // path has changed.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first().at(0).toModelIndex(), list.index(1, 0));
    QCOMPARE(changed.first().at(1).toModelIndex(), list.index(2, 0));
    checkInvariants(list);
  }

  void addPaths_data() {
    QTest::addColumn<int>("filled");
    QTest::addColumn<QStringList>("adds");
    QTest::newRow("into empty") << 0 << QStringList{"P1", "P2", "P3"};
    QTest::newRow("one into empty") << 0 << QStringList{"P4"};
    QTest::newRow("onto filled") << 2 << QStringList{"P3", "P4", "P3"};
    QTest::newRow("with missing") << 1 << QStringList{"missing", "P2", ""};
    QTest::newRow("nothing") << 1 << QStringList{};
  }
  // The same paths go into one list by single calls of addPath and into the other by one call of
  // addPaths. Both must end up equal, so the rules for missing files, duplicates and the current
  // row need not be spelled out in the table.
  void addPaths() {
    QFETCH(int, filled);
    QFETCH(QStringList, adds);
    QStringList paths;
    // "P3" becomes the path of the third file, an empty text stays empty, and any other label such
    // as "missing" becomes a path in the directory where no file is.
    for (const QString &a : adds)
      paths << (a.startsWith(u'P') ? P(a.mid(1).toInt()) : a.isEmpty() ? a : dir.filePath(a));

    FileList one, many;
    QAbstractItemModelTester tester(&many, QAbstractItemModelTester::FailureReportingMode::QtTest);
    for (FileList *list : {&one, &many})
      fill(*list, filled);
    for (const QString &p : paths)
      one.addPath(p);
    QSignalSpy inserted(&many, &FileList::rowsInserted);
    many.addPaths(paths);
    QCOMPARE(many.paths(), one.paths());
    QCOMPARE(many.currentRow(), one.currentRow());
    // A whole batch may announce its new rows once at most. With nothing to add there is no row to
    // announce, so zero is allowed.
    QVERIFY(inserted.size() <= 1);
    checkInvariants(many);
  }

  void manyAddsAreInsertsNotResets() {
    FileList list;
    QSignalSpy resets(&list, &FileList::modelReset);
    QSignalSpy inserted(&list, &FileList::rowsInserted);
    // The four files are added over and over in turn, which gives many rows without many files.
    // Each add must be a single insert: a reset would make attached views drop their selection and
    // read the whole model again.
    for (int i = 0; i < 10000; ++i)
      list.addPath(P(1 + i % 4));
    QCOMPARE(list.count(), 10000);
    QCOMPARE(list.data(list.index(9999, 0)).toString(), QStringLiteral("10000"));
    QCOMPARE(resets.size(), 0);
    QCOMPARE(inserted.size(), 10000);
  }

  // Rows A..E with C current; the given rows move to the gap as one block.
  void moveRowsTo_data() {
    // gap is counted in the list before the move: 0 is above A, 5 is below E. first is the row
    // where the moved block starts afterwards, which is the gap less the moved rows that were
    // above it.
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<int>("gap");
    QTest::addColumn<QString>("order");
    QTest::addColumn<int>("first");
    QTest::newRow("one row up a step") << QList<int>{2} << 1 << "ACBDE" << 1;
    // C leaves row 2 for the gap between D and E. As it was itself above gap 4, it ends in row 4 -
    // 1 = 3.
    QTest::newRow("one row down a step") << QList<int>{2} << 4 << "ABDCE" << 3;
    QTest::newRow("to the top") << QList<int>{3} << 0 << "DABCE" << 0;
    QTest::newRow("to the end") << QList<int>{1} << 5 << "ACDEB" << 4;
    // The rows are given as E, A, C but are put down in list order as A, C, E. Of them only A was
    // above gap 2, so the block starts at 2 - 1 = 1, after B.
    QTest::newRow("apart rows gathered, in their order") << QList<int>{4, 0, 2} << 2 << "BACED" << 1;
    QTest::newRow("a block after itself") << QList<int>{1, 2} << 4 << "ADBCE" << 2;
    // The gap lies inside the block. One of the moved rows is above it, so the start is 2 - 1 = 1,
    // where the block already was.
    QTest::newRow("onto itself: nothing moves") << QList<int>{1, 2} << 2 << "ABCDE" << 1;
    // A gap out of range counts as the nearest end. 99 becomes 5, and less the one moved row the
    // start is 4; in the next case -3 becomes 0.
    QTest::newRow("gap past the end") << QList<int>{0} << 99 << "BCDEA" << 4;
    QTest::newRow("gap before the start") << QList<int>{4} << -3 << "EABCD" << 0;
    QTest::newRow("rows that are not there left out") << QList<int>{-1, 3, 5, 9} << 0 << "DABCE" << 0;
  }
  void moveRowsTo() {
    QFETCH(QList<int>, rows);
    QFETCH(int, gap);
    QFETCH(QString, order);
    QFETCH(int, first);
    // initTestCase made four files only, and addPaths would leave out a fifth that is missing.
    QVERIFY(numbered::Make(dir, 5));
    FileList list;
    const QStringList labels{"A", "B", "C", "D", "E"};
    list.addPaths(Ps({"P1", "P2", "P3", "P4", "P5"}));
    // Only C is given a charset, so afterwards a charset in any other row shows that it did not
    // move with its file.
    for (int row = 0; row < 5; ++row)
      list.setGivenCharset(row, row == 2 ? std::optional(Charset::EucJp) : std::nullopt);
    list.setCurrentRow(2);
    QCOMPARE(list.moveRowsTo(rows, gap), first);
    checkInvariants(list);
    QStringList expected;
    // The letter's place in labels gives the file: D has index 3 and so stands for P4.
    for (const QChar c : order)
      expected << P(int(labels.indexOf(QString(c))) + 1);
    QCOMPARE(list.paths(), expected);
    // C keeps its charset and stays current.
    const int c = int(order.indexOf(u'C'));
    QCOMPARE(list.currentRow(), c);
    for (int row = 0; row < 5; ++row)
      QCOMPARE(list.givenCharset(row), row == c ? std::optional(Charset::EucJp) : std::nullopt);
  }

  void moveRowsToOnTheEmptyList() {
    FileList list;
    // Neither row 0 nor gap 1 exists here. The call must still answer with a row number, 0, and
    // leave the list empty.
    QCOMPARE(list.moveRowsTo({0}, 1), 0);
    checkInvariants(list);
  }

  void setEntriesKeepsMissingFiles() {
    FileList list;
    list.addPaths(Ps({"P1", "P2"}));
    QVERIFY(list.setCurrentRow(1));
    const QString gone = dir.filePath(QStringLiteral("gone.txt"));
    const QList<FileEntry> entries{{gone, Charset::Utf7}, {P(3), std::nullopt}};
    // Unlike addPath, this takes a path whose file does not exist, together with its charset, so a
    // stored list can be put back unchanged.
    list.setEntries(entries);
    checkInvariants(list);
    QCOMPARE(list.entries(), entries);
    QCOMPARE(list.paths(), (QStringList{gone, P(3)}));
    QCOMPARE(list.givenCharsets(), (QList<std::optional<Charset>>{Charset::Utf7, std::nullopt}));
    // The current row starts over at 0. The 1 set before belonged to the rows that were replaced.
    QCOMPARE(list.currentRow(), 0);
    list.setEntries({});
    checkInvariants(list);
    QVERIFY(list.isEmpty());
  }

  void draggedRowsNameTheirList() {
    FileList list, other;
    list.addPaths(Ps({"P1", "P2", "P3"}));
    other.addPaths(Ps({"P1", "P2", "P3"}));
    QVERIFY(list.flags(list.index(0, 1)) & Qt::ItemIsDragEnabled);
    // mimeData creates a new object that belongs to the caller, so the test has to hold and free
    // it.
    const std::unique_ptr<QMimeData> mime(
        list.mimeData({list.index(2, 0), list.index(0, 1), list.index(2, 1), list.index(0, 0)}));
    QVERIFY(mime);
    QCOMPARE(list.mimeTypes(), QStringList{QString::fromLatin1(FileList::RowsMimeType)});
    // The four cells lie in rows 2, 0, 2 and 0. Each row must come out once and in ascending
    // order, however many of its columns were selected.
    QCOMPARE(list.draggedRows(mime.get()), (QList<int>{0, 2}));
    // The other list holds the very same paths, so the data must identify the list it came from
    // and not just its contents.
    QVERIFY(other.draggedRows(mime.get()).isEmpty());
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(P(1))});
    QVERIFY(list.draggedRows(&files).isEmpty());
    // Rows that have gone since the drag began are not rows of the list.
    list.clear();
    QVERIFY(list.draggedRows(mime.get()).isEmpty());
  }

  void addThroughOpenDialog_data() {
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("chosen") << true << QStringList{"P1", "P2"};
    QTest::newRow("cancelled") << false << QStringList{"P1"};
  }
  void addThroughOpenDialog() {
    QFETCH(bool, accepted);
    QFETCH(QStringList, expected);
    FileList list;
    fill(list, 1);
    ScriptedDialogs dialogs;
    // The answer carries P2 in the cancelled case too. Only the accepted flag may decide whether
    // it is added.
    dialogs.answer = {accepted, P(2), QStringLiteral("P2.txt"), 1};
    list.addThroughOpenDialog(dialogs);
    QCOMPARE(list.paths(), Ps(expected));
    QCOMPARE(dialogs.requests.size(), 1);
    const FileDialogRequest &r = dialogs.requests.first();
    QCOMPARE(r.kind, FileDialogRequest::Kind::Open);
    QCOMPARE(r.title, QStringLiteral("ファイルを開く"));
    QCOMPARE(r.filters,
             (QList<FilterPair>{{QStringLiteral("テキスト ファイル (*.txt)"), QStringLiteral("*.txt")},
                                {QStringLiteral("すべてのファイル(*.*)"), QStringLiteral("*.*")}}));
    QCOMPARE(r.filterIndex, 1);
    QCOMPARE(r.initialFolder, QString());
  }

  // Several files at once, in the order the dialog gives them.
  void addSeveralThroughOpenDialog() {
    // Overrides the call for several files, while the test above overrides only the one for a
    // single file. Both ways must lead to the list through the same method.
    struct Several : ScriptedDialogs {
      QStringList chosen;
      QStringList pickFiles(const FileDialogRequest &request) override {
        requests.append(request);
        return chosen;
      }
    } dialogs;
    FileList list;
    fill(list, 1);
    // Deliberately unsorted, so that sorting the chosen files would show up as a different order.
    dialogs.chosen = {P(3), P(2), P(4)};
    list.addThroughOpenDialog(dialogs);
    QCOMPARE(list.paths(), Ps({"P1", "P3", "P2", "P4"}));
    QCOMPARE(dialogs.requests.size(), 1);
    QCOMPARE(dialogs.requests.first().filters.first().pattern, QStringLiteral("*.txt"));
  }

  void alignments_data() {
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("alignment");
    QTest::newRow("order") << 0 << int(Qt::AlignCenter);
    QTest::newRow("path") << 1 << int(Qt::AlignLeft | Qt::AlignVCenter);
  }
  void alignments() {
    QFETCH(int, col);
    QFETCH(int, alignment);
    FileList list;
    fill(list, 1);
    // Cells and header of a column must be aligned alike, so both are compared with the same
    // value. It is held as int because the model hands it over in a QVariant.
    QCOMPARE(list.data(list.index(0, col), Qt::TextAlignmentRole).toInt(), alignment);
    QCOMPARE(list.headerData(col, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), alignment);
  }
};

// A core application without a GUI is enough, since the dialogs are scripted and no view is
// created.
QTEST_GUILESS_MAIN(TestFileList)
#include "tst_fileList.moc"
