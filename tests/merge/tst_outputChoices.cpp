// SPDX-License-Identifier: MIT
#include "merge/merge.h"
#include "merge/mergeIo.h"
#include "merge/unitePipeline.h"
#include "mergeFixtures.h"

#include <fcntl.h>
#include <unistd.h>

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace fixtures;
using wyndle::Charset;
using wyndle::NewlineMode;
using wyndle::TocPath;
using wyndle::TocStyle;
using wyndle::UniteOptions;

// Checks the bytes a join writes for different line breaks, final breaks, table styles, headings
// and charsets. Each _data slot fills a table of cases that the slot of the same name fetches row
// by row; UniteOptions is declared a meta type so that it can be a column there. Joins that
// convert their text go through unite(), which writes the inputs, runs the join and reads the
// output back, while the plain joins call the fixture directly. The piece size and the read-twice
// threshold outlive a call, so the tests set them before a join and put them back to 0 after it.
Q_DECLARE_METATYPE(wyndle::UniteOptions)

namespace {

// The trailing defaults keep the breaks, add no final break and use tag lines with the bare file
// name, so choices(false, false) asks for nothing but the conversion and the joint.
UniteOptions choices(bool headings, bool toc, NewlineMode newline = NewlineMode::Keep,
                     bool finalNewline = false, TocStyle style = TocStyle::Tag,
                     TocPath path = TocPath::Name) {
  UniteOptions o;
  o.headings = headings;
  o.tableOfContents = toc;
  o.newline = newline;
  o.finalNewline = finalNewline;
  o.tocStyle = style;
  o.tocPath = path;
  return o;
}

// The bytes a charset gives text, written out by hand for the characters
// these tests use, so that the expectation does not come from the
// converter under test.
QByteArray expectedBytes(const QString &text, Charset charset) {
  // Only the first two charsets put a mark before the text, FF FE for UTF-16 and the UTF-8 mark
  // for Utf8. The others start with the text itself, so a mark written there by mistake fails the
  // comparison.
  switch (charset) {
  case Charset::Utf16Le:
    return QByteArray("\xFF\xFE") + utf16le(text);
  case Charset::Utf8:
    return withUtf8Mark(text);
  case Charset::Utf8NoMark:
    return text.toUtf8();
  // Covers ASCII and "■", which is all the expected texts need: "■a" gives 81 A1 61. A new case
  // with another character stops the run here until its bytes are added by hand.
  case Charset::ShiftJis: {
    QByteArray out;
    for (const QChar c : text) {
      if (c == QChar(0x25A0))
        out += "\x81\xA1";
      else if (c.unicode() < 0x80)
        out += char(c.unicode());
      else
        qFatal("no Shift_JIS bytes for this test's character");
    }
    return out;
  }
  case Charset::Utf7: // letters, digits, " ():./-" and breaks are direct
    for (const QChar c : text)
      if (c.unicode() >= 0x80 || c == u'+')
        qFatal("no direct UTF-7 bytes for this test's character");
    // Past the loop each character is below 0x80, so Latin-1 gives one equal byte for each of
    // them.
    return text.toLatin1();
  default:
    break;
  }
  // qFatal ends the program, so a charset added to the tests without its bytes cannot pass as an
  // empty expectation.
  qFatal("not an output charset");
  return {};
}

// What a join reported and what it left on disk, kept together so that a test can compare both.
// The output path is needed because it lies in a new temporary folder each time, and tables with
// full paths contain it.
struct Joined {
  wyndle::MergeResult result;
  QByteArray bytes;
  QString output;
};

// The join's own piece size, and pieces of a few bytes, so that the text
// is cut after nearly every line feed and converted piece by piece.
const qsizetype PieceSizes[] = {0, 1, 3, 7};

// Files a.txt, b.txt, ... in in/, joined into out/Result.txt.
Joined unite(const QTemporaryDir &dir, const QByteArrayList &contents, const QString &joint,
             const UniteOptions &options, Charset charset, qsizetype pieceBytes = 0) {
  // The inputs and the output lie in separate folders, so a table line with a full path can be
  // told from one with a bare name, and Result.txt never sits among the inputs.
  QDir(dir.path()).mkpath("in");
  QDir(dir.path()).mkpath("out");
  QStringList paths;
  for (qsizetype i = 0; i < contents.size(); ++i) {
    // Index 0 gives in/a.txt, index 1 in/b.txt and so on. The expected tables and the "■a"
    // headings rely on these names, and the letters last for 26 files.
    paths << dir.filePath(QStringLiteral("in/%1.txt").arg(QChar(char16_t(u'a' + i))));
    writeBytes(paths.last(), contents[i]);
  }
  Joined j;
  j.output = dir.filePath("out/Result.txt");
  // The size must be set before the join starts and is put back right after it, so that a later
  // join which sets no size runs with the join's own, which 0 stands for.
  wyndle::mergeio::UnitePipeline::setPieceBytes(pieceBytes);
  j.result = fixtures::unify(paths, joint, options, j.output, charset);
  wyndle::mergeio::UnitePipeline::setPieceBytes(0);
  // Read whether or not the join succeeded; the callers check result.ok before they look at the
  // bytes.
  j.bytes = readBytes(j.output);
  return j;
}

// An editor's lines: CR LF, a lone CR and a lone LF end one line each.
QStringList editorLines(const QString &text) {
  // The two-character break has to come first in the pattern. With "\r" tried first, "a\r\nb"
  // would split into three entries instead of two, and every line number after it would be off by
  // one.
  static const QRegularExpression anyBreak(QStringLiteral("\r\n|\r|\n"));
  return text.split(anyBreak);
}

} // namespace

