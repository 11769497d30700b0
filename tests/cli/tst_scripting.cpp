// SPDX-License-Identifier: MIT
#include "cliRun.h"
#include "testFiles.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// What a script relies on: the exit status and OUTPUT tell whether a join
// read anything, messages speak in one voice, lists survive any name.
namespace {

using Run = CliRun;
using testfiles::readBytes;
using testfiles::writeBytes;

CliRun runCli(const QStringList &args, const QString &workDir, const QByteArray &input = {}) {
  return runCliWithInput(args, workDir, input);
}

} // namespace

class TestScripting : public QObject {
  Q_OBJECT

private slots:
  void init();
  // Qt Test finds the rows of a test by name, from the slot with the same name plus "_data", so
  // the two must be renamed together.
  void nothingReadKeepsOutput_data();
  void nothingReadKeepsOutput();
  void autoOptionsChooseAutoMode_data();
  void autoOptionsChooseAutoMode();
  void oneVoice_data();
  void oneVoice();
  void topLevelHelpAndVersion();
  void detectStandardInputAndNul();
  void dumbTerminalGetsNoEscapes_data();
  void dumbTerminalGetsNoEscapes();
  void asciiFirstFileJoint_data();
  void asciiFirstFileJoint();
  void reportOfOutputThatIsAnInput();
  void warnings_data();
  void warnings();
  void strict_data();
  void strict();

private:
  // Replaced by init() before each test function and each data row. Dropping the old QTemporaryDir
  // deletes its folder, so no row sees the files of another.
  std::unique_ptr<QTemporaryDir> dir;
  QString path(const QString &name) const { return dir->filePath(name); }
};

void TestScripting::init() {
  dir = std::make_unique<QTemporaryDir>();
  QVERIFY(dir->isValid());
  // One letter without a line break: whatever a join adds around it, such as a mark, a joint or a
  // newline, shows up in the exact byte comparisons below.
  writeBytes(path("a.txt"), "A");
  // Stands for an OUTPUT that already exists. Tests of failing joins compare it with this text to
  // show that it was not touched.
  writeBytes(path("keep.txt"), "PRECIOUS\n");
}

// A typo among the inputs, or a list naming only missing files: exit 1, every
// missing file named, OUTPUT as it was (or not made).
void TestScripting::nothingReadKeepsOutput_data() {
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<QByteArray>("input");
  QTest::addColumn<QByteArrayList>("named");
  QTest::newRow("one typo") << QStringList{"typo.txt"} << QByteArray() << QByteArrayList{"typo.txt"};
  // The only row with a file that exists, so it is also the one that reaches the --skip-missing
  // run at the end of the test.
  QTest::newRow("typo beside a file, each named") << QStringList{"gone1.txt", "a.txt", "gone2.txt"}
                                                  << QByteArray() << QByteArrayList{"gone1.txt", "gone2.txt"};
  QTest::newRow("auto mode") << QStringList{"--mode", "auto", "--toc", "typo.txt"} << QByteArray()
                             << QByteArrayList{"typo.txt"};
  QTest::newRow("--skip-missing, nothing left")
      << QStringList{"--skip-missing", "typo.txt"} << QByteArray() << QByteArrayList{"typo.txt"};
  QTest::newRow("--files-from") << QStringList{"--files-from", "-"} << QByteArray("typo.txt\n")
                                << QByteArrayList{"typo.txt"};
  QTest::newRow("--files-from, --skip-missing") << QStringList{"--skip-missing", "--files-from", "-"}
                                                << QByteArray("t1\nt2\n") << QByteArrayList{"t1", "t2"};
  QTest::newRow("--list") << QStringList{"--list", "-"} << QByteArray("SJIS\ttypo.txt\n")
                          << QByteArrayList{"typo.txt"};
  QTest::newRow("--list, --skip-missing") << QStringList{"--skip-missing", "--list", "-"}
                                          << QByteArray("auto\ttypo.txt\n") << QByteArrayList{"typo.txt"};
}

