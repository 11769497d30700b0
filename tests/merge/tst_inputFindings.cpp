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
    if (!testfiles::writeFile(path, bytes))
      qFatal("cannot write %s", qPrintable(path));
    return path;
  }
  QString fifo() const {
    const QString path = dir.filePath(QStringLiteral("fifo"));
    if (::mkfifo(QFile::encodeName(path).constData(), 0600) != 0 && errno != EEXIST)
      qFatal("cannot make %s", qPrintable(path));
    return path;
  }

private slots:
  void notesDoubtfulAndInvalidInputs() {
    const QString doubtful = QStringLiteral(WYNDLE_TEST_DATA "/judge/utf-7-open-line2-0005.txt");
    const QString invalid = write(QStringLiteral("invalid.txt"), "\xEF\xBB\xBF"
                                                                 "ab\r\nc\xFF"
                                                                 "d");
    const QString clean = write(QStringLiteral("clean.txt"), "plain text\r\n");
    const QStringList paths{doubtful, clean,   fifo(), dir.filePath(QStringLiteral("missing.txt")),
                            invalid,  doubtful};
    GivenCharsets given(paths.size());
    given[5] = Charset::ShiftJis; // given: nothing to doubt
    const std::vector<InputNote> notes = noteInputs(paths, given);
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
    const QString path = write(QStringLiteral("hangul.txt"), "\xEF\xBB\xBFx\r\n\xED\x95\x9Cy");
    const verdict::Verdict v =
        judgeJoinedInput(path, std::nullopt, charsetInfo(Charset::ShiftJis).writerQName());
    QVERIFY(v.ok);
    QCOMPARE(v.unmappableTotal, 1);
    QCOMPARE(v.unmappable.value(0).line, 2);
    QCOMPARE(v.unmappable.value(0).character, char32_t(0xD55C));
    QCOMPARE(judgeJoinedInput(path, std::nullopt, std::nullopt).unmappableTotal, 0);
  }

  // No writer will come: a reading would wait for ever.
  void leavesAFifoAlone() {
    const verdict::Verdict v = judgeJoinedInput(fifo(), std::nullopt, std::nullopt);
    QVERIFY(!v.ok);
    QCOMPARE(v.error.errnum, ESPIPE);
  }

  void initTestCase() { QVERIFY(dir.isValid()); }
};

QTEST_GUILESS_MAIN(TestInputFindings)
#include "tst_inputFindings.moc"
