// SPDX-License-Identifier: MIT
#include "charsetNames.h"
#include "encoding/codec.h"
#include "encoding/detail/doubt.h"
#include "encoding/detector.h"
#include "encoding/verdict.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <sched.h>
#include <thread>

using testcharsets::charsetNamed;
using testcharsets::nameOf;
using wyndle::verdict::LineEnding;

namespace {

// QByteArray::fromHex skips characters that are not hex digits, so a typing slip in a row gives
// shorter bytes instead of an error.
QByteArray hex(const char *h) { return QByteArray::fromHex(h); }

// Goes through the same name lookup as the tables, so a row can build its input from a charset
// name. "UNICODE" gives little-endian UTF-16 without a mark; rows that want a mark put its bytes
// in front themselves.
QByteArray encoded(const char *charset, const QString &text) {
  return *wyndle::codec::EncodeText(charsetNamed(QString::fromLatin1(charset)), text);
}

// Made by swapping the two bytes of each unit of the little-endian form: U+65E5 comes as E5 65 and
// leaves as 65 E5. No mark is added; callers that want one prepend FE FF.
QByteArray utf16be(const QString &text) {
  QByteArray b = encoded("UNICODE", text);
  // The bound i + 1 < size keeps the swap inside the array: an empty text is left alone, and so
  // would be a last odd byte.
  for (qsizetype i = 0; i + 1 < b.size(); i += 2)
    std::swap(b[i], b[i + 1]);
  return b;
}

// "LINE:COLUMN" for each listed character, comma-separated.
QString positions(const wyndle::verdict::Verdict &v) {
  // Keeps the order of the verdict's list, so comparing the joined string checks the order of the
  // entries as well as their places.
  QStringList out;
  for (const wyndle::verdict::Unmappable &u : v.unmappable)
    out << QStringLiteral("%1:%2").arg(u.line).arg(u.column);
  return out.join(QLatin1Char(','));
}

// 26 characters and one LF. That makes 53 bytes in Shift_JIS or EUC-JP, 79 in UTF-8 and 54 in
// UTF-16; the sizes of the repeated samples below follow from these.
const QString japanese = QStringLiteral("これは日本語の文章です。漢字と仮名が混ざっています。\n");

} // namespace

// Lets LineEnding travel as a column of the data tables. The macro specialises a Qt template, so
// it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(LineEnding)

class TestVerdict : public QObject {
  Q_OBJECT

private slots:
  // Qt Test runs the slots in the order declared here. A slot named with _data fills the table for
  // the slot of the same name, which then runs once for each row.
  void fields_data();
  void fields();
  void unmappable_data();
  void unmappable();
  void unmappableListIsCapped();
  void doubt_data();
  void doubt();
  void droppedCandidates_data();
  void droppedCandidates();
  void settlesWithinAKilobyte_data();
  void settlesWithinAKilobyte();
  void weighingInPieces();
  void encodedReplacements_data();
  void encodedReplacements();
  void characterClassesMatchTheConverter();
  void everyCoreKeepsTheOrder();
  void everyCoreIsTheCoresGiven();
  void realSamples_data();
  void realSamples();
  void fileMatchesBytes();
  void missingFile();
  void stopRequestEndsTheReading();
  void utf16BeDecodes();
  void givenName_data();
  void givenName();
};

