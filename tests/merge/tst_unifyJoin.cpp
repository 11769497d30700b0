// SPDX-License-Identifier: MIT
#include "charsetNames.h"
#include "encoding/codec.h"
#include "encoding/detector.h"
#include "merge/merge.h"
#include "merge/unitePipeline.h"
#include "mergeFixtures.h"

#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <thread>
#include <vector>

using namespace fixtures;

namespace {

// Checks the unifying join, which decodes inputs of mixed encodings, puts joints, headings and a
// table of contents around them and writes the whole in one charset. Most tests spell out the
// expected text and compare it with the output as bytes, the mark included; the last one computes
// it with a single conversion of the whole text. Along the way they check the line numbers in the
// table, the count of replaced characters and the list of missing files. The piece size and worker
// limit that the last test changes are static settings of the pipeline, so it must put them back.
const QString CRLF = QStringLiteral("\r\n");

// Shift_JIS bytes of "日本語のテキスト" and CR LF.
const QByteArray sjisText("\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x83\x65\x83\x4C\x83\x58\x83\x67\r\n");

} // namespace

// Slots with a partner ending in _data run once for each row of that table; the others run once
// and build their own inputs.
class TestSUnite : public QObject {
  Q_OBJECT

private slots:
  void examples_data();
  void examples();
  void outputCharsets_data();
  void outputCharsets();
  void streamsAcrossChunks_data();
  void streamsAcrossChunks();
  void outputMayBeAnInput();
  void noneFound_data();
  void noneFound();
  void runsOnWorkerThreads();
  void lineBreaksInNames_data();
  void lineBreaksInNames();
  void piecesJoinAsOneText_data();
  void piecesJoinAsOneText();
};

