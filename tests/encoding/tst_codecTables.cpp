// SPDX-License-Identifier: MIT
#include "encoding/detail/charsetCodec.h"
#include "encoding/detail/codecTables.h"
#include "encoding/detail/referenceCodec.h"

#include <QTest>

using namespace wyndle::codec::detail;

Q_DECLARE_METATYPE(wyndle::codec::detail::Charset)

namespace {

QString decodeWith(Charset cs, QByteArrayView bytes) {
  Decoder d(cs);
  QString out;
  d.decode(bytes, out, true);
  return out;
}

QString decodeReference(Charset cs, QByteArrayView bytes) {
  reference::Decoder d(cs);
  QString out;
  d.decode(bytes, out, true);
  return out;
}

struct Encoded {
  QByteArray bytes;
  qsizetype replaced;
};

Encoded encodeWith(Charset cs, QStringView text) {
  Encoder e(cs);
  Encoded r;
  e.encode(text, r.bytes, true);
  r.replaced = e.replaced();
  return r;
}

Encoded encodeReference(Charset cs, QStringView text) {
  reference::Encoder e(cs);
  Encoded r;
  e.encode(text, r.bytes, true);
  r.replaced = e.replaced();
  return r;
}

// Bytes straight to another charset, and the reference's decoding then
// encoding; false when the pair has no straight way.
bool transcodeWith(Charset from, Charset to, QByteArrayView bytes, Encoded &got) {
  Decoder d(from);
  Encoder e(to);
  got = {};
  if (!transcode(d, e, bytes, got.bytes, true))
    return false;
  e.encode(QStringView(), got.bytes, true);
  got.replaced = e.replaced();
  return true;
}

// ISO-2022-JP's later sets are read by the decoder only; the other tests
// hold it to the reference for the rest.
Encoded transcodeReference(Charset from, Charset to, QByteArrayView bytes) {
  return encodeReference(to, from == Charset::Jis ? decodeWith(from, bytes) : decodeReference(from, bytes));
}

void addCharsets() {
  QTest::addColumn<Charset>("cs");
  QTest::newRow("Shift_JIS") << Charset::ShiftJis;
  QTest::newRow("ISO-2022-JP") << Charset::Jis;
  QTest::newRow("EUC-JP") << Charset::EucJp;
  QTest::newRow("UTF-16") << Charset::Utf16Le;
  QTest::newRow("UTF-8") << Charset::Utf8;
  QTest::newRow("UTF-7") << Charset::Utf7;
  QTest::newRow("UTF-16BE") << Charset::Utf16Be;
}

} // namespace

// The direct converters read their tables from ICU once; these tests go over
// every code that a table holds and check each against the reference
// converters, plus the known values of the codes whose mapping differs
// between tables.
class TestCodecTables : public QObject {
  Q_OBJECT

private slots:
  void everyUnitEncodes_data() { addCharsets(); }
  void everyUnitEncodes();
  void everyPairDecodes_data() { addCharsets(); }
  void everyPairDecodes();
  void jisRowsAreWholeCodes();
  void knownCodes_data();
  void knownCodes();
  void twinsInBothEncoders_data();
  void twinsInBothEncoders();
  void cannotHold_data();
  void cannotHold();
  void everyCodeTranscodes_data();
  void everyCodeTranscodes();
  void asciiRunsBothWays();
  void unitCopiesStopAtSurrogates();
};

// Every UTF-16 unit, lone surrogates included, alone and inside text (so that
// a direct stretch meets ICU's state), gives the reference's bytes and count.
void TestCodecTables::everyUnitEncodes() {
  QFETCH(Charset, cs);
  QString all;
  for (int c = 1; c < 0x10000; ++c) {
    const QChar unit{char16_t(c)};
    const QString text = QStringLiteral("a") + unit + QStringLiteral("\r\n");
    const Encoded got = encodeWith(cs, text), want = encodeReference(cs, text);
    if (got.bytes != want.bytes || got.replaced != want.replaced)
      QFAIL(qPrintable(QStringLiteral("U+%1: %2 (%3) instead of %4 (%5)")
                           .arg(c, 4, 16, QChar(u'0'))
                           .arg(QString::fromLatin1(got.bytes.toHex()))
                           .arg(got.replaced)
                           .arg(QString::fromLatin1(want.bytes.toHex()))
                           .arg(want.replaced)));
    all += unit;
  }
  const Encoded got = encodeWith(cs, all), want = encodeReference(cs, all);
  QCOMPARE(got.replaced, want.replaced);
  QVERIFY(got.bytes == want.bytes);
}

