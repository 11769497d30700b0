// SPDX-License-Identifier: MIT
#include "cliRun.h"
#include "testFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

// wyndle-cli where a careless writer harms a file: paths resolved as the
// kernel resolves them, outputs that are links, devices, FIFOs or standard
// output under another name, inputs that never end or never answer, and
// signals that come while the join waits on one of them.
namespace {

// AddressSanitizer reserves terabytes of address space and its leak check
// refuses to run under ptrace: memory limits and strace tell nothing then.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool Sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang tells of the sanitizer through __has_feature, GCC through the macro above. The test for
// the feature is nested because a compiler without __has_feature could not parse it in the same
// condition.
constexpr bool Sanitized = true;
#else
constexpr bool Sanitized = false;
#endif
#else
constexpr bool Sanitized = false;
#endif

using testfiles::readBytes;
using testfiles::writeBytes;

// The system's own words for an error number, so a row can name ELOOP or ENOTDIR instead of
// writing out the message.
QString reasonOf(int errnum) { return QString::fromLocal8Bit(std::strerror(errnum)); }

// Says how a child is started. Some tests fill it by position, as in {{}, {}, file, true}, so a
// new field belongs at the end and the order must stay.
struct Child {
  // Left empty, the child starts in the test's own folder; deepWorkingFolder() needs this, because
  // its folder has no path short enough to give.
  QString workDir;
  // Called in the child after the fork and before the program starts, so limits, the user and the
  // folder are changed there and not in the test process.
  std::function<void()> inChild;
  // Left empty, standard output is a pipe and its text is found in CliRun::out.
  QString stdoutFile;
  bool appendStdout = false;
  // durableReplace() puts strace here, with the program as one of its arguments.
  QString program = QStringLiteral(WYNDLE_CLI);
};

// Starts the child without waiting for its end, so that a test can send it a signal. A failed
// QVERIFY2 marks the test as failed but returns only from this function; the caller goes on.
void start(QProcess &p, const QStringList &args, const Child &c) {
  p.setWorkingDirectory(c.workDir);
  if (c.inChild)
    p.setChildProcessModifier(c.inChild);
  if (!c.stdoutFile.isEmpty())
    p.setStandardOutputFile(c.stdoutFile, c.appendStdout ? QIODevice::Append : QIODevice::Truncate);
  p.start(c.program, args);
  QVERIFY2(p.waitForStarted(), qPrintable(p.errorString()));
}

CliRun run(const QStringList &args, const Child &c) {
  QProcess p;
  start(p, args, c);
  const CliRun r = finishCli(p);
  // A child that outlasts finishCli() is killed and waited for, so it cannot go on writing into a
  // folder that is about to be deleted.
  if (p.state() != QProcess::NotRunning) {
    p.kill();
    p.waitForFinished();
  }
  return r;
}

void becomeNobody() {
  // Extra groups first, then the group, then the user: once the user is no longer root, the other
  // two calls would be refused. Status 127 lets a test tell this failure from the program's own 1.
  if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
    ::_exit(127);
}

bool isLink(const QString &path) {
  // lstat looks at the link itself, so a link that leads nowhere or into a loop is still seen;
  // QFile::exists would follow it.
  struct stat st;
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

mode_t typeOf(const QString &path) {
  struct stat st;
  // The file type bits, or 0 when there is nothing by that name, which equals none of the types
  // compared with it.
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

} // namespace

// Each test works in a new folder that holds a.txt, runs the program through join() or run(), and
// then looks both at what the program said and at what became of the files. That second look is
// the point: an old output, a link, a FIFO or a device has to be what it was before, unless the
// test replaced it on purpose.
class TestNoHarm : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> dir;
  QString path(const QString &name) const { return dir->filePath(name); }
  // Takes its own copy of the Child and sets the folder in it, so callers leave the first field
  // empty.
  CliRun join(const QStringList &args, Child c = {}) {
    c.workDir = dir->path();
    return run(QStringList{"join"} + args, c);
  }

private slots:
  void init() {
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    writeBytes(path("a.txt"), "A\r\n");
  }
  // Called after a failed test as well, and once for each row; dropping the object deletes the
  // folder.
  void cleanup() { dir.reset(); }

  // "sub/.." is the folder above the one sub links to, as for cp.
  void pathsResolvedByTheKernel() {
    QVERIFY(QDir(dir->path()).mkpath("o2/deep/dir"));
    // sub leads to o2/deep/dir, so for the kernel sub/../target.txt is o2/deep/target.txt.
    // Shortening the text of the path would give target.txt in the upper folder, the file with
    // KEEP.
    QVERIFY(QFile::link(path("o2/deep/dir"), path("sub")));
    writeBytes(path("target.txt"), "KEEP");
    writeBytes(path("o2/deep/target.txt"), "DEEP");
    const CliRun in = join({"-o", "-", "sub/../target.txt"});
    QCOMPARE(in.status, 0);
    QCOMPARE(in.out, QByteArray("DEEP"));
    const CliRun out = join({"-o", "sub/../target.txt", "a.txt"});
    QCOMPARE(out.status, 0);
    // Both files are checked: the one a shortened path would hit must keep its text, and the other
    // must have the new one.
    QCOMPARE(readBytes(path("target.txt")), QByteArray("KEEP"));
    QCOMPARE(readBytes(path("o2/deep/target.txt")), QByteArray("A\r\n"));
  }

  void standardOutputIsAnInput_data() {
    QTest::addColumn<QString>("output");
    QTest::newRow("-o -") << "-";
    QTest::newRow("-o /dev/stdout") << "/dev/stdout";
  }
  void standardOutputIsAnInput() {
    QFETCH(QString, output);
    // Standard output is a.txt itself, opened for appending. Opening it with truncation would
    // empty the input before the program could notice.
    const CliRun r = join({"-o", output, "a.txt"}, {{}, {}, path("a.txt"), true});
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains("a.txt: input file is output file"), r.err.constData());
    // The refusal has to come before the first byte is written, or a.txt would hold its line
    // twice.
    QCOMPARE(readBytes(path("a.txt")), QByteArray("A\r\n"));
  }