// Files are named in the in/ folder; a name starting with "!" is listed but
// not created. The output is out/Result.txt in UTF-8 unless a row says so.
void TestSUnite::examples_data() {
  QTest::addColumn<QStringList>("names");
  QTest::addColumn<QByteArrayList>("contents");
  QTest::addColumn<QString>("joint");
  QTest::addColumn<bool>("headings");
  QTest::addColumn<bool>("toc");
  QTest::addColumn<QString>("expected");

  const QByteArrayList ab = {"A1\r\nA2\r\n", "B1\r\n"};
  const QString joint = QStringLiteral("----\r\n");

  QTest::newRow("table and headings") << QStringList{"a.txt", "b.txt"} << ab << joint << true << true
                                      << QStringLiteral("Result.txt(4): a.txt\r\nResult.txt(9): b.txt\r\n\r\n"
                                                        "■a\r\n\r\nA1\r\nA2\r\n----\r\n■b\r\n\r\nB1\r\n");
  QTest::newRow("headings off") << QStringList{"a.txt", "b.txt"} << ab << joint << false << true
                                << QStringLiteral("Result.txt(4): a.txt\r\nResult.txt(7): b.txt\r\n\r\n"
                                                  "A1\r\nA2\r\n----\r\nB1\r\n");
  QTest::newRow("table off") << QStringList{"a.txt", "b.txt"} << ab << joint << true << false
                             << QStringLiteral("■a\r\n\r\nA1\r\nA2\r\n----\r\n■b\r\n\r\nB1\r\n");
  // A missing file gets no table line, no heading and no joint, so the output equals that of the
  // first row.
  QTest::newRow("missing first file") << QStringList{"!gone.txt", "a.txt", "b.txt"}
                                      << QByteArrayList{"", ab[0], ab[1]} << joint << true << true
                                      << QStringLiteral("Result.txt(4): a.txt\r\nResult.txt(9): b.txt\r\n\r\n"
                                                        "■a\r\n\r\nA1\r\nA2\r\n----\r\n■b\r\n\r\nB1\r\n");
  QTest::newRow("missing middle file")
      << QStringList{"a.txt", "!gone.txt", "b.txt"} << QByteArrayList{ab[0], "", ab[1]} << joint << false
      << false << QStringLiteral("A1\r\nA2\r\n----\r\nB1\r\n");
  // The heading names the file: its whole name when it has no extension.
  QTest::newRow("file without extension")
      << QStringList{"notes"} << QByteArrayList{"N\r\n"} << joint << true << true
      << QStringLiteral("Result.txt(3): notes\r\n\r\n■notes\r\n\r\nN\r\n");
  QTest::newRow("single file") << QStringList{"a.txt"} << QByteArrayList{ab[0]} << joint << true << true
                               << QStringLiteral("Result.txt(3): a.txt\r\n\r\n■a\r\n\r\nA1\r\nA2\r\n");
  // The join adds no line break of its own. With "A" unfinished and no joint, the second heading
  // starts in the middle of a line.
  QTest::newRow("no line break at the end runs on")
      << QStringList{"a.txt", "b.txt"} << QByteArrayList{"A", "B"} << QString() << true << false
      << QStringLiteral("■a\r\n\r\nA■b\r\n\r\nB");
  // Each input is decoded by its own encoding. The FF FE of the second one is a mark and not text,
  // so it does not turn up in the middle of the output.
  QTest::newRow("Shift_JIS and UTF-16")
      << QStringList{"s.txt", "u.txt"}
      << QByteArrayList{sjisText, QByteArray("\xFF\xFE") + utf16le(QStringLiteral("テスト"))} << QString()
      << false << false << QStringLiteral("日本語のテキスト\r\nテスト");

  // Line numbers count every line break once.
  QTest::newRow("LF-only lines") << QStringList{"a.txt", "b.txt"} << QByteArrayList{"A1\nA2\n", "B1\n"}
                                 << QStringLiteral("--\n") << true << true
                                 << QStringLiteral("Result.txt(4): a.txt\r\nResult.txt(9): b.txt\r\n\r\n"
                                                   "■a\r\n\r\nA1\nA2\n--\n■b\r\n\r\nB1\n");
  QTest::newRow("lone CR lines") << QStringList{"a.txt", "b.txt"} << QByteArrayList{"A1\rA2\r", "B1"}
                                 << QString() << false << true
                                 << QStringLiteral("Result.txt(4): a.txt\r\nResult.txt(6): b.txt\r\n\r\n"
                                                   "A1\rA2\rB1");
  QTest::newRow("CR and LF across files are one break")
      << QStringList{"a.txt", "b.txt", "c.txt"} << QByteArrayList{"A1\r", "\nB1\r\n", "C1"} << QString()
      << false << true
      << QStringLiteral("Result.txt(5): a.txt\r\nResult.txt(6): b.txt\r\nResult.txt(7): c.txt\r\n\r\n"
                        "A1\r\nB1\r\nC1");
  QTest::newRow("CR of the joint and LF of the text")
      << QStringList{"a.txt", "b.txt"} << QByteArrayList{"A1", "\nB1"} << QStringLiteral("\r") << false
      << true << QStringLiteral("Result.txt(4): a.txt\r\nResult.txt(5): b.txt\r\n\r\nA1\r\nB1");

  // A zero-length file is a merged file with the empty text.
  QTest::newRow("empty file") << QStringList{"a.txt", "e.txt", "b.txt"}
                              << QByteArrayList{"A\r\n", "", "B\r\n"} << QStringLiteral("--\r\n") << true
                              << true
                              << QStringLiteral("Result.txt(5): a.txt\r\nResult.txt(9): e.txt\r\n"
                                                "Result.txt(12): b.txt\r\n\r\n"
                                                "■a\r\n\r\nA\r\n--\r\n■e\r\n\r\n--\r\n■b\r\n\r\nB\r\n");
  // An empty first file still counts as a file before the second, so the joint is written although
  // nothing stands in front of it.
  QTest::newRow("empty first file") << QStringList{"e.txt", "b.txt"} << QByteArrayList{"", "B"}
                                    << QStringLiteral("|") << false << false << QStringLiteral("|B");
}