void TestScripting::nothingReadKeepsOutput() {
  QFETCH(QStringList, args);
  QFETCH(QByteArray, input);
  QFETCH(QByteArrayList, named);
  // The three kinds of OUTPUT: a file that exists, one that does not, and standard output. For "-"
  // the check that r.out is empty is the one that counts.
  for (const char *output : {"keep.txt", "new.txt", "-"}) {
    const Run r = runCli(QStringList{"join", "-o", output} + args, dir->path(), input);
    QCOMPARE(r.status, 1);
    QCOMPARE(r.out, QByteArray());
    // Searched for anywhere in the messages, as a row may name several files; with gone1.txt and
    // gone2.txt both lines have to be there, in either order.
    for (const QByteArray &name : named)
      QVERIFY2(r.err.contains("wyndle-cli: " + name + ": No such file or directory\n"), r.err.constData());
    QCOMPARE(readBytes(path("keep.txt")), QByteArray("PRECIOUS\n"));
    QVERIFY(!QFile::exists(path("new.txt")));
  }
  // --skip-missing joins what is there.
  if (args.contains("a.txt")) {
    // Has to come after the loop, since it overwrites the keep.txt that the loop expects
    // unchanged. The two missing names drop out and only the "A" of a.txt is written.
    const Run r = runCli(QStringList{"join", "--skip-missing", "-o", "keep.txt"} + args, dir->path(), input);
    QCOMPARE(r.status, 0);
    QCOMPARE(readBytes(path("keep.txt")), QByteArray("A"));
  }
}

// Without --mode the options of the auto mode choose it; with --mode plain
// they are refused, named. A given encoding chooses it too, but stays valid
// in the plain mode, which writes the joint in it.
void TestScripting::autoOptionsChooseAutoMode_data() {
  QTest::addColumn<QStringList>("options");
  // False for an option that --mode plain accepts as well; the test then compares the plain output
  // instead of looking for a refusal.
  QTest::addColumn<bool>("plainRefuses");
  QTest::newRow("--charset") << QStringList{"--charset", "UTF-8"} << true;
  QTest::newRow("--toc") << QStringList{"--toc"} << true;
  QTest::newRow("--headings") << QStringList{"--headings"} << true;
  QTest::newRow("--newline") << QStringList{"--newline", "lf"} << true;
  QTest::newRow("--detect") << QStringList{"--detect", "best"} << true;
  QTest::newRow("--from") << QStringList{"--from", "SJIS"} << false;
  QTest::newRow("--report") << QStringList{"--report"} << true;
}

void TestScripting::autoOptionsChooseAutoMode() {
  QFETCH(QStringList, options);
  QFETCH(bool, plainRefuses);
  // No --mode is given here, so the option under test is the only thing that can select the auto
  // mode.
  const Run implied =
      runCli(QStringList{"join"} + options + QStringList{"-o", "out.txt", "a.txt"}, dir->path());
  QCOMPARE(implied.status, 0);
  // The auto mode writes a mark (UTF-16 by default, UTF-8 when chosen).
  const QByteArray out = readBytes(path("out.txt"));
  // A plain join of a.txt would give the bare "A", so a leading FF FE (UTF-16, little endian) or
  // EF BB BF (UTF-8) proves that the auto mode ran.
  QVERIFY2(out.startsWith("\xFF\xFE") || out.startsWith("\xEF\xBB\xBF"), out.toHex().constData());

  const Run plain = runCli(
      QStringList{"join", "--mode", "plain"} + options + QStringList{"-o", "p.txt", "a.txt"}, dir->path());
  // Only --from gets here: with a single input there is no place for a joint, so the plain output
  // must equal a.txt byte for byte.
  if (!plainRefuses) {
    QCOMPARE(plain.status, 0);
    QCOMPARE(readBytes(path("p.txt")), readBytes(path("a.txt")));
    QFile::remove(path("p.txt"));
    return;
  }
  QCOMPARE(plain.status, 2);
  // The first element is the option itself and a value, if there is one, follows it. For --charset
  // UTF-8 the message must therefore name '--charset' and not the value.
  QVERIFY2(plain.err.startsWith("wyndle-cli: '" + options.first().toUtf8() + "' needs '--mode auto'"),
           plain.err.constData());
  QVERIFY(!QFile::exists(path("p.txt")));

  // The options of both modes stay valid in the plain one.
  const Run both =
      runCli({"join", "--mode", "plain", "--final-newline", "--joint", "|", "-o", "b.txt", "a.txt", "a.txt"},
             dir->path());
  QCOMPARE(both.status, 0);
  // a.txt has no line break at its end, so --final-newline adds CR LF to each copy, and the joint
  // goes in after it: "A\r\n", "|", "A\r\n".
  QCOMPARE(readBytes(path("b.txt")), QByteArray("A\r\n|A\r\n"));
}