void TestVerdict::fields_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<int>("chunk");
  QTest::addColumn<QString>("name");
  QTest::addColumn<LineEnding>("ending");
  QTest::addColumn<bool>("finalBreak");
  QTest::addColumn<bool>("mark");
  QTest::addColumn<qint64>("lines");
  QTest::addColumn<qint64>("invalid");

  // Each value streamed into a row must have exactly its column's type, hence the cast to int here
  // and the 0ll literals for the qint64 columns.
  const int big = int(wyndle::verdict::defaultChunkSize);
  // No bytes means no lines at all, not one empty line; the identity checked in fields() needs
  // this case apart.
  QTest::newRow("empty") << QByteArray() << big << "SJIS" << LineEnding::None << false << false << 0ll << 0ll;
  QTest::newRow("one line, no break")
      << QByteArray("a") << big << "SJIS" << LineEnding::None << false << false << 1ll << 0ll;
  QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << big << "SJIS" << LineEnding::CRLF << true << false
                         << 2ll << 0ll;
  QTest::newRow("LF, last line open")
      << QByteArray("a\nb") << big << "SJIS" << LineEnding::LF << false << false << 2ll << 0ll;
  QTest::newRow("CR") << QByteArray("a\rb\r") << big << "SJIS" << LineEnding::CR << true << false << 2ll
                      << 0ll;
  // One CR LF, one LF and one CR, then "d" without a break: 1 + 1 + 1 + 1 = 4 lines.
  QTest::newRow("mixed") << QByteArray("a\r\nb\nc\rd") << big << "SJIS" << LineEnding::Mixed << false << false
                         << 4ll << 0ll;
  QTest::newRow("empty lines") << QByteArray("\r\n\r\n") << big << "SJIS" << LineEnding::CRLF << true << false
                               << 2ll << 0ll;
  // The pieces are "ab\r", "\ncd" and "\r\n". The first CR must wait for the next piece, or the
  // pair would be counted as a CR and an LF and the ending would come out as Mixed.
  QTest::newRow("CR LF split across chunks")
      << QByteArray("ab\r\ncd\r\n") << 3 << "SJIS" << LineEnding::CRLF << true << false << 2ll << 0ll;
  QTest::newRow("CR LF, one-byte chunks")
      << QByteArray("ab\r\ncd\r\n") << 1 << "SJIS" << LineEnding::CRLF << true << false << 2ll << 0ll;
  // The opposite case: the CR ends the first piece "ab\r", but "cd" follows, so it has to be
  // counted as a break of its own.
  QTest::newRow("CR at a chunk's end, then text")
      << QByteArray("ab\rcd") << 3 << "SJIS" << LineEnding::CR << false << false << 2ll << 0ll;
  QTest::newRow("UTF-8 mark") << hex("efbbbf610d0a62") << big << "UTF8" << LineEnding::CRLF << false << true
                              << 2ll << 0ll;
  // One-byte pieces cut through the mark and through each two-byte unit. The break must be found
  // in the decoded units 000D 000A, as the raw bytes have a 00 between CR and LF.
  QTest::newRow("UTF-16 mark, CR LF in units")
      << hex("fffe61000d000a00") << 1 << "UNICODE" << LineEnding::CRLF << true << true << 1ll << 0ll;
  QTest::newRow("UTF-8 invalid byte")
      << hex("efbbbf61ff62") << 2 << "UTF8" << LineEnding::None << false << true << 1ll << 1ll;
  // EF BF BD is U+FFFD properly encoded, the same character that stands for undecodable bytes in
  // decoded text. Counting U+FFFD in the text alone would report an error here.
  QTest::newRow("UTF-8 encoded U+FFFD is no error")
      << hex("efbbbfefbfbd0a") << 1 << "UTF8" << LineEnding::LF << true << true << 1ll << 0ll;
  // Two causes of U+FFFD in one text: EF BF BD is a real character and the lone FF is not, so the
  // count is 1 and not 2.
  QTest::newRow("UTF-8 U+FFFD and an invalid byte")
      << hex("efbbbfefbfbdff") << big << "UTF8" << LineEnding::None << false << true << 1ll << 1ll;
  QTest::newRow("UTF-16 encoded U+FFFD")
      << hex("fffefdff") << 1 << "UNICODE" << LineEnding::None << false << true << 1ll << 0ll;
  // After the mark and 61 00 a single byte 62 is left. Half a unit at the end counts as one
  // invalid place.
  QTest::newRow("UTF-16 cut inside a unit")
      << hex("fffe610062") << big << "UNICODE" << LineEnding::None << false << true << 1ll << 1ll;
  // The base64 digits "//0" are 111111 111111 110100; the first 16 bits are FFFD and the last two
  // are padding. The character is thus encoded, not an error.
  QTest::newRow("UTF-7 encoded U+FFFD")
      << QByteArray("a+//0-b") << big << "UTF7" << LineEnding::None << false << false << 1ll << 0ll;
  // 82 opens a two-byte character whose second byte does not come, so the end of the input has to
  // report it.
  QTest::newRow("Shift_JIS lead byte at the end")
      << QByteArray("AB\x82") << big << "SJIS" << LineEnding::None << false << false << 1ll << 1ll;
  // ISO-2022-JP switches character sets with escape sequences of three bytes, so two-byte pieces
  // cut through them. The shift state has to last from piece to piece.
  QTest::newRow("ISO-2022-JP, CR LF") << encoded("JIS", QStringLiteral("日本\r\n語")) << 2 << "JIS"
                                      << LineEnding::CRLF << false << false << 2ll << 0ll;
}

// Judges the bytes twice, in pieces of the row's size and in the default size, without an output
// charset. The first verdict is held against the table, the second against the first.
void TestVerdict::fields() {
  QFETCH(QByteArray, bytes);
  QFETCH(int, chunk);
  const wyndle::verdict::Verdict v = wyndle::verdict::judgeBytes(bytes, std::nullopt, chunk);
  QVERIFY(v.ok);
  QTEST(nameOf(v.detected), "name");
  QTEST(v.lineEnding, "ending");
  QTEST(v.finalBreak, "finalBreak");
  QTEST(v.startsWithMark, "mark");
  QTEST(v.lines, "lines");
  QTEST(v.invalid, "invalid");
  QCOMPARE(v.bytes, bytes.size());
  // Each break closes a line, and an unbroken last line adds one. For "a\nb" that is 1 + 1 = 2;
  // for empty input lines is 0, so nothing is added and 0 = 0.
  QCOMPARE(v.crlf + v.lf + v.cr + (v.finalBreak || v.lines == 0 ? 0 : 1), v.lines);
  // Without an output charset there is nothing to map the text to, so the count of unmappable
  // characters has to stay at 0.
  QVERIFY(!v.output);
  QCOMPARE(v.unmappableTotal, 0);
  // The chunk size never changes the verdict.
  const wyndle::verdict::Verdict whole = wyndle::verdict::judgeBytes(bytes);
  QCOMPARE(whole.lines, v.lines);
  QCOMPARE(whole.crlf, v.crlf);
  QCOMPARE(whole.invalid, v.invalid);
  QCOMPARE(whole.suggestion, v.suggestion);
}

