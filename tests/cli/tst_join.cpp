// SPDX-License-Identifier: MIT
#include "cliRun.h"
#include "testFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <grp.h>
#include <unistd.h>

namespace {

using Run = CliRun;

// asNobody: the child drops root first, so permissions hold for it too.
Run runCli(const QStringList &args, const QString &workDir, bool asNobody = false) {
  // The child gets workDir as its own working folder, so the relative names in args mean files
  // there, while the test itself keeps its folder and uses absolute paths from path().
  QProcess p;
  p.setWorkingDirectory(workDir);
  if (asNobody)
    p.setChildProcessModifier([] {
      // Runs in the child between fork and exec. The user id goes last because a process that has
      // given up root may no longer change its groups. A failure leaves with _exit, which skips
      // the exit handlers copied from the test process, and no program is started then.
      if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
        ::_exit(127);
    });
  // The subcommand is put in front here, so the rows and tests below list only what follows
  // "join".
  p.start(QStringLiteral(WYNDLE_CLI), QStringList{"join"} + args);
  return finishCli(p);
}

using testfiles::writeBytes;

QByteArray readBytes(const QString &path) { return testfiles::readBytes(path, "<missing>"); }

} // namespace

// Each test function, and each data row, runs in a fresh temporary folder that init() fills with
// the same inputs. The *_data() functions give the rows for the function of the same name,
// runCli() starts the program in that folder, and the test then compares exit status, standard
// error and the bytes of the output file.
class TestJoin : public QObject {
  Q_OBJECT

private slots:
  void init();
  void joins_data();
  void joins();
  void usageErrors_data();
  void usageErrors();
  void help();
  void failureKeepsOutput();
  void missingInputWarns();
  void noneFoundFails();
  void emptyFoldersWriteNothing();
  void unreadableFolderFails();
  void danglingFolderLinkIsMissing();
  void jointFileIsExact();

private:
  // Giving it a new folder in init() destroys the former QTemporaryDir, which deletes its folder,
  // so no file of one row is seen by the next.
  std::unique_ptr<QTemporaryDir> dir;
  QString path(const QString &name) const { return dir->filePath(name); }
};

void TestJoin::init() {
  dir = std::make_unique<QTemporaryDir>();
  // The small files have no line break at the end, so two of them join to "ABCD" and a joint shows
  // exactly where it was put.
  writeBytes(path("ab.txt"), "AB");
  writeBytes(path("cd.txt"), "CD");
  // A name that starts with a dash can be given as an input only after "--"; the "-oFILE and --"
  // row relies on it.
  writeBytes(path("-x.txt"), "X");
  // A folder whose own name ends in .txt. The rows that join "in" expect nothing of deep.txt, so
  // such a folder must be neither read as a file nor entered.
  QVERIFY(QDir(dir->path()).mkpath("in/sub.txt"));
  writeBytes(path("in/b.txt"), "B1\r\n");
  // The upper-case extension must count as .txt, while c.log below must not: joining "in" gives
  // A1, A2 and B1 only.
  writeBytes(path("in/A.TXT"), "A1\r\nA2\r\n");
  writeBytes(path("in/c.log"), "log");
  writeBytes(path("in/sub.txt/deep.txt"), "deep");
  // "日本語" in Shift_JIS.
  writeBytes(path("sjis.txt"), "\x93\xFA\x96\x7B\x8C\xEA");
  // "한국어" in a JIS file (ISO-2022-JP-2's KS X 1001), then "日本".
  QVERIFY(QDir(dir->path()).mkpath("jis"));
  // ESC $ ( C switches to the Korean set, ESC $ B to the Japanese one and ESC ( B back to ASCII
  // before each line end. The doubled backslash is one byte, the second half of a two-byte
  // character.
  writeBytes(path("jis/korean.txt"), "\x1B$(CGQ19>n\x1B(B\r\n\x1B$BF|K\\\x1B(B\r\n");
  // Name order puts 第10話 first.
  QVERIFY(QDir(dir->path()).mkpath("nat"));
  // Each file holds its own number, so the joined text shows the order. By name, "第10" and "第1話"
  // differ at the third character, where the digit 0 sorts before the kanji, and both come before
  // "第2".
  writeBytes(path("nat/第10話.txt"), "10");
  writeBytes(path("nat/第2話.txt"), "2");
  writeBytes(path("nat/第1話.txt"), "1");
}

