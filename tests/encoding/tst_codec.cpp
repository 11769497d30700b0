// SPDX-License-Identifier: MIT
#include "charsetNames.h"
#include "encoding/codec.h"
#include "testFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

using namespace wyndle::codec;

namespace {

using testcharsets::charsetNamed;
using testfiles::hex;

// Japanese text with the characters whose mappings differ between tables:
// ① (NEC row 13), ～ (0x8160), half-width katakana, an IBM extension kanji,
// small Roman numeral one, not sign, because.
const QString sample = QStringLiteral("日本語のテキスト①～ｱｲｳｴｵﾞ\r\nABC xyz \\~ 纊ⅰ￢∵ー");

using testfiles::readBytes;

} // namespace

// Holds the codec to exact bytes and exact text, in both directions and for whole buffers as well
// as pieces. Tables of hex bytes fix what EncodeText() writes and what DecodeBytes() reads,
// including broken input, which becomes U+FFFD, and characters a charset lacks, which become a
// counted "?". StreamDecoder and StreamEncoder are then fed the same data cut at every position
// and must give the same result as the whole. The marks from ByteOrderMark() stand apart: encoding
// does not write them, while decoding drops one at the start.
class TestModADOS : public QObject {
  Q_OBJECT

private slots:
  void names_data();
  void names();
  void encodeText_data();
  void encodeText();
  void roundTrip_data();
  void roundTrip();
  void decodeJis_data();
  void decodeJis();
  void decodeDropsOwnMark_data();
  void decodeDropsOwnMark();
  void invalidSequences_data();
  void invalidSequences();
  void replacement_data();
  void replacement();
  void unknownName();
  void streamDecoderAcrossChunks_data();
  void streamDecoderAcrossChunks();
  void streamEncoderAcrossChunks_data();
  void streamEncoderAcrossChunks();
};

void TestModADOS::names_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("known");
  QTest::addColumn<QByteArray>("mark");
  // The names are grouped by the mark they must yield. UTF-7 belongs to the group without one,
  // although its decoder does drop an encoded mark at the start of the text.
  const char *known[] = {"SJIS",      "Shift_JIS", "JIS",   "EUC",         "UTF7",   "UTF-7", "sjis",
                         "shift_jis", "euc",       "utf-7", "ISO-2022-JP", "EUC-JP", "CP932"};
  for (const char *n : known)
    QTest::newRow(n) << QString::fromLatin1(n) << true << QByteArray();
  const char *utf16[] = {"UNICODE", "UTF-16", "unicode", "utf-16"};
  for (const char *n : utf16)
    QTest::newRow(n) << QString::fromLatin1(n) << true << hex("fffe");
  const char *utf8[] = {"UTF8", "UTF-8", "utf8", "Utf-8"};
  for (const char *n : utf8)
    QTest::newRow(n) << QString::fromLatin1(n) << true << hex("efbbbf");
  QTest::newRow("UTF16BE") << "UTF16BE" << true << hex("feff");
  // charsetFromName() is strict: it does not trim the space in " SJIS" or take an underscore for a
  // hyphen in "UTF_8".
  const char *unknown[] = {"", "UTF-32", "latin1", "UTF_8", " SJIS", "ISO-2022-KR"};
  // The quotes in the tag make the empty name and the leading space visible in a report.
  for (const char *n : unknown)
    QTest::newRow(qPrintable(QStringLiteral("unknown '%1'").arg(QLatin1String(n))))
        << QString::fromLatin1(n) << false << QByteArray();
}

void TestModADOS::names() {
  QFETCH(QString, name);
  QFETCH(bool, known);
  QFETCH(QByteArray, mark);
  const std::optional<wyndle::Charset> charset = wyndle::charsetFromName(name);
  QCOMPARE(charset.has_value(), known);
  // Unknown names are done here, as there is no charset to dereference below.
  if (!charset)
    return;
  QCOMPARE(ByteOrderMark(*charset), mark);
  // Every known name must lead to a charset that can be used both ways, so a table row without a
  // working converter fails here.
  QVERIFY(EncodeText(*charset, u"a").has_value());
  QVERIFY(StreamEncoder(*charset).isValid());
  QVERIFY(StreamDecoder(*charset).isValid());
}

