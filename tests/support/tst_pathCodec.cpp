// SPDX-License-Identifier: MIT
#include "rawNames.h"
#include "support/pathCodec.h"

#include <QStringDecoder>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace wyndle;

namespace {

// Builds the expected form of bytes that are not valid UTF-8: each becomes the lone surrogate
// U+DC00 plus its value, so 0xE9 gives U+DCE9.
QString escaped(std::initializer_list<int> bytes) {
  QString s;
  for (int b : bytes)
    s += QChar(char16_t(0xDC00 + b));
  return s;
}

// Uses Qt's decoder as an independent judge of validity. Stateless makes a sequence cut off at the
// end an error instead of keeping it for a next call.
bool isValidUtf8(const QByteArray &bytes) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // The conversion to QString does the decoding, so it has to come before hasError() is asked.
  const QString text = decoder.decode(bytes);
  return !decoder.hasError();
}

} // namespace

// Checks that any path bytes survive decodePath() and encodePath(), with invalid bytes carried as
// lone surrogates. Chosen rows fix the expected text, and two exhaustive loops compare the codec
// with Qt's own UTF-8 decoder. The remaining tests use such names on the real file system and in
// the text shown to users.
class TestPathCodec : public QObject {
  Q_OBJECT

private slots:
  void decodes_data();
  void decodes();
  void roundTripsEveryTwoBytes();
  void roundTripsShortSequences();
  void validTextIsPlainUtf8_data();
  void validTextIsPlainUtf8();
  void otherLoneSurrogates();
  void absoluteKeepsBytes();
  void existenceOfRawNames();
  void displayShowsTheBytes_data();
  void displayShowsTheBytes();
};

void TestPathCodec::decodes_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("expected");
  QTest::newRow("ascii") << QByteArray("a/b.txt") << QStringLiteral("a/b.txt");
  QTest::newRow("two bytes") << QByteArray("caf\xC3\xA9") << QStringLiteral("café");
  QTest::newRow("three bytes") << QByteArray("\xE6\x97\xA5") << QStringLiteral("日");
  QTest::newRow("four bytes") << QByteArray("\xF0\x9F\x98\x80") << QStringLiteral("😀");
  QTest::newRow("highest") << QByteArray("\xF4\x8F\xBF\xBF") << QString::fromUcs4(U"\U0010FFFF");
  QTest::newRow("latin-1") << QByteArray("caf\xE9.txt") << QStringLiteral("caf") + escaped({0xE9}) + ".txt";
  QTest::newRow("ff fe") << QByteArray("\xFF\xFE.TXT") << escaped({0xFF, 0xFE}) + ".TXT";
  QTest::newRow("lone continuation") << QByteArray("\x80") << escaped({0x80});
  // An overlong form of "/" must stay two escaped bytes; read as a slash it would split the name
  // and could not be written back.
  QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << escaped({0xC0, 0xAF});
  QTest::newRow("overlong three") << QByteArray("\xE0\x80\xAF") << escaped({0xE0, 0x80, 0xAF});
  QTest::newRow("overlong four") << QByteArray("\xF0\x8F\xBF\xBF") << escaped({0xF0, 0x8F, 0xBF, 0xBF});
  // These bytes are the UTF-8 pattern for U+DCE9, which already stands for the raw byte E9.
  // Decoding them to that one character would give two different names the same text.
  QTest::newRow("encoded surrogate") << QByteArray("\xED\xB3\xA9") << escaped({0xED, 0xB3, 0xA9});
  // F4 90 80 80 would be 0x110000, one past the last code point, so all four bytes are escaped.
  QTest::newRow("past U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << escaped({0xF4, 0x90, 0x80, 0x80});
  QTest::newRow("f5") << QByteArray("\xF5\x80") << escaped({0xF5, 0x80});
  QTest::newRow("cut at the end") << QByteArray("a\xE6\x97") << QStringLiteral("a") + escaped({0xE6, 0x97});
  // E6 announces two more bytes, but the dot is not one of them: only E6 is escaped and the dot
  // stays a dot.
  QTest::newRow("cut before ascii") << QByteArray("\xE6.t") << escaped({0xE6}) + ".t";
  QTest::newRow("valid after invalid") << QByteArray("\xFF\xC3\xA9") << escaped({0xFF}) + QStringLiteral("é");
  // "日本" in Shift_JIS: 0x7B is ASCII.
  QTest::newRow("shift_jis") << QByteArray("\x93\xFA\x96\x7B") << escaped({0x93, 0xFA, 0x96}) + "{";
}

