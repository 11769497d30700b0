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

} // namespace

class TestFileList : public QObject {
  Q_OBJECT
  QTemporaryDir dir;

  // P1, P2, … : files that exist.
  QString P(int n) const { return numbered::P(dir, n); }
  QStringList Ps(const QStringList &labels) const { return numbered::Ps(dir, labels); }

  // Header texts, Rows() >= 2, numbers equal to positions, filled rows
  // contiguous, a current data row, and the Qt view of the same cells.
  static void checkInvariants(const FileList &list) {
    QCOMPARE(list.TextMatrix(0, 0), QStringLiteral("順番"));
    QCOMPARE(list.TextMatrix(0, 1), QStringLiteral("ファイルパス"));
    QCOMPARE(list.headerData(0, Qt::Horizontal).toString(), QStringLiteral("順番"));
    QCOMPARE(list.headerData(1, Qt::Horizontal).toString(), QStringLiteral("ファイルパス"));
    QVERIFY(list.Rows() >= 2);
    QCOMPARE(list.rowCount(), list.Rows() - 1);
    QVERIFY(list.Row() >= 1 && list.Row() < list.Rows());
    const bool empty = list.TextMatrix(1, 0).isEmpty();
    QCOMPARE(list.TextMatrix(1, 1).isEmpty(), empty);
    QCOMPARE(list.IsEmptyList(), empty);
    if (empty)
      QCOMPARE(list.Rows(), 2);
    for (int i = 1; i < list.Rows() && !empty; ++i) {
      QCOMPARE(list.TextMatrix(i, 0), QString::number(i));
      QVERIFY(!list.TextMatrix(i, 1).isEmpty());
    }
    for (int i = 1; i < list.Rows(); ++i)
      for (int c = 0; c < 2; ++c)
        QCOMPARE(list.data(list.index(i - 1, c)).toString(), list.TextMatrix(i, c));
  }

  void fill(FileList &list, int n) const {
    for (int i = 1; i <= n; ++i)
      list.sAddFG(P(i));
  }

private slots:
  void initTestCase() {
    QVERIFY(dir.isValid());
    QVERIFY(numbered::Make(dir, 4));
  }

  void startsAsTheEmptyList() {
    FileList list;
    list.WriteHeader();
    checkInvariants(list);
    QVERIFY(list.IsEmptyList());
    QCOMPARE(list.Row(), 1);
    QCOMPARE(list.Paths(), QStringList{QString()});
  }

  void addFirstAndSecond() {
    FileList list;
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
    list.WriteHeader();
    list.sAddFG(P(1));
    QCOMPARE(list.Rows(), 2);
    QCOMPARE(list.TextMatrix(1, 0), QStringLiteral("1"));
    QCOMPARE(list.TextMatrix(1, 1), P(1));
    list.sAddFG(P(2));
    QCOMPARE(list.Rows(), 3);
    QCOMPARE(list.TextMatrix(2, 0), QStringLiteral("2"));
    QCOMPARE(list.TextMatrix(2, 1), P(2));
    QCOMPARE(list.Row(), 1); // adding does not move the current row
    checkInvariants(list);
  }

  void addKeepsThePathAsGiven() {
    FileList list;
    list.WriteHeader();
    const QString odd = dir.path() + QStringLiteral("/./P1.txt");
    list.sAddFG(odd);
    list.sAddFG(dir.path()); // a folder exists too
    QCOMPARE(list.Paths(), (QStringList{odd, dir.path()}));
  }

  // A name that is not UTF-8 exists under its own bytes only.
  void addRawByteName() {
    rawnames::RawTempDir raw;
    QVERIFY(rawnames::writeRaw(raw.raw("caf\xE9.txt"), "x"));
    FileList list;
    list.WriteHeader();
    list.sAddFG(decodePath(raw.raw("caf\xE9.txt")));
    list.sAddFG(QFile::decodeName(raw.raw("caf\xE9.txt")));
    list.AddMany({QFile::decodeName(raw.raw("caf\xE9.txt")), decodePath(raw.raw("caf\xE9.txt"))});
    QCOMPARE(list.Paths().size(), 2);
    for (const QString &path : list.Paths())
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
    list.WriteHeader();
    fill(list, filled);
    const QStringList before = list.Paths();
    const int rows = list.Rows();
    QSignalSpy changed(&list, &FileList::dataChanged);
    list.sAddFG(path.isEmpty() ? path : dir.filePath(path));
    QCOMPARE(list.Paths(), before);
    QCOMPARE(list.Rows(), rows);
    QCOMPARE(changed.size(), 0);
    checkInvariants(list);
  }