void TestVerdict::unmappable_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("output");
  QTest::addColumn<int>("chunk");
  QTest::addColumn<qint64>("total");
  QTest::addColumn<QString>("where");

  // arg() replaces each %1, so with breaks put in the lines are "a한b", "c한", an empty one and "한".
  // The Korean letter then stands at 1:2, 2:2 and 4:1; the empty third line must still be counted.
  const QString text = QStringLiteral("a한b%1c한%1%1한");
  // All three kinds of break must move the line on by one and set the column back. One-byte pieces
  // also part CR from LF, which must not count the line twice.
  for (const auto &[label, brk] : {std::pair{"CR LF", "\r\n"}, {"LF", "\n"}, {"CR", "\r"}}) {
    const QByteArray bytes = hex("efbbbf") + encoded("UTF8", text.arg(QLatin1String(brk)));
    QTest::newRow(qPrintable(QStringLiteral("%1 to Shift_JIS").arg(QLatin1String(label))))
        << bytes << "SJIS" << 1 << 3ll << "1:2,2:2,4:1";
    // UTF-8 can hold the whole text, so the same bytes give a total of 0 and an empty list.
    QTest::newRow(qPrintable(QStringLiteral("%1 to UTF-8").arg(QLatin1String(label))))
        << bytes << "UTF8" << 1 << 0ll << "";
  }
  // The first character lies beyond U+FFFF and takes two UTF-16 units. Counted as one column it
  // puts x at 2 and the Korean letter at 3; counted by units the last place would be 1:4.
  QTest::newRow("a pair counts as one column")
      << hex("efbbbf") + encoded("UTF8", QStringLiteral("𠮟x한\n")) << "SJIS" << 2 << 2ll << "1:1,1:3";
  QTest::newRow("kanji to ISO-2022-JP") << encoded("UNICODE", QStringLiteral("日本語")) << "JIS"
                                        << int(wyndle::verdict::defaultChunkSize) << 0ll << "";
}

void TestVerdict::unmappable() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, output);
  QFETCH(int, chunk);
  const wyndle::verdict::Verdict v = wyndle::verdict::judgeBytes(bytes, charsetNamed(output), chunk);
  QVERIFY(v.output == charsetNamed(output));
  QTEST(v.unmappableTotal, "total");
  QTEST(positions(v), "where");
}

// One unmappable character on each of 1500 lines: the total goes on counting after the list is
// full. Since the nth entry is on line n, the last line listed equals the cap. A line takes four
// bytes after the three-byte mark, so pieces of 100 bytes end inside a character.
void TestVerdict::unmappableListIsCapped() {
  const QByteArray bytes = hex("efbbbf") + encoded("UTF8", QStringLiteral("한\n").repeated(1500));
  const wyndle::verdict::Verdict v = wyndle::verdict::judgeBytes(bytes, wyndle::Charset::ShiftJis, 100);
  QCOMPARE(v.unmappableTotal, 1500);
  QCOMPARE(v.unmappable.size(), wyndle::verdict::maxUnmappableListed);
  QCOMPARE(v.unmappable.last().line, qint64(wyndle::verdict::maxUnmappableListed));
  QCOMPARE(v.unmappable.last().character, char32_t(u'한'));
}

