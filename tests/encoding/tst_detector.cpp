// SPDX-License-Identifier: MIT
#include "charsetNames.h"
#include "encoding/codec.h"
#include "encoding/detail/detectorScores.h"
#include "encoding/detector.h"
#include "testFiles.h"

#include <QTest>

using namespace wyndle::detector;
using namespace wyndle::detector::scores;

namespace {

using testfiles::hex;

// The piece is read up to its first NUL, so patterns holding a zero byte have to be built with
// hex() or with an explicit length instead.
QByteArray repeated(const char *piece, int times) { return QByteArray(piece).repeated(times); }

// Dereferences the result unchecked, so the text must be encodable. The bytes come without a byte
// order mark; with one in front, the rows below that expect 46 from ScoreUnicode would get 9999.
QByteArray utf16le(const QString &s) { return *wyndle::codec::EncodeText(wyndle::Charset::Utf16Le, s); }

using Scorer = qint16 (*)(QByteArrayView, qsizetype);

} // namespace

// Lets a test table carry a scorer function pointer as a column value, which QFETCH then reads
// back by type.
Q_DECLARE_METATYPE(Scorer)

class TestModJudge : public QObject {
  Q_OBJECT

private slots:
  // Qt Test pairs the slots by the _data suffix: the table is filled first, then the plain slot
  // runs once per row.
  void judgeCode_data();
  void judgeCode();
  void scorers_data();
  void scorers();
  void readsOnlyTheWindow();
  void japaneseSamples_data();
  void japaneseSamples();
};

// Rows for the whole decision. Input that gives no evidence ends as "SJIS": a single "A" scores 50
// as Shift_JIS, JIS and UTF-7 alike, so these rows also fix who wins a tie.
void TestModJudge::judgeCode_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("name");

  QTest::newRow("empty") << QByteArray() << "SJIS";
  QTest::newRow("one A") << QByteArray("A") << "SJIS";
  QTest::newRow("plain 7-bit") << QByteArray("Hello, world.\r\n- item 1\r\n") << "SJIS";
  // The section's five bytes add 10 and the two letters 1 each: 12 x 100 / 14 rounds to 86, above
  // the 50 that plain ASCII gets as Shift_JIS.
  QTest::newRow("accepted UTF-7 section") << QByteArray("x+AGE-y") << "UTF7";
  // A refused section adds nothing, so only x and y count: 2 x 100 / 12 rounds to 17, below
  // Shift_JIS's 50.
  QTest::newRow("refused UTF-7 section") << QByteArray("x+AB-y") << "SJIS";
  QTest::newRow("UTF-8 mark") << hex("efbbbf616263") << "UTF8";
  QTest::newRow("UTF-8 mark later") << QByteArray("abc\xEF\xBB\xBF") << "UTF8";
  // With two markers in one buffer the ISO-2022-JP designation outranks the mark, even though the
  // mark comes first. The literal is split so that "abc" is not read as part of the \xBF escape.
  QTest::newRow("UTF-8 mark then ESC ( B") << QByteArray("\xEF\xBB\xBF"
                                                         "abc\x1B(Bdef")
                                           << "JIS";
  // 1B 28 42 is matched as raw bytes, although in UTF-16 it would be U+281B followed by "B".
  QTest::newRow("UTF-16 mark then ESC ( B") << hex("fffe61001b284200") << "JIS";
  QTest::newRow("UTF-16 mark before UTF-8 mark") << hex("fffeefbbbf00") << "UNICODE";
  QTest::newRow("UTF-16 mark at offset 2") << hex("6100fffe6200") << "UNICODE";
  // The mark straddles two units here. The second unit, FE 41, has the high byte 0x41, which stops
  // the UTF-16 scorer.
  QTest::newRow("FF FE at odd offset") << hex("41fffe4141") << "SJIS";
  // The unit 41 41 stops the UTF-16 scorer before it reaches the mark.
  QTest::newRow("FF FE after a stopping unit") << hex("4141fffe") << "SJIS";
  // UTF-16 reaches its 50 while Shift_JIS gets 25: the letters add 1 each, but a NUL at an odd
  // index adds nothing.
  QTest::newRow("UTF-16 Latin without mark") << utf16le(QStringLiteral("Plain letters")) << "UNICODE";
  QTest::newRow("ESC ( C is no marker") << QByteArray("\x1B(Cabc") << "SJIS";
  for (const char *d : {"(B", "(J", "(I", "$@", "$B", "$D"})
    QTest::newRow(qPrintable(QStringLiteral("ESC %1").arg(QLatin1String(d))))
        << QByteArray("abc\x1B") + d + "xyz"
        << "JIS";
  // A designation needs its third byte; the buffer's end must not be taken for one.
  QTest::newRow("ESC ( at the end") << QByteArray("abc\x1B(") << "SJIS";

  // The window: indices 0 to 999, look-ahead past it.
  QTest::newRow("ESC at 999, designation past the window") << repeated("A", 999) + "\x1B(B"
                                                           << "JIS";
  QTest::newRow("ESC at 1000") << repeated("A", 1000) + "\x1B(B"
                               << "SJIS";
  QTest::newRow("UTF-8 mark at 999") << repeated("A", 999) + "\xEF\xBB\xBF"
                                     << "UTF8";
  QTest::newRow("UTF-8 mark at 1000") << repeated("A", 1000) + "\xEF\xBB\xBF"
                                      << "SJIS";
  // 88 9F: a Shift_JIS pair (100) and a counting UTF-16 unit (50).
  QTest::newRow("UTF-16 mark at 998") << repeated("\x88\x9F", 499) + "\xFF\xFE"
                                      << "UNICODE";
  // One pair later than the row above, the mark is outside the window, so the pairs' 100 as
  // Shift_JIS stands against 50 as UTF-16.
  QTest::newRow("UTF-16 mark at 1000") << repeated("\x88\x9F", 500) + "\xFF\xFE"
                                       << "SJIS";
  QTest::newRow("EUC after the window") << repeated("A", 1000) + repeated("\xA4\xA2", 2000) << "SJIS";
  // Each multi-byte character adds 4 per pair; the last pair starts at 998.
  QTest::newRow("EUC filling the window") << repeated("\xA4\xA2", 500) + "AAAA"
                                          << "EUC";
}

