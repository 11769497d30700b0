// SPDX-License-Identifier: MIT
#include "merge/merge.h"
#include "merge/unitePipeline.h"
#include "mergeFixtures.h"

#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace fixtures;
using wyndle::Charset;
using Given = std::optional<Charset>;

// Joins small files whose charsets are partly given and partly left to the detector, and compares
// the output byte for byte. Each data row writes its inputs to a fresh temporary folder, runs a
// unifying or plain join through the fixtures and reads the result back. Unifying joins must give
// one UTF-8 text with one mark at its start; plain joins must keep the input bytes and encode only
// the joint. The macros here let optional charsets and lists of them travel through the QFETCH
// columns.
Q_DECLARE_METATYPE(Given)
Q_DECLARE_METATYPE(QList<Given>)

namespace {

const QString japanese = QStringLiteral("吾輩は猫である。");

// UTF-7 as Python and iconv write it: the last base64 section is not closed.
QByteArray utf7Unclosed() { return QByteArray("+VD6PKTBvcyswZzBCMIswAg"); }

// Writes each code unit high byte first and adds no mark: 吾 (U+543E) becomes 54 3E. It is built by
// hand so that the input does not depend on the converter under test. A surrogate pair comes out
// as two units.
QByteArray utf16be(const QString &text) {
  QByteArray out;
  for (const QChar c : text) {
    out += char(c.unicode() >> 8);
    out += char(c.unicode() & 0xFF);
  }
  return out;
}

} // namespace

// A charset given for an input replaces what the detector would say.
class TestGivenCharsets : public QObject {
  Q_OBJECT

private slots:
  void unite_data() {
    QTest::addColumn<QByteArrayList>("contents");
    QTest::addColumn<QList<Given>>("given");
    QTest::addColumn<QString>("expected");
    const QByteArray euc =
        QByteArray::fromHex("b8e3c7daa4cfc7ada4c7a4a2a4eba1a3"); // 吾輩は猫である。 in EUC-JP
    // The same sentence in Shift_JIS, so that rows mixing charsets can expect one text on both
    // sides of the joint.
    const QByteArray sjis = QByteArray::fromHex("8ce1947982cd944c82c582a082e98142");
    QTest::newRow("UTF-7 without closing '-'")
        << QByteArrayList{utf7Unclosed()} << QList<Given>{Charset::Utf7} << japanese;
    QTest::newRow("UTF-16BE, decode-only")
        << QByteArrayList{utf16be(japanese)} << QList<Given>{Charset::Utf16Be} << japanese;
    // The expected text has no U+FEFF, so the input's mark must be taken off even though the
    // charset was given.
    QTest::newRow("UTF-16BE with its mark") << QByteArrayList{QByteArray("\xFE\xFF") + utf16be(japanese)}
                                            << QList<Given>{Charset::Utf16Be} << japanese;
    // An empty optional leaves that input to the detector, while its neighbour's given charset
    // still applies.
    QTest::newRow("second only, first detected")
        << QByteArrayList{sjis, utf7Unclosed()} << QList<Given>{std::nullopt, Charset::Utf7}
        << japanese + u'|' + japanese;
    // The list may be shorter than the inputs: those past its end count as not given.
    QTest::newRow("shorter list than inputs")
        << QByteArrayList{utf7Unclosed(), sjis} << QList<Given>{Charset::Utf7} << japanese + u'|' + japanese;
    QTest::newRow("none given: detected")
        << QByteArrayList{euc, sjis} << QList<Given>{} << japanese + u'|' + japanese;
  }
  void unite() {
    QFETCH(QByteArrayList, contents);
    QFETCH(QList<Given>, given);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QStringList paths;
    for (qsizetype i = 0; i < contents.size(); ++i) {
      paths << dir.filePath(QStringLiteral("in%1.txt").arg(i));
      writeBytes(paths.last(), contents[i]);
    }
    const QString out = dir.filePath(QStringLiteral("out.txt"));
    const wyndle::MergeResult r =
        fixtures::unify(paths, QStringLiteral("|"), {}, wyndle::MergeTarget(out), Charset::Utf8, {}, given);
    QVERIFY(r.ok);
    QCOMPARE(readBytes(out), withUtf8Mark(expected));
  }