// Arguments as a user types them, run in the temporary folder; the output
// is "out.txt" there.
void TestJoin::joins_data() {
  // The column names and types must match the QFETCH lines in joins(), which look them up by name
  // at run time.
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<QByteArray>("expected");

  QTest::newRow("plain, no joint") << QStringList{"-o", "out.txt", "ab.txt", "cd.txt"} << QByteArray("ABCD");
  // The first "--" is the value of --joint, not the mark that ends the options; otherwise -o would
  // be taken for an input.
  QTest::newRow("plain, joint --") << QStringList{"--joint", "--", "-o", "out.txt", "ab.txt", "cd.txt"}
                                   << QByteArray("AB--CD");
  // Checks the "=" form of short and long values, and that an input named twice is joined twice,
  // with a joint on each side of cd.txt.
  QTest::newRow("inline values") << QStringList{"--joint=|", "--output=out.txt", "ab.txt", "cd.txt", "ab.txt"}
                                 << QByteArray("AB|CD|AB");
  // The value is attached to -o without a space, and "--" ends the options, so "-x.txt" is read as
  // a file: X, then AB.
  QTest::newRow("-oFILE and --") << QStringList{"-oout.txt", "--mode", "plain", "--", "-x.txt", "ab.txt"}
                                 << QByteArray("XAB");
  // The joint comes as an argument in UTF-8 but is written in the charset of the first file. The
  // arrow becomes the two bytes 81 A8 between two unchanged copies of the six input bytes.
  QTest::newRow("Shift_JIS joint") << QStringList{"--joint", "→", "-o", "out.txt", "sjis.txt", "sjis.txt"}
                                   << QByteArray("\x93\xFA\x96\x7B\x8C\xEA\x81\xA8\x93\xFA\x96\x7B\x8C\xEA");
  // The folder's files take the place of the folder in the argument list, between ab.txt and
  // cd.txt.
  QTest::newRow("folder in name order")
      << QStringList{"-o", "out.txt", "ab.txt", "in", "cd.txt"} << QByteArray("ABA1\r\nA2\r\nB1\r\nCD");
  // With no --charset, the auto mode writes a little-endian mark FF FE and then UTF-16: E5 65 is
  // U+65E5, the first of three characters.
  QTest::newRow("auto, default UTF-16") << QStringList{"--mode", "auto", "-o", "out.txt", "sjis.txt"}
                                        << QByteArray("\xFF\xFE\xE5\x65\x2C\x67\x9E\x8A");
  QTest::newRow("auto, table and headings")
      << QStringList{"--mode=AUTO", "--charset", "utf-8", "--toc",   "--headings",
                     "--joint",     "----\r\n",  "-o",    "out.txt", "in"}
      << QByteArray("\xEF\xBB\xBF"
                    "out.txt(4): A.TXT\r\nout.txt(9): b.txt\r\n\r\n"
                    "\xE2\x96\xA0"
                    "A\r\n\r\nA1\r\nA2\r\n----\r\n"
                    "\xE2\x96\xA0"
                    "b\r\n\r\nB1\r\n");
  // The text is decoded and encoded again, and must come back as the same six bytes. "AB" is a
  // literal of its own because A would extend the hex escape before it.
  QTest::newRow("auto, Shift_JIS output")
      << QStringList{"--mode", "auto", "--charset", "SHIFT_JIS", "-o", "out.txt", "sjis.txt", "ab.txt"}
      << QByteArray("\x93\xFA\x96\x7B\x8C\xEA"
                    "AB");
  // The length is given because the text is full of zero bytes, at the first of which QByteArray
  // would otherwise stop: a mark of 2 bytes and 24 characters of 2 bytes make 50. The literal is
  // split before the 3, since a backslash, 0 and 3 together are one octal escape. The 3 itself is
  // the line of the text, after one entry and a blank line.
  QTest::newRow("--toc chooses the auto mode")
      << QStringList{"--toc", "-o", "out.txt", "ab.txt"}
      << QByteArray("\xFF\xFEo\0u\0t\0.\0t\0x\0t\0(\0"
                    "3\0)\0:\0 \0a\0b\0.\0t\0x\0t\0\r\0\n\0\r\0\n\0A\0B\0",
                    50);
  QTest::newRow("folder keeps name order")
      << QStringList{"--joint", "|", "-o", "out.txt", "nat"} << QByteArray("10|1|2");
  // Runs of digits are compared as numbers, so 10 comes after 2, unlike in the row above.
  QTest::newRow("--sort natural") << QStringList{"--sort", "natural", "--joint", "|", "-o", "out.txt", "nat"}
                                  << QByteArray("1|2|10");
  // The output begins directly with the text; the row with headings above shows the three mark
  // bytes that UTF-8 gets without this option.
  QTest::newRow("--no-bom") << QStringList{"--mode",   "auto", "--charset", "UTF-8",
                                           "--no-bom", "-o",   "out.txt",   "sjis.txt"}
                            << QByteArray("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E");
  QTest::newRow("--newline lf, --final-newline, grep table")
      << QStringList{"--mode",          "auto", "--charset", "utf-8",       "--no-bom",
                     "--newline",       "LF",   "--toc",     "--toc-style", "grep",
                     "--final-newline", "-o",   "out.txt",   "in",          "ab.txt"}
      << QByteArray("out.txt:5: A.TXT\nout.txt:7: b.txt\nout.txt:8: ab.txt\n\nA1\nA2\nB1\nAB\n");
  // 81 A1 is the heading's square in Shift_JIS. The breaks after headings and the CR LF inside the
  // files all come out as a single CR.
  QTest::newRow("--newline cr, headings")
      << QStringList{"--mode", "auto",       "--charset", "Shift_JIS", "--newline",
                     "cr",     "--headings", "-o",        "out.txt",   "in"}
      << QByteArray("\x81\xA1"
                    "A\r\rA1\rA2\r\x81\xA1"
                    "b\r\rB1\r");
  // joins() puts the real folder in place of %DIR%, as its name is not known when the rows are
  // made.
  QTest::newRow("--toc-path full") << QStringList{"--mode",   "auto",    "--charset",  "UTF-8",
                                                  "--no-bom", "--toc",   "--toc-path", "full",
                                                  "-o",       "out.txt", "ab.txt"}
                                   << QByteArray("%DIR%/out.txt(3): ab.txt\r\n\r\nAB");
  // The break is added after each file, not just at the end of the output. Neither input has a
  // line break, and CR LF is written.
  QTest::newRow("plain --final-newline")
      << QStringList{"--final-newline", "-o", "out.txt", "ab.txt", "cd.txt"} << QByteArray("AB\r\nCD\r\n");
  // U+2212 has no code of its own in code page 932, which decodes 81 7C to the full-width U+FF0D.
  // The joint must be written with that twin's code, not refused.
  QTest::newRow("plain Shift_JIS joint with a twin")
      << QStringList{"--joint", "\u2212", "-o", "out.txt", "sjis.txt", "sjis.txt"}
      << QByteArray("\x93\xFA\x96\x7B\x8C\xEA\x81\x7C\x93\xFA\x96\x7B\x8C\xEA");
  // The Korean and the Japanese line come from one file, so the decoder has to follow the switch
  // of character sets within it.
  QTest::newRow("auto, JIS file with a Korean set")
      << QStringList{"--mode", "auto", "--charset", "UTF-8", "--no-bom", "-o", "out.txt", "jis/korean.txt"}
      << QByteArray("\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4\r\n\xE6\x97\xA5\xE6\x9C\xAC\r\n");
  // The old content has to be read before the new file takes its name: AB, then CD. joins() looks
  // for this row by its exact name.
  QTest::newRow("output is an input")
      << QStringList{"-o", "ab.txt", "ab.txt", "cd.txt"} << QByteArray("ABCD");
}

