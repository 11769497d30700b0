// SPDX-License-Identifier: MIT
#include "filelist/nameList.h"
#include "support/pathCodec.h"

#include <QtTest>

using namespace wyndle;

// The names a store gives must behave as the QStrings decodePath gives.
class TestNameList : public QObject {
  Q_OBJECT
private slots:
  void storeDecodes_data();
  void storeDecodes();
  void writeCopies();
  void namesOutliveTheStore();
  void readerWithStore();
};

void TestNameList::storeDecodes_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::newRow("ASCII") << QByteArray("/tmp/d0000/f0000000.txt");
  QTest::newRow("UTF-8") << QByteArray("/tmp/\xE6\x97\xA5\xE6\x9C\xAC.txt");
  // The byte E9 opens a three-byte UTF-8 sequence, but a dot follows it, so plain UTF-8 decoding
  // would lose the byte. The row passes only if encodePath can bring the same byte back.
  QTest::newRow("not UTF-8") << QByteArray("/tmp/caf\xE9.txt");
  QTest::newRow("line break") << QByteArray("new\nline.txt");
  QTest::newRow("longer than a block's share") << QByteArray(100000, 'x');
}

void TestNameList::storeDecodes() {
  QFETCH(QByteArray, bytes);
  NameStore store;
  // The name under test goes in between two short ones, so a write that runs over its edges shows
  // up in a neighbour.
  const QString before = store.add("a");
  const QString name = store.add(bytes);
  const QString after = store.add("b");
  QCOMPARE(name, decodePath(bytes));
  QCOMPARE(encodePath(name), bytes);
  QCOMPARE(before, QStringLiteral("a"));
  QCOMPARE(after, QStringLiteral("b"));
  // Terminated, as utf16() promises.
  QCOMPARE(name.utf16()[name.size()], u'\0');
}

void TestNameList::writeCopies() {
  NameStore store;
  QString first = store.add("abc");
  const QString second = store.add("def");
  // Appending needs more room than "abc" has, and the write to first[0] goes to an existing place.
  // Neither may reach the text of the second name.
  first.append(u'X');
  first[0] = u'Z';
  QCOMPARE(first, QStringLiteral("ZbcX"));
  QCOMPARE(second, QStringLiteral("def"));
  QString third = second;
  // third starts as a copy of second, so shortening it must leave second at its full length.
  third.chop(1);
  QCOMPARE(third, QStringLiteral("de"));
  QCOMPARE(second, QStringLiteral("def"));
}

void TestNameList::namesOutliveTheStore() {
  QStringList names;
  {
    // This inner scope destroys the store before a single name is read back, so the names must
    // keep their characters alive by themselves.
    NameStore store;
    // Enough names to fill several blocks.
    for (int i = 0; i < 200000; ++i)
      names << store.add(QByteArray("/some/folder/f") + QByteArray::number(i) + ".txt");
  }
  QCOMPARE(names.first(), QStringLiteral("/some/folder/f0.txt"));
  QCOMPARE(names.last(), QStringLiteral("/some/folder/f199999.txt"));
  // takeLast removes f199999 from the list, which is why the list's last name is f199998 below.
  // Growing the taken string must not disturb that one.
  QString last = names.takeLast();
  last += QStringLiteral(".bak");
  QCOMPARE(last, QStringLiteral("/some/folder/f199999.txt.bak"));
  QCOMPARE(names.last(), QStringLiteral("/some/folder/f199998.txt"));
}

void TestNameList::readerWithStore() {
  // The length is given because the literal holds NULs: 5+1 for b.txt, 8+1 for the second name, 1
  // for the empty one, 8+1 for the third and 4 for "last" make 29.
  const QByteArray list("b.txt\0caf\xE9.txt\0\0new\nline\0last", 29);
  NameStore store;
  NameListReader reader(NameListReader::Separator::Nul, &store);
  QStringList names;
  // Cut in pieces, as a pipe gives it.
  for (qsizetype i = 0; i < list.size(); i += 4)
    QVERIFY(reader.feed(QByteArrayView(list).sliced(i, std::min<qsizetype>(4, list.size() - i)), names));
  // The last name has no NUL behind it, so only finish can tell the reader that it is complete.
  QVERIFY(reader.finish(names));
  QCOMPARE(names, ParseNameList(list, NameListReader::Separator::Nul, nullptr));
  // Five pieces lie between the separators, but the empty one after the double NUL is dropped.
  QCOMPARE(names.size(), 4);
}

QTEST_GUILESS_MAIN(TestNameList)
#include "tst_nameList.moc"