// Qt Test runs the private slots as tests and calls a slot ending in _data to fill the table for
// its namesake. checkTable stands outside the slots because it takes arguments and is called by
// tableNumbersMatchHeadings.
class TestOutputChoices : public QObject {
  Q_OBJECT

  void checkTable(const QByteArrayList &contents, const QString &joint, const QString &inputBreak,
                  NewlineMode mode, bool finalNewline, TocStyle style, qsizetype piece);

private slots:
  void joins_data();
  void joins();
  void tableNumbersMatchHeadings_data();
  void tableNumbersMatchHeadings();
  void crLfSplitAcrossReads_data();
  void crLfSplitAcrossReads();
  void fullPathNamesTheOutput();
  void twinsInTheJoin();
  void plainFinalNewline_data();
  void plainFinalNewline();
  void plainJointTwins_data();
  void plainJointTwins();
  void spoolGivesTheSameBytes_data();
  void spoolGivesTheSameBytes();
};

// "%OUT%" in expected stands for the output's full path.
void TestOutputChoices::joins_data() {
  // QFETCH finds a column by its name and checks its type, and the values of a row must be
  // streamed in the order of these calls.
  QTest::addColumn<QByteArrayList>("contents");
  QTest::addColumn<QString>("joint");
  QTest::addColumn<UniteOptions>("options");
  QTest::addColumn<Charset>("charset");
  QTest::addColumn<QString>("expected");

  // Mixed breaks, and a last file that does not end with one.
  const QByteArrayList mixed{"A1\r\nA2\n", "B1\rB2"};
  const QString joint = QStringLiteral("--\r\n");
  const NewlineMode keep = NewlineMode::Keep, crlf = NewlineMode::CrLf, lf = NewlineMode::Lf,
                    cr = NewlineMode::Cr;

  QTest::newRow("defaults: as always")
      << mixed << joint << choices(false, false) << Charset::Utf8 << QStringLiteral("A1\r\nA2\n--\r\nB1\rB2");
  // The chosen form also replaces the break inside the joint. B2 still ends without one, since
  // only finalNewline adds a break.
  QTest::newRow("CR LF") << mixed << joint << choices(false, false, crlf) << Charset::Utf8
                         << QStringLiteral("A1\r\nA2\r\n--\r\nB1\r\nB2");
  QTest::newRow("LF") << mixed << joint << choices(false, false, lf) << Charset::Utf8
                      << QStringLiteral("A1\nA2\n--\nB1\nB2");
  QTest::newRow("CR") << mixed << joint << choices(false, false, cr) << Charset::Utf8
                      << QStringLiteral("A1\rA2\r--\rB1\rB2");
  QTest::newRow("CR LF, headings, table")
      << mixed << joint << choices(true, true, crlf) << Charset::Utf8
      << QStringLiteral("Result.txt(4): a.txt\r\nResult.txt(9): b.txt\r\n\r\n"
                        "■a\r\n\r\nA1\r\nA2\r\n--\r\n■b\r\n\r\nB1\r\nB2");
  QTest::newRow("LF, headings, grep table")
      << mixed << joint << choices(true, true, lf, false, TocStyle::Grep) << Charset::Utf8
      << QStringLiteral("Result.txt:4: a.txt\nResult.txt:9: b.txt\n\n■a\n\nA1\nA2\n--\n■b\n\nB1\nB2");
  QTest::newRow("grep table alone") << mixed << joint << choices(false, true, keep, false, TocStyle::Grep)
                                    << Charset::Utf8
                                    << QStringLiteral("Result.txt:4: a.txt\r\nResult.txt:7: b.txt\r\n\r\n"
                                                      "A1\r\nA2\n--\r\nB1\rB2");
  QTest::newRow("full path") << QByteArrayList{"A\n"} << QString()
                             << choices(false, true, keep, false, TocStyle::Tag, TocPath::Full)
                             << Charset::Utf8 << QStringLiteral("%OUT%(3): a.txt\r\n\r\nA\n");
  // The file's own first break, CR LF for a file without one.
  QTest::newRow("final break, kept style") << mixed << joint << choices(false, false, keep, true)
                                           << Charset::Utf8 << QStringLiteral("A1\r\nA2\n--\r\nB1\rB2\r");
  // Each file is judged by itself. The first gets an LF like the one it holds, while B has no
  // break to copy and gets CR LF.
  QTest::newRow("final break, LF style")
      << QByteArrayList{"A1\nA2", "B"} << QString() << choices(false, false, keep, true) << Charset::Utf8
      << QStringLiteral("A1\nA2\nB\r\n");
  // Also when the text is cut after its line feed and converted in pieces.
  QTest::newRow("final break, the first break's style")
      << QByteArrayList{"a\rb\nc", "d\n"} << QString() << choices(false, false, keep, true) << Charset::Utf8
      << QStringLiteral("a\rb\nc\rd\n");
  // The first file already ends with a break, exactly where a piece can end, and must not get a
  // second one. Its lines are 4 and 5, so b.txt starts on 6; a doubled break would move it to 7.
  QTest::newRow("final break, file ends at a cut")
      << QByteArrayList{"a\nb\n", "c"} << QString() << choices(false, true, cr, true) << Charset::Utf8
      << QStringLiteral("Result.txt(4): a.txt\rResult.txt(6): b.txt\r\r"
                        "a\rb\rc\r");
  // A chosen form wins over the file's own: B2 ends in LF although its file uses CR.
  QTest::newRow("final break, chosen form") << mixed << joint << choices(false, false, lf, true)
                                            << Charset::Utf8 << QStringLiteral("A1\nA2\n--\nB1\nB2\n");
  // With an empty joint and no final break the two texts would run together as "AB" on one line.
  QTest::newRow("final break mends glued files")
      << QByteArrayList{"A", "B"} << QString() << choices(false, false, keep, true) << Charset::Utf8
      << QStringLiteral("A\r\nB\r\n");
  QTest::newRow("final break, CR, headings, table")
      << QByteArrayList{"A", "B\n"} << QString() << choices(true, true, cr, true) << Charset::Utf8
      << QStringLiteral("Result.txt(4): a.txt\rResult.txt(7): b.txt\r\r■a\r\rA\r■b\r\rB\r");
  QTest::newRow("final break, table counts it")
      << QByteArrayList{"A", "B"} << QStringLiteral("--") << choices(false, true, keep, true) << Charset::Utf8
      << QStringLiteral("Result.txt(4): a.txt\r\nResult.txt(5): b.txt\r\n\r\nA\r\n--B\r\n");
  // An empty text does not end with a break either.
  QTest::newRow("final break after an empty file")
      << QByteArrayList{"", "B"} << QString() << choices(false, false, keep, true) << Charset::Utf8
      << QStringLiteral("\r\nB\r\n");

  // Each output charset with a combination.
  const struct {
    const char *name;
    Charset charset;
    bool headings; // the charset holds "■" in this test's hand encoding
  } charsets[] = {
      {"UTF-16", Charset::Utf16Le, true},
      {"UTF-8", Charset::Utf8, true},
      {"UTF-8 without a mark", Charset::Utf8NoMark, true},
      {"UTF-7", Charset::Utf7, false},
      {"Shift_JIS", Charset::ShiftJis, true},
  };
  // The same choices must give the same text in every charset; only the bytes differ, and
  // expectedBytes works those out.
  for (const auto &c : charsets) {
    QTest::newRow(qPrintable(QStringLiteral("%1: LF, final break, grep").arg(QLatin1String(c.name))))
        << mixed << joint << choices(false, true, lf, true, TocStyle::Grep) << c.charset
        << QStringLiteral("Result.txt:4: a.txt\nResult.txt:7: b.txt\n\nA1\nA2\n--\nB1\nB2\n");
    QTest::newRow(qPrintable(QStringLiteral("%1: defaults").arg(QLatin1String(c.name))))
        << mixed << joint << choices(false, false) << c.charset << QStringLiteral("A1\r\nA2\n--\r\nB1\rB2");
    // UTF-7 is left out because its expectation would contain "■", at which expectedBytes ends the
    // run.
    if (c.headings)
      QTest::newRow(qPrintable(QStringLiteral("%1: CR, headings, table").arg(QLatin1String(c.name))))
          << mixed << joint << choices(true, true, cr) << c.charset
          << QStringLiteral("Result.txt(4): a.txt\rResult.txt(9): b.txt\r\r■a\r\rA1\rA2\r--\r■b\r\rB1\rB2");
  }
}

