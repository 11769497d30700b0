// SPDX-License-Identifier: MIT
#include "cliRun.h"
#include "testFiles.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The charsets past the detector's six and the four first outputs, through
// the real wyndle-cli, against iconv's bytes for the same text.
namespace {

using testfiles::readBytes;
using testfiles::writeBytes;

// Runs "join" with workDir as the child's folder, so that the tests can give bare file names.
CliRun runCli(const QStringList &args, const QString &workDir) {
  QProcess p;
  p.setWorkingDirectory(workDir);
  p.start(QStringLiteral(WYNDLE_CLI), QStringList{"join"} + args);
  return finishCli(p);
}

// iconv's bytes for the UTF-8 text; empty when iconv refuses it.
QByteArray iconv(const char *to, const QByteArray &utf8) {
  // Serves as the independent reference: what the program writes is compared with what this tool
  // makes of the same text.
  QProcess p;
  p.start(QStringLiteral("iconv"), {"-f", "UTF-8", "-t", QString::fromLatin1(to)});
  p.write(utf8);
  // iconv reads until its input ends. With the channel left open it would wait for more, and the
  // call below would run into its 20 seconds.
  p.closeWriteChannel();
  // A tool that is absent, hangs, crashes or refuses a character gives the same empty result, so
  // the callers check for it before they compare; two empty results would otherwise agree.
  if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    return {};
  return p.readAllStandardOutput();
}

// The text with code page 932's code points for the JIS characters
// (which the decoders give) put back to the ones iconv's EUC-JP and
// ISO-2022-JP tables use for the same codes: what the twins mend writes.
QString jisForms(QString s) {
  // Each pair is the form to replace and the form to put in its place. No replacement is itself
  // the first of another pair, so the order of the pairs does not matter, and text already in the
  // second form stays as it is.
  const std::pair<char16_t, char16_t> twins[] = {{0xFF5E, 0x301C}, {0xFF0D, 0x2212}, {0x2225, 0x2016},
                                                 {0xFFE0, 0x00A2}, {0xFFE1, 0x00A3}, {0xFFE2, 0x00AC},
                                                 {0x2014, 0x2015}};
  for (const auto &[from, to] : twins)
    s.replace(QChar(from), QChar(to));
  return s;
}

// Kanji, kana, ASCII, CR LF, and both forms of each twin.
const QString text = QStringLiteral("日本語のテキスト、かなカナ。ABC 123\r\n"
                                    "〜～ −－ ‖∥ ¢￠ £￡ ¬￢ —― 「括弧」\r\n");
// Has both forms of some twins and its own line breaks, so the joint needs the same mending as the
// files' text.
const QString joint = QStringLiteral("\r\n――〜～ 次 −－\r\n");

} // namespace

// The tests compare the program's output with bytes from iconv(), either for text converted in the
// auto mode or for a joint converted in the plain mode. All rows share one temporary folder, so
// the files of earlier rows are still there and a test has to overwrite or remove the ones it
// looks at.
class TestMoreCharsets : public QObject {
  Q_OBJECT

private slots:
  void init() { QVERIFY(dir.isValid()); }
  void names_data();
  void names();
  void readByIcuName_data();
  void readByIcuName();
  void autoJoinLikeIconv_data();
  void autoJoinLikeIconv();
  void plainJointLikeIconv_data();
  void plainJointLikeIconv();

private:
  // Made once with the test object and deleted with it, not once per row.
  QTemporaryDir dir;
  QString path(const QString &name) const { return dir.filePath(name); }
};

void TestMoreCharsets::names_data() {
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<int>("status");
  QTest::addColumn<QByteArray>("message");
  // A misspelt name gets a hint. The same hint is expected for --from in the next row, so both
  // options have to know the near names.
  QTest::newRow("--charset shiftjs") << QStringList{"--charset", "shiftjs"} << 2
                                     << QByteArray("unknown charset 'shiftjs'; did you mean Shift_JIS?");
  QTest::newRow("--from shiftjs") << QStringList{"--from", "shiftjs"} << 2
                                  << QByteArray("unknown charset 'shiftjs'; did you mean Shift_JIS?");
  QTest::newRow("--from gb1803") << QStringList{"--from", "gb1803"} << 2
                                 << QByteArray("unknown charset 'gb1803'; did you mean GB18030?");
  // A name that is known but cannot be written gets its own message, instead of "unknown charset".
  QTest::newRow("--charset GB18030") << QStringList{"--charset", "GB18030"} << 2
                                     << QByteArray("charset 'GB18030' can be read (--from), not written");
  QTest::newRow("--charset windows-31j") << QStringList{"--charset", "windows-31j"} << 0 << QByteArray();
  // Other names for the same charset and lower-case letters are accepted, for reading as well as
  // for writing.
  QTest::newRow("--charset utf-16be --from ms932")
      << QStringList{"--charset", "utf-16be", "--from", "ms932"} << 0 << QByteArray();
  QTest::newRow("--charset UTF-16LE --no-bom")
      << QStringList{"--charset", "UTF-16LE", "--no-bom"} << 0 << QByteArray();
  // The complaint is about --no-bom, so "EUC" itself has to pass as a charset name first.
  QTest::newRow("--charset EUC --no-bom")
      << QStringList{"--charset", "EUC", "--no-bom"} << 2
      << QByteArray("'--no-bom' goes with '--charset UTF-8' or '--charset UTF-16' only");
}