// Each row is used in both directions, so it may hold only text that comes back unchanged from its
// bytes. None of the byte strings starts with a mark: "ab" in UNICODE is 61 00 62 00, and a caller
// that wants FF FE has to add it.
void TestModADOS::encodeText_data() {
  QTest::addColumn<QString>("charset");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QByteArray>("bytes");
  QTest::newRow("UNICODE ab") << "UNICODE"
                              << "ab" << hex("61006200");
  QTest::newRow("unicode ab") << "unicode"
                              << "ab" << hex("61006200");
  QTest::newRow("UTF-16 あ") << "UTF-16"
                             << "あ" << hex("4230");
  QTest::newRow("UTF8 ab") << "UTF8"
                           << "ab" << hex("6162");
  QTest::newRow("utf-8 ab") << "utf-8"
                            << "ab" << hex("6162");
  QTest::newRow("UTF-8 ①") << "UTF-8"
                           << "①" << hex("e291a0");
  QTest::newRow("SJIS ab") << "SJIS"
                           << "ab" << hex("6162");
  // Covers three kinds of character in one text: ① from NEC row 13 as 87 40, the full-width tilde
  // as 81 60, and half-width katakana as the single byte B1.
  QTest::newRow("SJIS ①～ｱ") << "SJIS"
                             << "①～ｱ" << hex("87408160b1");
  // Code page 932 holds these characters twice. The bytes expected are those of the IBM extension
  // rows, FA 5C and FA 40, not those of the rows selected by NEC.
  QTest::newRow("Shift_JIS IBM kanji") << "Shift_JIS"
                                       << "纊ⅰ" << hex("fa5cfa40");
  QTest::newRow("SJIS not sign") << "SJIS"
                                 << "￢∵" << hex("81ca81e6");
  QTest::newRow("SJIS backslash tilde") << "SJIS"
                                        << "\\~" << hex("5c7e");
  QTest::newRow("SJIS controls") << "SJIS" << QStringLiteral("\x1a\x1c\x7f\t") << hex("1a1c7f09");
  // Kanji and symbols are the JIS bytes with the high bit set, so ① at 2D 21 becomes AD A1.
  // Half-width katakana needs the prefix 8E before its byte B1.
  QTest::newRow("EUC ①～ｱ") << "EUC"
                            << "①～ｱ" << hex("ada1a1c18eb1");
  QTest::newRow("EUC あ") << "euc"
                          << "あ" << hex("a4a2");
  QTest::newRow("JIS ab") << "JIS"
                          << "ab" << hex("6162");
  QTest::newRow("JIS あa") << "JIS"
                           << "あa" << hex("1b244224221b284261");
  // The closing ESC ( B is written even when no ASCII text follows, so that whatever is appended
  // later starts in ASCII mode.
  QTest::newRow("JIS ends in ASCII") << "JIS"
                                     << "あ" << hex("1b244224221b2842");
  QTest::newRow("JIS ①～") << "JIS"
                           << "①～" << hex("1b24422d2121411b2842");
  // In the mode opened by ESC ( I, katakana are seven-bit: B1 in Shift_JIS is 31 here.
  QTest::newRow("JIS katakana") << "JIS"
                                << "ｱｲ" << hex("1b284931321b2842");
  // Going from katakana to kanji takes one escape, with no detour through ASCII.
  QTest::newRow("JIS kana then kanji") << "JIS"
                                       << "ｱ亜" << hex("1b2849311b244230211b2842");
  // ISO-2022-JP has no room for the IBM extension rows, so these two characters go out in the rows
  // selected by NEC, as 79 21 and 7C 71, unlike the Shift_JIS row above.
  QTest::newRow("JIS IBM kanji via NEC row") << "JIS"
                                             << "纊ⅰ" << hex("1b244279217c711b2842");
  QTest::newRow("JIS controls") << "JIS" << QStringLiteral("\x1a\x1c\x7f") << hex("1a1c7f");
  // U+3042 is 16 bits, padded to 18 and cut into the values 12, 4 and 8, which are the base64
  // letters M, E and I.
  QTest::newRow("UTF7 あ") << "UTF7"
                           << "あ" << QByteArray("+MEI-");
  // The base64 section ends before the line break and a new one starts after it, so the CR and LF
  // stay plain bytes.
  QTest::newRow("UTF-7 section closed before a line break")
      << "UTF-7"
      << "あ\r\nい。" << QByteArray("+MEI-\r\n+MEQwAg-");
  // A plus sign opens a section in UTF-7, so a literal one is written as "+-".
  QTest::newRow("UTF-7 a+b") << "UTF-7"
                             << "a+b" << QByteArray("a+-b");
}

