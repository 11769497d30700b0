// SPDX-License-Identifier: MIT
#include "cliRun.h"
#include "rawNames.h"

#include <QProcess>
#include <QTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

// wyndle-cli join's command-line conventions: "-" for standard input and
// output, --files-from lists, --quiet.
namespace {

using Run = CliRun;
using rawnames::readRaw;

// The bytes of a literal, NULs included.
template <qsizetype N> QByteArray B(const char (&text)[N]) { return QByteArray(text, N - 1); }

// The ways runJoin can supply standard input. The data tables hold them as int, and the test casts
// them back.
enum class Stdin { Pipe, File, Socket };

// Runs join in dir with input on standard input, given through a pipe, a
// file or a socket (which cannot be opened again and is copied first).
Run runJoin(const rawnames::RawTempDir &dir, const QStringList &args, const QByteArray &input = {},
            Stdin how = Stdin::Pipe, const QString &stdoutFile = {}) {
  QProcess p;
  // Relative names in the arguments and in the lists are looked up in the test's own folder.
  p.setWorkingDirectory(dir.path());
  // With a file given, the output goes there and is not in the returned Run, so the caller reads
  // the file.
  if (!stdoutFile.isEmpty())
    p.setStandardOutputFile(stdoutFile);
  // A value of -1 marks an end that was never opened; the loop at the end closes only real
  // descriptors, whichever kind of input was used.
  int pair[2] = {-1, -1};
  if (how == Stdin::File) {
    const QString file = dir.path() + QStringLiteral("/.stdin");
    if (!rawnames::writeRaw(QFile::encodeName(file), input))
      return {};
    p.setStandardInputFile(file);
  } else if (how == Stdin::Socket) {
    // Nothing reads the socket yet, so the input has to be short enough for its buffer.
    // SOCK_CLOEXEC keeps the two original descriptors out of the program that is started, and the
    // shutdown below lets it see the end of the input.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0 ||
        ::write(pair[0], input.constData(), size_t(input.size())) != input.size())
      return {};
    ::shutdown(pair[0], SHUT_WR);
    const int child = pair[1];
    // Runs in the child between fork and exec. The duplicate made by dup2 does not carry the
    // close-on-exec flag, so it stays open as the program's standard input.
    p.setChildProcessModifier([child] { ::dup2(child, STDIN_FILENO); });
  }
  p.start(QStringLiteral(WYNDLE_CLI), QStringList{QStringLiteral("join")} + args);
  // The file and the socket are complete before the start; a pipe can be filled only once the
  // process runs. Closing the channel marks the end of input, even an empty one; a program reading
  // to the end would otherwise go on waiting.
  if (how == Stdin::Pipe && p.waitForStarted()) {
    p.write(input);
    p.closeWriteChannel();
  }
  const Run r = finishCli(p);
  for (const int fd : pair)
    if (fd >= 0)
      ::close(fd);
  return r;
}

} // namespace

// Qt Test calls init before and cleanup after each data row, so every row starts with the same
// files and sees no output of another.
class TestConventions : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup() { dir.reset(); }
  void standardInputAndOutput_data();
  void standardInputAndOutput();
  void standardOutputFileNamesTheTable();
  void standardOutputFailure();
  void filesFrom_data();
  void filesFrom();
  void malformed_data();
  void malformed();
  void quiet_data();
  void quiet();

private:
  // Held by pointer so that init can make a new folder for each row and cleanup can drop it.
  std::unique_ptr<rawnames::RawTempDir> dir;
};

// Each plain file holds one letter of its own, so a join's output spells which files were read and
// in what order: Sa means "with space.txt" and then a.txt.
void TestConventions::init() {
  dir = std::make_unique<rawnames::RawTempDir>();
  QVERIFY(dir->isValid());
  QVERIFY(rawnames::writeRaw(dir->raw("a.txt"), "a"));
  QVERIFY(rawnames::writeRaw(dir->raw("b.txt"), "b"));
  QVERIFY(rawnames::writeRaw(dir->raw("with space.txt"), "S"));
  QVERIFY(rawnames::writeRaw(dir->raw("new\nline.txt"), "N"));
  // The byte E9 before a dot is not valid UTF-8, so the name is written raw and not through a
  // QString.
  QVERIFY(rawnames::writeRaw(dir->raw("caf\xE9.txt"), "E"));
  // A real file named "-". If it were read in place of standard input, a D would appear in the
  // output; if it were taken as the output file, its content would change.
  QVERIFY(rawnames::writeRaw(dir->raw("-"), "D"));
  // The folder holds Y.TXT, x.txt and z.log. The expected XY shows that x.txt comes before Y.TXT
  // despite the capital, that the extension's case does not matter, and that z.log is left out.
  QVERIFY(::mkdir(dir->raw("in").constData(), 0700) == 0);
  QVERIFY(rawnames::writeRaw(dir->raw("in/Y.TXT"), "Y"));
  QVERIFY(rawnames::writeRaw(dir->raw("in/x.txt"), "X"));
  QVERIFY(rawnames::writeRaw(dir->raw("in/z.log"), "Z"));
  // "日本語" in Shift_JIS.
  QVERIFY(rawnames::writeRaw(dir->raw("sjis.txt"), "\x93\xFA\x96\x7B\x8C\xEA"));
}