void TestOutputChoices::joins() {
  QFETCH(QByteArrayList, contents);
  QFETCH(QString, joint);
  QFETCH(UniteOptions, options);
  QFETCH(Charset, charset);
  QFETCH(QString, expected);
  // With a table: spooled (small files), and read twice.
  for (const qint64 readTwiceFrom : {0, 1}) {
    // 0 and 1 send the small inputs down the two ways a join with a table can take. Rows without a
    // table run under both values too and must give the same bytes.
    wyndle::mergeio::setReadTwiceFrom(readTwiceFrom);
    for (const qsizetype piece : PieceSizes) {
      // A new folder for each pass, so that no output of an earlier pass can be mistaken for this
      // one's.
      QTemporaryDir dir;
      const Joined j = unite(dir, contents, joint, options, charset, piece);
      QVERIFY2(j.result.ok, qPrintable(wyndle::englishMessage(j.result.error)));
      // The expected texts hold only characters that their charset has, so a count above 0 means
      // that something became a replacement character.
      QCOMPARE(j.result.replaced, 0);
      QString want = expected;
      // Done on a copy inside the loop because the folder, and with it the full path, changes with
      // each pass.
      want.replace(QStringLiteral("%OUT%"), j.output);
      QCOMPARE(j.bytes, expectedBytes(want, charset));
    }
  }
  wyndle::mergeio::setReadTwiceFrom(0);
}