// Every byte and every pair of bytes, alone and between ASCII, decodes as the
// reference decodes it.
void TestCodecTables::everyPairDecodes() {
  QFETCH(Charset, cs);
  QByteArray all;
  for (int first = 0; first < 256; ++first) {
    for (int second = 0; second < 256; ++second) {
      const char pair[2] = {char(first), char(second)};
      const QByteArray bytes = "A" + QByteArray(pair, 2) + "B";
      const QString got = decodeWith(cs, bytes);
      if (got != decodeReference(cs, bytes))
        QFAIL(qPrintable(QStringLiteral("%1: %2").arg(QString::fromLatin1(bytes.toHex()), got)));
      if (first >= 0x80)
        all += QByteArray(pair, 2);
    }
  }
  QCOMPARE(decodeWith(cs, all), decodeReference(cs, all));
  // EUC-JP's three-byte codes (JIS X 0212).
  if (cs == Charset::EucJp) {
    for (int second = 0x80; second < 0x100; ++second) {
      for (int third = 0x80; third < 0x100; ++third) {
        const QByteArray bytes = QByteArray("A\x8F") + char(second) + char(third) + "B";
        if (decodeWith(cs, bytes) != decodeReference(cs, bytes))
          QFAIL(bytes.toHex().constData());
      }
    }
  }
}

// A JIS X 0208 row and cell always give a lead and trail byte that code page
// 932 reads as one code, so the two-byte loop never needs to read a byte
// again.
void TestCodecTables::jisRowsAreWholeCodes() {
  for (int row = 0x21; row <= 0x7E; ++row) {
    for (int cell = 0x21; cell <= 0x7E; ++cell) {
      const QByteArray bytes = QByteArray("\x1B$B") + char(row) + char(cell) + QByteArray("\x1B(B");
      const QString got = decodeWith(Charset::Jis, bytes);
      QCOMPARE(got.size(), 1);
      QCOMPARE(got, decodeReference(Charset::Jis, bytes));
    }
  }
}

void TestCodecTables::knownCodes_data() {
  QTest::addColumn<Charset>("cs");
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QByteArray>("encoded"); // what the text encodes back to
  const auto sjis = Charset::ShiftJis;
  // The three control bytes that ICU's table swaps map to themselves.
  QTest::newRow("0x1A") << sjis << QByteArray("\x1A") << QStringLiteral("\x1A") << QByteArray("\x1A");
  QTest::newRow("0x1C") << sjis << QByteArray("\x1C") << QStringLiteral("\x1C") << QByteArray("\x1C");
  QTest::newRow("0x7F") << sjis << QByteArray("\x7F") << QStringLiteral("\x7F") << QByteArray("\x7F");
  // NEC row 13, the NEC-selected IBM rows and the IBM rows: Windows writes
  // the NEC row 13 code and the IBM code of a character.
  QTest::newRow("NEC 13 circled 1") << sjis << QByteArray("\x87\x40") << QStringLiteral("①")
                                    << QByteArray("\x87\x40");
  QTest::newRow("NEC 13 not sign") << sjis << QByteArray("\x81\xCA") << QStringLiteral("￢")
                                   << QByteArray("\x81\xCA");
  QTest::newRow("NEC-selected IBM kanji")
      << sjis << QByteArray("\xED\x40") << QStringLiteral("纊") << QByteArray("\xFA\x5C");
  QTest::newRow("IBM kanji") << sjis << QByteArray("\xFA\x5C") << QStringLiteral("纊")
                             << QByteArray("\xFA\x5C");
  QTest::newRow("IBM small roman 1") << sjis << QByteArray("\xFA\x40") << QStringLiteral("ⅰ")
                                     << QByteArray("\xFA\x40");
  QTest::newRow("wave dash") << sjis << QByteArray("\x81\x60") << QStringLiteral("～")
                             << QByteArray("\x81\x60");
  QTest::newRow("half-width katakana")
      << sjis << QByteArray("\xB1") << QStringLiteral("ｱ") << QByteArray("\xB1");
  // ISO-2022-JP holds an IBM kanji in its NEC-selected row.
  QTest::newRow("JIS IBM kanji") << Charset::Jis << QByteArray("\x1B$By!\x1B(B") << QStringLiteral("纊")
                                 << QByteArray("\x1B$By!\x1B(B");
  QTest::newRow("EUC kanji") << Charset::EucJp << QByteArray("\xC6\xFC") << QStringLiteral("日")
                             << QByteArray("\xC6\xFC");
  QTest::newRow("EUC kana") << Charset::EucJp << QByteArray("\x8E\xB1") << QStringLiteral("ｱ")
                            << QByteArray("\x8E\xB1");
  QTest::newRow("UTF-7 section") << Charset::Utf7 << QByteArray("+ZeVnLA-\r\n") << QStringLiteral("日本\r\n")
                                 << QByteArray("+ZeVnLA-\r\n");
  QTest::newRow("UTF-16 pair") << Charset::Utf16Le << QByteArray("\x3D\xD8\x00\xDE", 4)
                               << QString::fromUcs4(U"\U0001F600") << QByteArray("\x3D\xD8\x00\xDE", 4);
}