void TestJoin::joins() {
  QFETCH(QStringList, args);
  QFETCH(QByteArray, expected);
  // Canonical, because the temporary folder may be reached through a link, and the expected entry
  // has the resolved path. Rows without %DIR% are left as they are.
  expected.replace("%DIR%", QFileInfo(dir->path()).canonicalFilePath().toUtf8());
  const Run r = runCli(args, dir->path());
  QCOMPARE(r.status, 0);
  // Not a terminal: no progress and nothing else on stderr.
  QCOMPARE(r.err, QByteArray());
  // The comparison with a QByteArray is by content. Renaming that row in joins_data() without
  // changing this line would make the test read out.txt, which the row does not write.
  const QString output = QTest::currentDataTag() == QByteArray("output is an input") ? "ab.txt" : "out.txt";
  QCOMPARE(readBytes(path(output)), expected);
}

// Every input file named in these rows exists, so a refusal can come only from the arguments.
void TestJoin::usageErrors_data() {
  QTest::addColumn<QStringList>("args");
  QTest::newRow("nothing") << QStringList{};
  QTest::newRow("no output") << QStringList{"ab.txt"};
  QTest::newRow("no input") << QStringList{"-o", "out.txt"};
  // -o is the last argument, so there is nothing left to be its value.
  QTest::newRow("-o without value") << QStringList{"ab.txt", "-o"};
  // One letter more than --toc: a near miss must not be accepted as the option it resembles.
  QTest::newRow("unknown option") << QStringList{"--tocs", "-o", "out.txt", "ab.txt"};
  QTest::newRow("unknown mode") << QStringList{"--mode", "fast", "-o", "out.txt", "ab.txt"};
  QTest::newRow("unknown charset") << QStringList{"--charset", "EUK", "-o", "out.txt", "ab.txt"};
  // GB18030 is accepted by --from but is no output charset, so it is refused here just as a name
  // that nobody knows.
  QTest::newRow("a charset read only") << QStringList{"--charset", "GB18030", "-o", "out.txt", "ab.txt"};
  QTest::newRow("unknown --from") << QStringList{"--from", "GB1830X", "-o", "out.txt", "ab.txt"};
  QTest::newRow("both joints") << QStringList{"--joint", "x",       "--joint-file", "ab.txt",
                                              "-o",      "out.txt", "ab.txt"};
  QTest::newRow("value for a flag") << QStringList{"--toc=yes", "-o", "out.txt", "ab.txt"};
  // The charset is not named here. Naming UTF-16 together with --no-bom is accepted, as a row in
  // tst_moreCharsets.cpp shows, so the refusal depends on the missing --charset.
  QTest::newRow("--no-bom with UTF-16")
      << QStringList{"--mode", "auto", "--no-bom", "-o", "out.txt", "ab.txt"};
  QTest::newRow("--no-bom with Shift_JIS")
      << QStringList{"--charset", "Shift_JIS", "--no-bom", "-o", "out.txt", "ab.txt"};
  QTest::newRow("unknown --newline") << QStringList{"--newline", "dos", "-o", "out.txt", "ab.txt"};
  QTest::newRow("unknown --toc-style") << QStringList{"--toc-style", "ctags", "-o", "out.txt", "ab.txt"};
  QTest::newRow("unknown --toc-path") << QStringList{"--toc-path", "abs", "-o", "out.txt", "ab.txt"};
  QTest::newRow("unknown --sort") << QStringList{"--sort", "size", "-o", "out.txt", "ab.txt"};
}