// For files with CR LF, LF or CR lines, under every form and with or
// without the final break: each table line names the line of its heading.
void TestOutputChoices::tableNumbersMatchHeadings_data() {
  QTest::addColumn<QString>("inputBreak");
  QTest::addColumn<NewlineMode>("mode");
  QTest::addColumn<bool>("finalNewline");
  QTest::addColumn<TocStyle>("style");
  const struct {
    const char *name;
    const char *text;
  } inputs[] = {{"CR LF", "\r\n"}, {"LF", "\n"}, {"CR", "\r"}};
  const struct {
    const char *name;
    NewlineMode mode;
  } modes[] = {{"keep", NewlineMode::Keep},
               {"crlf", NewlineMode::CrLf},
               {"lf", NewlineMode::Lf},
               {"cr", NewlineMode::Cr}};
  // Three input breaks, four modes and two final-break settings make 24 rows. The table style goes
  // along with the final break, so both styles meet every input and mode without doubling the
  // rows.
  for (const auto &in : inputs)
    for (const auto &m : modes)
      for (const bool final : {false, true})
        QTest::newRow(qPrintable(QStringLiteral("%1 input, --newline %2%3")
                                     .arg(QLatin1String(in.name), QLatin1String(m.name),
                                          final ? QStringLiteral(", final break") : QString())))
            << QString::fromLatin1(in.text) << m.mode << final << (final ? TocStyle::Grep : TocStyle::Tag);
}

