// SPDX-License-Identifier: MIT
#include "filelist/fileList.h"
#include "filelist/naturalOrder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace wyndle;

// Checks the order that sortNatural and NaturalOrder give to names holding ASCII, full-width and
// kanji numbers. sorts turns each expected list round, sorts it and wants the expected list back.
// totalOrder takes pairs that are equal in number or base letter and wants one fixed order between
// them. The last two tests go on to whole paths and to a FileList made from files in a temporary
// folder, where the current file must stay current after the sort.
class TestNaturalOrder : public QObject {
  Q_OBJECT

private slots:
  // Each row: names in the order expected; plain code-unit order differs.
  void sorts_data() {
    QTest::addColumn<QStringList>("expected");
    const auto row = [](const char *name, QStringList names) { QTest::newRow(name) << names; };
    row("ascii digits", {"第1話.txt", "第2話.txt", "第10話.txt", "第11話.txt"});
    row("full-width digits", {"file２.txt", "file９.txt", "file10.txt", "file１１.txt"});
    // Code-unit order would put 九 (U+4E5D) before 二 (U+4E8C). By value 十二 is 10+2=12 and 二十 is
    // 2*10=20, so 二十 comes last.
    row("kanji numerals",
        {"第一話.txt", "第二話.txt", "第九話.txt", "第十話.txt", "第十二話.txt", "第二十話.txt"});
    // The values are 900, 1200, 9999, 10000 and 120000: a unit multiplies the digits before it,
    // and a unit without digits counts once.
    row("kanji units", {"九百.txt", "千二百.txt", "九千九百九十九.txt", "一万.txt", "十二万.txt"});
    // Here no unit stands between the digits, so they are read by place: 2025, 2026, 2030.
    row("kanji digit by digit", {"二〇二五年.txt", "二〇二六年.txt", "二〇三〇年.txt"});
    row("leading zeros", {"1.txt", "02.txt", "3.txt"});
    // The first number still fits in an unsigned 64-bit integer, the other two do not. They have
    // 20 and 21 digits, so a value that wrapped round could put them in the wrong order.
    row("longer than 64 bits",
        {"12345678901234567890.txt", "99999999999999999999.txt", "123456789012345678901.txt"});
    row("case only breaks ties", {"a.txt", "B.txt", "c.txt"});
    row("width only breaks ties", {"a2.txt", "ａ10.txt", "b1.txt"});
    row("kana type only breaks ties", {"あ.txt", "ア.txt", "か.txt"});
    row("numbers before words", {"一章.txt", "二章.txt", "あとがき.txt"});
  }
  void sorts() {
    QFETCH(QStringList, expected);
    QStringList shuffled = expected;
    // The input is turned round so that a sort that does nothing cannot pass.
    std::reverse(shuffled.begin(), shuffled.end());
    sortNatural(shuffled);
    QCOMPARE(shuffled, expected);
    QStringList plain = expected;
    plain.sort();
    QVERIFY2(plain != expected, "a row plain order already gets right shows nothing");
  }

  // Ties in value and base letters still give one order, both ways round.
  void totalOrder_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::newRow("3 and 三") << "第3話"
                              << "第三話";
    QTest::newRow("10 and 010") << "10"
                                << "010";
    QTest::newRow("case") << "b.txt"
                          << "B.txt";
    QTest::newRow("width") << "a.txt"
                           << "ａ.txt";
    QTest::newRow("kana") << "あ"
                          << "ア";
    QTest::newRow("digit width") << "1"
                                 << "１";
  }
  void totalOrder() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    const NaturalOrder order;
    const int ab = order.compare(a, b);
    QVERIFY(ab != 0);
    // The two results must be exact negatives, not merely of opposite sign.
    QCOMPARE(order.compare(b, a), -ab);
    QCOMPARE(order.compare(a, a), 0);
  }

  void foldersCompareFirst() {
    // The folder's number decides before the file's: 第10巻/1.txt goes last although its own number
    // is the lowest.
    QStringList paths = {"/t/第10巻/1.txt", "/t/第2巻/2.txt", "/t/第2巻/10.txt", "/t/第2巻/sub/1.txt"};
    sortNatural(paths);
    QCOMPARE(paths,
             QStringList({"/t/第2巻/2.txt", "/t/第2巻/10.txt", "/t/第2巻/sub/1.txt", "/t/第10巻/1.txt"}));
  }

  void fileListSortKeepsCurrentFile() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QStringList names = {"第10話.txt", "第2話.txt", "第1話.txt"};
    FileList list;
    for (const QString &name : names) {
      QFile f(dir.filePath(name));
      QVERIFY(f.open(QIODevice::WriteOnly));
      list.addPath(f.fileName());
    }
    QVERIFY(list.setCurrentRow(1)); // 第2話
    list.sortNatural();
    QCOMPARE(list.paths(),
             QStringList({dir.filePath("第1話.txt"), dir.filePath("第2話.txt"), dir.filePath("第10話.txt")}));
    QCOMPARE(list.path(list.currentRow()), dir.filePath("第2話.txt"));
    // The text shown in a row is its place counted from 1, so after the sort it must follow the
    // new rows and not move along with the files.
    for (int row = 0; row < list.count(); ++row)
      QCOMPARE(list.data(list.index(row, 0)).toString(), QString::number(row + 1));
  }
};

QTEST_GUILESS_MAIN(TestNaturalOrder)
#include "tst_naturalOrder.moc"