void TestModADOS::encodeText() {
  QFETCH(QString, charset);
  QFETCH(QString, text);
  QFETCH(QByteArray, bytes);
  // Starts at -1 so that the check for 0 also proves that EncodeText() sets the count.
  qsizetype replaced = -1;
  const auto got = EncodeText(charsetNamed(charset), text, &replaced);
  QVERIFY(got.has_value());
  QCOMPARE(got->toHex(' '), bytes.toHex(' '));
  QCOMPARE(replaced, 0);
  QCOMPARE(DecodeBytes(charsetNamed(charset), bytes), text);
}

void TestModADOS::roundTrip_data() {
  QTest::addColumn<QString>("charset");
  for (const char *n :
       {"SJIS", "Shift_JIS", "JIS", "EUC", "UNICODE", "UTF-16", "UTF8", "UTF-8", "UTF7", "UTF-7"})
    QTest::newRow(n) << QString::fromLatin1(n);
}

// No bytes are fixed here; the sample just has to survive the trip. The count of 0 comes first, so
// a lost character is reported as a replacement and not as a puzzling difference in the text.
void TestModADOS::roundTrip() {
  QFETCH(QString, charset);
  qsizetype replaced = -1;
  const auto bytes = EncodeText(charsetNamed(charset), sample, &replaced);
  QVERIFY(bytes.has_value());
  QCOMPARE(replaced, 0);
  QVERIFY(!bytes->isEmpty());
  QCOMPARE(DecodeBytes(charsetNamed(charset), *bytes), sample);
}

void TestModADOS::decodeJis_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("text");
  QTest::newRow("ESC ( B ASCII") << hex("1b28425c7e") << "\\~";
  // JIS X 0201 Roman reads as ASCII, as code page 932 reads 0x5C and 0x7E.
  QTest::newRow("ESC ( J Roman") << hex("1b284a415c7e1b2842") << "A\\~";
  // Adding the high bit gives the usual katakana byte: 5E becomes DE, the half-width voiced sound
  // mark.
  QTest::newRow("ESC ( I katakana") << hex("1b284931325e1b2842") << "ｱｲﾞ";
  QTest::newRow("ESC $ @ kanji") << hex("1b244030211b2842") << "亜";
  // The input stops in kanji mode without an escape back to ASCII, and that is not an error.
  QTest::newRow("ESC $ B kanji") << hex("1b244224222423") << "あぃ";
  QTest::newRow("NEC row 13 and wave dash") << hex("1b24422d2121411b2842") << "①～";
  QTest::newRow("NEC-selected IBM rows") << hex("1b244279217c711b2842") << "纊ⅰ";
  // The control bytes 0E and 0F switch katakana on and off without an escape sequence.
  QTest::newRow("SO and SI katakana") << hex("610e31320f62") << "aｱｲb";
  QTest::newRow("eight-bit katakana") << hex("61b1b262") << "aｱｲb";
  // A line break does not end kanji mode: 24 24 after it must still read as い and not as two
  // dollar signs.
  QTest::newRow("line break inside kanji mode") << hex("1b24422422") + "\r\n" + hex("2424") << "あ\r\nい";
  // The two bytes of a character from this set give one U+FFFD, and the escape that follows still
  // works. The literal is split because "A" would count as a digit of the hex escape.
  QTest::newRow("JIS X 0212 is not held") << hex("1b2428442d2d1b284241")
                                          << QStringLiteral("\xfffd"
                                                            "A");
  QTest::newRow("katakana mode, byte past 0x5F") << hex("1b284931601b2842") << QStringLiteral("ｱ\xfffd");
  // ISO-2022-JP-2 and -3 sets.
  QTest::newRow("ESC $ ( C Korean") << hex("1b242843475131393e6e1b2842") << "한국어";
  QTest::newRow("ESC $ A Chinese") << hex("1b244156504e441b2842") << "中文";
  // ESC . A puts Latin-1 into G2, and ESC N takes the next single byte from there: 69 with the
  // high bit set is E9, é.
  QTest::newRow("ESC . A and ESC N Latin-1") << hex("6361661b2e411b4e69") << "café";
  // The set in G2 outlives the line feed, so the second ESC N gives β without a new ESC . F.
  QTest::newRow("ESC . F Greek, kept across a line") << hex("1b2e461b4e610a1b4e62") << "α\nβ";
  // With no set in G2 the escape is not understood. The ESC byte alone is replaced, and N and i
  // remain as text.
  QTest::newRow("ESC N with nothing in G2") << hex("1b4e69") << QStringLiteral("\xfffdNi");
  // Here G2 is filled, but a control byte is not a character of it. The whole ESC N becomes one
  // U+FFFD and the line feed is kept.
  QTest::newRow("ESC N before a control") << hex("1b2e411b4e0a") << QStringLiteral("\xfffd\n");
  // One cell can give two code points: 24 77 is か followed by the combining mark U+309A.
  QTest::newRow("JIS X 0213 plane 1") << hex("1b24285124773021222f1b2842") << "か\u309A亜＇";
  // This character lies above U+FFFF, so two bytes turn into a surrogate pair.
  QTest::newRow("JIS X 0213 plane 2") << hex("1b24285021211b284241") << "\U00020089A";
}