  void addSameTwice() {
    FileList list;
    list.WriteHeader();
    list.sAddFG(P(1));
    list.sAddFG(P(1));
    QCOMPARE(list.Paths(), (QStringList{P(1), P(1)}));
    checkInvariants(list);
  }

  void commands_data() {
    QTest::addColumn<int>("filled");
    QTest::addColumn<int>("row");
    QTest::addColumn<QList<int>>("commands");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("expectedRow");
    QTest::addColumn<QList<bool>>("moved");

    const QStringList empty{QString()};
    QTest::newRow("up from last") << 3 << 3 << QList<int>{4} << QStringList{"P1", "P3", "P2"} << 2
                                  << QList<bool>{true};
    QTest::newRow("up twice") << 3 << 3 << QList<int>{4, 4} << QStringList{"P3", "P1", "P2"} << 1
                              << QList<bool>{true, true};
    QTest::newRow("up thrice") << 3 << 3 << QList<int>{4, 4, 4} << QStringList{"P3", "P1", "P2"} << 1
                               << QList<bool>{true, true, false};
    QTest::newRow("down from first") << 3 << 1 << QList<int>{5} << QStringList{"P2", "P1", "P3"} << 2
                                     << QList<bool>{true};
    QTest::newRow("down on last") << 3 << 3 << QList<int>{5} << QStringList{"P1", "P2", "P3"} << 3
                                  << QList<bool>{false};
    QTest::newRow("up on first") << 2 << 1 << QList<int>{4} << QStringList{"P1", "P2"} << 1
                                 << QList<bool>{false};
    QTest::newRow("moves on empty") << 0 << 1 << QList<int>{4, 5} << empty << 1 << QList<bool>{false, false};
    QTest::newRow("moves on one") << 1 << 1 << QList<int>{4, 5} << QStringList{"P1"} << 1
                                  << QList<bool>{false, false};
    QTest::newRow("delete middle") << 4 << 2 << QList<int>{7} << QStringList{"P1", "P3", "P4"} << 2
                                   << QList<bool>{};
    QTest::newRow("delete last") << 3 << 3 << QList<int>{7} << QStringList{"P1", "P2"} << 2 << QList<bool>{};
    QTest::newRow("delete first") << 3 << 1 << QList<int>{7} << QStringList{"P2", "P3"} << 1 << QList<bool>{};
    QTest::newRow("delete only") << 1 << 1 << QList<int>{7} << empty << 1 << QList<bool>{};
    QTest::newRow("delete on empty") << 0 << 1 << QList<int>{7} << empty << 1 << QList<bool>{};
    QTest::newRow("delete all") << 3 << 2 << QList<int>{7, 7, 7, 7} << empty << 1 << QList<bool>{};
    QTest::newRow("clear") << 4 << 3 << QList<int>{8} << empty << 1 << QList<bool>{};
    QTest::newRow("clear empty") << 0 << 1 << QList<int>{8} << empty << 1 << QList<bool>{};
    QTest::newRow("move then delete")
        << 4 << 4 << QList<int>{4, 7} << QStringList{"P1", "P2", "P3"} << 3 << QList<bool>{true};
  }
  void commands() {
    QFETCH(int, filled);
    QFETCH(int, row);
    QFETCH(QList<int>, commands);
    QFETCH(QStringList, expected);
    QFETCH(int, expectedRow);
    QFETCH(QList<bool>, moved);

    FileList list;
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
    list.WriteHeader();
    fill(list, filled);
    QVERIFY(list.setRow(row));
    QList<bool> movedResults;
    for (int command : commands) {
      switch (command) {
      case 4:
        movedResults << list.MoveUp();
        break;
      case 5:
        movedResults << list.MoveDown();
        break;
      case 7:
        list.DeleteCurrent();
        break;
      case 8:
        list.ClearList();
        break;
      }
      checkInvariants(list);
    }
    QCOMPARE(list.Paths(), Ps(expected));
    QCOMPARE(list.Row(), expectedRow);
    QCOMPARE(movedResults, moved);
  }