// Every message starts "wyndle-cli: "; a usage error is one line and where
// the help is; both joints fail alike.
void TestScripting::oneVoice_data() {
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<int>("status");
  QTest::addColumn<QByteArray>("message");
  QTest::newRow("join: unknown option")
      << QStringList{"join", "--bogus", "-o", "o", "a.txt"} << 2 << QByteArray("unknown option '--bogus'");
  QTest::newRow("detect: unknown option")
      << QStringList{"detect", "--bogus", "a.txt"} << 2 << QByteArray("unknown option '--bogus'");
  QTest::newRow("unknown command") << QStringList{"bogus"} << 2 << QByteArray("unknown command 'bogus'");
  QTest::newRow("no command") << QStringList{} << 2 << QByteArray("no command");
  // tst_rawNameArgs gives a --joint that is not UTF-8 status 2 too.
  QTest::newRow("bad --joint-file") << QStringList{"join", "--joint-file", "bad", "-o", "o", "a.txt", "a.txt"}
                                    << 2 << QByteArray("bad: not valid UTF-8");
  // The leading "./" must survive in the message; a path that was cleaned up or made absolute
  // would fail this row and the next.
  QTest::newRow("detect names the path as given")
      << QStringList{"detect", "./none.txt"} << 1 << QByteArray("./none.txt: ");
  QTest::newRow("join names the path as given")
      << QStringList{"join", "-o", "o", "./none.txt"} << 1 << QByteArray("./none.txt: ");
}

void TestScripting::oneVoice() {
  QFETCH(QStringList, args);
  QFETCH(int, status);
  QFETCH(QByteArray, message);
  // FF and FE cannot occur in UTF-8 at all, so this file is refused as a joint. It is written for
  // each row, though only the --joint-file row reads it.
  writeBytes(path("bad"), "\xFF\xFE");
  const Run r = runCli(args, dir->path());
  QCOMPARE(r.status, status);
  QVERIFY2(r.err.startsWith("wyndle-cli: " + message), r.err.constData());
  // Splitting at line feeds leaves an empty piece after the last one, which is why empty lines
  // pass.
  for (const QByteArray &line : r.err.split('\n'))
    QVERIFY2(line.isEmpty() || line.startsWith("wyndle-cli: ") || line.startsWith("Try 'wyndle-cli "),
             r.err.constData());
  if (status == 2) {
    // Two line feeds mean exactly two lines: the message and the "Try" line that points to the
    // help.
    QCOMPARE(r.err.count('\n'), 2);
    QVERIFY2(r.err.endsWith("--help'.\n"), r.err.constData());
  }
  // The join rows use "o" as OUTPUT, and they all fail, so it must not have been created.
  QVERIFY(!QFile::exists(path("o")));
}

void TestScripting::topLevelHelpAndVersion() {
  for (const QStringList &args : {QStringList{"--help"}, {"join", "--help"}, {"detect", "--help"}}) {
    const Run r = runCli(args, dir->path());
    QCOMPARE(r.status, 0);
    // The limit of 80 is counted on the decoded text, so a character that takes several bytes in
    // UTF-8 does not make a line look longer than it is.
    for (const QByteArray &line : r.out.split('\n'))
      QVERIFY2(QString::fromUtf8(line).size() <= 80, line.constData());
  }
  const Run help = runCli({"--help"}, dir->path());
  QVERIFY2(help.out.contains("FILE...  print"), help.out.constData());
  const Run version = runCli({"--version"}, dir->path());
  QCOMPARE(version.status, 0);
  // The version macro is a string literal joined to its neighbours when compiled. qVersion() gives
  // the Qt that this test runs on, so the command has to report the same Qt version as the test.
  QVERIFY2(version.out.startsWith("wyndle-cli " WYNDLE_PROJECT_VERSION "\n") &&
               version.out.contains("MIT licence") && version.out.contains("Qt " + QByteArray(qVersion())) &&
               version.out.contains("ICU "),
           version.out.constData());
}