void TestSUnite::examples() {
  QFETCH(QStringList, names);
  QFETCH(QByteArrayList, contents);
  QFETCH(QString, joint);
  QFETCH(bool, headings);
  QFETCH(bool, toc);
  QFETCH(QString, expected);

  QTemporaryDir dir;
  // The output has a folder to itself, so that the last check can show that nothing but Result.txt
  // was left there.
  QVERIFY(QDir(dir.path()).mkpath("in") && QDir(dir.path()).mkpath("out"));
  QStringList paths;
  for (qsizetype i = 0; i < names.size(); ++i) {
    const bool missing = names[i].startsWith(u'!');
    // The "in/" goes in front of the name after the "!" has been cut off, so a missing file gets a
    // path in the same folder as the others.
    paths << dir.filePath("in/" + (missing ? names[i].mid(1) : names[i]));
    if (!missing)
      writeBytes(paths.last(), contents[i]);
  }
  const QString output = dir.filePath("out/Result.txt");

  const wyndle::MergeResult r = fixtures::unify(paths, joint, {headings, toc}, output, wyndle::Charset::Utf8);
  QVERIFY2(r.ok, qPrintable(wyndle::englishMessage(r.error)));
  // fromUtf8 drops the mark at the start, so a difference shows up here as readable text. The next
  // line then compares the bytes with the mark in place.
  QCOMPARE(QString::fromUtf8(readBytes(output)), expected);
  QCOMPARE(readBytes(output), withUtf8Mark(expected));
  // The cast matches the int in mergedFiles, since QCOMPARE wants the same type on both sides.
  QCOMPARE(r.mergedFiles, int(std::count_if(names.begin(), names.end(),
                                            [](const QString &n) { return !n.startsWith(u'!'); })));
  // Files found and files missing must add up to the files listed.
  QCOMPARE(r.missing.size(), names.size() - r.mergedFiles);
  QVERIFY(!r.noneFound);
  QCOMPARE(entries(dir.filePath("out")), QStringList{"Result.txt"});
}

void TestSUnite::outputCharsets_data() {
  QTest::addColumn<QString>("charset");
  QTest::addColumn<QByteArray>("expected");

  // The file holds "■a" CR LF in Shift_JIS.
  QTest::newRow("UTF-16") << QStringLiteral("UTF-16")
                          << QByteArray("\xFF\xFE") +
                                 utf16le(QStringLiteral("R.txt(3): a.txt\r\n\r\n■a\r\n\r\n■a\r\n"));
  // The charset is looked up by name without regard to case, so this row expects the same bytes as
  // the one before.
  QTest::newRow("utf-16 lower case") << QStringLiteral("utf-16")
                                     << QByteArray("\xFF\xFE") +
                                            utf16le(
                                                QStringLiteral("R.txt(3): a.txt\r\n\r\n■a\r\n\r\n■a\r\n"));
  // Shift_JIS output starts without a mark. The literals are split before "a", which is a hex
  // digit and would otherwise belong to the \xA1 escape.
  QTest::newRow("Shift_JIS") << QStringLiteral("Shift_JIS")
                             << QByteArray("R.txt(3): a.txt\r\n\r\n\x81\xA1"
                                           "a\r\n\r\n\x81\xA1"
                                           "a\r\n");
  // UTF-7 has no mark and keeps a shift state; the streamed output must be
  // what one conversion of the whole text gives.
  QTest::newRow("UTF-7") << QStringLiteral("UTF-7")
                         << wyndle::codec::EncodeText(
                                wyndle::Charset::Utf7,
                                QStringLiteral("R.txt(3): a.txt\r\n\r\n■a\r\n\r\n■a\r\n"))
                                .value_or("<no UTF-7>");
}

void TestSUnite::outputCharsets() {
  QFETCH(QString, charset);
  QFETCH(QByteArray, expected);
  QTemporaryDir dir;
  const QString input = dir.filePath("a.txt");
  writeBytes(input, "\x81\xA1"
                    "a\r\n");
  const QString output = dir.filePath("R.txt");
  const wyndle::MergeResult r =
      fixtures::unify({input}, QString(), {true, true}, output, *wyndle::charsetFromName(charset));
  QVERIFY2(r.ok, qPrintable(wyndle::englishMessage(r.error)));
  QCOMPARE(readBytes(output), expected);
  // Each of the charsets can write ■ and the ASCII around it, so nothing becomes "?".
  QCOMPARE(r.replaced, 0);
}

