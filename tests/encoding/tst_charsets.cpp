// SPDX-License-Identifier: MIT
#include "encoding/charsets.h"
#include "encoding/detector.h"
#include "encoding/icuCharsets.h"

#include <QTest>

#include <iterator>
#include <optional>

using wyndle::Charset;

// Checks the charset table from both ends: a name is looked up to give a Charset, and that
// Charset's row must give back the expected names, byte order mark and flags. Qt Test calls a slot
// ending in _data first, then runs its partner once for every row added there. An empty optional
// in a column means the lookup must refuse the name or index. Later slots hold ICU's charsets, the
// spelling suggestions, the dialog's filter list and the detector to the same rows. The
// declaration below lets std::optional<Charset> travel through QFETCH as a column type.
Q_DECLARE_METATYPE(std::optional<Charset>)

// The charset table: names come in and go out only through it.
class TestCharsets : public QObject {
  Q_OBJECT

private slots:
  // Where the output lookup accepts a name here, the general lookup gives the same value, but not
  // the other way round. Both ignore case, while hyphens and spaces count: "utf-8" may be written,
  // "UTF8" may only be read.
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
    // The detector's word for little-endian UTF-16. It leads back to Utf16Le but is not a name to
    // write under.
    QTest::newRow("UNICODE") << "UNICODE" << std::optional(Charset::Utf16Le) << none;
    QTest::newRow("UTF-16") << "UTF-16" << std::optional(Charset::Utf16Le) << std::optional(Charset::Utf16Le);
    QTest::newRow("UTF8") << "UTF8" << std::optional(Charset::Utf8) << none;
    QTest::newRow("utf-8") << "utf-8" << std::optional(Charset::Utf8) << std::optional(Charset::Utf8);
    QTest::newRow("Utf7") << "Utf7" << std::optional(Charset::Utf7) << none;
    QTest::newRow("UTF-7") << "UTF-7" << std::optional(Charset::Utf7) << std::optional(Charset::Utf7);
    QTest::newRow("UTF16BE") << "UTF16BE" << std::optional(Charset::Utf16Be) << none;
    QTest::newRow("utf16be") << "utf16be" << std::optional(Charset::Utf16Be) << none;
    QTest::newRow("KOI8-R") << "KOI8-R" << none << none;
    // "UTF8" is known because it is a detector name. The detector name of UTF-16 is "UNICODE", so
    // this form without the hyphen matches neither name of that row.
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

  // Holds the seven charsets that can be both written and read. The two without a mark share their
  // writer name with a row here, so the way back from name to value would fail for them; they have
  // slots of their own.
  void rows_data() {
    QTest::addColumn<Charset>("charset");
    QTest::addColumn<QString>("detector");
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QByteArray>("mark");
    QTest::newRow("Shift_JIS") << Charset::ShiftJis << "SJIS"
                               << "Shift_JIS" << QByteArray();
    QTest::newRow("ISO-2022-JP") << Charset::Jis << "JIS"
                                 << "ISO-2022-JP" << QByteArray();
    QTest::newRow("EUC-JP") << Charset::EucJp << "EUC"
                            << "EUC-JP" << QByteArray();
    QTest::newRow("UTF-16") << Charset::Utf16Le << "UNICODE"
                            << "UTF-16" << QByteArray("\xFF\xFE");
    QTest::newRow("UTF-8") << Charset::Utf8 << "UTF8"
                           << "UTF-8" << QByteArray("\xEF\xBB\xBF");
    QTest::newRow("UTF-7") << Charset::Utf7 << "UTF7"
                           << "UTF-7" << QByteArray();
    QTest::newRow("UTF-16BE") << Charset::Utf16Be << "UTF16BE"
                              << "UTF-16BE" << QByteArray("\xFE\xFF");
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
    // The writer name wins over the detector name: ShiftJis is shown as "Shift_JIS", not "SJIS".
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
    // Seven charsets from rows_data() plus Utf8NoMark and Utf16LeNoMark. A new table row has to
    // raise this number, and it needs a Charset value of its own to pass the check in the loop.
    QCOMPARE(seen.size(), 9);
  }

