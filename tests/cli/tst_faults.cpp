// SPDX-License-Identifier: MIT
#include "cliRun.h"
#include "testFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// wyndle-cli join when the system gets in the way: the output cannot be
// written, the disk fills, an input changes under the join, the process is
// killed. A failed join exits 1 with the reason and leaves an existing output
// as it was, with no temporary file next to it.
namespace {

constexpr int Minute = 60000;

using testfiles::entries;
using testfiles::writeBytes;

QByteArray readBytes(const QString &path) { return testfiles::readBytes(path, "<cannot read>"); }

QString reasonOf(int errnum) { return QString::fromLocal8Bit(std::strerror(errnum)); }

using Run = CliRun;

// Waits at most a minute; a join still running then is killed.
Run finish(QProcess &p) {
  const Run r = finishCli(p);
  if (p.state() != QProcess::NotRunning) {
    p.kill();
    p.waitForFinished();
  }
  return r;
}

QString errText(const Run &r) { return QString::fromLocal8Bit(r.err); }

void startCli(QProcess &p, const QStringList &args, const std::function<void()> &inChild = {}) {
  if (inChild)
    p.setChildProcessModifier(inChild);
  p.start(QStringLiteral(WYNDLE_CLI), QStringList{"join"} + args);
  QVERIFY2(p.waitForStarted(), qPrintable(p.errorString()));
}

Run runCli(const QStringList &args, const std::function<void()> &inChild = {}) {
  QProcess p;
  startCli(p, args, inChild);
  return finish(p);
}

QStringList modeArgs(bool unify) {
  return unify ? QStringList{"--mode", "auto", "--charset", "UTF-16", "--toc", "--headings"}
               : QStringList{"--mode", "plain"};
}

// Opens the writing end of a FIFO once the join has opened its reading end:
// from then on the join waits on us. -1 if the process ended first.
int openWhenRead(const QString &fifo, QProcess &p) {
  const QByteArray native = QFile::encodeName(fifo);
  QDeadlineTimer guard(Minute);
  while (!guard.hasExpired() && p.state() == QProcess::Running) {
    const int fd = ::open(native.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      return fd;
    }
    p.waitForFinished(5);
  }
  return -1;
}

// The name the writer gives a temporary file where it cannot leave it unnamed.
const QRegularExpression TempName(QStringLiteral("^\\.out\\.txt\\.wyndle-[A-Za-z0-9]{6}$"));

using testfiles::offersTmpFile;

// The join's temporary file in folder, as "/proc/PID/fd/N": a descriptor on
// a named temporary file, or on an unnamed one ("folder/#INODE (deleted)").
QString temporaryOf(qint64 pid, const QString &folder) {
  const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
  for (const QString &fd : QDir(fds).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
    char link[4096];
    const ssize_t n = ::readlink(QFile::encodeName(fds + u'/' + fd).constData(), link, sizeof link - 1);
    if (n <= 0)
      continue;
    const QString target = QFile::decodeName(QByteArray(link, n));
    if (!target.startsWith(folder + u'/'))
      continue;
    const QString name = target.mid(folder.size() + 1);
    if (TempName.match(name).hasMatch() ||
        (name.startsWith(u'#') && name.endsWith(QLatin1String(" (deleted)"))))
      return fds + u'/' + fd;
  }
  return QString();
}

// A mount table of our own, so that the tmpfs and read-only mounts below
// vanish with this process whatever happens; the child inherits it.
bool privateMounts(QString *why) {
  static int state = -1;
  static QString reason;
  if (state < 0) {
    state = 0;
    if (::geteuid() != 0)
      reason = QStringLiteral("mounting needs root");
    else if (::unshare(CLONE_NEWNS) != 0)
      reason = QStringLiteral("unshare(CLONE_NEWNS): ") + reasonOf(errno);
    else if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      reason = QStringLiteral("making / private: ") + reasonOf(errno);
    else
      state = 1;
  }
  *why = reason;
  return state == 1;
}

} // namespace