void TestOutputChoices::tableNumbersMatchHeadings() {
  QFETCH(QString, inputBreak);
  QFETCH(NewlineMode, mode);
  QFETCH(bool, finalNewline);
  QFETCH(TocStyle, style);
  const QByteArray br = inputBreak.toLatin1();
  // The middle file has no final break; the joint has a break of its own.
  const QByteArrayList contents{"a1" + br + "a2" + br, "b1" + br + br + "b3", "c1" + br};
  // The joint uses the input's break, so under Keep the output mixes it with the CR LF of the
  // table.
  const QString joint = QStringLiteral("----") + inputBreak;
  for (const qsizetype piece : PieceSizes)
    checkTable(contents, joint, inputBreak, mode, finalNewline, style, piece);
}

void TestOutputChoices::checkTable(const QByteArrayList &contents, const QString &joint,
                                   const QString &inputBreak, NewlineMode mode, bool finalNewline,
                                   TocStyle style, qsizetype piece) {
  QTemporaryDir dir;
  const Joined j =
      unite(dir, contents, joint, choices(true, true, mode, finalNewline, style), Charset::Utf8, piece);
  QVERIFY(j.result.ok);
  // Drops the three bytes of the UTF-8 mark, which would otherwise stand before the first table
  // line and keep the anchored patterns from matching.
  const QString text = QString::fromUtf8(j.bytes.mid(3));
  const QStringList lines = editorLines(text);

  // The first group is the line number, the second the file name without its ending, which is also
  // the text of the heading.
  static const QRegularExpression tag(QStringLiteral("^Result\\.txt\\((\\d+)\\): (.*)\\.txt$"));
  static const QRegularExpression grep(QStringLiteral("^Result\\.txt:(\\d+): (.*)\\.txt$"));
  for (int i = 0; i < 3; ++i) {
    const QRegularExpressionMatch m = (style == TocStyle::Grep ? grep : tag).match(lines.value(i));
    QVERIFY2(m.hasMatch(), qPrintable(lines.value(i)));
    const int number = m.captured(1).toInt();
    QCOMPARE(m.captured(2), QString(QChar(char16_t(u'a' + i))));
    // Table numbers count from 1 and the list from 0. value() gives an empty string for an index
    // outside the list, so a wrong number fails the comparison instead of reading past the end.
    QCOMPARE(lines.value(number - 1), QString(QChar(0x25A0)) + m.captured(2));
  }
  // Every break is in the chosen form.
  const QString form = mode == NewlineMode::Keep ? QString() : wyndle::newlineText(mode).toString();
  // Keep has no single form to look for. For the others every whole break is taken out, and a CR
  // or LF that is left over belongs to a break in another form, such as the CR of a CR LF under
  // Lf.
  if (!form.isEmpty()) {
    QString rest = text;
    rest.replace(form, QStringLiteral("|"));
    QVERIFY2(!rest.contains(u'\r') && !rest.contains(u'\n'), qPrintable(rest));
  }
  // The file without its final break runs on into the joint unless mended.
  QCOMPARE(
      text.contains(QStringLiteral("b3") + (form.isEmpty() ? inputBreak : form) + QStringLiteral("----")),
      finalNewline);
}

// A CR LF where two reads meet stays one break; a lone CR there stays one.
void TestOutputChoices::crLfSplitAcrossReads_data() {
  QTest::addColumn<NewlineMode>("mode");
  QTest::addColumn<QString>("form");
  QTest::addColumn<QByteArray>("split");
  // Two splits and three forms give six rows. Both splits expect the same output, since each is
  // one break.
  for (const char *split : {"\r\n", "\r"}) {
    // The second character of "\r" is the string's closing zero, which tells the lone CR from CR
    // LF.
    const QString tag = split[1] ? QStringLiteral("CR LF") : QStringLiteral("CR");
    QTest::newRow(qPrintable(tag + ", lf")) << NewlineMode::Lf << QStringLiteral("\n") << QByteArray(split);
    QTest::newRow(qPrintable(tag + ", cr")) << NewlineMode::Cr << QStringLiteral("\r") << QByteArray(split);
    QTest::newRow(qPrintable(tag + ", crlf"))
        << NewlineMode::CrLf << QStringLiteral("\r\n") << QByteArray(split);
  }
}