// The name column is what the detector says and the suggestion column is what best() must give. In
// the rows that are not doubtful the two are equal.
void TestVerdict::doubt_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("doubtful");
  QTest::addColumn<QString>("suggestion");

  // 52 bytes 25 times, 1300 bytes of plain ASCII. The detector answers SJIS for it alone and also
  // when Japanese follows, so the doubt has to come from the text behind it.
  const QByteArray asciiStart =
      QByteArray(".\\\" Copyright (c) the authors. All rights reserved.\n").repeated(25);
  // Doubtful: what the detector misreads.
  QTest::newRow("UTF-7 without closing -")
      << QByteArray("+ZeVnLIqeMG4wxjCtMLkwyDBnMFkwAg\n") << "SJIS" << true << "UTF7";
  QTest::newRow("UTF-7 one line, .SH") << QByteArray(".SH +VA1STQ\n") << "SJIS" << true << "UTF7";
  QTest::newRow("ASCII start, then EUC-JP")
      << asciiStart + encoded("EUC", japanese) << "SJIS" << true << "EUC";
  QTest::newRow("ASCII start, then UTF-8")
      << asciiStart + encoded("UTF8", japanese) << "SJIS" << true << "UTF8";
  QTest::newRow("ASCII start, then ISO-2022-JP")
      << asciiStart + encoded("JIS", japanese) << "SJIS" << true << "JIS";
  // CC BE and C1 B0 each have the shape of a two-byte UTF-8 sequence, which makes so short a text
  // easy to misread, though C1 is not a valid lead byte.
  QTest::newRow("EUC-JP 名前") << hex("ccbec1b00a") << "UTF8" << true << "EUC";
  // The six bytes also pair up as Shift_JIS: E5 90, 8D E5 and 89 8D are each a lead byte with a
  // possible trail byte. Valid form alone cannot tell the two readings apart.
  QTest::newRow("UTF-8 名前") << hex("e5908de5898d0a") << "SJIS" << true << "UTF8";
  QTest::newRow("UTF-16LE short line, no mark")
      << encoded("UNICODE", QStringLiteral("これは日本語の文です。\r\n")) << "SJIS" << true << "UNICODE";
  QTest::newRow("UTF-16BE") << utf16be(japanese) << "SJIS" << true << "UTF16BE";
  // Even with the mark the detector's name is SJIS; big-endian UTF-16 shows up only as the
  // suggestion.
  QTest::newRow("UTF-16BE with mark") << hex("feff") + utf16be(japanese) << "SJIS" << true << "UTF16BE";
  // Simplified Chinese in UTF-7 (as iconv writes it, no closing "-"): no
  // Japanese code page holds some of it, yet the Shift_JIS reading is base64.
  QTest::newRow("UTF-7 通用规范汉字表") << QByteArray("+kBp1KInEgwNsSVtXiGg\n") << "SJIS" << true << "UTF7";
  QTest::newRow("UTF-7 这是一个测试") << QByteArray("+j9lmL04ATiptS4vV\n") << "SJIS" << true << "UTF7";
  // Half-width katakana in EUC-JP read as Shift_JIS are rare kanji in a row.
  QTest::newRow("EUC-JP half-width, one line")
      << encoded("EUC", QStringLiteral("Debian ﾘﾌｧﾚﾝｽ\n")) << "SJIS" << true << "EUC";
  // Not doubtful: what the detector reads right.
  QTest::newRow("Shift_JIS") << encoded("SJIS", japanese) << "SJIS" << false << "SJIS";
  QTest::newRow("EUC-JP") << encoded("EUC", japanese) << "EUC" << false << "EUC";
  QTest::newRow("UTF-8") << encoded("UTF8", japanese) << "UTF8" << false << "UTF8";
  QTest::newRow("UTF-16LE with mark")
      << hex("fffe") + encoded("UNICODE", japanese) << "UNICODE" << false << "UNICODE";
  QTest::newRow("UTF-7 with closing -")
      << QByteArray("+ZeVnLIqeMG4wxjCtMLkwyDBnMFkwAg-\n") << "UTF7" << false << "UTF7";
  QTest::newRow("ASCII") << asciiStart << "SJIS" << false << "SJIS";
  // Printable ASCII alone read as UTF-16 is a row of one symbol.
  QTest::newRow("39 spaces") << QByteArray(39, ' ') + "\n"
                             << "SJIS" << false << "SJIS";
  QTest::newRow("19 %") << QByteArray(19, '%') + "\n"
                        << "SJIS" << false << "SJIS";
  QTest::newRow("TeX comment rule") << QByteArray(103, '%') + "\n"
                                    << "SJIS" << false << "SJIS";
  QTest::newRow("UTF-7 这是一个测试, closed")
      << QByteArray("+j9lmL04ATiptS4vV-") << "UTF7" << false << "UTF7";
  // A plus sign opens a base64 run in UTF-7, so "+1" and "+Hello" look like the start of one.
  // Ordinary text with such signs must not raise a doubt.
  QTest::newRow("ASCII with plus signs")
      << QByteArray("C++ and a+b=c, +1 or +Hello.\n") << "SJIS" << false << "SJIS";
  // The accented letter is the only non-ASCII character, C3 A1 in UTF-8. Both bytes are also
  // half-width characters in Shift_JIS, so very little evidence has to be enough.
  QTest::newRow("UTF-8 with one accented letter")
      << encoded("UTF8", QStringLiteral(".\\\" Copyright 2000 Nicolás Lichtmaier <nick@debian.org>\n"))
      << "UTF8" << false << "UTF8";
}

void TestVerdict::doubt() {
  QFETCH(QByteArray, bytes);
  const wyndle::verdict::Verdict v = wyndle::verdict::judgeBytes(bytes);
  QTEST(nameOf(v.detected), "name");
  QTEST(v.doubtful, "doubtful");
  QTEST(nameOf(v.best()), "suggestion");
  // What --detect best reads, from the head alone.
  const wyndle::verdict::Reading r = wyndle::verdict::readBytesBest(bytes);
  // The reading has to agree with the full verdict on both names, so that a caller who wants only
  // the charset gets the same answer.
  QCOMPARE(r.detected, v.detected);
  QTEST(nameOf(r.best), "suggestion");
}