void TestModADOS::decodeJis() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, text);
  QCOMPARE(DecodeBytes(charsetNamed(u"JIS"), bytes), text);
  QCOMPARE(DecodeBytes(charsetNamed(u"jis"), bytes), text);
}

void TestModADOS::decodeDropsOwnMark_data() {
  QTest::addColumn<QString>("charset");
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("text");
  QTest::newRow("UTF-16 mark") << "UNICODE" << hex("fffe61006200") << "ab";
  QTest::newRow("UTF-16 mark only") << "UTF-16" << hex("fffe") << "";
  // Just one mark is dropped. A second FF FE is text and stays as U+FEFF.
  QTest::newRow("UTF-16 second mark kept") << "UNICODE" << hex("fffefffe6100")
                                           << QStringLiteral("\xfeff"
                                                             "a");
  QTest::newRow("UTF-16 no mark") << "UNICODE" << hex("6100") << "a";
  QTest::newRow("UTF-16BE mark") << "UTF16BE" << hex("feff00610062") << "ab";
  // Only the charset's own mark is dropped. FF FE read as big-endian is the code unit U+FFFE, and
  // it is kept.
  QTest::newRow("UTF-16BE little-endian mark kept") << "UTF16BE" << hex("fffe0061")
                                                    << QStringLiteral("\xfffe"
                                                                      "a");
  QTest::newRow("UTF-8 mark") << "UTF8" << hex("efbbbf6162") << "ab";
  QTest::newRow("UTF-8 mark in middle kept") << "UTF-8" << hex("61efbbbf62")
                                             << QStringLiteral("a\xfeff"
                                                               "b");
  QTest::newRow("UTF-8 no mark") << "utf8" << hex("6162") << "ab";
  QTest::newRow("UTF-7 mark") << "UTF7" << QByteArray("+/v8-ab") << "ab";
  QTest::newRow("UTF-7 mark only") << "UTF-7" << QByteArray("+/v8-") << "";
  // The mark shares a base64 section with the text: its last four bits and the first two of "a"
  // make up the letter 8. It cannot be cut off as bytes, so it has to be recognised after
  // decoding.
  QTest::newRow("UTF-7 mark in one section") << "UTF7" << QByteArray("+/v8AYQBi-") << "ab";
  QTest::newRow("UTF-7 second mark kept") << "UTF7" << QByteArray("+/v8-+/v8-a")
                                          << QStringLiteral("\xfeff"
                                                            "a");
  QTest::newRow("UTF-7 mark in middle kept") << "UTF7" << QByteArray("a+/v8-b")
                                             << QStringLiteral("a\xfeff"
                                                               "b");
}