void TestModJudge::judgeCode() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, name);
  QCOMPARE(detectName(bytes), name);
}

// Scores follow from a counter: a plain one-byte character adds 1, a complete multi-byte character
// 2 for each of its bytes, a broken one nothing for its lead. The window is last + 1 bytes. A
// recognised marker gives 9999 whatever else was counted.
void TestModJudge::scorers_data() {
  QTest::addColumn<Scorer>("scorer");
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<int>("last"); // -1: the buffer's last index
  QTest::addColumn<int>("score");

  // Rounding: counter x 100 / (2 x window), an exact half to even.
  QTest::newRow("half rounds down to even") << Scorer(ScoreJIS) << hex("41808080") << -1 << 12;
  QTest::newRow("half rounds up to even") << Scorer(ScoreJIS) << hex("41414180") << -1 << 38;
  QTest::newRow("window of one-byte chars") << Scorer(ScoreSJIS) << QByteArray("abcd") << -1 << 50;

  // ScoreJIS
  QTest::newRow("JIS high bytes") << Scorer(ScoreJIS) << hex("41ff") << -1 << 25;
  QTest::newRow("JIS other ESC adds nothing") << Scorer(ScoreJIS) << QByteArray("\x1B$A") << -1 << 33;
  QTest::newRow("JIS designation past last") << Scorer(ScoreJIS) << QByteArray("\x1B(B") << 0 << 9999;
  QTest::newRow("JIS ESC ( cut by the end") << Scorer(ScoreJIS) << QByteArray("\x1B(") << -1 << 25;

  // ScoreUnicode: steps of two, rounded score halved.
  QTest::newRow("UTF-16 units") << Scorer(ScoreUnicode) << hex("610062003000") << -1 << 50;
  // Seven units add 4 each and the odd last byte nothing: 28 x 100 / 30 rounds to 93, and half of
  // that drops to 46.
  QTest::newRow("UTF-16 halved after rounding")
      << Scorer(ScoreUnicode) << utf16le(QStringLiteral("abcdefg")) + "x" << -1 << 46;
  // A stopping unit throws away what was counted before it: the leading "a" would have added 4.
  // The length is given because the literal holds a NUL.
  QTest::newRow("UTF-16 AA stops") << Scorer(ScoreUnicode) << QByteArray("a\0AA", 4) << -1 << 0;
  QTest::newRow("UTF-16 high 0x34 stops") << Scorer(ScoreUnicode) << hex("61000034") << -1 << 0;
  QTest::newRow("UTF-16 high 0x33 counts") << Scorer(ScoreUnicode) << hex("61000033") << -1 << 50;
  QTest::newRow("UTF-16 high 0x4E counts") << Scorer(ScoreUnicode) << hex("e56551675e8a") << -1 << 50;
  QTest::newRow("UTF-16 high 0xD8 counts") << Scorer(ScoreUnicode) << hex("3dd800de") << -1 << 50;
  QTest::newRow("UTF-16 high 0xE0 stops") << Scorer(ScoreUnicode) << hex("0000e0e0") << -1 << 0;
  // FF FE counts as a mark only at an even offset. Here the units are U+FF00 and U+00FE, two
  // ordinary ones.
  QTest::newRow("UTF-16 mark at odd offset") << Scorer(ScoreUnicode) << hex("00fffe00") << -1 << 50;
  QTest::newRow("UTF-16 mark past last") << Scorer(ScoreUnicode) << hex("fffe") << 0 << 9999;
  QTest::newRow("UTF-16 lone last byte") << Scorer(ScoreUnicode) << hex("41") << -1 << 0;

  // ScoreUTF8
  QTest::newRow("UTF-8 two bytes") << Scorer(ScoreUTF8) << hex("c3a9") << -1 << 100;
  QTest::newRow("UTF-8 three bytes") << Scorer(ScoreUTF8) << hex("e38182") << -1 << 100;
  QTest::newRow("UTF-8 four bytes") << Scorer(ScoreUTF8) << hex("f09f9880") << -1 << 100;
  QTest::newRow("UTF-8 five bytes") << Scorer(ScoreUTF8) << hex("f888808080") << -1 << 100;
  QTest::newRow("UTF-8 six bytes") << Scorer(ScoreUTF8) << hex("fc8480808080") << -1 << 100;
  // Only the lead and continuation bit patterns are looked at, not whether the sequence is the
  // shortest form.
  QTest::newRow("UTF-8 overlong accepted") << Scorer(ScoreUTF8) << hex("c080") << -1 << 100;
  QTest::newRow("UTF-8 cut by the end") << Scorer(ScoreUTF8) << hex("41e381") << -1 << 17;
  // After a failed sequence only the lead is skipped; 41 and 42 are read again as ASCII, so 2 x
  // 100 / 6 gives 33.
  QTest::newRow("UTF-8 wrong continuation") << Scorer(ScoreUTF8) << hex("e34142") << -1 << 33;
  QTest::newRow("UTF-8 lone continuation") << Scorer(ScoreUTF8) << hex("8041") << -1 << 25;
  // A character starting inside the window counts in full although its followers lie past it, so a
  // score can exceed 100: 6 x 100 / 2 = 300.
  QTest::newRow("UTF-8 follower past last") << Scorer(ScoreUTF8) << hex("e38182") << 0 << 300;
  QTest::newRow("UTF-8 most a score can reach") << Scorer(ScoreUTF8) << hex("fc8080808080") << 0 << 600;
  QTest::newRow("UTF-8 mark after text") << Scorer(ScoreUTF8) << hex("4142efbbbf") << -1 << 9999;
  QTest::newRow("UTF-8 mark cut by the end") << Scorer(ScoreUTF8) << hex("4142efbb") << -1 << 25;

  // ScoreUTF7
  QTest::newRow("UTF-7 +-") << Scorer(ScoreUTF7) << QByteArray("+-") << -1 << 100;
  QTest::newRow("UTF-7 +AGE-") << Scorer(ScoreUTF7) << QByteArray("+AGE-") << -1 << 100;
  QTest::newRow("UTF-7 +AB- refused") << Scorer(ScoreUTF7) << QByteArray("+AB-") << -1 << 0;
  // Three base64 characters hold 18 bits, one UTF-16 unit and two spare bits. The spare bits must
  // be zero: E (000100) passes, F (000101) does not.
  QTest::newRow("UTF-7 +AGF- low bits set") << Scorer(ScoreUTF7) << QByteArray("+AGF-") << -1 << 0;
  // Five characters hold 30 bits, one unit and 14 spare bits; that is refused even though they are
  // all zero.
  QTest::newRow("UTF-7 five bytes: d = 6") << Scorer(ScoreUTF7) << QByteArray("+AAAAA-") << -1 << 0;
  // Inside a section "+" is a base64 digit and does not open a new section.
  QTest::newRow("UTF-7 plus inside a section") << Scorer(ScoreUTF7) << QByteArray("+A+E-") << -1 << 100;
  QTest::newRow("UTF-7 section ended by other byte")
      << Scorer(ScoreUTF7) << QByteArray("+AGE!ab") << -1 << 14;
  QTest::newRow("UTF-7 section open at the end") << Scorer(ScoreUTF7) << QByteArray("ab+AGE") << -1 << 17;
  QTest::newRow("UTF-7 dash outside counts") << Scorer(ScoreUTF7) << QByteArray("a-") << -1 << 50;
  QTest::newRow("UTF-7 high bytes") << Scorer(ScoreUTF7) << hex("41ff") << -1 << 25;

  // ScoreSJIS
  QTest::newRow("SJIS 81 40") << Scorer(ScoreSJIS) << hex("8140") << -1 << 100;
  QTest::newRow("SJIS 9F FC") << Scorer(ScoreSJIS) << hex("9ffc") << -1 << 100;
  QTest::newRow("SJIS E0 80") << Scorer(ScoreSJIS) << hex("e080") << -1 << 100;
  QTest::newRow("SJIS EF 7E") << Scorer(ScoreSJIS) << hex("ef7e") << -1 << 100;
  QTest::newRow("SJIS F0 is no lead") << Scorer(ScoreSJIS) << hex("f040") << -1 << 25;
  // 7F is the gap in the trail range between 7E and 80. The lead adds nothing and 7F counts as a
  // one-byte character.
  QTest::newRow("SJIS trail 7F") << Scorer(ScoreSJIS) << hex("817f") << -1 << 25;
  QTest::newRow("SJIS trail FD") << Scorer(ScoreSJIS) << hex("81fd") << -1 << 0;
  QTest::newRow("SJIS half-width katakana") << Scorer(ScoreSJIS) << hex("a1df") << -1 << 50;
  QTest::newRow("SJIS 80 A0 FF") << Scorer(ScoreSJIS) << hex("80a0ff41") << -1 << 12;
  QTest::newRow("SJIS NUL at even index") << Scorer(ScoreSJIS) << hex("0041") << -1 << 50;
  QTest::newRow("SJIS NUL at odd index") << Scorer(ScoreSJIS) << hex("4100") << -1 << 25;
  QTest::newRow("SJIS lead at the end") << Scorer(ScoreSJIS) << hex("4181") << -1 << 25;
  // The window is two bytes: "A" adds 1 and the pair starting at index 1 adds 4, so 5 x 100 / 4 =
  // 125.
  QTest::newRow("SJIS trail past last") << Scorer(ScoreSJIS) << hex("4182a0") << 1 << 125;
  {
    // 494 pairs, 10 one-byte characters and one byte that counts nothing:
    // 1986 before index 999. A pair there makes 1990 (99.5, to even: 100).
    const QByteArray before = repeated("\x82\xA0", 494) + repeated("A", 10) + "\x80";
    QTest::newRow("SJIS lead at 999, trail at 1000")
        << Scorer(ScoreSJIS) << before + "\x82\xA0" << 999 << 100;
    QTest::newRow("SJIS lead at 999, buffer ends") << Scorer(ScoreSJIS) << before + "\x82" << 999 << 99;
    // The bad trail 0x20 is at index 1000, so it is not counted as ASCII either: 1986 x 100 / 2000
    // rounds to 99.
    QTest::newRow("SJIS lead at 999, bad trail") << Scorer(ScoreSJIS) << before + "\x82\x20" << 999 << 99;
  }

  // ScoreEUC
  QTest::newRow("EUC pair") << Scorer(ScoreEUC) << hex("a4a2") << -1 << 100;
  QTest::newRow("EUC A1 FE bounds") << Scorer(ScoreEUC) << hex("a1fefea1") << -1 << 100;
  QTest::newRow("EUC kana") << Scorer(ScoreEUC) << hex("8ea18edf") << -1 << 100;
  QTest::newRow("EUC kana out of range") << Scorer(ScoreEUC) << hex("8ee041") << -1 << 17;
  QTest::newRow("EUC three bytes") << Scorer(ScoreEUC) << hex("8fa1fe") << -1 << 100;
  QTest::newRow("EUC three bytes cut") << Scorer(ScoreEUC) << hex("418fa1") << -1 << 17;
  QTest::newRow("EUC FF and A0") << Scorer(ScoreEUC) << hex("ffa04141") << -1 << 25;
  QTest::newRow("EUC trail past last") << Scorer(ScoreEUC) << hex("a4a2") << 0 << 200;
}

