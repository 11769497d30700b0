// SPDX-License-Identifier: MIT
#include "cliRun.h"
#include "rawNames.h"
#include "testFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Run = CliRun;
using testfiles::readBytes;
using testfiles::writeBytes;

// The input defaults to empty, and runCliWithInput closes the channel after writing, so a run that
// reads standard input meets its end instead of waiting for more.
CliRun runCli(const QStringList &args, const QString &workDir, const QByteArray &input = {}) {
  return runCliWithInput(args, workDir, input);
}

// The same sentence stands here in three forms. Its 8 characters make 16 bytes in sjis. In
// utf7Unclosed they make 128 bits, which take 22 base64 digits after the "+", 23 bytes in all.
const QString japanese = QStringLiteral("吾輩は猫である。");
// UTF-7 as Python and iconv write it: the last section has no closing "-".
const QByteArray utf7Unclosed("+VD6PKTBvcyswZzBCMIswAg");
const QByteArray sjis = QByteArray::fromHex("8ce1947982cd944c82c582a082e98142");

// Text as join writes it with --charset UTF-8: one byte order mark at the very start, however many
// inputs follow.
QByteArray utf8(const QString &text) { return QByteArray("\xEF\xBB\xBF") + text.toUtf8(); }

} // namespace

// detect --json and join --from, --list, --report and --json.
class TestVerdictOptions : public QObject {
  Q_OBJECT
  QTemporaryDir dir;
  QString path(const QString &name) const { return dir.filePath(name); }

private slots:
  // Qt Test runs this first and skips the other tests when it fails. The folder is shared by them
  // all and keeps what earlier tests left, so a test writes the files it depends on itself.
  void initTestCase() { QVERIFY(dir.isValid()); }

  // Takes three files through one run and expects one JSON object per line, in the order of the
  // arguments. The unclosed UTF-7 is still named SJIS; only "doubtful" and "suggestion" tell that
  // another reading is likely.
  void detectJsonCallsUnclosedUtf7Doubtful() {
    writeBytes(path("u7.txt"), utf7Unclosed);
    // The CR LF is added so that lineEnding and finalLineBreak differ from those of u7.txt, which
    // has no line break at all.
    writeBytes(path("sjis.txt"), sjis + "\r\n");
    // A name that is not UTF-8 comes back as \udcXX escapes.
    QVERIFY(rawnames::writeRaw(QFile::encodeName(dir.path()) + "/raw-\xFF.txt", "a\nb"));
    // The shell's glob hands the name over as its bytes.
    QProcess p;
    p.setWorkingDirectory(dir.path());
    // The first argument after the script becomes $0, so the program's path needs no quoting
    // inside it. With exec the program takes the shell's place, and finishCli sees its exit status
    // and output directly.
    p.start(QStringLiteral("/bin/sh"),
            {"-c", "exec \"$0\" detect --json u7.txt sjis.txt raw-*.txt", WYNDLE_CLI});
    const Run r = finishCli(p);
    QCOMPARE(r.status, 0);
    // Without trimmed() the last line break would give a fourth, empty element.
    const QList<QByteArray> lines = r.out.trimmed().split('\n');
    QCOMPARE(lines.size(), 3);
    const QJsonObject u7 = QJsonDocument::fromJson(lines[0]).object();
    QCOMPARE(u7.value("path").toString(), "u7.txt");
    QCOMPARE(u7.value("encoding").toString(), "SJIS");
    QCOMPARE(u7.value("doubtful").toBool(), true);
    QCOMPARE(u7.value("suggestion").toString(), "UTF7");
    QCOMPARE(u7.value("lineEnding").toString(), "none");
    QCOMPARE(u7.value("finalLineBreak").toBool(), false);
    QCOMPARE(u7.value("bytes").toInt(), utf7Unclosed.size());
    QCOMPARE(u7.value("lines").toInt(), 1);
    const QJsonObject s = QJsonDocument::fromJson(lines[1]).object();
    QCOMPARE(s.value("doubtful").toBool(), false);
    QVERIFY(s.value("suggestion").isNull());
    QCOMPARE(s.value("lineEnding").toString(), "CRLF");
    QCOMPARE(s.value("finalLineBreak").toBool(), true);
    QCOMPARE(s.value("invalid").toInt(), 0);
    QCOMPARE(s.value("bom").toBool(), false);
    QVERIFY2(lines[2].startsWith("{\"path\": \"raw-\\udcff.txt\""), lines[2].constData());
    QVERIFY(lines[2].contains("\"lineEnding\": \"LF\", \"finalLineBreak\": false"));
    // Without --json, as before.
    const Run plain = runCli({"detect", "u7.txt"}, dir.path());
    // The plain form gives only the name and the path, so the doubt does not show here.
    QCOMPARE(plain.out, QByteArray("SJIS\tu7.txt\n"));
  }