void TestPathCodec::decodes() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, expected);
  QCOMPARE(decodePath(bytes), expected);
  // The same rows run backwards, so the encoder must turn the escapes into the original bytes.
  QCOMPARE(encodePath(expected), bytes);
}

// Every byte pair, and checks that valid UTF-8 decodes as Qt decodes it.
void TestPathCodec::roundTripsEveryTwoBytes() {
  QByteArray bytes(2, '\0');
  // Both loops start at 1 because a path cannot contain a NUL byte.
  for (int a = 1; a < 256; ++a) {
    for (int b = 1; b < 256; ++b) {
      bytes[0] = char(a);
      bytes[1] = char(b);
      const QString text = decodePath(bytes);
      if (encodePath(text) != bytes)
        QFAIL(qPrintable(QStringLiteral("%1 %2 does not round-trip").arg(a, 2, 16).arg(b, 2, 16)));
      const bool hasEscape = std::any_of(text.begin(), text.end(), isEscapedByte);
      // Equal values are the error here: an escape must appear exactly when the bytes are not
      // valid UTF-8.
      if (hasEscape == isValidUtf8(bytes))
        QFAIL(qPrintable(QStringLiteral("%1 %2 validity differs from Qt's").arg(a, 2, 16).arg(b, 2, 16)));
      if (!hasEscape && text != QString::fromUtf8(bytes))
        QFAIL(qPrintable(QStringLiteral("%1 %2 decodes differently").arg(a, 2, 16).arg(b, 2, 16)));
    }
  }
}

// Every sequence of up to four bytes from the bytes where UTF-8's rules
// change.
void TestPathCodec::roundTripsShortSequences() {
  const QByteArray alphabet(
      "\x41\x7F\x80\x8F\x90\x9F\xA0\xBF\xC0\xC1\xC2\xDF\xE0\xE1\xED\xEF\xF0\xF4\xF5\xFF");
  const qsizetype n = alphabet.size();
  int checked = 0;
  for (int len = 1; len <= 4; ++len) {
    // The number of sequences of this length, n to the power len: 400 for two bytes.
    qsizetype count = 1;
    for (int i = 0; i < len; ++i)
      count *= n;
    QByteArray bytes(len, '\0');
    for (qsizetype k = 0; k < count; ++k) {
      // The digits of k in base n choose the bytes, lowest digit first. With n = 20, k = 20 has
      // the digits 0 and 1 and gives 41 7F, so each sequence comes up once.
      qsizetype rest = k;
      for (int i = 0; i < len; ++i, rest /= n)
        bytes[i] = alphabet[rest % n];
      const QString text = decodePath(bytes);
      if (encodePath(text) != bytes)
        QFAIL(
            qPrintable(QStringLiteral("%1 does not round-trip").arg(QString::fromLatin1(bytes.toHex(' ')))));
      const bool hasEscape = std::any_of(text.begin(), text.end(), isEscapedByte);
      if (hasEscape == isValidUtf8(bytes))
        QFAIL(qPrintable(QStringLiteral("%1: validity differs").arg(QString::fromLatin1(bytes.toHex(' ')))));
      ++checked;
    }
  }
  // The sum is 168420; it proves that the loops ran in full with an alphabet of 20 bytes.
  QCOMPARE(checked, 20 + 400 + 8000 + 160000);
}

void TestPathCodec::validTextIsPlainUtf8_data() {
  QTest::addColumn<QString>("text");
  QTest::newRow("empty") << QString();
  QTest::newRow("ascii") << QStringLiteral("/tmp/a b/c.txt");
  QTest::newRow("japanese") << QStringLiteral("/ホーム/日本語のファイル.txt");
  QTest::newRow("pair") << QStringLiteral("😀/x");
  // U+E000 comes right after the surrogates, so it must be treated as ordinary text and not as an
  // escape.
  QTest::newRow("private use") << QString(QChar(0xE000));
}

void TestPathCodec::validTextIsPlainUtf8() {
  QFETCH(QString, text);
  QCOMPARE(encodePath(text), text.toUtf8());
  QCOMPARE(decodePath(encodePath(text)), text);
}

// No decoded name holds these; they are still written, as their UTF-8
// form, not dropped or turned into "?".
void TestPathCodec::otherLoneSurrogates() {
  QCOMPARE(encodePath(QString(QChar(0xD800))), QByteArray("\xED\xA0\x80"));
  // U+DC7F lies just below the escapes, which start at U+DC80 for the byte 80, so it must not
  // become the single byte 7F.
  QCOMPARE(encodePath(QString(QChar(0xDC7F))), QByteArray("\xED\xB1\xBF"));
  QCOMPARE(encodePath(QStringLiteral("a") + QChar(0xD83D)), QByteArray("a\xED\xA0\xBD"));
}