// Inputs bigger than one read, with a character, a surrogate pair or a
// CR LF split where the reads meet.
void TestSUnite::streamsAcrossChunks_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("text");

  const qsizetype mib = 1 << 20;
  // One byte short of 1 MiB, so the first two-byte character of the Shift_JIS row has its lead
  // byte at offset 1048575 and its second byte in the next read.
  const QString filler(mib - 1, u'a');
  QTest::newRow("Shift_JIS") << filler.toLatin1() + sjisText + QByteArray(100, 'z')
                             << filler + QStringLiteral("日本語のテキスト\r\n") + QString(100, u'z');
  // The mark takes 2 bytes and the "b"s take 1 MiB less 4, so the high surrogate fills the last
  // two bytes of the first MiB and the low one starts the next.
  const QString utf16 = QString(mib / 2 - 2, u'b') + QStringLiteral("\U0001F600\u3042");
  QTest::newRow("UTF-16 surrogate pair") << QByteArray("\xFF\xFE") + utf16le(utf16) << utf16;
  // Three bytes of mark and 1 MiB less 4 of "c" leave one byte before the boundary. The first
  // character after them is three bytes long, so it is cut after its first byte.
  QTest::newRow("UTF-8") << QByteArray("\xEF\xBB\xBF") + QByteArray(mib - 4, 'c') + QString("あい").toUtf8()
                         << QString(mib - 4, u'c') + QStringLiteral("あい");
}

void TestSUnite::streamsAcrossChunks() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, text);
  QTemporaryDir dir;
  const QString big = dir.filePath("big.txt");
  const QString split = dir.filePath("split.txt");
  const QString last = dir.filePath("last.txt");
  writeBytes(big, bytes);
  // The CR LF lands on both sides of the first read.
  writeBytes(split, QByteArray((1 << 20) - 1, 'x') + "\r\nx");
  writeBytes(last, "L");
  const QString output = dir.filePath("out.txt");

  const wyndle::MergeResult r =
      fixtures::unify({big, split, last}, QString(), {false, true}, output, wyndle::Charset::Utf8);
  QVERIFY2(r.ok, qPrintable(wyndle::englishMessage(r.error)));
  // Moves the later line numbers: the Shift_JIS row has one CR LF in its text, the other two rows
  // have none.
  const qsizetype bigBreaks = text.count(QStringLiteral("\r\n"));
  const QString expected =
      QStringLiteral("out.txt(5): big.txt\r\nout.txt(%1): split.txt\r\nout.txt(%2): last.txt\r\n\r\n")
          .arg(5 + bigBreaks)
          .arg(5 + bigBreaks + 1) +
      text + QString((1 << 20) - 1, u'x') + QStringLiteral("\r\nxL");
  const QByteArray got = readBytes(output);
  // The sizes come first, since they give a useful message; for texts of over 2 MiB the next line
  // just says whether they are equal.
  QCOMPARE(got.size(), withUtf8Mark(expected).size());
  QVERIFY(got == withUtf8Mark(expected));
}

// The first input is replaced by the output, so it has to be read before its old contents go. The
// empty options give neither table nor headings, which leaves the mark, A, the joint and B.
void TestSUnite::outputMayBeAnInput() {
  QTemporaryDir dir;
  const QString a = dir.filePath("a.txt");
  const QString b = dir.filePath("b.txt");
  writeBytes(a, "A");
  writeBytes(b, "B");
  const wyndle::MergeResult r = fixtures::unify({a, b}, QStringLiteral("-"), {}, a, wyndle::Charset::Utf8);
  QVERIFY2(r.ok, qPrintable(wyndle::englishMessage(r.error)));
  QCOMPARE(readBytes(a), QByteArray("\xEF\xBB\xBF"
                                    "A-B"));
  QCOMPARE(entries(dir.path()), (QStringList{"a.txt", "b.txt"}));
}