void TestCodecTables::knownCodes() {
  QFETCH(Charset, cs);
  QFETCH(QByteArray, bytes);
  QFETCH(QString, text);
  QFETCH(QByteArray, encoded);
  QCOMPARE(decodeWith(cs, bytes), text);
  const Encoded got = encodeWith(cs, text);
  QCOMPARE(got.bytes, encoded);
  QCOMPARE(got.replaced, qsizetype(0));
}

// The JIS X 0208 characters under the code points other tables give them
// are written as code page 932's bytes, by the direct table and by the
// reference's ICU path alike, in pieces and next to characters that become
// "?".
void TestCodecTables::twinsInBothEncoders_data() {
  QTest::addColumn<Charset>("cs");
  QTest::addColumn<QByteArray>("encoded");
  QTest::newRow("Shift_JIS") << Charset::ShiftJis
                             << QByteArray(
                                    "a\x81\x60\x81\x61\x81\x7C?\x81\x91\x81\x92\x81\xCA\x81\x5C\x81\x7C");
  QTest::newRow("ISO-2022-JP") << Charset::Jis << QByteArray("a\x1B$B!A!B!]\x1B(B?\x1B$B!q!r\"L!=!]\x1B(B");
  // EUC-JP: the same JIS rows and cells, each byte + 0x80.
  QTest::newRow("EUC-JP") << Charset::EucJp
                          << QByteArray("a\xA1\xC1\xA1\xC2\xA1\xDD?\xA1\xF1\xA1\xF2\xA2\xCC\xA1\xBD\xA1\xDD");
}

void TestCodecTables::twinsInBothEncoders() {
  QFETCH(Charset, cs);
  QFETCH(QByteArray, encoded);
  // U+20AC has no twin; U+FF0D is code page 932's own minus sign.
  const QString text = QStringLiteral("a\u301C\u2016\u2212\u20AC\u00A2\u00A3\u00AC\u2014\uFF0D");
  const Encoded direct = encodeWith(cs, text);
  QCOMPARE(direct.bytes, encoded);
  QCOMPARE(direct.replaced, qsizetype(1));
  const Encoded reference = encodeReference(cs, text);
  QCOMPARE(reference.bytes, encoded);
  QCOMPARE(reference.replaced, qsizetype(1));
  for (qsizetype cut = 0; cut <= text.size(); ++cut) {
    Encoder e(cs);
    QByteArray pieces;
    e.encode(QStringView(text).first(cut), pieces, false);
    e.encode(QStringView(text).sliced(cut), pieces, true);
    QCOMPARE(pieces, encoded);
  }
}