void TestMoreCharsets::names() {
  QFETCH(QStringList, args);
  QFETCH(int, status);
  QFETCH(QByteArray, message);
  writeBytes(path("a.txt"), testfiles::hex("82a0"));
  const CliRun r =
      runCli(QStringList{"--mode", "auto"} + args + QStringList{"-o", "out.txt", "a.txt"}, dir.path());
  QCOMPARE(r.status, status);
  // Any text contains an empty message, so for the rows that succeed this checks nothing.
  QVERIFY2(r.err.contains(message), r.err.constData());
  // The output must be there exactly when the run succeeded.
  QCOMPARE(QFile::exists(path("out.txt")), status == 0);
  // The folder is shared between rows: an out.txt left by a good row would make the next refused
  // row fail.
  QFile::remove(path("out.txt"));
}

// Files in a charset the detector does not know, given by ICU's name, in
// --from and in --list lines.
void TestMoreCharsets::readByIcuName_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("content");
  // The last character lies beyond U+FFFF. It takes a surrogate pair in QString and four bytes in
  // GB18030, so it tests more than the two-byte codes.
  QTest::newRow("GB18030") << "GB18030" << QStringLiteral("通用规范汉字表\r\n这是一个测试 € \U00020000\r\n");
  QTest::newRow("Big5") << "Big5" << QStringLiteral("這是一個測試\r\n");
  QTest::newRow("EUC-KR") << "EUC-KR" << QStringLiteral("한국어 텍스트\r\n");
  QTest::newRow("windows-1252") << "windows-1252" << QStringLiteral("café – “quoted” €\r\n");
}

void TestMoreCharsets::readByIcuName() {
  QFETCH(QString, name);
  QFETCH(QString, content);
  // One name goes to both iconv and the program, so it has to be known to both.
  const QByteArray bytes = iconv(qPrintable(name), content.toUtf8());
  QVERIFY(!bytes.isEmpty());
  writeBytes(path("in.txt"), bytes);
  // UTF-8 output begins with a mark; the text and its CR LF must come through unchanged.
  const QByteArray want = "\xEF\xBB\xBF" + content.toUtf8();
  const CliRun from = runCli(
      {"--mode", "auto", "--charset", "UTF-8", "--from", name, "-o", "from.txt", "in.txt"}, dir.path());
  QCOMPARE(from.status, 0);
  QCOMPARE(readBytes(path("from.txt")), want);
  // A line of the list is the charset, a tab and the file name, so the charset here belongs to one
  // file, whereas --from was given on the command line.
  writeBytes(path("list.tsv"), name.toLatin1() + "\tin.txt\n");
  const CliRun list =
      runCli({"--mode", "auto", "--charset", "UTF-8", "--list", "list.tsv", "-o", "list.txt"}, dir.path());
  QCOMPARE(list.status, 0);
  QCOMPARE(readBytes(path("list.txt")), want);
  // The plain join writes the joint in the first file's given charset.
  const CliRun plain =
      runCli({"--mode", "plain", "--from", name, "--joint", "\n=\n", "-o", "plain.txt", "in.txt", "in.txt"},
             dir.path());
  QCOMPARE(plain.status, 0);
  // The three characters of the joint are ASCII and have the same bytes in these four charsets.
  // The files' bytes are copied as they are, and LF in the joint is not changed to the CR LF of
  // the files.
  QCOMPARE(readBytes(path("plain.txt")), bytes + "\n=\n" + bytes);
}

// The text in UTF-8 and in code page 932, joined with a joint into each new
// output, gives iconv's bytes for the joined text.
void TestMoreCharsets::autoJoinLikeIconv_data() {
  // "extra" holds further options, "mark" the bytes expected before iconv's output, and "twins"
  // tells whether the text has to go through jisForms() first.
  QTest::addColumn<QString>("charset");
  QTest::addColumn<QStringList>("extra");
  QTest::addColumn<QByteArray>("iconvName");
  QTest::addColumn<QByteArray>("mark");
  QTest::addColumn<bool>("twins");
  QTest::newRow("EUC-JP") << "EUC-JP" << QStringList() << QByteArray("EUC-JP") << QByteArray() << true;
  QTest::newRow("ISO-2022-JP") << "ISO-2022-JP" << QStringList() << QByteArray("ISO-2022-JP") << QByteArray()
                               << true;
  // With the byte order in its name, iconv writes no mark, so the two bytes that the program
  // writes are added to the expected text.
  QTest::newRow("UTF-16BE") << "UTF-16BE" << QStringList() << QByteArray("UTF-16BE") << QByteArray("\xFE\xFF")
                            << false;
  // --charset UTF-16 means little-endian, as the iconv name beside it shows; --no-bom takes only
  // the mark away.
  QTest::newRow("UTF-16LE without a mark")
      << "UTF-16" << QStringList{"--no-bom"} << QByteArray("UTF-16LE") << QByteArray() << false;
}