// With no listed file found, the output is the mark and the empty text, or
// one CR LF with the table on, and the result says so.
void TestSUnite::noneFound_data() {
  QTest::addColumn<bool>("toc");
  QTest::addColumn<QString>("charset");
  QTest::addColumn<QByteArray>("expected");
  QTest::newRow("UTF-16") << false << QStringLiteral("UTF-16") << QByteArray("\xFF\xFE");
  // The length is given because the text holds zero bytes; without it the array would end at the
  // first of them, after the CR.
  QTest::newRow("UTF-16 with table") << true << QStringLiteral("UTF-16") << QByteArray("\xFF\xFE\r\0\n\0", 6);
  // Shift_JIS has no mark, so the output is a file of no bytes.
  QTest::newRow("Shift_JIS") << false << QStringLiteral("Shift_JIS") << QByteArray("");
  QTest::newRow("UTF-8 with table") << true << QStringLiteral("UTF-8") << QByteArray("\xEF\xBB\xBF\r\n");
}

// Finding nothing is not an error: ok is true and the old contents are replaced. Headings are on
// and a joint is given, but neither may appear without a file to belong to.
void TestSUnite::noneFound() {
  QFETCH(bool, toc);
  QFETCH(QString, charset);
  QFETCH(QByteArray, expected);
  QTemporaryDir dir;
  const QString output = dir.filePath("out.txt");
  writeBytes(output, "old contents");
  const wyndle::MergeResult r =
      fixtures::unify({dir.filePath("x.txt"), dir.filePath("y.txt")}, QStringLiteral("j"), {true, toc},
                      output, *wyndle::charsetFromName(charset));
  QVERIFY2(r.ok, qPrintable(wyndle::englishMessage(r.error)));
  QVERIFY(r.noneFound);
  QCOMPARE(r.mergedFiles, 0);
  // The missing files are reported by full path and in the order they were listed.
  QCOMPARE(r.missing, (QStringList{dir.filePath("x.txt"), dir.filePath("y.txt")}));
  QCOMPARE(readBytes(output), expected);
}

// Nothing is shared between joins: several at once give what each alone does.
void TestSUnite::runsOnWorkerThreads() {
  QTemporaryDir dir;
  std::vector<std::thread> threads;
  // Sized before the threads start, so each thread writes to an element of its own and the vector
  // doesn't move meanwhile.
  std::vector<wyndle::MergeResult> results(4);
  for (int t = 0; t < 4; ++t) {
    const QString in = dir.filePath(QStringLiteral("in%1.txt").arg(t));
    writeBytes(in, QByteArray(300000, char('a' + t)) + sjisText);
    // The number and the input path are captured by value because they end with this turn of the
    // loop. The results and the folder are captured by reference, which holds because the threads
    // are joined before the function returns.
    threads.emplace_back([&results, t, in, &dir] {
      results[t] = fixtures::unify({in, in}, QStringLiteral("\r\n"), {true, true},
                                   dir.filePath(QStringLiteral("out%1.txt").arg(t)), wyndle::Charset::Utf8);
    });
  }
  // The results are read after this point only, so the checks run on the test's own thread and see
  // finished joins.
  for (std::thread &th : threads)
    th.join();
  for (int t = 0; t < 4; ++t) {
    QVERIFY2(results[t].ok, qPrintable(wyndle::englishMessage(results[t].error)));
    const QString name = QStringLiteral("in%1.txt").arg(t);
    // One listing of the input: heading, blank line and a single long line of text. The same file
    // is listed twice, so the section appears twice.
    const QString section = QStringLiteral("■in%1\r\n\r\n").arg(t) + QString(300000, QChar(u'a' + t)) +
                            QStringLiteral("日本語のテキスト\r\n");
    const QString expected = QStringLiteral("out%1.txt(4): %2\r\nout%1.txt(8): %2\r\n\r\n").arg(t).arg(name) +
                             section + QStringLiteral("\r\n") + section;
    QVERIFY(readBytes(dir.filePath(QStringLiteral("out%1.txt").arg(t))) == withUtf8Mark(expected));
  }
}