class TestFaults : public QObject {
  Q_OBJECT

private slots:
  void initTestCase();
  void init();
  void cleanup();
  void outputFolderCannotBeWritten_data();
  void outputFolderCannotBeWritten();
  void outputFilesystemFull_data();
  void outputFilesystemFull();
  void nearlyFullExt4KeepsNoBlocksAhead_data() { modes(); }
  void nearlyFullExt4KeepsNoBlocksAhead();
  void inputChangesMidList_data();
  void inputChangesMidList();
  void fifoInputReadOnce_data();
  void fifoInputReadOnce();
  void killedDuringLargeJoin_data();
  void killedDuringLargeJoin();
  void outputIsOneOfTheInputs_data();
  void outputIsOneOfTheInputs();

private:
  std::unique_ptr<QTemporaryDir> dir;
  QStringList mounts;
  QString path(const QString &name) const { return dir->filePath(name); }
  void modes();
};

void TestFaults::initTestCase() {
  // Before any child runs: unshare refuses a process that shares its file
  // system state with threads.
  QString why;
  if (!privateMounts(&why))
    qInfo("mount-based cases will use their fallbacks: %s", qPrintable(why));
}

void TestFaults::init() {
  dir = std::make_unique<QTemporaryDir>();
  QVERIFY(dir->isValid());
  writeBytes(path("big.txt"), QByteArray(3 << 20, 'a'));
  writeBytes(path("b.txt"), "b\r\n");
}

void TestFaults::cleanup() {
  for (const QString &m : std::as_const(mounts))
    ::umount2(QFile::encodeName(m).constData(), MNT_DETACH);
  mounts.clear();
  dir.reset();
}

void TestFaults::modes() {
  QTest::addColumn<bool>("unify");
  QTest::newRow("plain") << false;
  QTest::newRow("auto") << true;
}

void TestFaults::outputFolderCannotBeWritten_data() {
  QTest::addColumn<bool>("unify");
  QTest::addColumn<bool>("folderIsAFile");
  for (bool unify : {false, true}) {
    const char *mode = unify ? "auto" : "plain";
    QTest::addRow("%s, folder is a regular file", mode) << unify << true;
    QTest::addRow("%s, read-only folder", mode) << unify << false;
  }
}

void TestFaults::outputFolderCannotBeWritten() {
  QFETCH(bool, unify);
  QFETCH(bool, folderIsAFile);
  const QString folder = path("out");
  const QByteArray old = "the old output\r\n";
  int expectedErrno;
  if (folderIsAFile) {
    // Refused to root as well.
    writeBytes(folder, old);
    expectedErrno = ENOTDIR;
  } else {
    QVERIFY(QDir().mkdir(folder));
    writeBytes(folder + "/out.txt", old);
    QString why;
    if (privateMounts(&why)) {
      // Read-only even for root.
      const QByteArray native = QFile::encodeName(folder);
      if (::mount(native.constData(), native.constData(), nullptr, MS_BIND, nullptr) != 0)
        QSKIP(qPrintable("bind mount: " + reasonOf(errno)));
      mounts << folder;
      if (::mount(nullptr, native.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
        QSKIP(qPrintable("read-only remount: " + reasonOf(errno)));
      expectedErrno = EROFS;
    } else if (::geteuid() != 0) {
      QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
      expectedErrno = EACCES;
    } else {
      QSKIP(qPrintable("root writes into any folder, and no read-only mount: " + why));
    }
  }
  const QString output = folder + "/out.txt";
  const Run r =
      runCli(modeArgs(unify) + QStringList{"--joint", "--", "-o", output, path("big.txt"), path("b.txt")});

  QCOMPARE(r.status, 1);
  QVERIFY2(errText(r).contains(output) && errText(r).contains(reasonOf(expectedErrno)), r.err.constData());
  if (folderIsAFile) {
    QCOMPARE(readBytes(folder), old);
  } else {
    QCOMPARE(readBytes(output), old);
    QCOMPARE(entries(folder), QStringList{"out.txt"});
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }
  QCOMPARE(entries(dir->path()), (QStringList{"b.txt", "big.txt", "out"}));
}

void TestFaults::outputFilesystemFull_data() {
  QTest::addColumn<bool>("unify");
  QTest::addColumn<bool>("tmpfs");
  QTest::addColumn<int>("room");
  for (bool unify : {false, true}) {
    const char *mode = unify ? "auto" : "plain";
    QTest::addRow("%s, 1 MiB tmpfs", mode) << unify << true << 1;
    QTest::addRow("%s, 1 MiB file size limit", mode) << unify << false << 1;
    // Past 4 MiB the output's blocks are taken ahead of the writes.
    QTest::addRow("%s, 6 MiB tmpfs", mode) << unify << true << 6;
    QTest::addRow("%s, 6 MiB file size limit", mode) << unify << false << 6;
  }
}

// The input (3 MiB, or 9 MiB for more room) does not fit: by a full file
// system (ENOSPC) or by the file size limit (EFBIG, with SIGXFSZ ignored so
// that write() reports it).
void TestFaults::outputFilesystemFull() {
  QFETCH(bool, unify);
  QFETCH(bool, tmpfs);
  QFETCH(int, room);
  const QString folder = path("small");
  QVERIFY(QDir().mkdir(folder));
  std::function<void()> inChild;
  int expectedErrno = EFBIG;
  if (tmpfs) {
    QString why;
    if (!privateMounts(&why))
      QSKIP(qPrintable("no tmpfs can be mounted: " + why));
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0,
                QByteArray("size=" + QByteArray::number(room) + "m").constData()) != 0)
      QSKIP(qPrintable("mounting a tmpfs: " + reasonOf(errno)));
    mounts << folder;
    expectedErrno = ENOSPC;
  } else {
    inChild = [room] {
      ::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{rlim_t(room) << 20, rlim_t(room) << 20};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    };
  }
  const QString output = folder + "/out.txt";
  const QByteArray old = "the old output\r\n";
  writeBytes(output, old);

  QStringList inputs{path("b.txt"), path("big.txt"), path("b.txt")};
  if (room > 1)
    inputs = QStringList{path("b.txt"), path("big.txt"), path("big.txt"), path("big.txt"), path("b.txt")};
  const Run r = runCli(modeArgs(unify) + QStringList{"-o", output} + inputs, inChild);

  QCOMPARE(r.status, 1);
  QVERIFY2(errText(r).contains(output) && errText(r).contains(reasonOf(expectedErrno)), r.err.constData());
  QCOMPARE(readBytes(output), old);
  QCOMPARE(entries(folder), QStringList{"out.txt"});
}