// detect - reads standard input; detect -z ends lines with NUL, which
// join --list -0 reads, a name with a line break included.
void TestScripting::detectStandardInputAndNul() {
  // The four bytes are "日本" in Shift_JIS. Standard input has no file name, so the result line
  // shows "-" in its place.
  const Run in = runCli({"detect", "-"}, dir->path(), "\x93\xFA\x96\x7B");
  QCOMPARE(in.status, 0);
  QCOMPARE(in.out, QByteArray("SJIS\t-\n"));
  // "abc\n" is four bytes, line feed included, which is the count the JSON must give.
  const Run json = runCli({"detect", "--json", "-"}, dir->path(), "abc\n");
  QCOMPARE(json.status, 0);
  QVERIFY2(json.out.startsWith("{\"path\": \"-\"") && json.out.contains("\"bytes\": 4"),
           json.out.constData());

  // A line break inside the name is what line-based output cannot carry. The content is the single
  // character "日" in Shift_JIS.
  writeBytes(path("new\nline.txt"), "\x93\xFA");
  const Run z = runCli({"detect", "-z", "a.txt", "new\nline.txt"}, dir->path());
  QCOMPARE(z.status, 0);
  // The length is needed because a QByteArray made from a literal alone stops at the first NUL.
  // The first record has 4 + 1 + 5 + 1 = 11 bytes, the second 4 + 1 + 12 + 1 = 18, together 29.
  QCOMPARE(z.out, QByteArray("SJIS\ta.txt\0SJIS\tnew\nline.txt\0", 29));
  writeBytes(path("list"), z.out);
  // What detect printed goes back in unchanged as a list, encoding column included. -0 makes NUL
  // the end of an entry, so the line break stays part of the second name.
  const Run joined = runCli({"join", "--charset", "UTF-8", "--list", "list", "-0", "-o", "-"}, dir->path());
  QCOMPARE(joined.status, 0);
  // Mark, "A", then "日" converted from Shift_JIS to UTF-8. The literal is split because a hex
  // escape takes in every hex digit after it, and "A" would be read as one.
  QCOMPARE(joined.out, QByteArray("\xEF\xBB\xBF"
                                  "A\xE6\x97\xA5"));
  // Without -0 the same list is refused, not misread.
  const Run lines = runCli({"join", "--list", "list", "-o", "-"}, dir->path());
  QCOMPARE(lines.status, 2);
}

// A progress line on a terminal: escape sequences only where the terminal
// understands them.
void TestScripting::dumbTerminalGetsNoEscapes_data() {
  QTest::addColumn<QByteArray>("term");
  QTest::addColumn<bool>("escapes");
  QTest::newRow("dumb") << QByteArray("dumb") << false;
  // An empty value stands for no TERM at all: the child removes the variable instead of setting it
  // to an empty string.
  QTest::newRow("unset") << QByteArray() << false;
  QTest::newRow("xterm") << QByteArray("xterm") << true;
}

void TestScripting::dumbTerminalGetsNoEscapes() {
  QFETCH(QByteArray, term);
  QFETCH(bool, escapes);
  // A FIFO fed slowly keeps the join going long enough to show progress.
  const QByteArray fifo = QFile::encodeName(path("slow"));
  QVERIFY(::mkfifo(fifo.constData(), 0600) == 0);
  const QByteArray cli = WYNDLE_CLI;
  const QByteArray out = QFile::encodeName(path("out.txt"));
  int master = -1;
  // forkpty() gives the child a new pseudo-terminal as its standard streams, so the command
  // believes it writes to a terminal; the parent reads what it shows through master.
  const pid_t child = ::forkpty(&master, nullptr, nullptr, nullptr);
  QVERIFY(child >= 0);
  if (child == 0) {
    // Done in the child, after the fork, so the environment of the test process stays as it was
    // for the next rows.
    if (term.isEmpty())
      ::unsetenv("TERM");
    else
      ::setenv("TERM", term.constData(), 1);
    ::execl(cli.constData(), cli.constData(), "join", "-o", out.constData(), fifo.constData(), nullptr);
    ::_exit(127);
  }
  // Opening a FIFO for writing blocks until someone opens it for reading, so this also waits until
  // the command has started on its input.
  const int writer = ::open(fifo.constData(), O_WRONLY);
  QVERIFY(writer >= 0);
  // Twelve single bytes, 100 ms apart, keep the input open for about 1.2 seconds. Closing the
  // writer afterwards gives the command its end of file, without which the join would not finish.
  for (int i = 0; i < 12; ++i) {
    QCOMPARE(::write(writer, "x", 1), 1);
    QTest::qSleep(100);
  }
  ::close(writer);
  QByteArray seen;
  char buffer[4096];
  // Reads until the child's side of the terminal is closed. On Linux that shows as an error and
  // not as a zero count, so both end the loop. Draining comes before waitpid(), as a child blocked
  // on a full terminal buffer would never exit.
  for (;;) {
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n <= 0)
      break;
    seen.append(buffer, n);
  }
  int status = 0;
  QCOMPARE(::waitpid(child, &status, 0), child);
  ::close(master);
  QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The progress line must appear for each TERM value; without this check the "dumb" rows would
  // pass on a run that showed nothing.
  QVERIFY2(seen.contains("wyndle-cli: join: "), seen.constData());
  QCOMPARE(seen.contains('\x1b'), escapes);
  // Progress goes to the terminal and the joined bytes to the file: the twelve bytes sent through
  // the FIFO, with nothing mixed in.
  QCOMPARE(readBytes(path("out.txt")), QByteArray(12, 'x'));
}