void TestOutputChoices::crLfSplitAcrossReads() {
  QFETCH(NewlineMode, mode);
  QFETCH(QString, form);
  QFETCH(QByteArray, split);
  const qsizetype read = 1 << 20; // the join's read size
  QTemporaryDir dir;
  // The x's fill the first read up to its last byte, 1048575 of 1048576. The CR takes that byte,
  // and the LF or the "y" opens the next read.
  const Joined j = unite(dir, {QByteArray(read - 1, 'x') + split + "y", "z\r"}, QString(),
                         choices(false, true, mode, true), Charset::Utf8NoMark);
  QVERIFY(j.result.ok);
  const QString expected = QStringLiteral("Result.txt(4): a.txt") + form +
                           QStringLiteral("Result.txt(6): b.txt") + form + form + QString(read - 1, u'x') +
                           form + QStringLiteral("y") + form + QStringLiteral("z") + form;
  QCOMPARE(j.bytes, expected.toUtf8());
}

void TestOutputChoices::fullPathNamesTheOutput() {
  QTemporaryDir dir;
  const Joined j =
      unite(dir, {"A\n", "B\n"}, QString(),
            choices(false, true, NewlineMode::Lf, false, TocStyle::Grep, TocPath::Full), Charset::Utf8NoMark);
  // The table must hold an absolute path, so this first makes sure that the expectation is built
  // from one.
  QVERIFY(j.output.startsWith(u'/'));
  QCOMPARE(j.bytes, (j.output + ":4: a.txt\n" + j.output + ":5: b.txt\n\nA\nB\n").toUtf8());
}

// Characters that Shift_JIS holds under a twin are written, not "?"; other
// characters it cannot hold still are, counted.
void TestOutputChoices::twinsInTheJoin() {
  QTemporaryDir dir;
  const QString text = QStringLiteral("\u301C\u2016\u2212\u00A2\u00A3\u00AC\u2014|\u20AC\u00A5");
  const Joined j = unite(dir, {withUtf8Mark(text)}, QString(), choices(false, false), Charset::ShiftJis);
  QVERIFY(j.result.ok);
  // The seven characters before the bar each have a pair of bytes. The euro and yen signs after it
  // have none here and become the two "?" that replaced counts.
  QCOMPARE(j.bytes, QByteArray("\x81\x60\x81\x61\x81\x7C\x81\x91\x81\x92\x81\xCA\x81\x5C|??"));
  QCOMPARE(j.result.replaced, 2);
}