// printf 'x' | wyndle-cli join -o - a.txt - b.txt
void TestConventions::standardInputAndOutput_data() {
  QTest::addColumn<QStringList>("mode");
  QTest::addColumn<int>("how");
  QTest::addColumn<QByteArray>("input");
  QTest::addColumn<QByteArray>("expected");
  const QStringList plain{"--mode", "plain"};
  const QStringList unify{"--mode", "auto", "--charset", "UTF-8"};
  // Three kinds of input in two modes give six rows, with the same result expected within a mode.
  for (const auto &[tag, how] :
       {std::pair{"pipe", Stdin::Pipe}, {"file", Stdin::File}, {"socket", Stdin::Socket}}) {
    QTest::addRow("plain, %s", tag) << plain << int(how) << QByteArray("x") << QByteArray("axb");
    // The expected bytes begin with the UTF-8 byte order mark. The literal is split after \xBF
    // because the a that follows is a hex digit and would be read as part of the escape.
    QTest::addRow("auto, %s", tag) << unify << int(how) << QByteArray("x")
                                   << QByteArray("\xEF\xBB\xBF"
                                                 "axb");
  }
  // Standard input is detected like a file: Shift_JIS in, UTF-8 out.
  QTest::newRow("auto, Shift_JIS on a pipe")
      << unify << int(Stdin::Pipe) << QByteArray("\x93\xFA\x96\x7B\x8C\xEA")
      << QByteArray("\xEF\xBB\xBF"
                    "a\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"
                    "b");
  // Empty standard input is still a valid input: it adds nothing between a and b.
  QTest::newRow("plain, empty pipe") << plain << int(Stdin::Pipe) << QByteArray() << QByteArray("ab");
  // That is 3145728 bytes, more than a Linux pipe holds by default, so the program must read while
  // the test is still writing. The result is two bytes longer, for a and b.
  QTest::newRow("plain, 3 MiB on a pipe")
      << plain << int(Stdin::Pipe) << QByteArray(3 << 20, 'm') << "a" + QByteArray(3 << 20, 'm') + "b";
}

void TestConventions::standardInputAndOutput() {
  QFETCH(QStringList, mode);
  QFETCH(int, how);
  QFETCH(QByteArray, input);
  QFETCH(QByteArray, expected);
  // The two "-" mean different things: the one after -o is standard output, the one between a.txt
  // and b.txt is standard input.
  const Run r = runJoin(*dir, mode + QStringList{"-o", "-", "a.txt", "-", "b.txt"}, input, Stdin(how));
  QCOMPARE(r.status, 0);
  QCOMPARE(r.err, QByteArray());
  // The size comes first, so a truncated large output is reported as two numbers.
  QCOMPARE(r.out.size(), expected.size());
  QCOMPARE(r.out, expected);
  // Nothing named "-" was written, nor left behind.
  QCOMPARE(readRaw(dir->raw("-")), QByteArray("D"));
}

// Standard output sent to a file: the table names that file.
void TestConventions::standardOutputFileNamesTheTable() {
  const QString out = dir->path() + QStringLiteral("/Result.txt");
  const Run r = runJoin(*dir, {"--mode", "auto", "--charset", "UTF-8", "--toc", "-o", "-", "a.txt", "-"},
                        "x\r\n", Stdin::Pipe, out);
  QCOMPARE(r.status, 0);
  QCOMPARE(readRaw(QFile::encodeName(out)), QByteArray("\xEF\xBB\xBF"
                                                       "Result.txt(4): a.txt\r\nResult.txt(4): stdin\r\n\r\n"
                                                       "ax\r\n"));
}