// A verdict drops candidates clearly beaten part way through the sample; it
// must answer as the whole sample weighed with every candidate does.
void TestVerdict::droppedCandidates_data() {
  QTest::addColumn<QByteArray>("bytes");
  const QString text = QString(japanese).repeated(3000); // about 80,000 characters
  // 39 bytes 4000 times are 156,000 bytes, more than the 131,072 asked for below. In the rows that
  // begin with it the Japanese starts beyond that point.
  const QByteArray ascii = QByteArray("int main(void) { return 0; } /* a+b */\n").repeated(4000);
  QTest::newRow("Shift_JIS") << encoded("SJIS", text);
  QTest::newRow("EUC-JP") << encoded("EUC", text);
  QTest::newRow("UTF-8") << encoded("UTF8", text);
  QTest::newRow("UTF-16BE") << utf16be(text);
  QTest::newRow("UTF-7") << encoded("UTF7", text);
  QTest::newRow("ASCII, then EUC-JP") << ascii + encoded("EUC", text);
  QTest::newRow("ASCII, then UTF-8") << ascii + encoded("UTF8", text);
  QTest::newRow("ASCII, then UTF-7") << ascii + encoded("UTF7", text);
  // The charset changes half way, so a candidate that does well in the first half does badly in
  // the second and the other way round. Dropping one too early could change the answer here.
  QTest::newRow("Shift_JIS, then EUC-JP") << encoded("SJIS", text) + encoded("EUC", text);
}

void TestVerdict::droppedCandidates() {
  QFETCH(QByteArray, bytes);
  // Keeps the rows long enough for the comparison to mean something. The shortest are Shift_JIS
  // and EUC-JP with 53 * 3000 = 159,000 bytes.
  QVERIFY(bytes.size() > 128 * 1024);
  const wyndle::verdict::Verdict v = wyndle::verdict::judgeBytes(bytes);
  wyndle::verdict::doubt::Analyzer every;
  every.feed(bytes);
  // The second analyzer gets the charset the verdict detected, so both decide about the same
  // reading and only the weighing can make them differ.
  const wyndle::verdict::doubt::Opinion o = every.decide(v.detected, true);
  QCOMPARE(v.doubtful, o.doubtful);
  QCOMPARE(v.best(), o.best);
}

// Noise is plain within the detector's window: decoding it further is what
// a small file's verdict would pay for.
void TestVerdict::settlesWithinAKilobyte_data() {
  QTest::addColumn<QByteArray>("bytes");
  const QString text = QString(japanese).repeated(200);
  QTest::newRow("Shift_JIS") << encoded("SJIS", text);
  QTest::newRow("EUC-JP") << encoded("EUC", text);
  QTest::newRow("UTF-8") << encoded("UTF8", text);
  QTest::newRow("UTF-16LE with mark") << hex("fffe") + encoded("UNICODE", text);
}

void TestVerdict::settlesWithinAKilobyte() {
  QFETCH(QByteArray, bytes);
  QVERIFY(bytes.size() > 4096);
  // The cut takes no care of characters. In Shift_JIS 19 lines fill 1007 bytes and the 17 left end
  // on a lead byte, so half a character at the end must not keep the analyzer from settling.
  const QByteArray head = bytes.first(1024);
  // The detection sees the same 1024 bytes as the analyzer, so nothing beyond the head can help
  // it.
  wyndle::verdict::doubt::Analyzer analyzer(wyndle::detector::detectCharset(head));
  analyzer.feed(head);
  QVERIFY(analyzer.settled());
}

// A text weighs the same however it comes in pieces.
void TestVerdict::weighingInPieces() {
  // Mixes what could be weighed wrongly at a seam: ASCII runs, a tab, half-width and full-width
  // Japanese, U+FFFD, a control character, a surrogate pair, and a high and a low surrogate each
  // without its partner.
  const QString text = QStringLiteral("ab\tcd efgh ") + japanese +
                       QStringLiteral("ﾃｽﾄ漢字漢字漢字\uFFFD\u0001") + QString::fromUcs4(U"\U00020B9F", 1) +
                       QChar(0xD800) + QStringLiteral("xyz0123456789") + QChar(0xDC00) + QStringLiteral("é—");
  using wyndle::verdict::doubt::Weigher;
  for (const bool utf7 : {false, true}) {
    Weigher whole(utf7);
    whole.add(text.repeated(3));
    const wyndle::verdict::doubt::Weight w = whole.result(0);
    // Were these zero, the comparisons below could pass with nothing weighed.
    QVERIFY(w.cost > 0 && w.good > 0 && w.nonAscii > 0);
    // With pieces of one unit the surrogate pair is always split; the longer pieces move the seams
    // over the text. A new Weigher is needed each time because it adds up what it is given.
    for (qsizetype piece = 1; piece <= 9; ++piece) {
      Weigher pieces(utf7);
      const QString all = text.repeated(3);
      for (qsizetype at = 0; at < all.size(); at += piece)
        pieces.add(QStringView(all).sliced(at, std::min(piece, all.size() - at)));
      const wyndle::verdict::doubt::Weight p = pieces.result(0);
      QCOMPARE(p.cost, w.cost);
      QCOMPARE(p.good, w.good);
      QCOMPARE(p.chars, w.chars);
      QCOMPARE(p.nonAscii, w.nonAscii);
      QCOMPARE(p.invalid, w.invalid);
      QCOMPARE(p.hash, w.hash);
    }
  }
}