// The plain join adds the break in the file's own encoding and style.
void TestOutputChoices::plainFinalNewline_data() {
  QTest::addColumn<QByteArrayList>("contents");
  QTest::addColumn<QString>("joint");
  QTest::addColumn<bool>("finalNewline");
  QTest::addColumn<QByteArray>("expected");
  const QByteArray sjis("\x82\xA0");          // "あ"
  const QByteArray utf16("\xFF\xFE\x42\x30"); // "あ"
  // Without the option the files are put together byte for byte, even where two lines run into
  // one.
  QTest::newRow("off: bytes as they are")
      << QByteArrayList{"A", "B"} << QString() << false << QByteArray("AB");
  // The break goes between a file and the joint, so the joint starts on a line of its own, and the
  // last file gets one too.
  QTest::newRow("Shift_JIS without breaks")
      << QByteArrayList{sjis, sjis} << QStringLiteral("-") << true << sjis + "\r\n-" + sjis + "\r\n";
  QTest::newRow("LF style") << QByteArrayList{sjis + "\n" + sjis, "B\n"} << QString() << true
                            << sjis + "\n" + sjis + "\nB\n";
  QTest::newRow("CR style") << QByteArrayList{"a\rb"} << QString() << true << QByteArray("a\rb\r");
  QTest::newRow("ends with a break already")
      << QByteArrayList{"a\r\n", "b\r"} << QString() << true << QByteArray("a\r\nb\r");
  // The lengths are given because a zero byte would otherwise end the literal. The added LF is two
  // bytes wide, like the file's own.
  QTest::newRow("UTF-16") << QByteArrayList{utf16 + QByteArray("\n\0", 2) + QByteArray("\x42\x30", 2)}
                          << QString() << true
                          << utf16 + QByteArray("\n\0", 2) + QByteArray("\x42\x30\n\0", 4);
  QTest::newRow("UTF-16 ends with a break") << QByteArrayList{utf16 + QByteArray("\r\0\n\0", 4)} << QString()
                                            << true << utf16 + QByteArray("\r\0\n\0", 4);
  // A break after it would be out of step with the units.
  QTest::newRow("UTF-16 with a stray last byte") << QByteArrayList{utf16 + QByteArray("\n\0X", 3)}
                                                 << QString() << true << utf16 + QByteArray("\n\0X", 3);
  // Encoding and style are taken from each file: the first gets a four-byte CR LF, the second the
  // plain two bytes.
  QTest::newRow("UTF-16 without breaks")
      << QByteArrayList{utf16, "B"} << QString() << true << utf16 + QByteArray("\r\0\n\0", 4) + "B\r\n";
  QTest::newRow("UTF-8 with its mark") << QByteArrayList{withUtf8Mark(QStringLiteral("あ"))} << QString()
                                       << true << withUtf8Mark(QStringLiteral("あ\r\n"));
  QTest::newRow("empty file") << QByteArrayList{"", "B"} << QString() << true << QByteArray("\r\nB\r\n");
  // Past the first 4 KiB the kernel copies the rest and only the end is read back.
  const QByteArray lines = QByteArray("a\n").repeated(5000);
  QTest::newRow("long, LF style") << QByteArrayList{lines + "z", "B"} << QString() << true
                                  << lines + "z\nB\r\n";
  QTest::newRow("long, ends with a break") << QByteArrayList{lines} << QString() << true << lines;
  // Any break at the end counts, not just one in the file's first style, so the lone CR gets no LF
  // behind it.
  QTest::newRow("long, ends with CR") << QByteArrayList{lines + "z\r"} << QString() << true << lines + "z\r";
  // The only break lies at byte 6000, behind the 4 KiB head, and must still decide the style: CR,
  // not the CR LF of a file without breaks.
  QTest::newRow("long, first break past the head") << QByteArrayList{QByteArray(6000, 'x') + "\ry"}
                                                   << QString() << true << QByteArray(6000, 'x') + "\ry\r";
  // The mark and one character, then 3000 times an LF and a character: 12004 bytes that end
  // without a break.
  const QByteArray wide = utf16 + QByteArray("\n\0\x42\x30", 4).repeated(3000);
  QTest::newRow("long UTF-16") << QByteArrayList{wide} << QString() << true << wide + QByteArray("\n\0", 2);
  QTest::newRow("long UTF-16 ends with a break")
      << QByteArrayList{wide + QByteArray("\n\0", 2)} << QString() << true << wide + QByteArray("\n\0", 2);
  // The extra byte makes the length odd, 12005, so the end is not on a whole unit and the file
  // stays as it is.
  QTest::newRow("long UTF-16 with a stray last byte")
      << QByteArrayList{wide + "X"} << QString() << true << wide + "X";
}

void TestOutputChoices::plainFinalNewline() {
  QFETCH(QByteArrayList, contents);
  QFETCH(QString, joint);
  QFETCH(bool, finalNewline);
  QFETCH(QByteArray, expected);
  QTemporaryDir dir;
  QStringList paths;
  for (qsizetype i = 0; i < contents.size(); ++i) {
    paths << dir.filePath(QStringLiteral("%1.txt").arg(i));
    writeBytes(paths.last(), contents[i]);
  }
  const QString output = dir.filePath("out.txt");
  const wyndle::MergeResult r =
      fixtures::plain(paths, joint, output, {}, choices(false, false, NewlineMode::Keep, finalNewline));
  QVERIFY(r.ok);
  QCOMPARE(readBytes(output), expected);
  // An empty input counts as merged too, as the row with the empty file shows.
  QCOMPARE(r.mergedFiles, int(contents.size()));
}

// A joint written into a Shift_JIS or ISO-2022-JP first file gets the twins.
void TestOutputChoices::plainJointTwins_data() {
  QTest::addColumn<QByteArray>("first");
  QTest::addColumn<QByteArray>("jointBytes");
  QTest::newRow("Shift_JIS") << QByteArray("\x82\xA0") << QByteArray("\x81\x7C\x81\x60");
  // The first file ends by switching back to ASCII, so the joint needs its own switch to the
  // two-byte set and back again. Without the switch back, the "B" that follows would be read as
  // half a character.
  QTest::newRow("ISO-2022-JP") << QByteArray("\x1B$B$\"\x1B(B") << QByteArray("\x1B$B!]!A\x1B(B");
}