void TestCodecTables::cannotHold_data() {
  QTest::addColumn<Charset>("cs");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QByteArray>("encoded");
  QTest::addColumn<qsizetype>("replaced");
  const QString lowAlone(QChar(0xDC00)), highAlone(QChar(0xD800));
  const QString astral = QString::fromUcs4(U"\U0001F600");
  QTest::newRow("SJIS e-acute") << Charset::ShiftJis << QStringLiteral("aé") << QByteArray("a?")
                                << qsizetype(1);
  QTest::newRow("SJIS astral") << Charset::ShiftJis << astral + u'x' << QByteArray("?x") << qsizetype(1);
  QTest::newRow("SJIS lone low") << Charset::ShiftJis << lowAlone + u'x' << QByteArray("?x") << qsizetype(1);
  QTest::newRow("SJIS lone high at end")
      << Charset::ShiftJis << u'x' + highAlone << QByteArray("x?") << qsizetype(1);
  QTest::newRow("UTF-16 lone high") << Charset::Utf16Le << highAlone + u'x' << QByteArray("?\0x\0", 4)
                                    << qsizetype(1);
  QTest::newRow("UTF-8 lone low") << Charset::Utf8 << lowAlone << QByteArray("?") << qsizetype(1);
  QTest::newRow("EUC astral") << Charset::EucJp << astral + u'x' << QByteArray("?x") << qsizetype(1);
  QTest::newRow("EUC lone high at end")
      << Charset::EucJp << u'x' + highAlone << QByteArray("x?") << qsizetype(1);
  QTest::newRow("EUC lone low") << Charset::EucJp << lowAlone + u'x' << QByteArray("?x") << qsizetype(1);
  QTest::newRow("UTF-16BE astral") << Charset::Utf16Be << astral << QByteArray("\xD8\x3D\xDE\x00", 4)
                                   << qsizetype(0);
  QTest::newRow("UTF-16BE lone high")
      << Charset::Utf16Be << highAlone + u'x' << QByteArray("\0?\0x", 4) << qsizetype(1);
  QTest::newRow("UTF-16LE without a mark")
      << Charset::Utf16LeNoMark << QStringLiteral("aあ") << QByteArray("a\0\x42\x30", 4) << qsizetype(0);
  // UTF-7 carries any unit in base64, a lone one too.
  QTest::newRow("UTF-7 lone high") << Charset::Utf7 << highAlone + QStringLiteral("\r\n")
                                   << QByteArray("+2AA-\r\n") << qsizetype(0);
}

void TestCodecTables::cannotHold() {
  QFETCH(Charset, cs);
  QFETCH(QString, text);
  QFETCH(QByteArray, encoded);
  QFETCH(qsizetype, replaced);
  const Encoded got = encodeWith(cs, text), want = encodeReference(cs, text);
  QCOMPARE(got.bytes, encoded);
  QCOMPARE(got.replaced, replaced);
  QCOMPARE(got.bytes, want.bytes);
  QCOMPARE(got.replaced, want.replaced);
}