  // Each file's given charset stays with it through every reorder and goes with its row.
  void givenCharsetsMoveWithRows_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QList<int>>("commands"); // 4 up, 5 down, 7 delete, 8 clear, 9 natural order
    QTest::newRow("up") << 3 << QList<int>{4, 4};
    QTest::newRow("down") << 1 << QList<int>{5, 5, 5};
    QTest::newRow("natural order after moves") << 4 << QList<int>{4, 4, 4, 9};
    QTest::newRow("delete a given row") << 3 << QList<int>{7};
    QTest::newRow("delete all") << 1 << QList<int>{7, 7, 7, 7};
    QTest::newRow("clear") << 2 << QList<int>{8};
  }
  void givenCharsetsMoveWithRows() {
    QFETCH(int, row);
    QFETCH(QList<int>, commands);
    const QHash<QString, std::optional<Charset>> byPath{
        {P(1), Charset::EucJp}, {P(2), std::nullopt}, {P(3), Charset::Utf7}, {P(4), Charset::Utf16Be}};
    FileList list;
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
    list.WriteHeader();
    fill(list, 4);
    for (int i = 1; i <= 4; ++i)
      list.setGivenCharset(i, byPath.value(list.TextMatrix(i, 1)));
    QVERIFY(list.setRow(row));
    for (int command : commands) {
      switch (command) {
      case 4:
        list.MoveUp();
        break;
      case 5:
        list.MoveDown();
        break;
      case 7:
        list.DeleteCurrent();
        break;
      case 8:
        list.ClearList();
        break;
      case 9:
        list.SortNatural();
        break;
      }
      const QList<std::optional<Charset>> all = list.GivenCharsets();
      QCOMPARE(all.size(), list.Rows() - 1);
      for (int i = 1; i < list.Rows(); ++i) {
        QCOMPARE(list.GivenCharset(i), byPath.value(list.TextMatrix(i, 1)));
        QCOMPARE(all[i - 1], list.GivenCharset(i));
      }
    }
    // A row that went took its charset along: the same file added again is detected.
    list.ClearList();
    fill(list, 4);
    for (int i = 1; i <= 4; ++i)
      QCOMPARE(list.GivenCharset(i), std::nullopt);
    QCOMPARE(list.GivenCharset(0), std::nullopt);
    QCOMPARE(list.GivenCharset(9), std::nullopt);
  }

  void nextAddGoesToRowOne_data() {
    QTest::addColumn<int>("filled");
    QTest::addColumn<int>("command");
    QTest::newRow("after clear") << 3 << 8;
    QTest::newRow("after deleting the only entry") << 1 << 7;
  }
  void nextAddGoesToRowOne() {
    QFETCH(int, filled);
    QFETCH(int, command);
    FileList list;
    list.WriteHeader();
    fill(list, filled);
    command == 8 ? list.ClearList() : list.DeleteCurrent();
    list.sAddFG(P(4));
    QCOMPARE(list.Rows(), 2);
    QCOMPARE(list.TextMatrix(1, 0), QStringLiteral("1"));
    QCOMPARE(list.TextMatrix(1, 1), P(4));
  }

  void clearEmptiesTheHeaderBeforeRewritingIt() {
    FileList list;
    list.WriteHeader();
    fill(list, 3);
    list.Clear();
    QCOMPARE(list.TextMatrix(0, 0), QString());
    QCOMPARE(list.TextMatrix(1, 1), QString());
    QCOMPARE(list.Rows(), 4); // the grid's own Clear keeps the rows
  }

  void currentRowSignal() {
    FileList list;
    list.WriteHeader();
    fill(list, 3);
    QSignalSpy spy(&list, &FileList::currentRowChanged);
    QVERIFY(list.setRow(3));
    list.MoveUp();
    list.DeleteCurrent();
    QVERIFY(spy.size() >= 3);
    QCOMPARE(spy.last().first().toInt(), list.Row());
  }

  void rowsAndRowGuards_data() {
    QTest::addColumn<int>("value");
    QTest::newRow("header") << 0;
    QTest::newRow("past the end") << 4;
    QTest::newRow("negative") << -1;
  }
  void rowsAndRowGuards() {
    QFETCH(int, value);
    FileList list;
    list.WriteHeader();
    fill(list, 3);
    QVERIFY(list.setRow(2));
    QVERIFY(!list.setRow(value));
    QCOMPARE(list.Row(), 2);
    list.setRows(value);
    QVERIFY(list.Rows() >= 2);
  }

  void removeItemKeepsOneRow() {
    FileList list;
    list.WriteHeader();
    fill(list, 1);
    list.RemoveItem(1);
    QCOMPARE(list.Rows(), 2);
    QCOMPARE(list.TextMatrix(1, 1), P(1));
  }

  void addMany_data() {
    QTest::addColumn<int>("filled");
    QTest::addColumn<QStringList>("adds");
    QTest::newRow("into empty") << 0 << QStringList{"P1", "P2", "P3"};
    QTest::newRow("one into empty") << 0 << QStringList{"P4"};
    QTest::newRow("onto filled") << 2 << QStringList{"P3", "P4", "P3"};
    QTest::newRow("with missing") << 1 << QStringList{"missing", "P2", ""};
    QTest::newRow("nothing") << 1 << QStringList{};
  }
  void addMany() {
    QFETCH(int, filled);
    QFETCH(QStringList, adds);
    QStringList paths;
    for (const QString &a : adds)
      paths << (a.startsWith(u'P') ? P(a.mid(1).toInt()) : a.isEmpty() ? a : dir.filePath(a));

    FileList one, many;
    QAbstractItemModelTester tester(&many, QAbstractItemModelTester::FailureReportingMode::QtTest);
    for (FileList *list : {&one, &many}) {
      list->WriteHeader();
      fill(*list, filled);
    }
    for (const QString &p : paths)
      one.sAddFG(p);
    QSignalSpy inserted(&many, &FileList::rowsInserted);
    many.AddMany(paths);
    QCOMPARE(many.Paths(), one.Paths());
    QCOMPARE(many.Rows(), one.Rows());
    QVERIFY(inserted.size() <= 1);
    checkInvariants(many);
  }

  void manyAddsAreInsertsNotResets() {
    FileList list;
    list.WriteHeader();
    QSignalSpy resets(&list, &FileList::modelReset);
    QSignalSpy inserted(&list, &FileList::rowsInserted);
    for (int i = 0; i < 10000; ++i)
      list.sAddFG(P(1 + i % 4));
    QCOMPARE(list.Rows(), 10001);
    QCOMPARE(list.TextMatrix(10000, 0), QStringLiteral("10000"));
    QCOMPARE(resets.size(), 0);
    QCOMPARE(inserted.size(), 9999);
  }

  // Rows A..E with C current; the given rows move to the gap as one block.
  void moveRows_data() {
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<int>("gap");
    QTest::addColumn<QString>("order");
    QTest::addColumn<int>("first");
    QTest::newRow("one row up a step") << QList<int>{3} << 2 << "ACBDE" << 2;
    QTest::newRow("one row down a step") << QList<int>{3} << 5 << "ABDCE" << 4;
    QTest::newRow("to the top") << QList<int>{4} << 1 << "DABCE" << 1;
    QTest::newRow("to the end") << QList<int>{2} << 6 << "ACDEB" << 5;
    QTest::newRow("apart rows gathered, in their order") << QList<int>{5, 1, 3} << 3 << "BACED" << 2;
    QTest::newRow("a block after itself") << QList<int>{2, 3} << 5 << "ADBCE" << 3;
    QTest::newRow("onto itself: nothing moves") << QList<int>{2, 3} << 3 << "ABCDE" << 2;
    QTest::newRow("gap past the end") << QList<int>{1} << 99 << "BCDEA" << 5;
    QTest::newRow("rows that are not data rows left out") << QList<int>{0, 4, 9} << 1 << "DABCE" << 1;
  }
  void moveRows() {
    QFETCH(QList<int>, rows);
    QFETCH(int, gap);
    QFETCH(QString, order);
    QFETCH(int, first);
    QVERIFY(numbered::Make(dir, 5));
    FileList list;
    list.WriteHeader();
    const QStringList labels{"A", "B", "C", "D", "E"};
    list.AddMany(Ps({"P1", "P2", "P3", "P4", "P5"}));
    for (int row = 1; row <= 5; ++row)
      list.setGivenCharset(row, row == 3 ? std::optional(Charset::EucJp) : std::nullopt);
    list.setRow(3);
    QCOMPARE(list.MoveRows(rows, gap), first);
    checkInvariants(list);
    QStringList expected;
    for (const QChar c : order)
      expected << P(int(labels.indexOf(QString(c))) + 1);
    QCOMPARE(list.Paths(), expected);
    // C keeps its charset and stays current.
    const int c = int(order.indexOf(u'C')) + 1;
    QCOMPARE(list.Row(), c);
    for (int row = 1; row <= 5; ++row)
      QCOMPARE(list.GivenCharset(row), row == c ? std::optional(Charset::EucJp) : std::nullopt);
  }

  void replaceRowsKeepsMissingFiles() {
    FileList list;
    list.WriteHeader();
    list.AddMany(Ps({"P1", "P2"}));
    const QString gone = dir.filePath(QStringLiteral("gone.txt"));
    list.ReplaceRows({gone, P(3)}, {Charset::Utf7});
    checkInvariants(list);
    QCOMPARE(list.Paths(), (QStringList{gone, P(3)}));
    QCOMPARE(list.GivenCharsets(), (QList<std::optional<Charset>>{Charset::Utf7, std::nullopt}));
    QCOMPARE(list.Row(), 1);
    list.ReplaceRows({}, {});
    checkInvariants(list);
    QVERIFY(list.IsEmptyList());
  }

  void draggedRowsNameTheirList() {
    FileList list, other;
    list.WriteHeader();
    other.WriteHeader();
    QVERIFY(!(list.flags(list.index(0, 1)) & Qt::ItemIsDragEnabled)); // the empty list
    list.AddMany(Ps({"P1", "P2", "P3"}));
    other.AddMany(Ps({"P1", "P2", "P3"}));
    QVERIFY(list.flags(list.index(0, 1)) & Qt::ItemIsDragEnabled);
    const std::unique_ptr<QMimeData> mime(
        list.mimeData({list.index(2, 0), list.index(0, 1), list.index(2, 1), list.index(0, 0)}));
    QVERIFY(mime);
    QCOMPARE(list.mimeTypes(), QStringList{QString::fromLatin1(FileList::RowsMimeType)});
    QCOMPARE(list.DraggedRows(mime.get()), (QList<int>{1, 3}));
    QVERIFY(other.DraggedRows(mime.get()).isEmpty());
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(P(1))});
    QVERIFY(list.DraggedRows(&files).isEmpty());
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
    list.WriteHeader();
    fill(list, 1);
    ScriptedDialogs dialogs;
    dialogs.answer = {accepted, P(2), QStringLiteral("P2.txt"), 1};
    list.AddThroughOpenDialog(dialogs);
    QCOMPARE(list.Paths(), Ps(expected));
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
    struct Several : ScriptedDialogs {
      QStringList chosen;
      QStringList pickFiles(const FileDialogRequest &request) override {
        requests.append(request);
        return chosen;
      }
    } dialogs;
    FileList list;
    list.WriteHeader();
    fill(list, 1);
    dialogs.chosen = {P(3), P(2), P(4)};
    list.AddThroughOpenDialog(dialogs);
    QCOMPARE(list.Paths(), Ps({"P1", "P3", "P2", "P4"}));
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
    list.WriteHeader();
    fill(list, 1);
    QCOMPARE(list.data(list.index(0, col), Qt::TextAlignmentRole).toInt(), alignment);
    QCOMPARE(list.headerData(col, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), alignment);
  }
};

QTEST_GUILESS_MAIN(TestFileList)
#include "tst_fileList.moc"