// A CR or LF in a name is written as "?", so the heading stays one line and
// the table's line numbers still point at the headings.
void TestSUnite::lineBreaksInNames_data() {
  QTest::addColumn<QString>("output");
  QTest::addColumn<QStringList>("names");
  QTest::addColumn<QString>("expected");
  QTest::addColumn<int>("replaced");
  // Each CR and each LF counts as one replacement, although UTF-8 could write them. One in the
  // first name and two in the second, in the table and again in the headings, make 6.
  QTest::newRow("input names") << "Result.txt" << QStringList{"a\nb.txt", "c\r\nd.txt"}
                               << QStringLiteral("Result.txt(4): a?b.txt\r\nResult.txt(7): c??d.txt\r\n\r\n"
                                                 "■a?b\r\n\r\nA\r\n■c??d\r\n\r\nB\r\n")
                               << 6;
  // The \r in the literal is an escape, so the name is R, a CR and "esult.txt". The output's name
  // stands in the two table lines but in no heading, hence 2.
  QTest::newRow("output name") << "R\result.txt" << QStringList{"a.txt", "b.txt"}
                               << QStringLiteral("R?esult.txt(4): a.txt\r\nR?esult.txt(7): b.txt\r\n\r\n"
                                                 "■a\r\n\r\nA\r\n■b\r\n\r\nB\r\n")
                               << 2;
}

void TestSUnite::lineBreaksInNames() {
  QFETCH(QString, output);
  QFETCH(QStringList, names);
  QFETCH(QString, expected);
  QFETCH(int, replaced);

  QTemporaryDir dir;
  QStringList paths;
  const QByteArrayList contents = {"A\r\n", "B\r\n"};
  for (qsizetype i = 0; i < names.size(); ++i) {
    paths << dir.filePath(names[i]);
    writeBytes(paths.last(), contents[i]);
  }
  const QString out = dir.filePath(output);
  const wyndle::MergeResult r = fixtures::unify(paths, QString(), {true, true}, out, wyndle::Charset::Utf8);
  QVERIFY2(r.ok, qPrintable(wyndle::englishMessage(r.error)));
  QCOMPARE(QString::fromUtf8(readBytes(out)), expected);
  QCOMPARE(r.replaced, replaced);
}

// Inputs of several pieces in every encoding, with and without a final line
// break, and one with no line break at all, give the bytes and "?" count of
// one conversion of the whole text, in every output charset.
void TestSUnite::piecesJoinAsOneText_data() {
  QTest::addColumn<QString>("charset");
  QTest::addColumn<QString>("joint");
  // A piece size of 0 and a worker limit of -1 are the values the test restores at its end, so
  // rows with them leave that setting alone.
  QTest::addColumn<int>("pieceBytes");
  QTest::addColumn<int>("textUnits");
  QTest::addColumn<int>("workerLimit");
  for (const char *cs : {"UTF-16", "UTF-8", "UTF-7", "Shift_JIS"}) {
    const QString name = QString::fromLatin1(cs);
    QTest::addRow("%s, joint without a line break", cs) << name << QStringLiteral("--") << 0 << 700000 << -1;
    // Pieces of 97 bytes are an odd length, so cuts also fall inside two-byte characters and
    // UTF-16 units.
    QTest::addRow("%s, joint ending in CR, small pieces", cs)
        << name << QStringLiteral("\r") << 97 << 5000 << -1;
    QTest::addRow("%s, no joint, small pieces", cs) << name << QString() << 300 << 5000 << -1;
  }
  // The system refuses worker threads: the pieces run where they can.
  QTest::addRow("no worker thread starts") << "UTF-8" << QStringLiteral("--") << 300 << 5000 << 0;
  // UTF-7 keeps a shift state from one character to the next, so its pieces must fit together the
  // same way when few workers share them.
  QTest::addRow("one worker thread starts") << "UTF-7" << QStringLiteral("--") << 300 << 5000 << 1;
  QTest::addRow("two worker threads start") << "Shift_JIS" << QString() << 97 << 5000 << 2;
}