void TestModADOS::decodeDropsOwnMark() {
  QFETCH(QString, charset);
  QFETCH(QByteArray, bytes);
  QFETCH(QString, text);
  QCOMPARE(DecodeBytes(charsetNamed(charset), bytes), text);
  // The same when the mark comes in pieces.
  for (qsizetype cut = 0; cut <= bytes.size(); ++cut) {
    // A decoder carries state from call to call, so every cut gets a new one. The cuts at 0 and at
    // the full size also pass an empty piece, which must not be taken for the start or end of the
    // text.
    StreamDecoder d(charsetNamed(charset));
    QString out;
    d.decode(QByteArrayView(bytes).first(cut), out);
    d.decode(QByteArrayView(bytes).sliced(cut), out);
    d.finish(out);
    QCOMPARE(out, text);
  }
  StreamDecoder d(charsetNamed(charset));
  QString out;
  // Single bytes force the decoder to hold a partial mark over several calls, where the cuts above
  // split it once at most.
  for (const char c : bytes)
    d.decode(QByteArrayView(&c, 1), out);
  d.finish(out);
  QCOMPARE(out, text);
}

void TestModADOS::invalidSequences_data() {
  QTest::addColumn<QString>("charset");
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("text");
  const QString r = QString(QChar(0xFFFD));
  // The lead byte 81 is replaced alone. The 20 after it is no valid trail byte and is read again
  // as a space, so a broken character does not swallow the text behind it.
  QTest::newRow("SJIS bad trail") << "SJIS" << hex("81204142") << r + " AB";
  QTest::newRow("SJIS lead at end") << "SJIS" << hex("4181") << "A" + r;
  QTest::newRow("SJIS unassigned single") << "SJIS" << hex("41a042") << "A" + r + "B";
  QTest::newRow("EUC bad trail") << "EUC" << hex("a14141") << r + "AA";
  QTest::newRow("EUC lead at end") << "EUC" << hex("41a4") << "A" + r;
  QTest::newRow("EUC kana bad") << "EUC" << hex("8e2041") << r + " A";
  QTest::newRow("UTF-8 bad continuation") << "UTF-8" << hex("61c32862") << "a" + r + "(b";
  // E3 81 are the first two bytes of a three-byte character. The cut sequence gives one U+FFFD,
  // not one for each byte.
  QTest::newRow("UTF-8 cut at end") << "UTF8" << hex("61e381") << "a" + r;
  QTest::newRow("UTF-8 stray continuation") << "UTF8" << hex("61806263") << "a" + r + "bc";
  // Half a code unit left at the end is reported as U+FFFD instead of being dropped in silence.
  QTest::newRow("UTF-16 odd byte") << "UNICODE" << hex("610062") << "a" + r;
  QTest::newRow("UTF-16 lone surrogate") << "UNICODE" << hex("00d86100") << r + "a";
  QTest::newRow("JIS cut kanji") << "JIS" << hex("1b244224") << r;
  // ESC alone is replaced, and the rest of the unknown sequence stays in the text as "(Zab".
  QTest::newRow("JIS unknown escape") << "JIS" << hex("1b285a6162") << r + "(Zab";
  QTest::newRow("JIS cut escape") << "JIS" << hex("61621b24") << "ab" + r + "$";
  QTest::newRow("JIS high byte") << "JIS" << hex("61ff62") << "a" + r + "b";
  QTest::newRow("JIS unassigned row") << "JIS" << hex("1b244229211b284241") << r + "A";
  // The lone 24 is given up at the line feed, which is kept. Kanji mode goes on, so 24 22 still
  // reads as あ.
  QTest::newRow("JIS kanji cut by newline") << "JIS" << hex("1b2442240a2422") << r + "\nあ";
  // The plus sign and the invalid byte after it give two U+FFFD. No section was opened, so the
  // hyphen is plain text and not a closing sign.
  QTest::newRow("UTF-7 bad base64 byte") << "UTF7" << QByteArray("a+\x80-b") << "a" + r + r + "-b";
}

void TestModADOS::invalidSequences() {
  QFETCH(QString, charset);
  QFETCH(QByteArray, bytes);
  QFETCH(QString, text);
  QCOMPARE(DecodeBytes(charsetNamed(charset), bytes), text);
}