void TestPathCodec::absoluteKeepsBytes() {
  rawnames::RawTempDir dir;
  QVERIFY(dir.isValid());
  const QByteArray raw = dir.raw("d\xE9j\xE0");
  QVERIFY(::mkdir(raw.constData(), 0700) == 0);
  char old[4096];
  QVERIFY(::getcwd(old, sizeof old));
  QVERIFY(::chdir(raw.constData()) == 0);
  // The folder "sub" is never created, so "sub/.." has to be dropped from the text without it
  // existing. The replace() puts in the escape for the byte FF.
  const QString abs = absolutePath(QStringLiteral("./sub/../x\xFF.txt").replace(u'\xFF', QChar(0xDCFF)));
  const QString home = absolutePath(QStringLiteral("/a/./b/../c"));
  // Returns to the old folder before the first comparison, since a failing one would leave the
  // function with the whole process in the temporary folder.
  QVERIFY(::chdir(old) == 0);
  QCOMPARE(encodePath(abs), raw + "/x\xFF.txt");
  QCOMPARE(home, QStringLiteral("/a/c"));
  QCOMPARE(absolutePath(QString()), QString());
  // After a link ".." is the kernel's to resolve: it leads above the target.
  QVERIFY(::mkdir((raw + "/real").constData(), 0700) == 0 &&
          ::mkdir((raw + "/real/deep").constData(), 0700) == 0);
  // The link leads to real/deep, so link/.. is real and not the folder that holds the link;
  // removing "link/.." from the text would name another file.
  QVERIFY(::symlink((raw + "/real/deep").constData(), (raw + "/link").constData()) == 0);
  QCOMPARE(encodePath(absolutePath(decodePath(raw + "/link/../x"))), raw + "/link/../x");
  // real/deep is a true folder, so here "deep/.." can go, and so can the dot; the slash at the end
  // is kept.
  QCOMPARE(encodePath(absolutePath(decodePath(raw + "/real/./deep/../x/"))), raw + "/real/x/");
  QCOMPARE(folderOf(abs), decodePath(raw));
  QCOMPARE(folderOf(QStringLiteral("/a.txt")), QStringLiteral("/"));
}

void TestPathCodec::existenceOfRawNames() {
  rawnames::RawTempDir dir;
  const QByteArray base = dir.base();
  const QByteArray file = dir.raw("caf\xE9.txt");
  const QByteArray folder = dir.raw("\xFF\xFE");
  QVERIFY(rawnames::writeRaw(file, ""));
  QVERIFY(::mkdir(folder.constData(), 0700) == 0);
  QVERIFY(pathExists(decodePath(file)));
  QVERIFY(!isFolder(decodePath(file)));
  QVERIFY(isFolder(decodePath(folder)));
  // Qt's own codec loses the byte, so the name it makes names nothing.
  QVERIFY(!pathExists(QFile::decodeName(file)));
  // Differs from the existing name in one byte, E8 for E9, so it would be found only if raw bytes
  // were merged.
  QVERIFY(!pathExists(decodePath(base + "/caf\xE8.txt")));
  QVERIFY(!pathExists(QString()));
}

// The macro needs just the class declaration above, so test bodies may still follow it.
QTEST_APPLESS_MAIN(TestPathCodec)

// A name that is not UTF-8 reads as its bytes, as file managers show it.
void TestPathCodec::displayShowsTheBytes_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("shown");
  QTest::newRow("utf-8") << QByteArray("/d/日本.txt") << QStringLiteral("/d/日本.txt");
  QTest::newRow("latin-1") << QByteArray("/d/caf\xE9.txt") << QStringLiteral("/d/caf\\xE9.txt");
  // 7B is ASCII and appears as "{", while the three bytes before it are written out in hex.
  QTest::newRow("shift_jis") << QByteArray("\x93\xFA\x96\x7B.txt") << QStringLiteral("\\x93\\xFA\\x96{.txt");
}

void TestPathCodec::displayShowsTheBytes() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, shown);
  const QString path = wyndle::decodePath(bytes);
  QCOMPARE(wyndle::displayPath(path), shown);
  // None of the valid names contains a backslash and an x, so that text marks exactly the rows
  // with escaped bytes.
  QCOMPARE(wyndle::hasEscapedBytes(path), shown.contains(QStringLiteral("\\x")));
}

#include "tst_pathCodec.moc"