// The U+FFFD the bytes hold, counted in chunks of any size and at any start.
void TestVerdict::encodedReplacements_data() {
  QTest::addColumn<QString>("charset");
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<int>("count");
  // U+FFFD, U+FDFF and U+FFFD again, with FD and FF bytes around them.
  QTest::newRow("UTF-16LE") << "UNICODE" << hex("fdfffffdfdff41fd00fffdff") << 3;
  // The units are FFFD, FDFF, FFFD, 41FD, FFFD and 00FF, three of them U+FFFD. The bytes FD and FF
  // also meet in other units, so the count has to keep to unit boundaries.
  QTest::newRow("UTF-16BE") << "UTF16BE" << hex("fffdfdfffffd41fdfffd00ff") << 3;
  QTest::newRow("UTF-16LE, two in a row") << "UNICODE" << hex("fdfffdff") << 2;
  // The lone EF is followed by a complete EF BF BD, so a failed match must be able to start again
  // at the byte that broke it. The EF BF at the end is cut short and does not count.
  QTest::newRow("UTF-8") << "UTF8" << hex("efbfbdefefbfbd41efbf") << 2;
  // Shift_JIS has no U+FFFD, so the count is 0 even though the bytes include EF BF BD.
  QTest::newRow("Shift_JIS") << "SJIS" << hex("efbfbdfffd") << 0;
}

void TestVerdict::encodedReplacements() {
  QFETCH(QString, charset);
  QFETCH(QByteArray, bytes);
  QFETCH(int, count);
  // Tries each piece size from one byte up to the whole input. The counter keeps its state between
  // calls to feed, so each size starts with a new one.
  for (qsizetype chunk = 1; chunk <= bytes.size(); ++chunk) {
    wyndle::verdict::doubt::EncodedReplacements r(charsetNamed(charset));
    for (qsizetype at = 0; at < bytes.size(); at += chunk)
      r.feed(QByteArrayView(bytes).sliced(at, std::min(chunk, bytes.size() - at)));
    QCOMPARE(r.count(), qint64(count));
  }
}

// The committed classes are what the converter's mapping gives today.
void TestVerdict::characterClassesMatchTheConverter() {
  const std::vector<quint8> derived = wyndle::verdict::doubt::deriveClasses();
  const std::vector<quint8> &committed = wyndle::verdict::doubt::characterClasses();
  // One class for each value of a UTF-16 unit, 0 to FFFF, so that a unit can serve directly as the
  // index.
  QCOMPARE(committed.size(), size_t(0x10000));
  QCOMPARE(derived.size(), committed.size());
  // Compared one by one rather than as whole vectors, so that the failure names the first code
  // that differs and both its classes.
  for (size_t u = 0; u < derived.size(); ++u)
    if (derived[u] != committed[u])
      QFAIL(qPrintable(QStringLiteral("U+%1: %2, the converter says %3 (remake doubtClasses.inc)")
                           .arg(u, 4, 16, QLatin1Char('0'))
                           .arg(committed[u])
                           .arg(derived[u])));
}

void TestVerdict::everyCoreKeepsTheOrder() {
  QList<qsizetype> seen;
  // The first callback may run on several threads at once, so its counter is atomic. The list seen
  // is a plain QList, filled only by the second callback, which gets the results in index order.
  std::atomic<int> calls = 0;
  wyndle::verdict::forEachOnEveryCore(
      qsizetype(1000),
      [&](qsizetype i) {
        ++calls;
        return i * i;
      },
      [&](qsizetype i, qsizetype square) {
        // A failed QCOMPARE returns from the lambda only, before i is added. The test is marked as
        // failed but the loop runs on to its end.
        QCOMPARE(square, i * i);
        seen << i;
      });
  QCOMPARE(calls.load(), 1000);
  QCOMPARE(seen.size(), 1000);
  for (qsizetype i = 0; i < seen.size(); ++i)
    QCOMPARE(seen[i], i);
}