// A last of -1 stands for the final index, so a row's bytes must not be empty. The cast gives
// QCOMPARE two ints, as it wants equal types.
void TestModJudge::scorers() {
  QFETCH(Scorer, scorer);
  QFETCH(QByteArray, bytes);
  QFETCH(int, last);
  QFETCH(int, score);
  QCOMPARE(int(scorer(bytes, last < 0 ? bytes.size() - 1 : last)), score);
}

// Bytes past index 999 change nothing but a character that starts inside.
void TestModJudge::readsOnlyTheWindow() {
  // Exactly 1000 bytes, so each tail begins at the first index outside the window.
  const QByteArray head = repeated("\x82\xA0", 500);
  for (const QByteArray &tail : {QByteArray("\x1B(B"), QByteArray("\xEF\xBB\xBF"), QByteArray("\xFF\xFE"),
                                 repeated("x+AGE-", 100), repeated("\xA4\xA2", 400)}) {
    QCOMPARE(detectName(head + tail), QStringLiteral("SJIS"));
    QCOMPARE(detectName(QByteArray(1000, 'a') + tail), QStringLiteral("SJIS"));
  }
  // A huge buffer costs no more than a small one: only its start is read.
  QByteArray big(64 << 20, 'a');
  big.replace(0, 6, "x+AGE-");
  // The section lifts UTF-7 only to 1005 x 100 / 2000 = 50.25, which rounds to 50. That ties with
  // Shift_JIS, and the tie goes to "SJIS".
  QCOMPARE(detectName(big), QStringLiteral("SJIS"));
}