// A first file of plain ASCII tells nothing: the joint takes the encoding of
// the first file that does.
void TestScripting::asciiFirstFileJoint_data() {
  QTest::addColumn<QStringList>("inputs");
  QTest::addColumn<QByteArray>("expected");
  const QByteArray next = "\xE6\xAC\xA1"; // 次 in UTF-8
  // The joint "次" is E6 AC A1 in UTF-8 and 8E 9F in Shift_JIS, so its bytes in the output tell
  // which encoding was picked.
  QTest::newRow("ASCII, then UTF-8") << QStringList{"ascii.txt", "utf8.txt"}
                                     << "ascii\n" + next + "\xE3\x83\xA6\n";
  // The joint is already needed between the two ASCII files, before the file that settles the
  // encoding has had its turn, so the choice has to look ahead over all inputs.
  QTest::newRow("ASCII twice, then UTF-8") << QStringList{"ascii.txt", "ascii.txt", "utf8.txt"}
                                           << "ascii\n" + next + "ascii\n" + next + "\xE3\x83\xA6\n";
  QTest::newRow("ASCII, then Shift_JIS")
      << QStringList{"ascii.txt", "sjis.txt"} << QByteArray("ascii\n\x8E\x9F\x83\x86\n");
  // With no file to decide, the joint is written in Shift_JIS. The literal is split before "ascii"
  // because "a" is a hex digit and would extend the escape.
  QTest::newRow("ASCII only: as before") << QStringList{"ascii.txt", "ascii.txt"}
                                         << QByteArray("ascii\n\x8E\x9F"
                                                       "ascii\n");
  // The first file that is not ASCII decides, even if a later one differs. The Shift_JIS bytes of
  // the second file are copied as they are, so this output mixes two encodings.
  QTest::newRow("UTF-8 first: as before")
      << QStringList{"utf8.txt", "sjis.txt"} << "\xE3\x83\xA6\n" + next + "\x83\x86\n";
}

void TestScripting::asciiFirstFileJoint() {
  QFETCH(QStringList, inputs);
  QFETCH(QByteArray, expected);
  writeBytes(path("ascii.txt"), "ascii\n");
  writeBytes(path("utf8.txt"), "\xE3\x83\xA6\n");
  writeBytes(path("sjis.txt"), "\x83\x86\n");
  const Run r =
      runCli(QStringList{"join", "--joint", QStringLiteral("次"), "-o", "j.txt"} + inputs, dir->path());
  QCOMPARE(r.status, 0);
  QCOMPARE(readBytes(path("j.txt")), expected);
}

// The output replaces an input: the report names what that input was.
void TestScripting::reportOfOutputThatIsAnInput() {
  // "日本語" in Shift_JIS, six bytes. After the join the same file holds UTF-8, so an encoding looked
  // up only at the end would be reported wrongly.
  writeBytes(path("sjis.txt"), "\x93\xFA\x96\x7B\x8C\xEA");
  const Run r =
      runCli({"join", "--charset", "UTF-8", "--report", "-o", "sjis.txt", "sjis.txt", "a.txt"}, dir->path());
  QCOMPARE(r.status, 0);
  QVERIFY2(r.err.contains("sjis.txt: SJIS (detected)\n"), r.err.constData());
  // The mark, the three characters at three bytes each, then the "A" of a.txt: the old content was
  // read in full before the file was replaced.
  QCOMPARE(readBytes(path("sjis.txt")), QByteArray("\xEF\xBB\xBF\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"
                                                   "A"));
}

