// SPDX-License-Identifier: MIT
#include "filelist/encodingList.h"
#include "support/pathCodec.h"

#include <QTest>

using wyndle::Charset;
using wyndle::EncodingList;
using wyndle::EncodingListEntry;

using wyndle::ListSettings;

// These let the error kind, the settings and the entry list serve as column types in the tables
// below.
Q_DECLARE_METATYPE(EncodingList::Error)
Q_DECLARE_METATYPE(ListSettings)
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
    // "auto" in either case gives an entry without a charset. Names match regardless of case, and
    // the writer's spellings Shift_JIS and UTF-8 work too. The last line has no LF and is still
    // read.
    QTest::newRow("auto, any case, UTF16BE, writer names")
        << QByteArray("auto\ta\nAUTO\tb\nutf16be\tc\nShift_JIS\td\nUTF-8\te")
        << QList<EncodingListEntry>{{std::nullopt, "a"},
                                    {std::nullopt, "b"},
                                    {Charset::Utf16Be, "c"},
                                    {Charset::ShiftJis, "d"},
                                    {Charset::Utf8, "e"}};
    // The CR before an LF belongs to the break, so "\r\n" is an empty line and the paths come out
    // as "a" and "b" without a CR.
    QTest::newRow("CR LF lines, empty lines skipped")
        << QByteArray("\r\nEUC\ta\r\n\n\nJIS\tb\r\n")
        << QList<EncodingListEntry>{{Charset::EucJp, "a"}, {Charset::Jis, "b"}};
    // Only the first tab parts name from path; a later one is an ordinary character of the path.
    QTest::newRow("a tab inside the path")
        << QByteArray("UTF8\ta\tb\n") << QList<EncodingListEntry>{{Charset::Utf8, "a\tb"}};
    // File names need not be UTF-8. The path goes through decodePath, and entries() checks that
    // encodePath gives back bytes found in the input.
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
    // Lines are numbered from 1, so 0 can mean that there is no bad line.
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
    // Names are not trimmed; the space stays in errorName, so a message can show what was really
    // written.
    QTest::newRow("name with a space")
        << QByteArray("SJIS \ta\n") << EncodingList::Error::UnknownName << qint64(1) << "SJIS ";
    QTest::newRow("no path") << QByteArray("UTF8\ta\nUTF8\t\n") << EncodingList::Error::EmptyPath << qint64(2)
                             << "";
    // The length is given because a QByteArray made from a plain string would end at the NUL. The
    // 9 bytes are UTF8, the tab, a, NUL, b and LF.
    QTest::newRow("NUL") << QByteArray("UTF8\ta\0b\n", 9) << EncodingList::Error::BadByte << qint64(1) << "";
    // A CR counts as part of a break only right before an LF; here "b" follows it, so the line is
    // refused.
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
    QVERIFY(!list.settings);
  }

  // The first line of a list the window saved.
  void settings_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<ListSettings>("settings");
    ListSettings all;
    all.unify = true;
    all.charset = Charset::Utf8NoMark;
    all.tableOfContents = true;
    all.headings = true;
    // The number stands for newline=lf, and 1 stands for crlf, as the two rows below show.
    all.newline = 2;
    all.finalNewline = true;
    all.tocStyle = 1;
    all.tocPath = 1;
    all.joint = QStringLiteral("\r\n――%\t章\r\n");
    // In joint, %0D%0A is a line break, %25 a percent sign and %09 a tab; hex digits may be of
    // either case and other characters stand as plain UTF-8. charset=UTF-8 together with no-bom=1
    // gives the single value Utf8NoMark.
    QTest::newRow("every key") << QByteArray(
                                      "#wyndle-list\tmode=auto\tcharset=UTF-8\tno-bom=1\ttoc=1\theadings=1"
                                      "\tnewline=lf\tfinal-newline=1\ttoc-style=grep\ttoc-path=full"
                                      "\tjoint=%0D%0A\xE2\x80\x95\xE2\x80\x95%25%09\xE7\xAB\xA0%0d%0a\n")
                               << all;
    QTest::newRow("the mark alone: defaults") << QByteArray("#wyndle-list\n") << ListSettings{};
    ListSettings sjis;
    sjis.charset = Charset::ShiftJis;
    sjis.newline = 1;
    // Keys left out keep their defaults, here finalNewline or joint for example, and the order of
    // the keys does not matter.
    QTest::newRow("some keys, any order, CR LF")
        << QByteArray("#wyndle-list\tnewline=crlf\tcharset=Shift_JIS\tmode=plain\r\n") << sjis;
  }
  void settings() {
    QFETCH(QByteArray, line);
    QFETCH(ListSettings, settings);
    // The entry after the settings shows that the first line is taken as settings and not as an
    // entry, and that reading goes on behind it.
    const EncodingList list = wyndle::ParseEncodingList(line + "SJIS\ta.txt\n");
    QCOMPARE(list.error, EncodingList::Error::None);
    QVERIFY(list.settings);
    QCOMPARE(*list.settings, settings);
    QCOMPARE(list.entries, (QList<EncodingListEntry>{{Charset::ShiftJis, "a.txt"}}));
    // Written back, every key spelled out, it reads the same.
    const QByteArray again = wyndle::ListSettingsLine(settings);
    QVERIFY(again.startsWith("#wyndle-list\tmode="));
    QVERIFY(again.endsWith('\n'));
    // The breaks inside joint must be written as escapes: a raw LF would end the settings line
    // early and the rest would be read as an entry.
    QCOMPARE(again.count('\n'), 1);
    QCOMPARE(*wyndle::ParseEncodingList(again).settings, settings);
  }

  // The field column is the offending field as it was written, with its escapes left undecoded.
  void badSettings_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("line");
    QTest::addColumn<QString>("field");
    QTest::newRow("unknown key") << QByteArray("#wyndle-list\tsort=natural\n") << qint64(1) << "sort=natural";
    QTest::newRow("value out of its set")
        << QByteArray("#wyndle-list\tmode=fast\n") << qint64(1) << "mode=fast";
    // Stricter than the names of the entries, which are matched regardless of case: the settings
    // line wants the writer's spelling, UTF-8.
    QTest::newRow("charset by another name")
        << QByteArray("#wyndle-list\tcharset=utf8\n") << qint64(1) << "charset=utf8";
    // EUC is a good name for an input file in an entry, but not for the output this setting
    // chooses.
    QTest::newRow("a charset that is not an output")
        << QByteArray("#wyndle-list\tcharset=EUC\n") << qint64(1) << "charset=EUC";
    QTest::newRow("no-bom without UTF-8")
        << QByteArray("#wyndle-list\tcharset=UTF-16\tno-bom=1\n") << qint64(1) << "no-bom=1";
    // The second toc is refused even though its value is valid by itself, so neither value wins
    // silently.
    QTest::newRow("a key twice") << QByteArray("#wyndle-list\ttoc=1\ttoc=0\n") << qint64(1) << "toc=0";
    QTest::newRow("no value") << QByteArray("#wyndle-list\ttoc\n") << qint64(1) << "toc";
    QTest::newRow("empty field") << QByteArray("#wyndle-list\t\ttoc=1\n") << qint64(1) << "";
    QTest::newRow("cut escape") << QByteArray("#wyndle-list\tjoint=ab%4\n") << qint64(1) << "joint=ab%4";
    QTest::newRow("bad escape") << QByteArray("#wyndle-list\tjoint=%G1\n") << qint64(1) << "joint=%G1";
    // The escapes are well formed but give the bytes 82 A0, and 82 cannot begin a UTF-8 character.
    QTest::newRow("joint not UTF-8") << QByteArray("#wyndle-list\tjoint=%82%A0\n") << qint64(1)
                                     << "joint=%82%A0";
    QTest::newRow("settings after the first line")
        << QByteArray("SJIS\ta\n#wyndle-list\tmode=auto\n") << qint64(2) << "#wyndle-list";
    // The mark has to be the whole first field; a longer word that starts with it is not taken for
    // settings.
    QTest::newRow("the mark run on") << QByteArray("#wyndle-lists\ta\n") << qint64(1) << "#wyndle-lists";
    QTest::newRow("a good line, then a bad entry")
        << QByteArray("#wyndle-list\tmode=auto\nSJIS a\n") << qint64(2) << "";
  }
  void badSettings() {
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, line);
    QFETCH(QString, field);
    const EncodingList list = wyndle::ParseEncodingList(bytes);
    // Asks only for some error, since the kind is not what these rows fix; the line and the field
    // are.
    QVERIFY(list.error != EncodingList::Error::None);
    QCOMPARE(list.errorLine, line);
    QCOMPARE(list.errorName, field);
    QVERIFY(list.entries.isEmpty());
    QVERIFY(!list.settings);
  }

  void lines_data() {
    QTest::addColumn<QString>("path");
    // LF and CR cannot be written, as the reader would take them for a break or a bad byte, and an
    // empty path would be refused. A tab is fine because only the first one separates.
    QTest::addColumn<bool>("written");
    QTest::newRow("plain") << "章/1.txt" << true;
    QTest::newRow("a tab") << "a\tb" << true;
    QTest::newRow("LF") << "a\nb" << false;
    QTest::newRow("CR") << "a\rb" << false;
    QTest::newRow("empty") << "" << false;
  }
  void lines() {
    QFETCH(QString, path);
    QFETCH(bool, written);
    // Once without a charset and once with one, so that both forms of the name are written and
    // read back.
    for (const std::optional<Charset> charset : {std::optional<Charset>(), std::optional(Charset::Utf16Be)}) {
      const std::optional<QByteArray> line = wyndle::EncodingListLine({charset, path});
      QCOMPARE(line.has_value(), written);
      if (line)
        QCOMPARE(wyndle::ParseEncodingList(*line).entries, (QList<EncodingListEntry>{{charset, path}}));
    }
  }
};

// Creates no application object: parsing and writing lines needs no event loop.
QTEST_APPLESS_MAIN(TestEncodingList)
#include "tst_encodingList.moc"