void TestModJudge::japaneseSamples_data() {
  QTest::addColumn<QString>("charset");
  QTest::addColumn<QString>("name");
  QTest::newRow("Shift_JIS") << "SJIS"
                             << "SJIS";
  QTest::newRow("ISO-2022-JP") << "JIS"
                               << "JIS";
  QTest::newRow("EUC-JP") << "EUC"
                          << "EUC";
  QTest::newRow("UTF-16LE") << "UNICODE"
                            << "UNICODE";
  QTest::newRow("UTF-8") << "UTF8"
                         << "UTF8";
  QTest::newRow("UTF-7") << "UTF7"
                         << "UTF7";
}

// Detects real text without and with its byte order mark, so the name may not depend on the mark.
// The 37 characters stay well inside the window in these encodings.
void TestModJudge::japaneseSamples() {
  QFETCH(QString, charset);
  QFETCH(QString, name);
  const QString text =
      QStringLiteral("吾輩は猫である。名前はまだ無い。\r\nどこで生れたかとんと見当がつかぬ。\r\n");
  const QByteArray bytes = *wyndle::codec::EncodeText(testcharsets::charsetNamed(charset), text);
  QCOMPARE(detectName(bytes), name);
  QCOMPARE(detectName(wyndle::codec::ByteOrderMark(testcharsets::charsetNamed(charset)) + bytes), name);
}

QTEST_APPLESS_MAIN(TestModJudge)
#include "tst_detector.moc"