// On ext4 a big output takes its blocks ahead of its writes. On a file
// system with too little room for a step, ext4 may take some of the step's
// blocks before it refuses: the file that stands in the end holds no more
// blocks than its bytes need.
void TestFaults::nearlyFullExt4KeepsNoBlocksAhead() {
  QFETCH(bool, unify);
  QString why;
  if (!privateMounts(&why))
    QSKIP(qPrintable("no file system can be mounted: " + why));
  const QString image = path("ext4.img");
  const QString folder = path("ext4");
  QVERIFY(QDir().mkdir(folder));
  {
    QFile f(image);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.resize(qint64(24) << 20));
  }
  if (QProcess::execute(QStringLiteral("mkfs.ext4"), {QStringLiteral("-q"), QStringLiteral("-F"), image}) !=
      0)
    QSKIP("mkfs.ext4 did not make the image");
  if (QProcess::execute(QStringLiteral("mount"),
                        {QStringLiteral("-o"), QStringLiteral("loop"), image, folder}) != 0)
    QSKIP("the image could not be mounted (no loop device)");
  mounts << folder;
  // 14 MiB of ASCII: the same bytes in either mode, behind UTF-8's mark.
  writeBytes(path("in.txt"), QByteArray(14 << 20, 'a'));
  const QString output = folder + "/out.txt";
  const QStringList mode =
      unify ? QStringList{"--mode", "auto", "--charset", "UTF-8"} : QStringList{"--mode", "plain"};

  const Run r = runCli(mode + QStringList{"-o", output, path("in.txt")});

  QVERIFY2(r.status == 0, r.err.constData());
  QCOMPARE(QFileInfo(output).size(), (qint64(14) << 20) + (unify ? 3 : 0));
  struct stat st;
  QCOMPARE(::stat(QFile::encodeName(output).constData(), &st), 0);
  QVERIFY2(qint64(st.st_blocks) * 512 < (qint64(15) << 20),
           qPrintable(QStringLiteral("%1 blocks of 512 bytes").arg(st.st_blocks)));
}