void TestOutputChoices::plainJointTwins() {
  QFETCH(QByteArray, first);
  QFETCH(QByteArray, jointBytes);
  QTemporaryDir dir;
  const QString a = dir.filePath("a.txt"), b = dir.filePath("b.txt"), out = dir.filePath("out.txt");
  writeBytes(a, first);
  writeBytes(b, "B");
  const wyndle::MergeResult r = fixtures::plain({a, b}, QStringLiteral("\u2212\u301C"), out);
  QVERIFY(r.ok);
  // A character written under its twin is not a loss and must not be counted as one.
  QCOMPARE(r.replaced, 0);
  QCOMPARE(readBytes(out), first + jointBytes + "B");
}

// A join with a table into a file counts its inputs in a first reading and
// writes the body behind the table; into a descriptor the body waits in a
// spool file. Both must give the same bytes.
void TestOutputChoices::spoolGivesTheSameBytes_data() {
  QTest::addColumn<UniteOptions>("options");
  QTest::addColumn<Charset>("charset");
  const struct {
    const char *name;
    Charset charset;
  } charsets[] = {{"UTF-16", Charset::Utf16Le},
                  {"UTF-8", Charset::Utf8},
                  {"UTF-8 without a mark", Charset::Utf8NoMark},
                  {"UTF-7", Charset::Utf7},
                  {"Shift_JIS", Charset::ShiftJis}};
  for (const auto &c : charsets) {
    QTest::addRow("%s, defaults", c.name) << choices(true, true) << c.charset;
    // The full path makes the table depend on the output's name, so this row also shows that the
    // join into a descriptor uses the name it is given, not that of the file behind the
    // descriptor.
    QTest::addRow("%s, LF, final break, grep, full path", c.name)
        << choices(true, true, NewlineMode::Lf, true, TocStyle::Grep, TocPath::Full) << c.charset;
    QTest::addRow("%s, CR, no headings", c.name) << choices(false, true, NewlineMode::Cr) << c.charset;
  }
}

void TestOutputChoices::spoolGivesTheSameBytes() {
  QFETCH(UniteOptions, options);
  QFETCH(Charset, charset);
  // Shift_JIS "日本" and UTF-8 "é😀" (no Shift_JIS bytes for them), mixed
  // breaks, a file without a final break and an empty one.
  const QByteArrayList contents{"\x93\xFA\x96\x7B\r\nx\ry\n", "b1\nb2", "", "\xC3\xA9\xF0\x9F\x98\x80\r\n\r"};
  for (const qsizetype piece : PieceSizes) {
    QTemporaryDir dir;
    // Sends these small files through the two readings. It is set back at once, so the second join
    // below runs with the usual threshold.
    wyndle::mergeio::setReadTwiceFrom(1);
    const Joined j = unite(dir, contents, QStringLiteral("--\r\n"), options, charset, piece);
    wyndle::mergeio::setReadTwiceFrom(0);
    QVERIFY2(j.result.ok, qPrintable(wyndle::englishMessage(j.result.error)));

    // unite() does not hand out its paths, so they are built again by the same rule; both joins
    // must read the very same files in the same order.
    QStringList paths;
    for (qsizetype i = 0; i < contents.size(); ++i)
      paths << dir.filePath(QStringLiteral("in/%1.txt").arg(QChar(char16_t(u'a' + i))));
    const QString spooled = dir.filePath("spooled.txt");
    const int fd =
        ::open(QFile::encodeName(spooled).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    QVERIFY(fd >= 0);
    wyndle::mergeio::UnitePipeline::setPieceBytes(piece);
    const wyndle::MergeResult r =
        fixtures::unify(paths, QStringLiteral("--\r\n"), options,
                        wyndle::MergeTarget::Descriptor(fd, j.output, dir.path()), charset);
    wyndle::mergeio::UnitePipeline::setPieceBytes(0);
    ::close(fd);
    QVERIFY2(r.ok, qPrintable(wyndle::englishMessage(r.error)));
    // Shift_JIS has no bytes for "é" and the emoji, so the count is above 0 there. Comparing it
    // shows that reading the inputs twice does not count a lost character twice.
    QCOMPARE(r.replaced, j.result.replaced);
    QCOMPARE(r.mergedFiles, j.result.mergedFiles);
    QCOMPARE(readBytes(spooled), j.bytes);
  }
}

// Gives the tests a QCoreApplication and no GUI. The moc file is included below because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestOutputChoices)
#include "tst_outputChoices.moc"