// Every byte, pair of bytes and (from UTF-8) every BMP character, alone
// between ASCII and all in one text, gives straight what decoding and then
// encoding with the reference gives.
void TestCodecTables::everyCodeTranscodes_data() {
  QTest::addColumn<Charset>("from");
  QTest::addColumn<Charset>("to");
  QTest::newRow("Shift_JIS to UTF-8") << Charset::ShiftJis << Charset::Utf8;
  QTest::newRow("EUC-JP to UTF-8") << Charset::EucJp << Charset::Utf8;
  QTest::newRow("UTF-8 to Shift_JIS") << Charset::Utf8 << Charset::ShiftJis;
  QTest::newRow("ISO-2022-JP to UTF-8") << Charset::Jis << Charset::Utf8;
  QTest::newRow("ISO-2022-JP to Shift_JIS") << Charset::Jis << Charset::ShiftJis;
  QTest::newRow("ISO-2022-JP to UTF-16") << Charset::Jis << Charset::Utf16Le;
  QTest::newRow("UTF-16 to UTF-8") << Charset::Utf16Le << Charset::Utf8;
  QTest::newRow("UTF-16 to Shift_JIS") << Charset::Utf16Le << Charset::ShiftJis;
  QTest::newRow("UTF-16 to UTF-16") << Charset::Utf16Le << Charset::Utf16Le;
  QTest::newRow("UTF-16BE to UTF-8") << Charset::Utf16Be << Charset::Utf8;
  QTest::newRow("UTF-16BE to Shift_JIS") << Charset::Utf16Be << Charset::ShiftJis;
  QTest::newRow("UTF-8 to UTF-16") << Charset::Utf8 << Charset::Utf16Le;
  QTest::newRow("UTF-8 to UTF-8") << Charset::Utf8 << Charset::Utf8;
  QTest::newRow("UTF-16 to UTF-16BE") << Charset::Utf16Le << Charset::Utf16Be;
  QTest::newRow("UTF-8 to UTF-16BE") << Charset::Utf8 << Charset::Utf16Be;
  QTest::newRow("EUC-JP to Shift_JIS") << Charset::EucJp << Charset::ShiftJis;
  QTest::newRow("EUC-JP to UTF-16") << Charset::EucJp << Charset::Utf16Le;
  QTest::newRow("EUC-JP to UTF-16BE") << Charset::EucJp << Charset::Utf16Be;
  QTest::newRow("EUC-JP to EUC-JP") << Charset::EucJp << Charset::EucJp;
  QTest::newRow("UTF-16 to EUC-JP") << Charset::Utf16Le << Charset::EucJp;
  QTest::newRow("UTF-8 to EUC-JP") << Charset::Utf8 << Charset::EucJp;
  QTest::newRow("Shift_JIS to EUC-JP") << Charset::ShiftJis << Charset::EucJp;
  QTest::newRow("Shift_JIS to UTF-16BE") << Charset::ShiftJis << Charset::Utf16Be;
  QTest::newRow("Shift_JIS to UTF-16") << Charset::ShiftJis << Charset::Utf16Le;
  QTest::newRow("Shift_JIS to Shift_JIS") << Charset::ShiftJis << Charset::ShiftJis;
  QTest::newRow("ISO-2022-JP to EUC-JP") << Charset::Jis << Charset::EucJp;
  QTest::newRow("ISO-2022-JP to UTF-16BE") << Charset::Jis << Charset::Utf16Be;
}

void TestCodecTables::everyCodeTranscodes() {
  QFETCH(Charset, from);
  QFETCH(Charset, to);
  QByteArrayList codes;
  for (int first = 0; first < 256; ++first) {
    codes << QByteArray(1, char(first));
    for (int second = 0; second < 256; ++second)
      codes << QByteArray(1, char(first)) + char(second);
  }
  // ISO-2022-JP: every code of each two-byte set, and each pair after a
  // control in kanji mode.
  if (from == Charset::Jis)
    for (const char *set : {"\x1B$B", "\x1B$@", "\x1B$(Q", "\x1B$(P", "\x1B$(C", "\x1B$A", "\x1B$(D"})
      for (int row = 0x20; row <= 0x7F; ++row)
        for (int cell = 0x20; cell <= 0x7F; ++cell)
          codes << QByteArray(set) + char(row) + char(cell) + "\r" + char(row) + char(cell) + "\x1B(B";
  if (from == Charset::EucJp)
    for (int second = 0x80; second < 0x100; ++second)
      for (int third = 0x80; third < 0x100; ++third)
        codes << QByteArray("\x8F") + char(second) + char(third);
  if (from == Charset::Utf8)
    for (int c = 0x80; c < 0x10000; ++c)
      if (!QChar::isSurrogate(char16_t(c)))
        codes << QString(QChar(char16_t(c))).toUtf8();
  // UTF-16: every unit, and a pair of surrogates, between two ASCII units.
  const bool utf16 = from == Charset::Utf16Le || from == Charset::Utf16Be;
  const QByteArray a = !utf16 ? "A" : from == Charset::Utf16Le ? QByteArray("A\0", 2) : QByteArray("\0A", 2);
  if (utf16)
    codes << (from == Charset::Utf16Le ? QByteArray("\x3D\xD8\x00\xDE") : QByteArray("\xD8\x3D\xDE\x00"));
  QByteArray all;
  for (const QByteArray &code : codes) {
    if (utf16 && code.size() == 1)
      continue;
    const QByteArray bytes = a + code + a;
    Encoded got;
    QVERIFY(transcodeWith(from, to, bytes, got));
    const Encoded want = transcodeReference(from, to, bytes);
    if (got.bytes != want.bytes || got.replaced != want.replaced)
      QFAIL(qPrintable(QStringLiteral("%1: %2 (%3) instead of %4 (%5)")
                           .arg(QString::fromLatin1(code.toHex()), QString::fromLatin1(got.bytes.toHex()))
                           .arg(got.replaced)
                           .arg(QString::fromLatin1(want.bytes.toHex()))
                           .arg(want.replaced)));
    all += code;
  }
  Encoded got;
  QVERIFY(transcodeWith(from, to, all, got));
  const Encoded want = transcodeReference(from, to, all);
  QCOMPARE(got.replaced, want.replaced);
  QVERIFY(got.bytes == want.bytes);
}