  // A given UTF-16BE file cut into many pieces: each cut falls after a
  // whole 00 0A unit, never after an 0A that is half of another.
  void utf16BeInPieces_data() {
    QTest::addColumn<qsizetype>("pieceBytes");
    // Seven is odd and a UTF-16 unit has two bytes, so a cut made at exactly this size could fall
    // inside a unit.
    QTest::newRow("7") << qsizetype(7);
    QTest::newRow("64") << qsizetype(64);
    QTest::newRow("default") << qsizetype(0);
  }
  void utf16BeInPieces() {
    QFETCH(qsizetype, pieceBytes);
    // U+0A0A and U+300A hold 0A bytes; the pair holds a surrogate.
    const QString line = QStringLiteral("\u0A0A《日本語》\U0001F600 abc\n");
    // A line is 13 units or 26 bytes, so the repeated part has 78000 bytes. Each line opens with
    // U+0A0A right behind the last one's line break, which gives the bytes 00 0A 0A 0A. The end
    // has no line break, so the last piece must be taken without one.
    const QString text = QStringLiteral("\r\n") + line.repeated(3000) + QStringLiteral("end");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString in = dir.filePath(QStringLiteral("be.txt")), out = dir.filePath(QStringLiteral("out.txt"));
    writeBytes(in, QByteArray("\xFE\xFF") + utf16be(text));
    wyndle::mergeio::UnitePipeline::setPieceBytes(pieceBytes);
    // The same file goes in twice, so the second mark has to vanish as well and the joint must
    // land between two texts cut in pieces.
    const wyndle::MergeResult r = fixtures::unify({in, in}, QStringLiteral("|"), {}, wyndle::MergeTarget(out),
                                                  Charset::Utf8, {}, {Charset::Utf16Be, Charset::Utf16Be});
    // The piece size outlives this join, so it is set back before the checks: a failing QVERIFY
    // returns at once and would leave it changed for later tests.
    wyndle::mergeio::UnitePipeline::setPieceBytes(0);
    QVERIFY(r.ok);
    QCOMPARE(readBytes(out), withUtf8Mark(text + u'|' + text));
  }

  // Plain: the bytes stay; the joint goes into the first merged file's given charset.
  void plainJoint_data() {
    QTest::addColumn<QList<Given>>("given");
    QTest::addColumn<bool>("firstMissing");
    QTest::addColumn<QByteArray>("joint");
    // The joint ■ is U+25A0. Each row expects it as that charset writes it: 25 A0 in big-endian
    // order, A0 25 in little-endian order.
    QTest::newRow("detected: Shift_JIS") << QList<Given>{} << false << QByteArray::fromHex("81a1");
    QTest::newRow("given UTF16BE") << QList<Given>{Charset::Utf16Be} << false << QByteArray::fromHex("25a0");
    QTest::newRow("given UNICODE") << QList<Given>{Charset::Utf16Le} << false << QByteArray::fromHex("a025");
    QTest::newRow("given UTF8") << QList<Given>{Charset::Utf8} << false << QByteArray::fromHex("e296a0");
    // Given charsets keep to their input's index, so UTF-8 belongs to the missing a.txt and EUC-JP
    // to b.txt, the first file really merged.
    QTest::newRow("first missing: the second's")
        << QList<Given>{Charset::Utf8, Charset::EucJp} << true << QByteArray::fromHex("a2a3");
  }
  void plainJoint() {
    QFETCH(QList<Given>, given);
    QFETCH(bool, firstMissing);
    QFETCH(QByteArray, joint);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString a = dir.filePath(QStringLiteral("a.txt")), b = dir.filePath(QStringLiteral("b.txt")),
                  c = dir.filePath(QStringLiteral("c.txt"));
    if (!firstMissing)
      writeBytes(a, "A");
    writeBytes(b, "B");
    writeBytes(c, "C");
    const QString out = dir.filePath(QStringLiteral("out.txt"));
    const wyndle::MergeResult r =
        fixtures::plain({a, b, c}, QStringLiteral("■"), wyndle::MergeTarget(out), {}, {}, given);
    QVERIFY(r.ok);
    // Each letter stays a single byte whatever charset is given, since only the joint is encoded.
    // A missing first file takes its joint with it: B and C have one joint between them and none
    // in front.
    QCOMPARE(readBytes(out), firstMissing ? "B" + joint + "C" : "A" + joint + "B" + joint + "C");
  }
};

QTEST_APPLESS_MAIN(TestGivenCharsets)
#include "tst_givenCharsets.moc"
