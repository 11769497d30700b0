// SPDX-License-Identifier: MIT
#include "merge/inputFindings.h"
#include "testFiles.h"

#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <sys/stat.h>

using namespace wyndle;

// What the inputs of a join have to be told of: notes from their first
// bytes, and each judged again after the join; neither waits on a FIFO.
class TestInputFindings : public QObject {
  Q_OBJECT
  QTemporaryDir dir;

  QString write(const QString &name, const QByteArray &bytes) const {
    const QString path = dir.filePath(name);
    // QVERIFY cannot be used here: on failure it returns without a value, and this function
    // returns a path. qFatal ends the run instead.
    if (!testfiles::writeFile(path, bytes))
      qFatal("cannot write %s", qPrintable(path));
    return path;
  }
  QString fifo() const {
    const QString path = dir.filePath(QStringLiteral("fifo"));
    // All tests share one folder and more than one asks for the FIFO, so finding it already there
    // is no failure.
    if (::mkfifo(QFile::encodeName(path).constData(), 0600) != 0 && errno != EEXIST)
      qFatal("cannot make %s", qPrintable(path));
    return path;
  }

private slots:
  void notesDoubtfulAndInvalidInputs() {
    const QString doubtful = QStringLiteral(WYNDLE_TEST_DATA "/judge/utf-7-open-line2-0005.txt");
    // The literal is split because a hex escape takes in every hex digit behind it: \xFF followed
    // directly by d would be read as one escape.
    const QString invalid = write(QStringLiteral("invalid.txt"), "\xEF\xBB\xBF"
                                                                 "ab\r\nc\xFF"
                                                                 "d");
    const QString clean = write(QStringLiteral("clean.txt"), "plain text\r\n");
    const QStringList paths{doubtful, clean,   fifo(), dir.filePath(QStringLiteral("missing.txt")),
                            invalid,  doubtful};
    GivenCharsets given(paths.size());
    given[5] = Charset::ShiftJis; // given: nothing to doubt
    const std::vector<InputNote> notes = noteInputs(paths, given);
    // Six inputs give two notes. The clean file, the FIFO, the missing file and the doubtful file
    // with a given charset give none.
    QCOMPARE(notes.size(), size_t(2));
    QCOMPARE(notes[0].index, 0);
    QVERIFY(notes[0].doubtful);
    QCOMPARE(notes[0].name, QStringLiteral("SJIS"));
    QCOMPARE(notes[0].suggestion, QStringLiteral("UTF7"));
    QCOMPARE(notes[0].invalid, 0);
    QCOMPARE(notes[1].index, 4);
    QVERIFY(!notes[1].doubtful);
    QCOMPARE(notes[1].invalid, 1);
    QCOMPARE(notes[1].line, 2);
    QCOMPARE(notes[1].column, 2);
    QVERIFY(!notes[1].cut);
  }

  void judgesAJoinedInputAgainstTheOutput() {
    // ED 95 9C is the Hangul syllable U+D55C, which Shift_JIS cannot hold. The x, the line break
    // and the y all fit, so exactly one character is unmappable.
    const QString path = write(QStringLiteral("hangul.txt"), "\xEF\xBB\xBFx\r\n\xED\x95\x9Cy");
    const wyndle::verdict::Verdict v = judgeJoinedInput(path, std::nullopt, Charset::ShiftJis);
    QVERIFY(v.ok);
    QCOMPARE(v.unmappableTotal, 1);
    QCOMPARE(v.unmappable.value(0).line, 2);
    QCOMPARE(v.unmappable.value(0).character, char32_t(0xD55C));
    // Without an output charset there is nothing to measure against, so the same file has no
    // unmappable character.
    QCOMPARE(judgeJoinedInput(path, std::nullopt, std::nullopt).unmappableTotal, 0);
  }

  // No writer will come: a reading would wait for ever.
  void leavesAFifoAlone() {
    const wyndle::verdict::Verdict v = judgeJoinedInput(fifo(), std::nullopt, std::nullopt);
    QVERIFY(!v.ok);
    QCOMPARE(v.error.errnum, ESPIPE);
  }