void TestModADOS::replacement_data() {
  QTest::addColumn<QString>("charset");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QByteArray>("bytes");
  // Counts characters and not code units: the surrogate pair in the first row is one "?" and adds
  // 1, so with the euro sign the total is 2.
  QTest::addColumn<qsizetype>("replaced");
  const QString pair = QStringLiteral("\U0001F600"); // a surrogate pair: one character
  const QString lone = QString(QChar(0xD800));
  QTest::newRow("SJIS euro and pair") << "SJIS"
                                      << "a€b" + pair + "c" << QByteArray("a?b?c") << qsizetype(2);
  // JIS X 0208 characters under the code points other tables give them are
  // written as code page 932's bytes for them, in Shift_JIS and ISO-2022-JP.
  const struct {
    const char *name;
    char16_t c;
    const char *sjis;
    const char *jis;
  } twins[] = {
      {"wave dash", 0x301C, "8160", "2141"},  {"double vertical line", 0x2016, "8161", "2142"},
      {"minus sign", 0x2212, "817c", "215d"}, {"cent sign", 0x00A2, "8191", "2171"},
      {"pound sign", 0x00A3, "8192", "2172"}, {"not sign", 0x00AC, "81ca", "224c"},
      {"em dash", 0x2014, "815c", "213d"},
  };
  // Both encodings name the same cell, 81 60 in Shift_JIS and 21 41 in ISO-2022-JP for the wave
  // dash. The count stays 0 although the text does not come back the same: 81 60 decodes to the
  // full-width tilde.
  for (const auto &t : twins) {
    const QString text = u'a' + QString(QChar(t.c)) + u'b';
    QTest::newRow(qPrintable(QStringLiteral("SJIS twin %1").arg(QLatin1String(t.name))))
        << "Shift_JIS" << text << "a" + hex(t.sjis) + "b" << qsizetype(0);
    QTest::newRow(qPrintable(QStringLiteral("JIS twin %1").arg(QLatin1String(t.name))))
        << "JIS" << text << "a" + hex("1b2442") + hex(t.jis) + hex("1b2842") + "b" << qsizetype(0);
  }
  // Their neighbours have no twin and still become "?", counted.
  QTest::newRow("SJIS no twin: swung dash, en dash, A4")
      << "SJIS" << QStringLiteral("\u2053\u2013\u00a4") << QByteArray("???") << qsizetype(3);
  QTest::newRow("SJIS zero width space") << "SJIS"
                                         << "a\u200bb" << QByteArray("a?b") << qsizetype(1);
  // The yen sign is not turned into 5C, which decodes as a backslash.
  QTest::newRow("SJIS yen sign") << "SJIS"
                                 << "\u00a5" << QByteArray("?") << qsizetype(1);
  QTest::newRow("EUC pair") << "EUC" << pair + pair << QByteArray("??") << qsizetype(2);
  // The "?" is an ASCII character, so the encoder has to leave kanji mode for it and enter it
  // again for い. A bare 3F in kanji mode would be read as half of a two-byte character.
  QTest::newRow("JIS euro inside kanji")
      << "JIS"
      << "あ€い" << hex("1b244224221b28423f1b244224241b2842") << qsizetype(1);
  QTest::newRow("JIS user-defined area") << "JIS"
                                         << "\ue000" << QByteArray("?") << qsizetype(1);
  // Code page 932 has an area for user-defined characters that starts at F0 40, so U+E000 is kept
  // here, while ISO-2022-JP in the row above has to replace it.
  QTest::newRow("SJIS user-defined area kept") << "SJIS"
                                               << "\ue000" << hex("f040") << qsizetype(0);
  QTest::newRow("UTF-8 lone surrogate") << "UTF-8"
                                        << "a" + lone + "b" << QByteArray("a?b") << qsizetype(1);
  // A high surrogate followed by another high one is replaced alone. The one after it must be
  // looked at afresh, or the valid pair at the end would be torn apart.
  QTest::newRow("UTF-8 high surrogates")
      << "UTF-8" << lone + lone + pair << QByteArray("??\xF0\x9F\x98\x80") << qsizetype(2);
  QTest::newRow("UTF-8 low surrogate first")
      << "UTF8" << QString(QChar(0xDC00)) + "a" << QByteArray("?a") << qsizetype(1);
  QTest::newRow("UTF-8 high surrogates")
      << "UTF-8" << lone + lone + pair << QByteArray("??\xF0\x9F\x98\x80") << qsizetype(2);
  QTest::newRow("UTF-8 low surrogate first")
      << "UTF8" << QString(QChar(0xDC00)) + "a" << QByteArray("?a") << qsizetype(1);
  // The replacement is a whole code unit, 3F 00. A single 3F would shift every byte after it.
  QTest::newRow("UTF-16 lone surrogate") << "UNICODE" << lone << hex("3f00") << qsizetype(1);
  QTest::newRow("UTF-16 pair kept") << "UNICODE" << pair << hex("3dd800de") << qsizetype(0);
  // UTF-7 carries code units, a lone surrogate too.
  QTest::newRow("UTF-7 lone surrogate kept") << "UTF-7"
                                             << "a" + lone << QByteArray("a+2AA-") << qsizetype(0);
}