// A full disk behind standard output fails the join with the reason; what
// reached it cannot be taken back, and the message says so.
void TestConventions::standardOutputFailure() {
  // On Linux, writing to /dev/full fails with ENOSPC, which gives a full disk without filling one.
  const Run r = runJoin(*dir, {"-o", "-", "a.txt", "b.txt"}, {}, Stdin::Pipe, QStringLiteral("/dev/full"));
  QCOMPARE(r.status, 1);
  QVERIFY2(r.err.contains(qPrintable(qt_error_string(ENOSPC))) &&
               r.err.contains("standard output holds part of the join"),
           r.err.constData());
}

// The list's names follow the INPUT arguments; folders in it expand.
void TestConventions::filesFrom_data() {
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<QByteArray>("list"); // on standard input
  QTest::addColumn<QByteArray>("expected");
  const QStringList fromStdin{"--files-from", "-"};
  const QStringList nul{"--files-from", "-", "-0"};
  // The list's order is kept, not sorted: "with space.txt" comes before a.txt, and the spaces
  // belong to the name.
  QTest::newRow("lines") << fromStdin << QByteArray("with space.txt\na.txt\n") << QByteArray("Sa");
  QTest::newRow("CR LF lines, no final break")
      << fromStdin << QByteArray("a.txt\r\nb.txt") << QByteArray("ab");
  QTest::newRow("empty lines skipped")
      << fromStdin << QByteArray("\n\na.txt\n\n\nb.txt\n\n") << QByteArray("ab");
  // With -0 only a NUL ends a name, so the line break inside the first one stays part of it.
  QTest::newRow("NUL, line break in a name")
      << nul << B("new\nline.txt\0with space.txt\0") << QByteArray("NS");
  // The last name counts even without its NUL, as the last line does without its break.
  QTest::newRow("--null, no final NUL")
      << QStringList{"--files-from", "-", "--null"} << B("b.txt\0a.txt") << QByteArray("ba");
  QTest::newRow("bytes that are not UTF-8") << nul << B("caf\xE9.txt\0a.txt\0") << QByteArray("Ea");
  // The folder's files take the folder's place in the list, between b.txt and a.txt.
  QTest::newRow("a folder expands") << fromStdin << QByteArray("b.txt\nin\na.txt\n") << QByteArray("bXYa");
  QTest::newRow("\"-\" in a list is a file") << fromStdin << QByteArray("-\n") << QByteArray("D");
  // a.txt stands after --files-from on the command line and still comes before the listed folder,
  // hence ba and then XY.
  QTest::newRow("arguments first") << QStringList{"b.txt", "--files-from", "-", "a.txt"} << QByteArray("in\n")
                                   << QByteArray("baXY");
  // %DIR% is a marker for the test's folder, which does not exist yet when this table is built;
  // filesFrom puts the real path in.
  QTest::newRow("absolute names") << fromStdin << QByteArray("%DIR%/a.txt\n%DIR%/./b.txt\n%DIR%/in/\n")
                                  << QByteArray("abXY");
  // One -0 applies to both lists: list1, written by filesFrom with NULs, gives S and a, and
  // standard input adds b.
  QTest::newRow("two lists, a file then stdin")
      << QStringList{"--files-from", "list1", "--files-from", "-", "-0"} << B("b.txt\0") << QByteArray("Sab");
}

void TestConventions::filesFrom() {
  QFETCH(QStringList, args);
  QFETCH(QByteArray, list);
  QFETCH(QByteArray, expected);
  list.replace("%DIR%", dir->base());
  QVERIFY(rawnames::writeRaw(dir->raw("list1"), B("with space.txt\0a.txt\0")));
  const Run r = runJoin(*dir, args + QStringList{"-o", "out.txt"}, list);
  QCOMPARE(r.status, 0);
  QCOMPARE(r.err, QByteArray());
  QCOMPARE(readRaw(dir->raw("out.txt")), expected);
}