void TestMoreCharsets::autoJoinLikeIconv() {
  QFETCH(QString, charset);
  QFETCH(QStringList, extra);
  QFETCH(QByteArray, iconvName);
  QFETCH(QByteArray, mark);
  QFETCH(bool, twins);
  const QByteArray sjis = iconv("CP932", text.toUtf8());
  QVERIFY(!sjis.isEmpty());
  writeBytes(path("u8.txt"), "\xEF\xBB\xBF" + text.toUtf8());
  writeBytes(path("sjis.txt"), sjis);
  // What code page 932's bytes decode to, as iconv reads them.
  QProcess back;
  // A process of its own, because iconv() converts only from UTF-8. Both wave dashes of the text
  // have one code in code page 932, so the text that comes back differs from the one that went in.
  back.start(QStringLiteral("iconv"), {"-f", "CP932", "-t", "UTF-8", path("sjis.txt")});
  QVERIFY(back.waitForFinished(20000));
  const QString fromSjis = QString::fromUtf8(back.readAllStandardOutput());
  // Also fails on an empty result, which would leave half of the expected text out unnoticed.
  QVERIFY(fromSjis.contains(QChar(0xFF5E)));
  QString joined = text + joint + fromSjis;
  // The two JIS charsets have one code for each pair, so both files' text and the joint are
  // mended. UTF-16 can hold both forms and must keep them apart.
  if (twins)
    joined = jisForms(joined);
  const QByteArray want = mark + iconv(iconvName.constData(), joined.toUtf8());
  // If iconv refused the text, only the mark would be left here.
  QVERIFY(want.size() > mark.size());
  const CliRun r = runCli(QStringList{"--mode", "auto", "--charset", charset} + extra +
                              QStringList{"--joint", joint, "-o", "out.txt", "u8.txt", "sjis.txt"},
                          dir.path());
  QCOMPARE(r.status, 0);
  QCOMPARE(readBytes(path("out.txt")), want);
}

// The plain join converts only the joint, into the first file's charset.
void TestMoreCharsets::plainJointLikeIconv_data() {
  QTest::addColumn<QByteArray>("iconvName");
  QTest::addColumn<QStringList>("from");
  QTest::addColumn<bool>("twins");
  // No --from here: the program has to find the charset in the bytes of first.txt. The UTF-16 rows
  // have no mark to go by, so they name it.
  QTest::newRow("EUC-JP") << QByteArray("EUC-JP") << QStringList() << true;
  QTest::newRow("ISO-2022-JP") << QByteArray("ISO-2022-JP") << QStringList() << true;
  QTest::newRow("UTF-16BE") << QByteArray("UTF-16BE") << QStringList{"--mode", "plain", "--from", "UTF-16BE"}
                            << false;
  QTest::newRow("UTF-16LE without a mark")
      << QByteArray("UTF-16LE") << QStringList{"--mode", "plain", "--from", "UTF-16LE"} << false;
}

void TestMoreCharsets::plainJointLikeIconv() {
  QFETCH(QByteArray, iconvName);
  QFETCH(QStringList, from);
  QFETCH(bool, twins);
  // Only first.txt gets this form, so that iconv can write it in the JIS charsets too.
  const QString plainText = jisForms(text);
  const QByteArray first = iconv(iconvName.constData(), plainText.toUtf8());
  QVERIFY(!first.isEmpty());
  writeBytes(path("first.txt"), first);
  // One byte that is no whole UTF-16 character. It must arrive unchanged, which shows that the
  // second file is not converted.
  writeBytes(path("second.txt"), "x");
  const QByteArray jointBytes = iconv(iconvName.constData(), (twins ? jisForms(joint) : joint).toUtf8());
  QVERIFY(!jointBytes.isEmpty());
  const CliRun r =
      runCli(from + QStringList{"--joint", joint, "-o", "out.txt", "first.txt", "second.txt"}, dir.path());
  QCOMPARE(r.status, 0);
  QCOMPARE(readBytes(path("out.txt")), first + jointBytes + "x");
}

// Makes a QCoreApplication but none for windows, so no display is needed.
QTEST_GUILESS_MAIN(TestMoreCharsets)
#include "tst_moreCharsets.moc"