  // After a unifying join: the doubt of an input without a given charset,
  // each place in input order; a known verdict measured against the output
  // stands for a reading.
  void findsDoubtsAndPlaces() {
    const QString hangul = write(QStringLiteral("hangul.txt"), "\xEF\xBB\xBFx\r\n\xED\x95\x9Cy");
    const QString doubtful = QStringLiteral(WYNDLE_TEST_DATA "/judge/utf-7-open-line2-0005.txt");
    const QString invalid = write(QStringLiteral("invalid.txt"), "\xEF\xBB\xBF"
                                                                 "ab\r\nc\xFF"
                                                                 "d");
    const QString missing = dir.filePath(QStringLiteral("missing.txt"));
    const QStringList paths{hangul, doubtful, missing, invalid, hangul};
    MergeResult result;
    // The three replaced characters agree with the three places expected below: one each from
    // inputs 0, 3 and 4.
    result.replaced = 3;
    result.missing = {missing};
    wyndle::verdict::Verdict seen;
    seen.ok = true;
    seen.output = Charset::ShiftJis;
    seen.unmappableTotal = 1;
    seen.unmappable = {{9, 4, U'\U0001F600'}};
    // A null pointer means that no verdict is known and the input has to be read. The pointer
    // leads to the local seen, which lives until the test ends.
    const KnownVerdict known = [&](qsizetype i) { return i == 4 ? &seen : nullptr; };
    const JoinedInputs f = findJoinedInputs(paths, {}, result, Charset::ShiftJis, known);
    QCOMPARE(f.doubts.size(), 1);
    QCOMPARE(f.doubts[0].index, 1);
    QCOMPARE(f.doubts[0].suggestion, Charset::Utf7);
    QCOMPARE(f.places.size(), 3);
    QCOMPARE(f.places[0].index, 0);
    QCOMPARE(f.places[0].at.character, char32_t(0xD55C));
    QCOMPARE(f.places[1].index, 3);
    // An invalid byte has no character of its own, so its place carries the replacement character
    // U+FFFD.
    QCOMPARE(f.places[1].at.character, char32_t(0xFFFD));
    QCOMPARE(f.places[2].index, 4);
    QCOMPARE(f.places[2].at.line, 9);
    QCOMPARE(f.placesTotal, 3);
    // One verdict is not enough, as the other inputs would still have to be read. With a verdict
    // for every index the answer turns to true.
    QVERIFY(!joinedInputsKnown(paths, {}, result, Charset::ShiftJis, known));
    QVERIFY(joinedInputsKnown(paths, {}, result, Charset::ShiftJis, [&](qsizetype) { return &seen; }));
  }

  // After a plain join: the encodings, given or detected, each once, in order.
  void findsThePlainJoinsEncodings() {
    const QString sjis = write(QStringLiteral("sjis.txt"), "\x82\xA0");
    const QString utf8 = write(QStringLiteral("utf8.txt"), "\xE3\x81\x84");
    const QStringList paths{sjis, utf8, sjis, utf8};
    // The last input is the UTF-8 file again but given as EUC-JP. It adds EUC to the list, so the
    // given charset counts and not the detected one, while the third input only repeats SJIS.
    const JoinedInputs f = findJoinedInputs(paths, {std::nullopt, std::nullopt, std::nullopt, Charset::EucJp},
                                            {}, std::nullopt, {});
    QCOMPARE(f.encodings, (QStringList{"SJIS", "UTF8", "EUC"}));
    QVERIFY(f.doubts.isEmpty() && f.places.isEmpty());
  }

  // Qt Test runs this before the other tests wherever it is declared; if it fails, none of them
  // run.
  void initTestCase() { QVERIFY(dir.isValid()); }
};

QTEST_GUILESS_MAIN(TestInputFindings)
#include "tst_inputFindings.moc"