// Pinned to one core (taskset -c N), the work runs on the calling thread,
// not on threads that would only take turns.
void TestVerdict::everyCoreIsTheCoresGiven() {
  cpu_set_t before;
  CPU_ZERO(&before);
  QCOMPARE(::sched_getaffinity(0, sizeof(before), &before), 0);
  QCOMPARE(wyndle::verdict::usableCores(), qsizetype(CPU_COUNT(&before)));
  int first = 0;
  // Core 0 may not be in the mask, for instance under taskset, so the first core that is allowed
  // is looked up. Pinning to one outside the mask could fail.
  while (!CPU_ISSET(first, &before))
    ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  QCOMPARE(::sched_setaffinity(0, sizeof(one), &one), 0);
  // Runs on each way out, including the early return of a failed QCOMPARE. Without it the tests
  // that follow would stay pinned to one core.
  const auto restore = qScopeGuard([&] { ::sched_setaffinity(0, sizeof(before), &before); });
  QCOMPARE(wyndle::verdict::usableCores(), qsizetype(1));
  const std::thread::id caller = std::this_thread::get_id();
  int elsewhere = 0;
  // The work reports whether it ran on another thread than the caller, and the second callback
  // adds these up: a single true among the 100 makes the sum differ from 0.
  wyndle::verdict::forEachOnEveryCore(
      qsizetype(100), [&](qsizetype) { return std::this_thread::get_id() != caller; },
      [&](qsizetype, bool away) { elsewhere += away; });
  QCOMPARE(elsewhere, 0);
}

// Lines of Debian's Japanese manual pages in every encoding (made by
// tools/make_judge_corpus.py): a misjudged file is flagged with a
// suggestion that reads it right, a rightly judged one is not flagged.
void TestVerdict::realSamples_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<QString>("truth");
  QFile manifest(QStringLiteral(WYNDLE_TEST_DATA "/judge/manifest.tsv"));
  QVERIFY(manifest.open(QIODevice::ReadOnly | QIODevice::Text));
  int rows = 0;
  while (!manifest.atEnd()) {
    const QStringList f = QString::fromUtf8(manifest.readLine()).trimmed().split(QLatin1Char('\t'));
    // Skips empty lines and others that are not exactly a file name and a charset name parted by
    // one tab.
    if (f.size() != 2)
      continue;
    QTest::newRow(qPrintable(f[0])) << f[0] << f[1];
    ++rows;
  }
  // With the skipping above, a damaged manifest could leave few rows or none; this makes it fail
  // instead of passing with little tested.
  QVERIFY(rows >= 20);
}

void TestVerdict::realSamples() {
  QFETCH(QString, file);
  QFETCH(QString, truth);
  QFile f(QStringLiteral(WYNDLE_TEST_DATA "/judge/") + file);
  QVERIFY(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  const QString want = wyndle::verdict::decodeAny(charsetNamed(truth), bytes);
  const wyndle::verdict::Verdict v = wyndle::verdict::judgeBytes(bytes);
  // Compares the decoded texts, not the charset names: plain ASCII, for one, reads the same under
  // several charsets, and another name for the same text is no misjudgement.
  if (wyndle::verdict::decodeAny(v.detected, bytes) == want) {
    QVERIFY2(!v.doubtful, qPrintable(nameOf(v.suggestion)));
  } else {
    QVERIFY2(v.doubtful, qPrintable(nameOf(v.detected)));
    QCOMPARE(wyndle::verdict::decodeAny(v.best(), bytes), want);
  }
}

void TestVerdict::fileMatchesBytes() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  // 3000 lines ending in CR, then 40 ending in LF, hence Mixed below. The last string adds its
  // source bytes as they are, which are not EUC-JP, so the end of the file is irregular too.
  const QByteArray bytes = QByteArray("x\r").repeated(3000) + encoded("EUC", japanese).repeated(40) + "한";
  const QString path = dir.filePath(QStringLiteral("in.txt"));
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  QCOMPARE(f.write(bytes), bytes.size());
  // Closing writes out what QFile still buffers; judgeFile opens the path anew and could otherwise
  // see a shorter file.
  f.close();
  for (const qsizetype chunk : {qsizetype(1), qsizetype(777), wyndle::verdict::defaultChunkSize}) {
    const wyndle::verdict::Verdict a = wyndle::verdict::judgeFile(path, wyndle::Charset::ShiftJis, chunk);
    const wyndle::verdict::Verdict b = wyndle::verdict::judgeBytes(bytes, wyndle::Charset::ShiftJis);
    QVERIFY(a.ok);
    QCOMPARE(a.detected, b.detected);
    QCOMPARE(a.doubtful, b.doubtful);
    QCOMPARE(a.suggestion, b.suggestion);
    QCOMPARE(a.bytes, bytes.size());
    QCOMPARE(a.lines, b.lines);
    QCOMPARE(a.cr, 3000);
    QCOMPARE(a.lineEnding, LineEnding::Mixed);
    QCOMPARE(a.invalid, b.invalid);
    QCOMPARE(a.unmappableTotal, b.unmappableTotal);
  }
  // Makes sure the input is one that raises a doubt, so the comparisons of doubtful and suggestion
  // above cover more than the plain case.
  QVERIFY(wyndle::verdict::judgeBytes(bytes).doubtful);
}