// Status 1 is for input that cannot be used, status 2 for a command line that is wrong in itself.
void TestConventions::malformed_data() {
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<QByteArray>("input");
  QTest::addColumn<int>("status");
  QTest::addColumn<QByteArray>("message");
  QTest::newRow("empty list") << QStringList{"--files-from", "-"} << QByteArray() << 1
                              << QByteArray("no input files: the list names none");
  // Two NULs end two empty names, which are skipped like empty lines, so nothing is left to join.
  QTest::newRow("only empty names") << QStringList{"--files-from", "-", "-0"} << B("\0\0") << 1
                                    << QByteArray("no input files");
  QTest::newRow("missing list") << QStringList{"--files-from", "nolist"} << QByteArray() << 1
                                << QByteArray("nolist: No such file or directory");
  QTest::newRow("list is a folder") << QStringList{"--files-from", "in"} << QByteArray() << 1
                                    << QByteArray("in: Is a directory");
  // Offsets count from 0: a.txt takes 0 to 4, the line break is 5, b is 6 and the NUL is 7.
  QTest::newRow("NUL in a list of lines") << QStringList{"--files-from", "-"} << B("a.txt\nb\0") << 1
                                          << QByteArray("standard input: a NUL byte at offset 7");
  QTest::newRow("two \"-\"") << QStringList{"a.txt", "-", "-"} << QByteArray("x") << 2
                             << QByteArray("standard input can be read only once");
  // The list and the input both want standard input, which is refused just like two inputs named
  // "-".
  QTest::newRow("\"-\" and a list on stdin") << QStringList{"--files-from", "-", "-"} << QByteArray("a.txt")
                                             << 2 << QByteArray("standard input can be read only once");
  QTest::newRow("-0 without a list") << QStringList{"-0", "a.txt"} << QByteArray() << 2
                                     << QByteArray("'-0' ('--null')");
  QTest::newRow("--files-from without value") << QStringList{"a.txt", "--files-from"} << QByteArray() << 2
                                              << QByteArray("missing value after '--files-from'");
  QTest::newRow("unknown option") << QStringList{"--files-form", "-", "a.txt"} << QByteArray() << 2
                                  << QByteArray("unknown option '--files-form'");
}

void TestConventions::malformed() {
  QFETCH(QStringList, args);
  QFETCH(QByteArray, input);
  QFETCH(int, status);
  QFETCH(QByteArray, message);
  // The output option goes in front, so that --files-from in the row without a value really is the
  // last argument.
  const Run r = runJoin(*dir, QStringList{"-o", "out.txt"} + args, input);
  QCOMPARE(r.status, status);
  QVERIFY2(r.err.startsWith("wyndle-cli: " + message), r.err.constData());
  // Compares two booleans: the hint must be there for status 2 and must be absent for status 1.
  QCOMPARE(r.err.endsWith("\nTry 'wyndle-cli join --help'.\n"), status == 2);
  // readRaw gives this marker for a file that does not exist, so a refused command must not leave
  // even an empty output.
  QCOMPARE(readRaw(dir->raw("out.txt")), QByteArray("<missing>"));
}

// --quiet drops the warnings, never an error or its status.
void TestConventions::quiet_data() {
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<int>("status");
  QTest::addColumn<QByteArray>("warning");
  QTest::newRow("missing input") << QStringList{"--skip-missing", "-o", "out.txt", "a.txt", "gone.txt"} << 0
                                 << QByteArray("warning: ");
  QTest::newRow("none found") << QStringList{"--skip-missing", "-o", "out.txt", "gone.txt"} << 1
                              << QByteArray("gone.txt: No such file or directory");
  // sjis.txt is the first input and sets the encoding to Shift_JIS, which has no é, so the joint
  // text between the files cannot be written as given.
  QTest::newRow("characters replaced") << QStringList{"--joint", "é", "-o", "out.txt", "sjis.txt", "a.txt"}
                                       << 0 << QByteArray("cannot be written in the first file's encoding");
  // This file can be opened, but reading it from the start fails, so the error comes from the read
  // and not from the open.
  QTest::newRow("failure still says why")
      << QStringList{"-o", "out.txt", "a.txt", "/proc/self/mem"} << 1 << QByteArray("/proc/self/mem: ");
  QTest::newRow("usage error still says why")
      << QStringList{"-o", "out.txt"} << 2 << QByteArray("no input files");
}

void TestConventions::quiet() {
  QFETCH(QStringList, args);
  QFETCH(int, status);
  QFETCH(QByteArray, warning);
  // The run without the flag comes first and must print the text; otherwise its absence in the
  // quiet runs would prove nothing.
  const Run loud = runJoin(*dir, args);
  QCOMPARE(loud.status, status);
  QVERIFY2(loud.err.contains(warning), loud.err.constData());
  for (const char *flag : {"--quiet", "-q"}) {
    const Run quiet = runJoin(*dir, QStringList{flag} + args);
    QCOMPARE(quiet.status, status);
    // A successful quiet run prints nothing at all. A failing one must still give its reason, but
    // without the word "warning".
    if (status == 0)
      QCOMPARE(quiet.err, QByteArray());
    else
      QVERIFY2(quiet.err.contains(warning) && !quiet.err.contains("warning"), quiet.err.constData());
  }
}

// No application object is made, since the tests only start the program and look at its results.
QTEST_APPLESS_MAIN(TestConventions)
#include "tst_conventions.moc"