void TestFaults::inputChangesMidList_data() {
  QTest::addColumn<bool>("unify");
  QTest::addColumn<bool>("becomesFolder");
  for (bool unify : {false, true}) {
    const char *mode = unify ? "auto" : "plain";
    QTest::addRow("%s, removed", mode) << unify << false;
    QTest::addRow("%s, turned into a folder", mode) << unify << true;
  }
}

// The first input is a FIFO, so the join waits inside it while the second
// input is taken away; no timing is involved.
void TestFaults::inputChangesMidList() {
  QFETCH(bool, unify);
  QFETCH(bool, becomesFolder);
  const QString fifo = path("first.txt");
  QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
  const QString second = path("b.txt");
  const QString output = path("out.txt");
  const QByteArray old = "the old output\r\n";
  writeBytes(output, old);

  QProcess p;
  startCli(p, modeArgs(unify) + QStringList{"-o", output, fifo, second});
  const int fd = openWhenRead(fifo, p);
  QVERIFY2(fd >= 0, "the join ended before reading its first input");
  QVERIFY(QFile::remove(second));
  if (becomesFolder)
    QVERIFY(QDir().mkdir(second));
  const bool written = ::write(fd, "first\r\n", 7) == 7;
  ::close(fd);
  QVERIFY(written);
  const Run r = finish(p);

  // The file was there when the join started; skipping it now would write
  // an output that silently lacks it.
  QCOMPARE(r.status, 1);
  QVERIFY2(errText(r).contains(second + ": " + reasonOf(becomesFolder ? EISDIR : ENOENT)), r.err.constData());
  QVERIFY2(!r.err.contains("skipped"), r.err.constData());
  QCOMPARE(readBytes(output), old);
  QCOMPARE(entries(dir->path()), (becomesFolder ? QStringList{"b.txt", "big.txt", "first.txt", "out.txt"}
                                                : QStringList{"big.txt", "first.txt", "out.txt"}));
}

// --detect best looks at the head of each regular file first, --report
// reads each again after the join; a FIFO has one reading only, and that is
// the join's.
void TestFaults::fifoInputReadOnce_data() {
  QTest::addColumn<QStringList>("options");
  QTest::addColumn<QByteArray>("said");
  // The warnings judge the inputs beside the join, from their heads.
  QTest::newRow("warnings") << QStringList{} << QByteArray();
  QTest::newRow("--detect best") << QStringList{"--detect", "best"} << QByteArray();
  QTest::newRow("--report") << QStringList{"--report"}
                            << QByteArray(
                                   "first.txt: not judged (not a regular file: read once, by the join)\n");
}

void TestFaults::fifoInputReadOnce() {
  QFETCH(QStringList, options);
  QFETCH(QByteArray, said);
  const QString fifo = path("first.txt");
  QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
  const QString output = path("out.txt");
  QProcess p;
  startCli(p,
           QStringList{"--mode", "auto", "--charset", "UTF-8"} + options + QStringList{"-o", output, fifo});
  const int fd = openWhenRead(fifo, p);
  QVERIFY2(fd >= 0, "the join ended before reading its input");
  const bool written = ::write(fd, "first\r\n", 7) == 7;
  ::close(fd);
  QVERIFY(written);
  const Run r = finish(p);
  QVERIFY2(r.status == 0, r.err.constData());
  QCOMPARE(readBytes(output), QByteArray("\xEF\xBB\xBF"
                                         "first\r\n"));
  QVERIFY2(r.err.contains(said), r.err.constData());
}

void TestFaults::killedDuringLargeJoin_data() { modes(); }