void TestModADOS::replacement() {
  QFETCH(QString, charset);
  QFETCH(QString, text);
  QFETCH(QByteArray, bytes);
  QFETCH(qsizetype, replaced);
  qsizetype count = -1;
  const auto got = EncodeText(charsetNamed(charset), text, &count);
  QVERIFY(got.has_value());
  QCOMPARE(got->toHex(' '), bytes.toHex(' '));
  QCOMPARE(count, replaced);
}

void TestModADOS::unknownName() {
  QVERIFY(!wyndle::charsetFromName(u"KLINGON"));

  // An empty text is still a present result.
  const auto empty = EncodeText(wyndle::Charset::ShiftJis, u"");
  // An empty optional means failure, so an empty text must give a value that is empty and not a
  // missing one.
  QVERIFY(empty.has_value());
  QVERIFY(empty->isEmpty());
}

void TestModADOS::streamDecoderAcrossChunks_data() {
  QTest::addColumn<QString>("charset");
  for (const char *n : {"SJIS", "JIS", "EUC", "UNICODE", "UTF8", "UTF7"})
    QTest::newRow(n) << QString::fromLatin1(n);
}

void TestModADOS::streamDecoderAcrossChunks() {
  QFETCH(QString, charset);
  // Where the charset has a mark it goes in front, so the cuts fall inside the mark as well. For
  // SJIS, JIS, EUC and UTF7 nothing is added.
  const QByteArray bytes = ByteOrderMark(charsetNamed(charset)) + *EncodeText(charsetNamed(charset), sample);
  const QString whole = DecodeBytes(charsetNamed(charset), bytes);
  // Ties the reference to the known text first. Otherwise the whole and the split decoding could
  // share a mistake and still agree.
  QCOMPARE(whole, sample);
  // Every split point, and byte by byte.
  for (qsizetype cut = 0; cut <= bytes.size(); ++cut) {
    // The cuts land between lead and trail bytes, inside escape sequences and inside base64
    // sections, and the decoder has to carry the unfinished part into the next call.
    StreamDecoder d(charsetNamed(charset));
    QString out;
    d.decode(QByteArrayView(bytes).first(cut), out);
    d.decode(QByteArrayView(bytes).sliced(cut), out);
    d.finish(out);
    QCOMPARE(out, whole);
  }
  StreamDecoder d(charsetNamed(charset));
  QString out;
  for (const char c : bytes)
    d.decode(QByteArrayView(&c, 1), out);
  d.finish(out);
  QCOMPARE(out, whole);
}

void TestModADOS::streamEncoderAcrossChunks_data() { streamDecoderAcrossChunks_data(); }

void TestModADOS::streamEncoderAcrossChunks() {
  QFETCH(QString, charset);
  // The pair makes one cut fall between two surrogates, and the text ends in a lone one. The
  // number replaced depends on the charset: 2 in SJIS, 1 in UTF8 and 0 in UTF7.
  const QString text = sample + QStringLiteral("\U0001F600x") + QChar(0xDC00);
  qsizetype wholeReplaced = 0;
  const QByteArray whole = *EncodeText(charsetNamed(charset), text, &wholeReplaced);
  for (qsizetype cut = 0; cut <= text.size(); ++cut) {
    StreamEncoder e(charsetNamed(charset));
    QByteArray out;
    e.encode(QStringView(text).first(cut), out);
    e.encode(QStringView(text).sliced(cut), out);
    // finish() writes what is still owed at the end, such as the escape back to ASCII in JIS or
    // the end of a UTF-7 section. Written after each piece instead, they would make the output
    // differ from the whole.
    e.finish(out);
    QCOMPARE(out, whole);
    // The count runs over all pieces. A pair cut in two must still count once, so the encoder
    // cannot replace a high surrogate before it has seen what follows.
    QCOMPARE(e.replacedCount(), wholeReplaced);
  }
}

QTEST_APPLESS_MAIN(TestModADOS)
#include "tst_codec.moc"