// An auto join warns, without --report, of a doubtful name and of invalid
// sequences; -q silences both.
void TestScripting::warnings_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QByteArray>("warning");
  QTest::newRow("doubtful UTF-7") << QByteArray("+VD6PKTBvcyswZzBCMIswAg")
                                  << QByteArray(
                                         "wyndle-cli: warning: in.txt: read as SJIS, but looks like UTF7 "
                                         "(give it with '--from' or '--list')\n");
  QTest::newRow("invalid UTF-8")
      << QByteArray("\xEF\xBB\xBFok\n\xE6\x97\xA5\xFF\n")
      << QByteArray("wyndle-cli: warning: in.txt: 1 invalid sequence in UTF8 (first at 2:2)\n");
  // No warning expected: the empty value means that standard error must be empty.
  QTest::newRow("clean Shift_JIS") << QByteArray("\x93\xFA\x96\x7B\x8C\xEA") << QByteArray();
}

void TestScripting::warnings() {
  QFETCH(QByteArray, bytes);
  QFETCH(QByteArray, warning);
  writeBytes(path("in.txt"), bytes);
  const Run r = runCli({"join", "--mode", "auto", "-o", "out.txt", "in.txt"}, dir->path());
  QCOMPARE(r.status, 0);
  // Compares the whole of standard error, so an extra message fails the row just as a missing one
  // does.
  QCOMPARE(r.err, warning);
  const Run quiet = runCli({"join", "--mode", "auto", "-q", "-o", "out.txt", "in.txt"}, dir->path());
  QCOMPARE(quiet.status, 0);
  QCOMPARE(quiet.err, QByteArray());
}

// --strict: the first invalid sequence or unwritable character fails the
// join, named by place, OUTPUT untouched.
void TestScripting::strict_data() {
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QByteArray>("message"); // empty: the join succeeds
  QTest::newRow("invalid UTF-8") << QStringList{"--charset", "UTF-8"} << QByteArray("\xEF\xBB\xBFok\nx\xFF\n")
                                 << QByteArray("in.txt:2:2: invalid sequence in UTF8");
  QTest::newRow("no Shift_JIS form") << QStringList{"--charset", "Shift_JIS"}
                                     << QByteArray("\xEF\xBB\xBF"
                                                   "ab\xE2\x82\xAC")
                                     << QByteArray("in.txt:1:3: U+20AC cannot be written in Shift_JIS");
  // Both inputs are harmless here and only the joint cannot be written, so the message names the
  // joint and gives no file or position.
  QTest::newRow("joint without a Shift_JIS form")
      << QStringList{"--charset", "Shift_JIS", "--joint", QStringLiteral("€")} << QByteArray("x")
      << QByteArray("the joint holds 1 character(s) that cannot be written in Shift_JIS");
  QTest::newRow("clean") << QStringList{"--charset", "UTF-8"} << QByteArray("\x93\xFA") << QByteArray();
}

void TestScripting::strict() {
  QFETCH(QStringList, args);
  QFETCH(QByteArray, bytes);
  QFETCH(QByteArray, message);
  writeBytes(path("in.txt"), bytes);
  // a.txt comes first so that a place counted in the joined text would differ from one counted in
  // in.txt: its "A" has no line break and would move the "€" from 1:3 to 1:4.
  const Run r = runCli(
      QStringList{"join", "--strict"} + args + QStringList{"-o", "keep.txt", "a.txt", "in.txt"}, dir->path());
  // The clean row ends here, because its join succeeded and has rightly replaced keep.txt.
  if (message.isEmpty()) {
    QCOMPARE(r.status, 0);
    return;
  }
  QCOMPARE(r.status, 1);
  QVERIFY2(r.err.startsWith("wyndle-cli: " + message), r.err.constData());
  QCOMPARE(readBytes(path("keep.txt")), QByteArray("PRECIOUS\n"));
  // Without --strict the join goes on, "?" in place.
  const Run lax =
      runCli(QStringList{"join"} + args + QStringList{"-o", "keep.txt", "a.txt", "in.txt"}, dir->path());
  QCOMPARE(lax.status, 0);
}

QTEST_APPLESS_MAIN(TestScripting)
#include "tst_scripting.moc"