// Three sparse 64 MiB inputs and a FIFO that never gets a writer: the join
// cannot end before it is killed, whatever the machine's speed. A killed
// process cannot remove a temporary file. Where the file system makes
// unnamed files there is none to remove; elsewhere the one left is the
// writer's own (hidden, named after the output, private). The old output is
// untouched either way.
void TestFaults::killedDuringLargeJoin() {
  QFETCH(bool, unify);
  const QString folder = path("job");
  QVERIFY(QDir().mkdir(folder));
  QStringList inputs;
  for (int i = 1; i <= 3; ++i) {
    QFile f(folder + QStringLiteral("/part%1.txt").arg(i));
    QVERIFY(f.open(QIODevice::WriteOnly));
    QVERIFY(f.write("part\r\n") == 6);
    QVERIFY(f.resize(qint64(64) << 20));
    inputs << f.fileName();
  }
  const QString fifo = folder + "/tail.txt";
  QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
  inputs << fifo;
  const QString output = folder + "/out.txt";
  const QByteArray old = "the old output\r\n";
  writeBytes(output, old);
  const QStringList before = entries(folder);
  const bool unnamed = offersTmpFile(folder);
  qInfo("the output's file system %s O_TMPFILE", unnamed ? "offers" : "does not offer");

  QProcess p;
  startCli(p, QStringList{"--mode", unify ? "auto" : "plain", "-o", output} + inputs);
  // Killed once a good part of the data is in the temporary file, found
  // through the join's descriptors whether it has a name or not.
  QString temp;
  QDeadlineTimer guard(Minute);
  while (!guard.hasExpired() && p.state() == QProcess::Running) {
    temp = temporaryOf(p.processId(), folder);
    if (!temp.isEmpty() && QFileInfo(temp).size() >= (qint64(64) << 20))
      break;
    p.waitForFinished(10);
  }
  QVERIFY2(p.state() == QProcess::Running, "the join ended on its own");
  QVERIFY2(!temp.isEmpty(), "no temporary file appeared");
  p.kill();
  QVERIFY(p.waitForFinished(Minute));
  QCOMPARE(p.exitStatus(), QProcess::CrashExit);

  QCOMPARE(readBytes(output), old);
  QStringList after = entries(folder);
  if (!unnamed) {
    const QStringList left = after.filter(TempName);
    QVERIFY2(left.size() <= 1, qPrintable(left.join(u' ')));
    for (const QString &name : left) {
      QCOMPARE(QFileInfo(folder + u'/' + name).permissions() &
                   (QFileDevice::ReadOther | QFileDevice::ReadGroup),
               QFileDevice::Permissions());
      after.removeOne(name);
    }
  }
  QCOMPARE(after, before);

  // Nothing left stands in the way of the next join.
  const Run r = runCli({"-o", output, path("b.txt"), path("b.txt")});
  QCOMPARE(r.status, 0);
  QCOMPARE(readBytes(output), QByteArray("b\r\nb\r\n"));
}

void TestFaults::outputIsOneOfTheInputs_data() {
  QTest::addColumn<bool>("unify");
  QTest::addColumn<int>("which");
  for (bool unify : {false, true})
    for (int which : {0, 1, 2})
      QTest::addRow("%s, input %d", unify ? "auto" : "plain", which + 1) << unify << which;
}

// Inputs bigger than the join's chunks: the output must be made of what the
// files held before the join, not of what it is writing.
void TestFaults::outputIsOneOfTheInputs() {
  QFETCH(bool, unify);
  QFETCH(int, which);
  QByteArray big;
  for (int i = 0; big.size() < (3 << 20); ++i)
    big += "line " + QByteArray::number(i) + "\r\n";
  const QList<QByteArray> contents{big, "b\r\n", big.left(100000)};
  QStringList inputs;
  for (int i = 0; i < 3; ++i) {
    inputs << path(QStringLiteral("in%1.txt").arg(i));
    writeBytes(inputs.last(), contents[i]);
  }
  QByteArray expected = unify ? QByteArray("\xEF\xBB\xBF") : QByteArray();
  expected += contents[0] + "--" + contents[1] + "--" + contents[2];

  const QStringList mode = unify ? QStringList{"--mode", "auto", "--charset", "utf-8"} : QStringList{};
  const Run r = runCli(mode + QStringList{"--joint", "--", "-o", inputs[which]} + inputs);

  QCOMPARE(r.status, 0);
  QCOMPARE(r.err, QByteArray());
  for (int i = 0; i < 3; ++i)
    QCOMPARE(readBytes(inputs[i]), i == which ? expected : contents[i]);
  QCOMPARE(entries(dir->path()), (QStringList{"b.txt", "big.txt", "in0.txt", "in1.txt", "in2.txt"}));
}

QTEST_GUILESS_MAIN(TestFaults)
#include "tst_faults.moc"