  // Written only, and by name the UTF-8 row with its mark turned off.
  void utf8WithoutMark() {
    const wyndle::CharsetInfo &info = wyndle::charsetInfo(Charset::Utf8NoMark);
    QCOMPARE(info.writerQName(), QStringLiteral("UTF-8"));
    QCOMPARE(info.byteOrderMark(), QByteArray());
    QVERIFY(info.encodes);
    QVERIFY(!info.decodes);
    QCOMPARE(wyndle::charsetName(Charset::Utf8NoMark), QStringLiteral("UTF-8"));
    // Two rows carry the name "UTF-8", so the lookups must settle on one. Both pick the row with
    // the mark, which means Utf8NoMark cannot be reached by name, only by its value or its dialog
    // index.
    QCOMPARE(wyndle::outputCharsetFromName(u"UTF-8"), std::optional(Charset::Utf8));
    QCOMPARE(wyndle::charsetFromName(u"UTF-8"), std::optional(Charset::Utf8));
  }

  // Written only, and by name the UTF-16 row with its mark turned off.
  void utf16WithoutMark() {
    const wyndle::CharsetInfo &info = wyndle::charsetInfo(Charset::Utf16LeNoMark);
    QCOMPARE(info.writerQName(), QStringLiteral("UTF-16"));
    QCOMPARE(info.byteOrderMark(), QByteArray());
    QVERIFY(info.encodes);
    QVERIFY(!info.decodes);
    // bytesCharset() folds a charset without a mark into the one whose bytes it shares, and leaves
    // others such as EucJp as they are. That gives a value that can be decoded, since the rows
    // without a mark have decodes off.
    QCOMPARE(wyndle::bytesCharset(Charset::Utf16LeNoMark), Charset::Utf16Le);
    QCOMPARE(wyndle::bytesCharset(Charset::Utf8NoMark), Charset::Utf8);
    QCOMPARE(wyndle::bytesCharset(Charset::EucJp), Charset::EucJp);
    QCOMPARE(wyndle::charsetFromName(u"UTF-16"), std::optional(Charset::Utf16Le));
  }

  void outputNamesInDialogOrder() {
    // The comparison covers order as well as content. The order is that of the dialog indexes in
    // extIndex_data() with the two entries without a mark, 5 and 9, left out, so no name appears
    // twice.
    QCOMPARE(wyndle::outputCharsetNames(),
             (QStringList{"UTF-16", "UTF-8", "UTF-7", "Shift_JIS", "EUC-JP", "ISO-2022-JP", "UTF-16BE"}));
  }