  // Not a file to replace: written like "cat > FILE", or refused.
  void outputsThatAreNotFiles_data() {
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("errnum");
    QTest::newRow("link loop") << "loop1" << ELOOP;
    // The slash asks for a folder. None is there, and none may be made, as the test checks
    // afterwards.
    QTest::newRow("missing folder with a slash") << "newdir/" << EISDIR;
    QTest::newRow("file with a slash") << "a.txt/" << ENOTDIR;
  }
  void outputsThatAreNotFiles() {
    QFETCH(QString, output);
    QFETCH(int, errnum);
    // The two links point at each other, by names relative to their folder, so following either
    // one never ends.
    QVERIFY(QFile::link("loop2", path("loop1")));
    QVERIFY(QFile::link("loop1", path("loop2")));
    const CliRun r = join({"-o", output, "a.txt"});
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains(reasonOf(errnum).toUtf8()), r.err.constData());
    // Replacing by rename would put a plain file in place of the link without any error from the
    // system.
    QVERIFY(isLink(path("loop1")) && isLink(path("loop2")));
    QVERIFY(!QFile::exists(path("newdir")));
    QCOMPARE(readBytes(path("a.txt")), QByteArray("A\r\n"));
  }

  void replacedFileKeepsOwnerAndGroup() {
    if (::geteuid() != 0)
      QSKIP("giving a file to another user needs root");
    writeBytes(path("out.txt"), "old");
    // The test runs as root, so a new file would belong to root unless the program passed on the
    // old owner and group.
    QVERIFY(::chown(QFile::encodeName(path("out.txt")).constData(), 65534, 65534) == 0);
    QCOMPARE(join({"-o", "out.txt", "a.txt"}).status, 0);
    struct stat st;
    QVERIFY(::stat(QFile::encodeName(path("out.txt")).constData(), &st) == 0);
    QCOMPARE(st.st_uid, uid_t(65534));
    QCOMPARE(st.st_gid, gid_t(65534));
    QCOMPARE(readBytes(path("out.txt")), QByteArray("A\r\n"));
  }

  // As with sed -i: the name gets the new file, a hard link keeps the old one.
  void hardLinkKeepsOldData() {
    writeBytes(path("out.txt"), "old");
    // Now two names lead to the same data. Writing into the file would change what both show,
    // while a rename changes only out.txt.
    QVERIFY(::link(QFile::encodeName(path("out.txt")).constData(),
                   QFile::encodeName(path("hard.txt")).constData()) == 0);
    QCOMPARE(join({"-o", "out.txt", "a.txt"}).status, 0);
    QCOMPARE(readBytes(path("out.txt")), QByteArray("A\r\n"));
    QCOMPARE(readBytes(path("hard.txt")), QByteArray("old"));
  }

  void fifoOutputIsWrittenInto() {
    QVERIFY(::mkfifo(QFile::encodeName(path("fifo")).constData(), 0600) == 0);
    QProcess reader;
    // Opening a FIFO for writing waits until somebody reads, so cat is started first. It ends when
    // the join closes its side.
    reader.start("cat", {path("fifo")});
    QVERIFY(reader.waitForStarted());
    QCOMPARE(join({"-o", "fifo", "a.txt"}).status, 0);
    QVERIFY(reader.waitForFinished(10000));
    QCOMPARE(reader.readAllStandardOutput(), QByteArray("A\r\n"));
    // The name must still be the FIFO, and not a file that was renamed over it.
    QCOMPARE(typeOf(path("fifo")), mode_t(S_IFIFO));
  }

  void deviceOutputIsWrittenInto() {
    // Character device 1, 3 is the null device on Linux. Making one needs a right that even root
    // may lack in a container, hence the skip.
    if (::mknod(QFile::encodeName(path("mynull")).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
      QSKIP(qPrintable("mknod: " + reasonOf(errno)));
    QCOMPARE(join({"-o", "mynull", "a.txt"}).status, 0);
    QCOMPARE(typeOf(path("mynull")), mode_t(S_IFCHR));
  }

  // The file behind standard output is appended to, never replaced.
  void standardOutputAliases_data() {
    // Three names for what file descriptor 1 already has open; each must act like "-".
    QTest::addColumn<QString>("output");
    QTest::newRow("/dev/stdout") << "/dev/stdout";
    QTest::newRow("/proc/self/fd/1") << "/proc/self/fd/1";
    QTest::newRow("/dev/fd/1") << "/dev/fd/1";
  }
  void standardOutputAliases() {
    QFETCH(QString, output);
    writeBytes(path("log.txt"), "log\n");
    // Appending is what a shell does for ">>". The earlier "log" line has to survive, which it
    // would not if the file were cut or replaced.
    const CliRun r = join({"-o", output, "a.txt"}, {{}, {}, path("log.txt"), true});
    QCOMPARE(r.status, 0);
    QCOMPARE(readBytes(path("log.txt")), QByteArray("log\nA\r\n"));
    // A pipe has no name to replace.
    const CliRun piped = join({"-o", output, "a.txt"});
    QCOMPARE(piped.status, 0);
    QCOMPARE(piped.out, QByteArray("A\r\n"));
    const CliRun err = join({"-o", "/dev/stderr", "a.txt"});
    QCOMPARE(err.status, 0);
    QCOMPARE(err.err, QByteArray("A\r\n"));
  }

  void folderThatCannotBeWritten() {
    QVERIFY(QDir(dir->path()).mkpath("ro"));
    writeBytes(path("ro/out.txt"), "old");
    QVERIFY(QFile::setPermissions(dir->path(), QFileDevice::Permissions(0x7755)));
    // The file itself may be written by everybody, but its folder may not. Only making a temporary
    // file beside it fails, which is the case the messages below describe.
    QVERIFY(QFile::setPermissions(path("ro/out.txt"), QFileDevice::Permissions(0x6666)));
    QVERIFY(QFile::setPermissions(path("ro"), QFileDevice::Permissions(0x5555)));
    Child c;
    // Root could write into the folder in spite of its mode, so the child gives root up.
    if (::geteuid() == 0)
      c.inChild = becomeNobody;
    const CliRun r = join({"-o", "ro/out.txt", "a.txt"}, c);
    // Opened again before the checks, since a failing check returns at once and cleanup() has to
    // be able to delete the folder.
    QVERIFY(QFile::setPermissions(path("ro"), QFileDevice::Permissions(0x7777)));
    if (r.status == 127)
      QSKIP("user 65534 cannot reach the temporary folder");
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains("the temporary file cannot be made in " + QFile::encodeName(path("ro"))),
             r.err.constData());
    // The message also names a way that works here: let the shell write into the existing file.
    QVERIFY2(r.err.contains("-o - > ro/out.txt"), r.err.constData());
    QVERIFY2(r.err.contains("(ro/out.txt unchanged)") && !r.err.contains("nothing was written"),
             r.err.constData());
    QCOMPARE(readBytes(path("ro/out.txt")), QByteArray("old"));
  }

  // The temporary name fits the file system's limit however long the target's is.
  void longOutputName() {
    // 251 letters and ".txt" are 255 bytes, the usual limit for one name. A temporary name made by
    // adding to it would be too long.
    const QString name = QString(251, u'n') + ".txt";
    const CliRun r = join({"-o", name, "a.txt"});
    QCOMPARE(r.status, 0);
    QCOMPARE(readBytes(path(name)), QByteArray("A\r\n"));
    // a.txt and the output: no temporary file may be left.
    QCOMPARE(testfiles::entries(dir->path()).size(), 2);
  }

  // Relative names are opened from the working folder, however deep it is.
  void deepWorkingFolder() {
    // 25 folders of 200 letters and a slash each are 5025 bytes, more than the 4096 that Linux
    // takes in one path. Such a folder can be reached only step by step.
    const QByteArray part(200, 'd');
    QByteArray deep = QFile::encodeName(dir->path());
    QVERIFY(::chdir(deep.constData()) == 0);
    for (int i = 0; i < 25; ++i) {
      QVERIFY(::mkdir(part.constData(), 0700) == 0 || errno == EEXIST);
      QVERIFY(::chdir(part.constData()) == 0);
    }
    writeBytes("a.txt", "A\r\n");
    // The test process itself walked down, so it leaves before the folders are deleted.
    QVERIFY(::chdir("/") == 0);
    Child c;
    // The child repeats the walk from copies of both names. Status 126 tells a failed walk from
    // the program's own results.
    c.inChild = [deep, part] {
      if (::chdir(deep.constData()) != 0)
        ::_exit(126);
      for (int i = 0; i < 25; ++i)
        if (::chdir(part.constData()) != 0)
          ::_exit(126);
    };
    // run() and not join(), as join() would set a working folder and undo the reason for the walk.
    const CliRun r =
        run({"join", "--mode", "auto", "--charset", "UTF-8", "--toc", "-o", "out.txt", "a.txt"}, c);
    QCOMPARE(r.status, 0);
    const CliRun back = run({"join", "-o", "-", "out.txt"}, c);
    QCOMPARE(back.status, 0);
    QVERIFY2(back.out.endsWith("A\r\n") && back.out.contains("out.txt(3): a.txt"), back.out.constData());
    // Deeper than a path may be long: rm walks down, QTemporaryDir cannot.
    QCOMPARE(QProcess::execute("rm", {"-rf", dir->filePath(QString::fromLatin1(part))}), 0);
  }

  // A heading names the file even when the name has no extension.
  void headingOfNameWithoutDot() {
    writeBytes(path("README"), "text");
    const CliRun r =
        join({"--mode", "auto", "--charset", "UTF-8", "--no-bom", "--headings", "-o", "-", "README"});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, QByteArray("\xE2\x96\xA0README\r\n\r\ntext"));
  }

  void characterDeviceInputsAreRefused_data() {
    QTest::addColumn<QStringList>("args");
    // These devices never reach an end, so reading them whole can only fill memory or disk.
    QTest::newRow("join /dev/zero") << QStringList{"join", "-o", "out.txt", "/dev/zero"};
    QTest::newRow("join --mode auto /dev/urandom")
        << QStringList{"join", "--mode", "auto", "-o", "out.txt", "/dev/urandom"};
    QTest::newRow("detect --json /dev/zero") << QStringList{"detect", "--json", "/dev/zero"};
  }
  void characterDeviceInputsAreRefused() {
    QFETCH(QStringList, args);
    writeBytes(path("out.txt"), "old");
    // An endless input would meet this limit and die of SIGXFSZ.
    Child c;
    c.workDir = dir->path();
    c.inChild = [] {
      // Both the limit of 1 MiB for a written file and the alarm stay in force after the program
      // is started. The alarm covers a run that writes no file but reads on forever.
      const rlimit small{1 << 20, 1 << 20};
      ::setrlimit(RLIMIT_FSIZE, &small);
      ::alarm(20);
    };
    const CliRun r = run(args, c);
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains("character device"), r.err.constData());
    QCOMPARE(readBytes(path("out.txt")), QByteArray("old"));
  }

  // The verdicts and the pipeline's pieces run on worker threads too: an
  // allocation that fails there reaches the calling thread, which says so.
  void outOfMemory_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("limitMiB");
    // big.txt has 64 MiB, so this limit is smaller than the file alone; the join in the next row
    // gets more room.
    QTest::newRow("detect --json") << QStringList{"detect", "--json", "big.txt", "big.txt"} << 60;
    QTest::newRow("join --mode auto")
        << QStringList{"join", "--mode", "auto", "-o", "out.txt", "big.txt"} << 100;
  }
  void outOfMemory() {
    QFETCH(QStringList, args);
    QFETCH(int, limitMiB);
    if (Sanitized)
      QSKIP("an address-space limit under AddressSanitizer");
    writeBytes(path("big.txt"), QByteArray(64 << 20, 'a'));
    writeBytes(path("out.txt"), "old");
    Child c;
    c.workDir = dir->path();
    c.inChild = [limitMiB] {
      // The limit is on address space and is set in the child only; the test process keeps its
      // own.
      const rlimit small{rlim_t(limitMiB) << 20, rlim_t(limitMiB) << 20};
      ::setrlimit(RLIMIT_AS, &small);
    };
    const CliRun r = run(args, c);
    // A run that managed with the memory it had shows nothing about failing, so it is no error.
    if (r.status == 0)
      QSKIP("the job ran within the limit");
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains("out of memory"), r.err.constData());
    QCOMPARE(readBytes(path("out.txt")), QByteArray("old"));
  }

  // A replaced file reaches the disk before its rename, and the folder
  // after it; a new file only with --sync.
  void durableReplace_data() {
    // "calls" is the exact order of the system calls, with any extra one counting as a difference.
    QTest::addColumn<bool>("existing");
    QTest::addColumn<bool>("sync");
    QTest::addColumn<QString>("calls");
    QTest::newRow("replacing") << true << false << "fdatasync renameat fsync";
    // With no old data to lose, the plain rename is enough and the waits for the disk are saved.
    QTest::newRow("new file") << false << false << "renameat";
    QTest::newRow("new file, --sync") << false << true << "fdatasync renameat fsync";
    QTest::newRow("replacing, --sync") << true << true << "fdatasync renameat fsync";
  }
  void durableReplace() {
    QFETCH(bool, existing);
    QFETCH(bool, sync);
    QFETCH(QString, calls);
    if (QStandardPaths::findExecutable("strace").isEmpty())
      QSKIP("no strace");
    if (Sanitized)
      QSKIP("the leak check does not run under ptrace");
    if (existing)
      writeBytes(path("out.txt"), "old");
    // -f also follows threads, and -qq keeps strace's own notes out. The filter names other forms
    // of rename as well, so a change from renameat to one of them shows as a difference.
    QStringList args{"-f",       "-qq", "-e", "trace=fsync,fdatasync,rename,renameat,renameat2",
                     WYNDLE_CLI, "join"};
    if (sync)
      args << "--sync";
    args << QStringList{"-o", "out.txt", "a.txt"};
    // strace writes its lines to standard error, so they arrive in r.err. run() is used because
    // the arguments start with strace's, not with "join".
    const CliRun r = run(args, {dir->path(), {}, {}, false, "strace"});
    if (r.status != 0 && r.err.contains("ptrace"))
      QSKIP(qPrintable("strace cannot trace here: " + r.err));
    QVERIFY2(r.status == 0, r.err.constData());
    QStringList seen;
    for (const QByteArray &line : r.err.split('\n')) {
      // Lines from followed threads begin with "[pid N]", which is cut off. Without a bracket
      // indexOf gives -1, so the cut starts at 0 and the line stays whole: "fsync(3) = 0" gives
      // "fsync" either way.
      const QByteArray call = line.mid(line.indexOf(']') + 1).trimmed();
      const qsizetype paren = call.indexOf('(');
      if (paren > 0)
        seen << QString::fromLatin1(call.left(paren));
    }
    QCOMPARE(seen.join(u' '), calls);
    QCOMPARE(readBytes(path("out.txt")), QByteArray("A\r\n"));
  }

  // Whatever the join waits on, a signal ends it at once with the usual
  // message and status, and the output stays as it was.
  void signalsEndABlockedJoin_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("signal");
    // Five ways to wait, each with three signals, make fifteen rows. In the second one a.txt comes
    // first, so the join has already begun when it meets the FIFO.
    const QList<QPair<const char *, QStringList>> waits{
        {"FIFO input", {"-o", "out.txt", "fifo"}},
        {"FIFO input, auto", {"--mode", "auto", "-o", "out.txt", "a.txt", "fifo"}},
        {"--files-from FIFO", {"-o", "out.txt", "--files-from", "fifo"}},
        {"--list FIFO", {"-o", "out.txt", "--list", "fifo"}},
        {"FIFO output", {"-o", "fifo", "a.txt"}},
    };
    for (const auto &[what, args] : waits)
      for (const auto &[name, s] : {std::pair{"INT", SIGINT}, {"TERM", SIGTERM}, {"HUP", SIGHUP}})
        QTest::addRow("%s, SIG%s", what, name) << args << s;
  }
  void signalsEndABlockedJoin() {
    QFETCH(QStringList, args);
    QFETCH(int, signal);
    // Nobody opens the other end, so opening it waits without limit, for reading as well as for
    // writing.
    QVERIFY(::mkfifo(QFile::encodeName(path("fifo")).constData(), 0600) == 0);
    writeBytes(path("out.txt"), "old");
    QProcess p;
    // start() and not run(), which would wait for an end that only the signal brings.
    start(p, QStringList{"join"} + args, {dir->path(), {}, {}, false});
    // Long enough to be blocked in the open of the FIFO.
    QVERIFY(!p.waitForFinished(300));
    ::kill(pid_t(p.processId()), signal);
    QVERIFY2(p.waitForFinished(5000), "still running after the signal");
    // The program has to catch the signal and leave by itself; being ended by the signal would
    // count as a crash here.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 1);
    const QByteArray err = p.readAllStandardError();
    QVERIFY2(err.startsWith("wyndle-cli join: interrupted; "), err.constData());
    QCOMPARE(readBytes(path("out.txt")), QByteArray("old"));
    // Matters most for the row where the FIFO is the output: giving up must not remove or replace
    // it.
    QCOMPARE(typeOf(path("fifo")), mode_t(S_IFIFO));
  }
};

QTEST_GUILESS_MAIN(TestNoHarm)
#include "tst_noHarm.moc"