void TestJoin::usageErrors() {
  QFETCH(QStringList, args);
  const Run r = runCli(args, dir->path());
  // Status 2 is for a command line that makes no sense, 1 for a job that was understood but
  // failed; scripts can tell the two apart.
  QCOMPARE(r.status, 2);
  // One line of reason, then where the help is.
  QCOMPARE(r.err.count('\n'), 2);
  QVERIFY2(r.err.startsWith("wyndle-cli: ") && r.err.endsWith("\nTry 'wyndle-cli join --help'.\n"),
           r.err.constData());
  // The arguments must be checked before the output is made.
  QVERIFY(!QFile::exists(path("out.txt")));
}

// The help goes to standard output with status 0. The list holds options and phrases that the text
// must contain, so an option renamed in the program but not in its help fails here, with the
// missing word as the message.
void TestJoin::help() {
  const Run r = runCli({"--help"}, dir->path());
  QCOMPARE(r.status, 0);
  for (const char *word :
       {"--mode",        "--charset",   "--toc",           "--headings",     "--joint",
        "--joint-file",  "-o",          "*.txt",           "Exit status",    "--files-from",
        "-0, --null",    "-q, --quiet", "standard output", "standard input", "nothing to replace atomically",
        "--no-bom",      "--newline",   "--final-newline", "--toc-style",    "--toc-path",
        "--sort natural"})
    QVERIFY2(r.out.contains(word), word);
}