  // The args are added to the join command in fromAndList, and input becomes its standard input.
  // All the files hold the same sentence, so expected repeats it once per input.
  void fromAndList_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("--from UTF7") << QStringList{"--from", "UTF7", "u7.txt"} << QByteArray() << japanese;
    QTest::newRow("--from any case") << QStringList{"--from", "utf7", "u7.txt"} << QByteArray() << japanese;
    // The file list.tsv is built in fromAndList from a real detect run over three files, hence the
    // sentence three times.
    QTest::newRow("--list, detect's lines corrected")
        << QStringList{"--list", "list.tsv"} << QByteArray() << japanese + japanese + japanese;
    // The first line ends in CR LF and the second in LF; the CR must not become part of the path.
    QTest::newRow("--list -") << QStringList{"--list", "-"} << QByteArray("UTF7\tu7.txt\r\nauto\tsjis.txt\n")
                              << japanese + japanese;
    QTest::newRow("arguments, then the list")
        << QStringList{"--list", "-", "sjis.txt"} << QByteArray("UTF16BE\tbe.txt\n") << japanese + japanese;
    // --from fills in for "auto" only: u7.txt is read as UTF7, while sjis.txt keeps the SJIS of
    // its own line.
    QTest::newRow("auto takes --from") << QStringList{"--from", "UTF7", "--list", "-"}
                                       << QByteArray("auto\tu7.txt\nSJIS\tsjis.txt\n") << japanese + japanese;
  }
  void fromAndList() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(QString, expected);
    // Written anew for each row. The detect test leaves a sjis.txt that ends in CR LF, which is
    // not what the expected text is built from.
    writeBytes(path("u7.txt"), utf7Unclosed);
    writeBytes(path("sjis.txt"), sjis);
    QByteArray be;
    // Splits each UTF-16 unit into high byte, then low byte: U+543E becomes 54 3E. No byte order
    // mark is put in front.
    for (const QChar c : japanese)
      be += char(c.unicode() >> 8) + QByteArray(1, char(c.unicode() & 0xFF));
    writeBytes(path("be.txt"), be);
    const Run detected = runCli({"detect", "u7.txt", "sjis.txt", "be.txt"}, dir.path());
    QByteArray list = detected.out;
    // The path is part of the text replaced, so the line of sjis.txt keeps its SJIS. This plays
    // the user who corrects detect's output and passes it back to join.
    list.replace("SJIS\tu7.txt", "UTF7\tu7.txt").replace("SJIS\tbe.txt", "UTF16BE\tbe.txt");
    writeBytes(path("list.tsv"), list);
    const Run r = runCli(QStringList{"join", "--mode", "auto", "--charset", "UTF-8", "-o", "out.txt"} + args,
                         dir.path(), input);
    QCOMPARE(r.status, 0);
    QCOMPARE(readBytes(path("out.txt")), utf8(expected));
  }

  // The number in the message is the line within the list, counted from 1.
  void listErrors_data() {
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("no tab") << QByteArray("SJIS\ta.txt\nSJIS a.txt\n")
                            << QByteArray("list.tsv:2: no tab between NAME and PATH");
    QTest::newRow("unknown name") << QByteArray("\nKOI9X\ta.txt\n")
                                  << QByteArray("list.tsv:2: unknown charset 'KOI9X'");
    QTest::newRow("no path") << QByteArray("UTF8\t\n") << QByteArray("list.tsv:1: no PATH after the tab");
  }
  void listErrors() {
    QFETCH(QByteArray, list);
    QFETCH(QByteArray, message);
    writeBytes(path("a.txt"), "a");
    writeBytes(path("list.tsv"), list);
    // A bad.txt from another run would make the last check fail, and that check is to show that a
    // faulty list leaves no output file behind.
    QFile::remove(path("bad.txt"));
    const Run r = runCli({"join", "--list", "list.tsv", "-o", "bad.txt"}, dir.path());
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.contains(message), r.err.constData());
    QVERIFY(!QFile::exists(path("bad.txt")));
  }

  // The rows are added to "join -o -", so the joined text is already bound for standard output.
  void usageErrors_data() {
    QTest::addColumn<QStringList>("args");
    QTest::newRow("unknown --from") << QStringList{"--from", "UTF16", "a.txt"};
    // The JSON and the joined text would both go to standard output.
    QTest::newRow("--json with -o -") << QStringList{"--json", "a.txt"};
    // Both options would read their list from the one standard input.
    QTest::newRow("two standard inputs") << QStringList{"--list", "-", "--files-from", "-"};
    QTest::newRow("unknown --detect") << QStringList{"--detect", "guess", "a.txt"};
  }
  void usageErrors() {
    QFETCH(QStringList, args);
    writeBytes(path("a.txt"), "a");
    const Run r = runCli(QStringList{"join", "-o", "-"} + args, dir.path());
    QCOMPARE(r.status, 2);
    QVERIFY(r.out.isEmpty());
  }

  // Line and column of each "?" count lines the way an editor does, in any line ending.
  void reportPlaces_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("places");
    // "€" and "😀" have no Shift_JIS form; UTF-8 input.
    const QByteArray euro = "\xE2\x82\xAC", smile = "\xF0\x9F\x98\x80";
    // The first line lacks its path, which reportPlaces puts in front; "%" stands for the path in
    // the others. Columns count characters: in the third line the smile is column 1, "x" 2 and the
    // euro 3, though the smile takes four bytes in UTF-8 and two units in UTF-16.
    const QByteArray expected = ":1:3: U+20AC cannot be written in Shift_JIS\n"
                                "%:3:1: U+1F600 cannot be written in Shift_JIS\n"
                                "%:3:3: U+20AC cannot be written in Shift_JIS\n";
    QTest::newRow("CR LF") << "ab" + euro + "\r\nx\r\n" + smile + "x" + euro + "\r\n" << expected;
    QTest::newRow("LF") << "ab" + euro + "\nx\n" + smile + "x" + euro << expected;
    QTest::newRow("CR") << "ab" + euro + "\rx\r" + smile + "x" + euro + "\r" << expected;
    QTest::newRow("empty lines, mixed") << "ab" + euro + "\r\n\n" + smile + "x" + euro << expected;
  }
  // Checks the same three places twice, first as report lines on standard error, then as JSON. The
  // mark put before the bytes takes up no column, as the first euro is still expected at 1:3.
  void reportPlaces() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, places);
    const QString in = path("report.txt");
    writeBytes(in, "\xEF\xBB\xBF" + bytes); // the mark makes it UTF-8 for the detector
    const Run r =
        runCli({"join", "--mode", "auto", "--charset", "Shift_JIS", "--report", "-q", "-o", "o.txt", in},
               dir.path());
    QCOMPARE(r.status, 0);
    QByteArray expected = in.toUtf8() + places;
    expected.replace("%", in.toUtf8());
    QByteArray err = r.err;
    QVERIFY2(err.startsWith(in.toUtf8() + ": UTF8 (detected)\n"), err.constData());
    // The line naming the encoding is checked and cut off, so that the rest can be compared whole:
    // nothing else may be printed, and -q must leave the report and the total in place.
    err.remove(0, err.indexOf('\n') + 1);
    QCOMPARE(err, expected + "3 character(s) of the inputs cannot be written in Shift_JIS\n");

    // The joined text goes to o.txt, which leaves standard output to the JSON object alone.
    const Run j =
        runCli({"join", "--mode", "auto", "--charset", "Shift_JIS", "--json", "-o", "o.txt", in}, dir.path());
    QCOMPARE(j.status, 0);
    const QJsonObject o = QJsonDocument::fromJson(j.out).object();
    QCOMPARE(o.value("unmappableTotal").toInt(), 3);
    QCOMPARE(o.value("replaced").toInt(), 3);
    const QJsonArray at = o.value("unmappable").toArray();
    QCOMPARE(at.size(), 3);
    QCOMPARE(at[1].toObject().value("line").toInt(), 3);
    QCOMPARE(at[1].toObject().value("column").toInt(), 1);
    QCOMPARE(at[1].toObject().value("character").toString(), "U+1F600");
    QCOMPARE(o.value("inputs").toArray()[0].toObject().value("encoding").toString(), "UTF8");
  }

  // Two files with equal bytes, one left to the detector and one named in the list, show both
  // forms of the report line. The doubt is only reported; the run still ends with 0.
  void reportNamesDoubtAndGiven() {
    writeBytes(path("u7.txt"), utf7Unclosed);
    writeBytes(path("u7b.txt"), utf7Unclosed);
    const Run r = runCli({"join", "--mode", "auto", "--report", "-o", "o.txt", "u7.txt", "--list", "-"},
                         dir.path(), "UTF7\tu7b.txt\n");
    QCOMPARE(r.status, 0);
    // Named as given, as detect names them.
    QVERIFY2(r.err.startsWith("u7.txt: SJIS (detected), doubtful: maybe UTF7\n"), r.err.constData());
    QVERIFY2(r.err.contains("\nu7b.txt: UTF7 (given; detected SJIS)\n"), r.err.constData());
  }

  // Real-shaped files the detector misjudges: with --detect best each reads
  // as its true encoding with nothing given; the default reads each as the
  // detector names it, byte for byte as a list of detect's own lines does.
  void detectBest_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("truth");
    QTest::newRow("UTF-7 read as SJIS") << "utf-7-open-line2-0005.txt"
                                        << "UTF7";
    QTest::newRow("EUC-JP read as UTF-8") << "euc-jp-line1-0017.txt"
                                          << "EUC";
    QTest::newRow("UTF-8 read as SJIS") << "utf-8-line1-0017.txt"
                                        << "UTF8";
    QTest::newRow("UTF-16BE read as SJIS") << "utf-16be-line2-0005.txt"
                                           << "UTF16BE";
  }
  void detectBest() {
    QFETCH(QString, file);
    QFETCH(QString, truth);
    const QString in = QStringLiteral(WYNDLE_TEST_DATA "/judge/") + file;
    // Removing o.txt first means that a run which writes nothing gives "<missing>", not the bytes
    // of the run before.
    const auto join = [&](const QStringList &args, const QByteArray &input = {}) {
      QFile::remove(path("o.txt"));
      const Run r = runCli(QStringList{"join", "--mode", "auto", "--charset", "UTF-8", "-o", "o.txt"} + args,
                           dir.path(), input);
      return std::pair(r, readBytes(path("o.txt")));
    };
    writeBytes(path("sjis.txt"), sjis);
    // The file sjis.txt goes along as an input the detector gets right: it must stay "detected"
    // while its neighbour is read by the suggestion.
    const auto [best, bestBytes] = join({"--detect", "best", "--report", in, "sjis.txt"});
    QCOMPARE(best.status, 0);
    // The expected bytes come from a second run that is told the true encoding, so no joined copy
    // has to be kept with the test data.
    const QByteArray expected =
        join({"--list", "-"}, (truth + "\t" + in + "\nauto\tsjis.txt\n").toUtf8()).second;
    QCOMPARE(bestBytes, expected);
    // Two failed runs would compare equal as "<missing>"; finding the sentence rules that out.
    QVERIFY(bestBytes.contains(japanese.toUtf8()));
    // The text stops after "detected " because the detector's wrong name differs from row to row.
    QVERIFY2(best.err.contains(QStringLiteral("note: %1: read as %2 (detected ").arg(in, truth).toUtf8()),
             best.err.constData());
    QVERIFY2(best.err.contains(QStringLiteral("%1: %2 (suggested; detected ").arg(in, truth).toUtf8()),
             best.err.constData());
    QVERIFY2(best.err.contains("\nsjis.txt: SJIS (detected)\n"), best.err.constData());
    // A given encoding wins over the suggestion.
    const auto [given, givenBytes] = join({"--detect", "best", "--from", "SJIS", in});
    QCOMPARE(givenBytes, join({"--from", "SJIS", in}).second);
    QVERIFY(!given.err.contains("note:"));
    // The default, and rules said outright: the detector's names, no note.
    const Run detected = runCli({"detect", in}, dir.path());
    const QByteArray today = join({"--list", "-"}, detected.out).second;
    QVERIFY(today != bestBytes);
    for (const QStringList &args : {QStringList{in}, QStringList{"--detect", "rules", in}}) {
      const auto [r, bytes] = join(args);
      QCOMPARE(r.status, 0);
      QCOMPARE(bytes, today);
      QVERIFY(!r.err.contains("note:"));
    }
    // detect --json says what best reads it as.
    const Run json = runCli({"detect", "--json", in}, dir.path());
    QCOMPARE(QJsonDocument::fromJson(json.out).object().value("best").toString(), truth);
  }
};

// Runs the tests under QCoreApplication, so no display is needed. The moc file is included after
// it because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestVerdictOptions)
#include "tst_verdictOptions.moc"
