// SPDX-License-Identifier: MIT
#include "filelist/encodingList.h"
#include "support/pathCodec.h"

#include <QTest>

using wyndle::Charset;
using wyndle::EncodingList;
using wyndle::EncodingListEntry;

Q_DECLARE_METATYPE(EncodingList::Error)
Q_DECLARE_METATYPE(QList<EncodingListEntry>)

// The lines of wyndle-cli join --list: NAME<TAB>PATH.
class TestEncodingList : public QObject {
  Q_OBJECT

private slots:
  void entries_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<EncodingListEntry>>("entries");
    QTest::newRow("what detect prints")
        << QByteArray("SJIS\t/a b.txt\nUTF7\tc.txt\n")
        << QList<EncodingListEntry>{{Charset::ShiftJis, "/a b.txt"}, {Charset::Utf7, "c.txt"}};
    QTest::newRow("auto, any case, UTF16BE, writer names")
        << QByteArray("auto\ta\nAUTO\tb\nutf16be\tc\nShift_JIS\td\nUTF-8\te")
        << QList<EncodingListEntry>{{std::nullopt, "a"},
                                    {std::nullopt, "b"},
                                    {Charset::Utf16Be, "c"},
                                    {Charset::ShiftJis, "d"},
                                    {Charset::Utf8, "e"}};
    QTest::newRow("CR LF lines, empty lines skipped")
        << QByteArray("\r\nEUC\ta\r\n\n\nJIS\tb\r\n")
        << QList<EncodingListEntry>{{Charset::EucJp, "a"}, {Charset::Jis, "b"}};
    QTest::newRow("a tab inside the path")
        << QByteArray("UTF8\ta\tb\n") << QList<EncodingListEntry>{{Charset::Utf8, "a\tb"}};
    QTest::newRow("bytes that are not UTF-8")
        << QByteArray("UNICODE\t/x\xFF\xFE.txt\n")
        << QList<EncodingListEntry>{{Charset::Utf16Le, wyndle::decodePath("/x\xFF\xFE.txt")}};
    QTest::newRow("empty list") << QByteArray() << QList<EncodingListEntry>{};
  }
  void entries() {
    QFETCH(QByteArray, bytes);
    QFETCH(QList<EncodingListEntry>, entries);
    const EncodingList list = wyndle::ParseEncodingList(bytes);
    QCOMPARE(list.error, EncodingList::Error::None);
    QCOMPARE(list.errorLine, 0);
    QCOMPARE(list.entries, entries);
    for (const EncodingListEntry &e : list.entries)
      QVERIFY(bytes.contains(wyndle::encodePath(e.path)));
  }

  void errors_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<EncodingList::Error>("error");
    QTest::addColumn<qint64>("line");
    QTest::addColumn<QString>("name");
    QTest::newRow("no tab") << QByteArray("SJIS a.txt\n") << EncodingList::Error::NoTab << qint64(1) << "";
    QTest::newRow("unknown name on line 3") << QByteArray("SJIS\ta\n\nKOI9-R\tb\nSJIS\tc\n")
                                            << EncodingList::Error::UnknownName << qint64(3) << "KOI9-R";
    QTest::newRow("empty name") << QByteArray("\ta\n") << EncodingList::Error::UnknownName << qint64(1) << "";
    QTest::newRow("name with a space")
        << QByteArray("SJIS \ta\n") << EncodingList::Error::UnknownName << qint64(1) << "SJIS ";
    QTest::newRow("no path") << QByteArray("UTF8\ta\nUTF8\t\n") << EncodingList::Error::EmptyPath << qint64(2)
                             << "";
    QTest::newRow("NUL") << QByteArray("UTF8\ta\0b\n", 9) << EncodingList::Error::BadByte << qint64(1) << "";
    QTest::newRow("lone CR") << QByteArray("UTF8\ta\rb\n") << EncodingList::Error::BadByte << qint64(1) << "";
    QTest::newRow("last line without LF")
        << QByteArray("UTF8\ta\nSJIS") << EncodingList::Error::NoTab << qint64(2) << "";
  }
  void errors() {
    QFETCH(QByteArray, bytes);
    QFETCH(EncodingList::Error, error);
    QFETCH(qint64, line);
    QFETCH(QString, name);
    const EncodingList list = wyndle::ParseEncodingList(bytes);
    QCOMPARE(list.error, error);
    QCOMPARE(list.errorLine, line);
    QCOMPARE(list.errorName, name);
    QVERIFY(list.entries.isEmpty()); // nothing of a broken list is used
  }
};

QTEST_APPLESS_MAIN(TestEncodingList)
#include "tst_encodingList.moc"