void TestSUnite::piecesJoinAsOneText() {
  QFETCH(QString, charset);
  QFETCH(QString, joint);
  QFETCH(int, pieceBytes);
  QFETCH(int, textUnits);
  QFETCH(int, workerLimit);
  QTemporaryDir dir;
  // é and U+1F600 become "?" in Shift_JIS; the pair is cut between lines.
  const QString line = QStringLiteral("日本語のテキスト①纊ｱｲ ABC é\U0001F600+-~\\\r\n");
  QString body;
  // Whole lines are added, so the text may run past textUnits. A line has 26 units, so 5000 gives
  // 193 lines or 5018 units.
  while (body.size() < textUnits)
    body += line;
  QStringList paths;
  QString expected;
  int n = 0;
  for (const char *in : {"SJIS", "JIS", "EUC", "UNICODE", "UTF8", "UTF7"}) {
    // Six encodings with two endings give twelve files. The second ending is 200 characters
    // without a line break, so the joint or the next heading follows straight after text.
    for (const bool lastBreak : {true, false}) {
      const QString text = lastBreak ? body : body + QString(200, QChar(u'終'));
      // Encodings that lack a character of the line put a "?" into the input itself, so this text
      // is not what the join will read. The expected text is therefore decoded from the written
      // bytes further down.
      QByteArray bytes =
          *wyndle::codec::EncodeText(testcharsets::charsetNamed(QString::fromLatin1(in)), text);
      // EncodeText writes no mark, so the UTF-16 files get theirs here.
      if (QLatin1String(in) == QLatin1String("UNICODE"))
        bytes.prepend("\xFF\xFE");
      paths << dir.filePath(QStringLiteral("f%1.txt").arg(n++));
      writeBytes(paths.last(), bytes);
    }
  }
  // No line break for over two pieces: a piece must go on with the state
  // of the one before.
  paths << dir.filePath(QStringLiteral("long.txt"));
  // Each character takes three bytes in UTF-8: with textUnits at 5000 that is 30000 bytes on one
  // line, far more than the pieces of 97 or 300 bytes.
  writeBytes(paths.last(), QString(textUnits * 2, QChar(u'あ')).toUtf8());

  // Builds the whole text in one string, in the order the join should write it: joint, heading,
  // blank line, decoded contents. The files are decoded in one go with the detected charset, so no
  // piece boundary can affect the result.
  for (int i = 0; i < paths.size(); ++i) {
    const QByteArray bytes = readBytes(paths[i]);
    if (i > 0)
      expected += joint;
    expected += QChar(0x25A0) + QFileInfo(paths[i]).completeBaseName() + QStringLiteral("\r\n\r\n") +
                wyndle::codec::DecodeBytes(wyndle::detector::detectCharset(bytes), bytes);
  }
  // Filled in by the single conversion below, so the expected count comes from the same text as
  // the expected bytes. A "?" that was already in an input is an ordinary character and is not
  // counted.
  qsizetype replaced = 0;
  const QByteArray want = wyndle::codec::ByteOrderMark(*wyndle::charsetFromName(charset)) +
                          *wyndle::codec::EncodeText(*wyndle::charsetFromName(charset), expected, &replaced);
  const QString output = dir.filePath("out.txt");
  // Both settings are static and would reach later joins in this process, so they are set just
  // before the call.
  wyndle::mergeio::UnitePipeline::setPieceBytes(pieceBytes);
  wyndle::mergeio::UnitePipeline::setWorkerStartLimit(workerLimit);
  const wyndle::MergeResult r =
      fixtures::unify(paths, joint, {true, false}, output, *wyndle::charsetFromName(charset));
  // Put back before the first check, because a failing QVERIFY leaves the function at once and
  // would let the small pieces and the worker limit leak into the next row.
  wyndle::mergeio::UnitePipeline::setPieceBytes(0);
  wyndle::mergeio::UnitePipeline::setWorkerStartLimit(-1);
  QVERIFY2(r.ok, qPrintable(wyndle::englishMessage(r.error)));
  QCOMPARE(r.replaced, replaced);
  const QByteArray got = readBytes(output);
  // Compared before the contents, so a lost or doubled piece shows up as two numbers.
  QCOMPARE(got.size(), want.size());
  QVERIFY(got == want);
}

// Runs the slots without an application object, so the join and its worker threads have to do
// without an event loop.
QTEST_APPLESS_MAIN(TestSUnite)
#include "tst_unifyJoin.moc"