// The ASCII run copies, the portable one and the SSE2 one where it is built,
// stop at the first high byte wherever it stands, and copy what comes before.
void TestCodecTables::asciiRunsBothWays() {
  using Copy = qsizetype (*)(const uchar *, qsizetype, uchar *);
  using Widen = qsizetype (*)(const uchar *, qsizetype, char16_t *);
  std::vector<std::pair<Copy, Widen>> forms = {{tables::scalar::copyAscii, tables::scalar::widenAscii},
                                               {tables::copyAscii, tables::widenAscii}};
#if defined(__SSE2__)
  forms.emplace_back(tables::sse2::copyAscii, tables::sse2::widenAscii);
#endif
  QByteArray in(70, 'a');
  for (int i = 0; i < in.size(); ++i)
    in[i] = char('!' + i);
  for (const auto &[copy, widen] : forms) {
    for (int length = 0; length <= 64; ++length) {
      for (int high = 0; high <= length; ++high) {
        QByteArray bytes = in.first(length);
        if (high < length)
          bytes[high] = char(0x80 + high);
        QByteArray out(length, '\0');
        std::vector<char16_t> wide(size_t(length) + 1, 0);
        const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
        QCOMPARE(copy(p, length, reinterpret_cast<uchar *>(out.data())), qsizetype(high));
        QCOMPARE(widen(p, length, wide.data()), qsizetype(high));
        QCOMPARE(out.first(high), bytes.first(high));
        QCOMPARE(QStringView(wide.data(), high), QString::fromLatin1(bytes.first(high)));
      }
    }
  }
}

// The UTF-16 unit copies, portable and SSE2, in either byte order, swapped
// or not, stop at the first surrogate wherever it stands and copy the
// units before it.
void TestCodecTables::unitCopiesStopAtSurrogates() {
  using Copy = qsizetype (*)(const uchar *, qsizetype, uchar *, bool, bool);
  std::vector<Copy> forms = {tables::scalar::copyUnits, tables::copyUnits};
#if defined(__SSE2__)
  forms.push_back(tables::sse2::copyUnits);
#endif
  for (const Copy copy : forms) {
    for (const bool bigEndian : {false, true}) {
      for (const bool swap : {false, true}) {
        for (int length = 0; length <= 40; ++length) {
          for (int stop = 0; stop <= length; ++stop) {
            QByteArray in;
            for (int i = 0; i < length; ++i) {
              // Units just beside the surrogates, and one at the stop.
              const char16_t u =
                  i == stop ? char16_t(0xD800 + 0x100 * (i % 8)) : char16_t(i % 2 ? 0xD7FF : 0xE000 + i);
              const char hi = char(u >> 8), lo = char(u);
              const char unit[2] = {bigEndian ? hi : lo, bigEndian ? lo : hi};
              in.append(unit, 2);
            }
            QByteArray out(2 * length, '\0');
            const auto *p = reinterpret_cast<const uchar *>(in.constData());
            QCOMPARE(copy(p, length, reinterpret_cast<uchar *>(out.data()), bigEndian, swap),
                     qsizetype(stop));
            QByteArray want = in.first(2 * stop);
            if (swap)
              for (int i = 0; i < want.size(); i += 2)
                std::swap(want[i], want[i + 1]);
            QCOMPARE(out.first(2 * stop), want);
          }
        }
      }
    }
  }
}

QTEST_GUILESS_MAIN(TestCodecTables)
#include "tst_codecTables.moc"