void TestJoin::failureKeepsOutput() {
  writeBytes(path("out.txt"), "old");
  // A file that exists but whose reading fails, also for root.
  const Run r = runCli({"-o", "out.txt", "ab.txt", "/proc/self/mem", "cd.txt"}, dir->path());
  // ab.txt can be read before the failing input is met. A join that wrote straight into out.txt
  // would already have replaced "old" with AB.
  QCOMPARE(r.status, 1);
  QVERIFY2(r.err.contains("/proc/self/mem: ") && r.err.contains("(out.txt unchanged)"), r.err.constData());
  QCOMPARE(readBytes(path("out.txt")), QByteArray("old"));

  // ab.txt is a plain file, so no path can lead through it.
  const Run r2 = runCli({"-o", "ab.txt/out.txt", "cd.txt"}, dir->path());
  QCOMPARE(r2.status, 1);
  QVERIFY2(r2.err.contains("ab.txt/out.txt") && r2.err.contains("Not a directory"), r2.err.constData());
  // ab.txt, cd.txt, -x.txt, sjis.txt and out.txt make five. Hidden files are counted too, so a
  // temporary file left behind by either failed run would show.
  QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden).size(), 5);
}

void TestJoin::missingInputWarns() {
  const Run r = runCli({"--skip-missing", "--joint", "-", "-o", "out.txt", "gone.txt", "ab.txt", "cd.txt"},
                       dir->path());
  QCOMPARE(r.status, 0);
  QVERIFY2(r.err.contains("gone.txt") && r.err.contains("warning"), r.err.constData());
  // The joint stands between files that were really joined. A skipped first input leaves no "-" at
  // the start.
  QCOMPARE(readBytes(path("out.txt")), QByteArray("AB-CD"));
}

void TestJoin::noneFoundFails() {
  writeBytes(path("out.txt"), "old");
  const Run r =
      runCli({"--skip-missing", "--mode", "auto", "--toc", "-o", "out.txt", "gone1", "gone2"}, dir->path());
  // --skip-missing turns a missing file into a warning only while something is left to join. With
  // nothing left the run fails, and must not replace the old output with an empty table.
  QCOMPARE(r.status, 1);
  QVERIFY2(r.err.contains("gone1: No such file") && r.err.contains("gone2: No such file"), r.err.constData());
  QCOMPARE(readBytes(path("out.txt")), QByteArray("old"));
}

void TestJoin::emptyFoldersWriteNothing() {
  QVERIFY(QDir(dir->path()).mkpath("empty"));
  const Run r = runCli({"-o", "out.txt", "empty"}, dir->path());
  // The folder exists, so this is not a missing input, yet it gives no file to join and must not
  // end in an empty output.
  QCOMPARE(r.status, 1);
  QVERIFY(!r.err.isEmpty());
  QVERIFY(!QFile::exists(path("out.txt")));
}