void TestVerdict::missingFile() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("absent.txt"));
  // The directory has just been made and is empty, so opening must fail. The error has to carry
  // the path, the step that failed and the system's error number.
  const wyndle::verdict::Verdict v = wyndle::verdict::judgeFile(path);
  QVERIFY(!v.ok);
  QCOMPARE(v.error.path, path);
  QCOMPARE(v.error.operation, wyndle::IoError::Operation::Open);
  QCOMPARE(v.error.errnum, ENOENT);
}

void TestVerdict::stopRequestEndsTheReading() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("lines.txt"));
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(QByteArray(4096, 'a'));
  f.close();
  std::stop_source stop;
  // The same call without a stop request must succeed, which shows that the failure below comes
  // from the request alone. Once made, a request cannot be taken back on this stop_source.
  QVERIFY(wyndle::verdict::judgeFile(path, std::nullopt, 1024, {}, stop.get_token()).ok);
  stop.request_stop();
  const wyndle::verdict::Verdict v =
      wyndle::verdict::judgeFile(path, std::nullopt, 1024, {}, stop.get_token());
  QVERIFY(!v.ok);
  QCOMPARE(v.error.errnum, ECANCELED);
}

void TestVerdict::utf16BeDecodes() {
  // The mark is not part of the decoded text: the result equals the string without a leading
  // U+FEFF.
  QCOMPARE(wyndle::verdict::decodeAny(wyndle::Charset::Utf16Be, hex("feff") + utf16be(japanese)), japanese);
  // A single byte after the last whole unit becomes one U+FFFD instead of being dropped.
  QCOMPARE(wyndle::verdict::decodeAny(wyndle::Charset::Utf16Be, utf16be(japanese) + "\x30"),
           japanese + QChar(0xFFFD));
  QCOMPARE(wyndle::verdict::decodeAny(wyndle::Charset::EucJp, encoded("EUC", japanese)), japanese);
}

// A given name decodes in place of the detector's: the counts follow it, the
// detector's name and its doubt stay as they were.
void TestVerdict::givenName_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("given");
  QTest::addColumn<qint64>("lines");
  QTest::addColumn<qint64>("invalid");
  QTest::addColumn<qint64>("unmappable"); // in Shift_JIS
  // Shift_JIS has no euro sign, while the rest of the line fits, so each copy of this line adds
  // exactly one unmappable character.
  const QString euro = QStringLiteral("€ ") + japanese;
  QTest::newRow("UTF16BE") << utf16be(euro + euro) << "UTF16BE" << qint64(2) << qint64(0) << qint64(2);
  QTest::newRow("UTF7") << encoded("UTF7", euro) << "UTF7" << qint64(1) << qint64(0) << qint64(1);
  // Read as UTF-16LE, "a\nb\n" is U+0A61 U+0A62: one line, two characters Shift_JIS lacks.
  QTest::newRow("a wrong name") << QByteArray("a\nb\n") << "UNICODE" << qint64(1) << qint64(0) << qint64(2);
  // No name given. The values of -1 tell givenName() to skip the fixed counts, and it compares
  // with the plain verdict instead.
  QTest::newRow("none") << utf16be(euro) << "" << qint64(-1) << qint64(-1) << qint64(-1);
}

void TestVerdict::givenName() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, given);
  QFETCH(qint64, lines);
  QFETCH(qint64, invalid);
  QFETCH(qint64, unmappable);
  const std::optional<wyndle::Charset> g = testcharsets::maybeNamed(given);
  const wyndle::verdict::Verdict detected = wyndle::verdict::judgeBytes(bytes, wyndle::Charset::ShiftJis);
  // Pieces of 7 bytes are odd in length, so they cut UTF-16 units in two, and the given charset
  // has to carry the halves over.
  const wyndle::verdict::Verdict v = wyndle::verdict::judgeBytes(bytes, wyndle::Charset::ShiftJis, 7, g);
  QCOMPARE(nameOf(v.given), given);
  // The given name wins for decoding; without one it falls back to the detector's. The three
  // checks that follow make sure the detector's own findings are not overwritten by it.
  QCOMPARE(v.decodedAs(), g.value_or(detected.detected));
  QCOMPARE(v.detected, detected.detected);
  QCOMPARE(v.doubtful, detected.doubtful);
  QCOMPARE(v.suggestion, detected.suggestion);
  QCOMPARE(v.bytes, qint64(bytes.size()));
  if (lines >= 0)
    QCOMPARE(v.lines, lines);
  if (invalid >= 0)
    QCOMPARE(v.invalid, invalid);
  if (unmappable >= 0)
    QCOMPARE(v.unmappableTotal, unmappable);
  if (given.isEmpty()) {
    QCOMPARE(v.lines, detected.lines);
    QCOMPARE(v.unmappableTotal, detected.unmappableTotal);
  } else {
    QCOMPARE(
        wyndle::verdict::judgeBytes(bytes, wyndle::Charset::ShiftJis, wyndle::verdict::defaultChunkSize, g)
            .lines,
        v.lines); // chunks do not matter
  }
}

// Runs with a QCoreApplication but no display. The .moc file has to be included after it because
// the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_GUILESS_MAIN(TestVerdict)
#include "tst_verdict.moc"
