// SPDX-License-Identifier: MIT
#include "encoding/charsets.h"
#include "encoding/modJudge.h"

#include <QTest>

#include <iterator>
#include <optional>

using wyndle::Charset;

Q_DECLARE_METATYPE(std::optional<Charset>)

// The charset table: names come in and go out only through it.
class TestCharsets : public QObject {
  Q_OBJECT

private slots:
  void names_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<std::optional<Charset>>("any");    // charsetFromName
    QTest::addColumn<std::optional<Charset>>("output"); // outputCharsetFromName
    const std::optional<Charset> none;
    QTest::newRow("SJIS") << "SJIS" << std::optional(Charset::ShiftJis) << none;
    QTest::newRow("Shift_JIS") << "Shift_JIS" << std::optional(Charset::ShiftJis)
                               << std::optional(Charset::ShiftJis);
    QTest::newRow("shift_jis") << "shift_jis" << std::optional(Charset::ShiftJis)
                               << std::optional(Charset::ShiftJis);
    QTest::newRow("JIS") << "JIS" << std::optional(Charset::Jis) << none;
    QTest::newRow("euc") << "euc" << std::optional(Charset::EucJp) << none;
    QTest::newRow("UNICODE") << "UNICODE" << std::optional(Charset::Utf16Le) << none;
    QTest::newRow("UTF-16") << "UTF-16" << std::optional(Charset::Utf16Le) << std::optional(Charset::Utf16Le);
    QTest::newRow("UTF8") << "UTF8" << std::optional(Charset::Utf8) << none;
    QTest::newRow("utf-8") << "utf-8" << std::optional(Charset::Utf8) << std::optional(Charset::Utf8);
    QTest::newRow("Utf7") << "Utf7" << std::optional(Charset::Utf7) << none;
    QTest::newRow("UTF-7") << "UTF-7" << std::optional(Charset::Utf7) << std::optional(Charset::Utf7);
    QTest::newRow("UTF16BE") << "UTF16BE" << std::optional(Charset::Utf16Be) << none;
    QTest::newRow("utf16be") << "utf16be" << std::optional(Charset::Utf16Be) << none;
    QTest::newRow("KOI8-R") << "KOI8-R" << none << none;
    QTest::newRow("UTF16") << "UTF16" << none << none;
    QTest::newRow("UTF-8 with a space") << "UTF-8 " << none << none;
    QTest::newRow("empty") << "" << none << none;
  }
  void names() {
    QFETCH(QString, name);
    QFETCH(std::optional<Charset>, any);
    QFETCH(std::optional<Charset>, output);
    QCOMPARE(wyndle::charsetFromName(name), any);
    QCOMPARE(wyndle::outputCharsetFromName(name), output);
  }

  void rows_data() {
    QTest::addColumn<Charset>("charset");
    QTest::addColumn<QString>("detector");
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QByteArray>("mark");
    QTest::newRow("Shift_JIS") << Charset::ShiftJis << "SJIS"
                               << "Shift_JIS" << QByteArray();
    QTest::newRow("ISO-2022-JP") << Charset::Jis << "JIS" << QString() << QByteArray();
    QTest::newRow("EUC-JP") << Charset::EucJp << "EUC" << QString() << QByteArray();
    QTest::newRow("UTF-16") << Charset::Utf16Le << "UNICODE"
                            << "UTF-16" << QByteArray("\xFF\xFE");
    QTest::newRow("UTF-8") << Charset::Utf8 << "UTF8"
                           << "UTF-8" << QByteArray("\xEF\xBB\xBF");
    QTest::newRow("UTF-7") << Charset::Utf7 << "UTF7"
                           << "UTF-7" << QByteArray();
    QTest::newRow("UTF-16BE") << Charset::Utf16Be << "UTF16BE" << QString() << QByteArray("\xFE\xFF");
  }
  void rows() {
    QFETCH(Charset, charset);
    QFETCH(QString, detector);
    QFETCH(QString, writer);
    QFETCH(QByteArray, mark);
    const wyndle::CharsetInfo &info = wyndle::charsetInfo(charset);
    QCOMPARE(info.charset, charset);
    QCOMPARE(info.detectorQName(), detector);
    QCOMPARE(info.writerQName(), writer);
    QCOMPARE(info.byteOrderMark(), mark);
    QVERIFY(info.encodes);
    QVERIFY(info.decodes);
    QCOMPARE(wyndle::charsetName(charset), writer.isEmpty() ? detector : writer);
    // Each name leads back to its row.
    QCOMPARE(wyndle::charsetFromName(detector), std::optional(charset));
    if (!writer.isEmpty())
      QCOMPARE(wyndle::outputCharsetFromName(writer), std::optional(charset));
  }

  void everyCharsetHasOneRow() {
    QList<Charset> seen;
    for (const wyndle::CharsetInfo &info : wyndle::charsetTable()) {
      QVERIFY(!seen.contains(info.charset));
      seen << info.charset;
    }
    QCOMPARE(seen.size(), 8);
  }

  // Written only, and by name the UTF-8 row with its mark turned off.
  void utf8WithoutMark() {
    const wyndle::CharsetInfo &info = wyndle::charsetInfo(Charset::Utf8NoMark);
    QCOMPARE(info.writerQName(), QStringLiteral("UTF-8"));
    QCOMPARE(info.byteOrderMark(), QByteArray());
    QVERIFY(info.encodes);
    QVERIFY(!info.decodes);
    QCOMPARE(wyndle::charsetName(Charset::Utf8NoMark), QStringLiteral("UTF-8"));
    QCOMPARE(wyndle::outputCharsetFromName(u"UTF-8"), std::optional(Charset::Utf8));
    QCOMPARE(wyndle::charsetFromName(u"UTF-8"), std::optional(Charset::Utf8));
  }

  void outputNamesInDialogOrder() {
    QCOMPARE(wyndle::outputCharsetNames(), (QStringList{"UTF-16", "UTF-8", "UTF-7", "Shift_JIS"}));
  }

  void extIndex_data() {
    QTest::addColumn<int>("extIndex");
    QTest::addColumn<std::optional<Charset>>("charset");
    QTest::newRow("1") << 1 << std::optional(Charset::Utf16Le);
    QTest::newRow("2") << 2 << std::optional(Charset::Utf8);
    QTest::newRow("3") << 3 << std::optional(Charset::Utf7);
    QTest::newRow("4") << 4 << std::optional(Charset::ShiftJis);
    QTest::newRow("0") << 0 << std::optional<Charset>();
    QTest::newRow("5") << 5 << std::optional(Charset::Utf8NoMark);
    QTest::newRow("6") << 6 << std::optional<Charset>();
    QTest::newRow("-1") << -1 << std::optional<Charset>();
  }
  void extIndex() {
    QFETCH(int, extIndex);
    QFETCH(std::optional<Charset>, charset);
    QCOMPARE(wyndle::charsetFromExtIndex(extIndex), charset);
  }

  void automaticFilterList() {
    // The literal's own terminator is the NUL that ends the list.
    static const char16_t list[] = u"UTF-16 テキストファイル(*.txt)\0*.txt\0"
                                   u"UTF-8 テキストファイル(*.txt)\0*.txt\0"
                                   u"UTF-7 テキストファイル(*.txt)\0*.txt\0"
                                   u"Shift_JIS テキストファイル(*.txt)\0*.txt\0"
                                   u"UTF-8 BOMなし (*.txt)\0*.txt\0";
    QCOMPARE(wyndle::AutomaticFilterList(), QString::fromUtf16(list, qsizetype(std::size(list))));
  }

  // The detector's answer is converted once, and JudgeCode's name is that row's.
  void detectorNameIsTheRows_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << QByteArray() << "SJIS";
    QTest::newRow("UTF-16 mark") << QByteArray("\xFF\xFE"
                                               "a\0",
                                               4)
                                 << "UNICODE";
    QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBF"
                                              "a")
                                << "UTF8";
    QTest::newRow("escape") << QByteArray("\x1B$B$\"\x1B(B") << "JIS";
  }
  void detectorNameIsTheRows() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QCOMPARE(modJudge::JudgeCode(bytes), name);
    QCOMPARE(wyndle::charsetInfo(modJudge::JudgeCharset(bytes)).detectorQName(), name);
  }
};

QTEST_APPLESS_MAIN(TestCharsets)
#include "tst_charsets.moc"