// Joining without the folder's files would pass for a whole join.
void TestJoin::unreadableFolderFails() {
  // Root passes permission checks, so a locked folder would not stop it. Under root the child
  // therefore becomes user 65534; otherwise it keeps the tester's own user.
  const bool root = ::geteuid() == 0;
  // The child may write the output, so only the locked folder stops it.
  if (root) {
    // QFileDevice has four hex digits for owner, user, group and others, so this is mode 0777. The
    // folder is made for its owner alone, and the child could not enter it.
    QVERIFY(QFile::setPermissions(dir->path(), QFileDevice::Permissions(0x7777)));
    // A checkout or temporary folder under a folder closed to others (0700)
    // keeps the program out of that user's reach: nothing to test then.
    const Run probe = runCli({"--help"}, dir->path(), true);
    // Nonzero covers both a failed change of user and a program that could not be started. Without
    // this probe, status 1 would be expected below from a child that never ran.
    if (probe.status != 0)
      QSKIP(
          qPrintable(QStringLiteral("user 65534 cannot run %1 in %2 (exit status %3): a folder on the way is "
                                    "closed to other users")
                         .arg(QStringLiteral(WYNDLE_CLI), dir->path())
                         .arg(probe.status)));
  }
  QVERIFY(QDir(dir->path()).mkpath("locked"));
  writeBytes(path("locked/a.txt"), "A");
  // The empty set of flags is mode 0000, which shuts out the folder's owner as well, as needed
  // when the tests do not run as root.
  QVERIFY(QFile::setPermissions(path("locked"), {}));
  const Run r = runCli({"-o", "out.txt", "ab.txt", "locked"}, dir->path(), root);
  // Given back before the checks, because a failing QCOMPARE returns at once, and a folder still
  // locked could not be emptied when the temporary folder is deleted.
  QVERIFY(QFile::setPermissions(path("locked"),
                                QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
  QCOMPARE(r.status, 1);
  QVERIFY2(r.err.contains("locked: Permission denied") && r.err.contains("nothing was written"),
           r.err.constData());
  QVERIFY(!QFile::exists(path("out.txt")));

  // The same child joins what it can read.
  const Run ok = runCli({"-o", "out.txt", "ab.txt", "in"}, dir->path(), root);
  QCOMPARE(ok.status, 0);
  QCOMPARE(readBytes(path("out.txt")), QByteArray("ABA1\r\nA2\r\nB1\r\n"));
}

// A link to a folder that is not there names no folder: a missing INPUT.
void TestJoin::danglingFolderLinkIsMissing() {
  // The link itself exists, but its target does not. --skip-missing must treat it as it treats a
  // name that is absent.
  QVERIFY(QFile::link(path("nowhere/dir"), path("link")));
  const Run r = runCli({"--skip-missing", "-o", "out.txt", "ab.txt", "link"}, dir->path());
  QCOMPARE(r.status, 0);
  QVERIFY2(r.err.contains("link: not found, skipped"), r.err.constData());
  QCOMPARE(readBytes(path("out.txt")), QByteArray("AB"));
}

// A mark and a final line break in the joint file are part of the joint.
void TestJoin::jointFileIsExact() {
  writeBytes(path("joint"), "\xEF\xBB\xBF=\n");
  const Run r = runCli(
      {"--mode", "auto", "--charset", "UTF-8", "--joint-file", "joint", "-o", "out.txt", "ab.txt", "cd.txt"},
      dir->path());
  QCOMPARE(r.status, 0);
  // The first mark is the output's own; the second belongs to the joint and is kept in the middle
  // of the text, with "=" and its line break.
  QCOMPARE(readBytes(path("out.txt")), QByteArray("\xEF\xBB\xBF"
                                                  "AB\xEF\xBB\xBF=\nCD"));

  // The byte FF occurs nowhere in valid UTF-8.
  writeBytes(path("bad"), "\xFF\xFF");
  // Not UTF-8: a usage error, as a --joint that is not.
  const Run bad = runCli({"--joint-file", "bad", "-o", "out2.txt", "ab.txt"}, dir->path());
  QCOMPARE(bad.status, 2);
  QVERIFY(!QFile::exists(path("out2.txt")));
  const Run none = runCli({"--joint-file", "nofile", "-o", "out2.txt", "ab.txt"}, dir->path());
  // A joint file that cannot be found is a failed job, not a wrong command line, hence 1 and not
  // 2.
  QCOMPARE(none.status, 1);
  QVERIFY(none.err.contains("nofile"));
}

// Makes a main() without an application object. The .moc file has to be included after the class
// because Q_OBJECT is used in a .cpp file, and its generated code needs the full definition.
QTEST_APPLESS_MAIN(TestJoin)
#include "tst_join.moc"