  // --charset and --from take one set of names, any case, the usual
  // aliases and loose spellings; an input also any charset ICU reads.
  void namesForUse_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<std::optional<Charset>>("output");
    QTest::addColumn<std::optional<Charset>>("input");
    // Expects the same charset for writing and for reading. A row with {} instead leaves both
    // optionals empty, so the name must be refused for both uses.
    const auto both = [](Charset c) { return std::pair{std::optional(c), std::optional(c)}; };
    const struct {
      const char *name;
      std::pair<std::optional<Charset>, std::optional<Charset>> want;
    } rows[] = {
        {"UTF8", both(Charset::Utf8)},
        {"utf-8", both(Charset::Utf8)},
        {"UTF-16", both(Charset::Utf16Le)},
        {"UTF-16LE", both(Charset::Utf16Le)},
        {"unicode", both(Charset::Utf16Le)},
        {"UTF16BE", both(Charset::Utf16Be)},
        {"UTF-16BE", both(Charset::Utf16Be)},
        {"Shift_JIS", both(Charset::ShiftJis)},
        {"sjis", both(Charset::ShiftJis)},
        {"CP932", both(Charset::ShiftJis)},
        {"windows-31j", both(Charset::ShiftJis)},
        {"MS932", both(Charset::ShiftJis)},
        {"EUC-JP", both(Charset::EucJp)},
        {"euc", both(Charset::EucJp)},
        {"ISO-2022-JP", both(Charset::Jis)},
        {"jis", both(Charset::Jis)},
        {"UTF-7", both(Charset::Utf7)},
        {"utf7", both(Charset::Utf7)},
        // ICU's own names for the table's converters lead to the rows.
        {"Shift-JIS", both(Charset::ShiftJis)},
        {"eucjp", both(Charset::EucJp)},
        {"x-euc-jp", both(Charset::EucJp)},
        {"utf16le", both(Charset::Utf16Le)},
        {"shiftjs", {}},
        {"", {}},
        {"SJIS ", {}},
        // Not cut safely after a line feed.
        {"UTF16", {}},
        {"UTF-32", {}},
        {"ISO2022JP", {}},
        {"ISO-2022-KR", {}},
    };
    // The spelling itself serves as the row's tag, so a failure report shows which name went
    // wrong.
    for (const auto &r : rows)
      QTest::newRow(r.name) << QString::fromLatin1(r.name) << r.want.first << r.want.second;
  }
  void namesForUse() {
    QFETCH(QString, name);
    QFETCH(std::optional<Charset>, output);
    QFETCH(std::optional<Charset>, input);
    // One name is asked for under both uses. The rows here expect equal answers; the case where
    // reading is allowed and writing is not is covered by icuCharsets().
    QCOMPARE(wyndle::charsetForUse(name, wyndle::CharsetUse::Output), output);
    QCOMPARE(wyndle::charsetForUse(name, wyndle::CharsetUse::Input), input);
  }

  // A charset ICU reads gets one value and one row for all its names.
  void icuCharsets_data() {
    // The alias is a second spelling of the same charset, and shown is the one name its row must
    // report whichever spelling was asked for: "latin1" and "ISO-8859-1" both end up as
    // "ISO-8859-1".
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("alias");
    QTest::addColumn<QString>("shown");
    QTest::newRow("GB18030") << "GB18030"
                             << "gb18030"
                             << "GB18030";
    QTest::newRow("Big5") << "Big5"
                          << "csBig5"
                          << "Big5";
    QTest::newRow("EUC-KR") << "EUC-KR"
                            << "euc-kr"
                            << "EUC-KR";
    QTest::newRow("windows-1252") << "windows-1252"
                                  << "cp1252"
                                  << "windows-1252";
    QTest::newRow("ISO-8859-1") << "ISO-8859-1"
                                << "latin1"
                                << "ISO-8859-1";
  }
  void icuCharsets() {
    QFETCH(QString, name);
    QFETCH(QString, alias);
    QFETCH(QString, shown);
    const std::optional<Charset> cs = wyndle::charsetForUse(name, wyndle::CharsetUse::Input);
    // QVERIFY leaves the slot when it fails, so the dereferences below are not reached with an
    // empty optional.
    QVERIFY(cs);
    QVERIFY(wyndle::isIcuCharset(*cs));
    // Equal values are required, not just two successful lookups. If each spelling got its own
    // Charset, comparing two charsets would call the same encoding different.
    QCOMPARE(wyndle::charsetForUse(alias, wyndle::CharsetUse::Input), cs);
    // These charsets can be read but not written, which is also why the row has no writer name.
    QCOMPARE(wyndle::charsetForUse(name, wyndle::CharsetUse::Output), std::nullopt);
    const wyndle::CharsetInfo &info = wyndle::charsetInfo(*cs);
    QCOMPARE(info.charset, *cs);
    QCOMPARE(info.detectorQName(), shown);
    QVERIFY(info.writerName.empty());
    // Zero marks a charset with no place in the file dialog. charsetFromExtIndex() answers index 0
    // with nothing, so the value cannot be mistaken for a real entry.
    QCOMPARE(info.extIndex, 0);
    QVERIFY(info.decodes);
    QVERIFY(wyndle::icuCharsetNames().contains(shown));
    // Its name comes back to it where names travel (verdicts, the preview).
    QCOMPARE(wyndle::charsetFromName(shown), cs);
    // The name lookups come after charsetForUse() has resolved the charset as an input, so they
    // show that the name works from then on, in lower case too.
    QCOMPARE(wyndle::charsetFromName(shown.toLower()), cs);
    QVERIFY(!wyndle::isIcuCharset(Charset::ShiftJis));
  }

  void icuNamesLeaveOutTheTables() {
    const QStringList names = wyndle::icuCharsetNames();
    // A loose lower bound, because the set of converters depends on how the installed ICU was
    // built. An exact count would tie the test to one build.
    QVERIFY(names.size() > 20);
    // UTF-32 has no row in the table and still must not be listed, in line with
    // namesForUse_data(), where it is refused as an input. Case is ignored so that another
    // spelling by ICU does not slip through.
    for (const char *tableName : {"Shift_JIS", "EUC-JP", "UTF-8", "UTF-16LE", "UTF-32", "ISO-2022-JP"})
      QVERIFY2(!names.contains(QLatin1String(tableName), Qt::CaseInsensitive), tableName);
  }

  void acceptedNames() {
    const QStringList output = wyndle::charsetNames(wyndle::CharsetUse::Output);
    for (const char *n :
         {"UTF8", "UTF-8", "UTF-16", "UTF-16LE", "UNICODE", "UTF16BE", "UTF-16BE", "Shift_JIS", "SJIS",
          "CP932", "Windows-31J", "MS932", "EUC-JP", "EUC", "ISO-2022-JP", "JIS", "UTF-7", "UTF7"})
      QVERIFY2(output.contains(QLatin1String(n)), n);
    // The loop above found 18 different names, so a size of 18 means that the list holds exactly
    // those, without duplicates or extras.
    QCOMPARE(output.size(), 18);
    // The names that ICU adds for reading are not in this list, although charsetForUse() accepts
    // them; icuCharsetNames() gives them.
    QCOMPARE(wyndle::charsetNames(wyndle::CharsetUse::Input), output);
  }

  void nearest_data() {
    QTest::addColumn<QString>("name");
    // The use travels as an int and is cast back to CharsetUse in nearest().
    QTest::addColumn<int>("use");
    QTest::addColumn<QStringList>("nearest");
    const int out = int(wyndle::CharsetUse::Output), in = int(wyndle::CharsetUse::Input);
    QTest::newRow("shiftjs") << "shiftjs" << out << QStringList{"Shift_JIS"};
    // The whole list is compared, so the order of the suggestions and the spelling chosen for each
    // are fixed here too.
    QTest::newRow("utf-9") << "utf-9" << out << QStringList{"UTF8", "UTF7"};
    QTest::newRow("eucj") << "eucj" << out << QStringList{"EUC", "EUC-JP"};
    // The same misspelling is tried for both uses. GB18030 can be read but not written, so it is
    // suggested for input, and the output row below expects an empty list rather than a name that
    // would then be refused.
    QTest::newRow("gb1803") << "gb1803" << in << QStringList{"GB18030"};
    QTest::newRow("gb1803 as output") << "gb1803" << out << QStringList();
    QTest::newRow("far") << "klingon" << out << QStringList();
  }
  void nearest() {
    QFETCH(QString, name);
    QFETCH(int, use);
    QFETCH(QStringList, nearest);
    QCOMPARE(wyndle::nearestCharsetNames(name, wyndle::CharsetUse(use)), nearest);
  }

  void extIndex_data() {
    // Indexes count from 1 to 9, and both neighbours, 0 and 10, must give nothing, as must -1.
    // They follow the entries in automaticFilterList(): index 5 is the fifth pair there, UTF-8
    // without a mark. Changing one order without the other would save a file in a charset the user
    // did not pick.
    QTest::addColumn<int>("extIndex");
    QTest::addColumn<std::optional<Charset>>("charset");
    QTest::newRow("1") << 1 << std::optional(Charset::Utf16Le);
    QTest::newRow("2") << 2 << std::optional(Charset::Utf8);
    QTest::newRow("3") << 3 << std::optional(Charset::Utf7);
    QTest::newRow("4") << 4 << std::optional(Charset::ShiftJis);
    QTest::newRow("0") << 0 << std::optional<Charset>();
    QTest::newRow("5") << 5 << std::optional(Charset::Utf8NoMark);
    QTest::newRow("6") << 6 << std::optional(Charset::EucJp);
    QTest::newRow("7") << 7 << std::optional(Charset::Jis);
    QTest::newRow("8") << 8 << std::optional(Charset::Utf16Be);
    QTest::newRow("9") << 9 << std::optional(Charset::Utf16LeNoMark);
    QTest::newRow("10") << 10 << std::optional<Charset>();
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
                                   u"UTF-8 BOMなし (*.txt)\0*.txt\0"
                                   u"EUC-JP テキストファイル(*.txt)\0*.txt\0"
                                   u"ISO-2022-JP テキストファイル(*.txt)\0*.txt\0"
                                   u"UTF-16BE テキストファイル(*.txt)\0*.txt\0"
                                   u"UTF-16LE BOMなし (*.txt)\0*.txt\0";
    // The list is a run of label and pattern pairs, each part ended by a NUL, so the length has to
    // be passed; without it the text would stop after the first label. std::size counts the
    // literal's terminator too, which puts two NULs at the end.
    QCOMPARE(wyndle::AutomaticFilterList(), QString::fromUtf16(list, qsizetype(std::size(list))));
  }

  // The detector's answer is converted once, and detectName's name is that row's.
  void detectorNameIsTheRows_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    // Without any bytes to go by, the detector must settle on Shift_JIS.
    QTest::newRow("empty") << QByteArray() << "SJIS";
    // The literal is split because a hex escape takes in all hex digits that follow, and "a" is
    // one. The size is given because the text ends in a zero byte that belongs to the second code
    // unit.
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
    QCOMPARE(wyndle::detector::detectName(bytes), name);
    // Asks for the charset and takes the name from its row. Together with the check above, this
    // keeps the two detector functions from drifting apart.
    QCOMPARE(wyndle::charsetInfo(wyndle::detector::detectCharset(bytes)).detectorQName(), name);
  }
};

// Runs the slots without creating an application object, so the code tested here has to work
// without one.
QTEST_APPLESS_MAIN(TestCharsets)
#include "tst_charsets.moc"
