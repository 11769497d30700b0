// SPDX-License-Identifier: MIT
#include "rawNames.h"
#include "support/atomicFile.h"
#include "support/pathCodec.h"
#include "testFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using wyndle::AtomicFile;
using wyndle::IoError;

namespace {

using testfiles::readBytes;
using testfiles::writeBytes;

using testfiles::entries;

// Follows symbolic links, as stat() does, and keeps the permission, set-id and sticky bits. A file
// that cannot be examined gives 0, which none of the modes expected here equals.
mode_t modeOf(const QString &path) {
  struct stat st;
  if (::stat(QFile::encodeName(path).constData(), &st) != 0)
    return 0;
  return st.st_mode & 07777;
}

// Works on the descriptor because an unnamed temporary file has no path that the other overload
// could look up.
mode_t modeOf(int fd) {
  struct stat st;
  return ::fstat(fd, &st) == 0 ? st.st_mode & 07777 : 0;
}

// The names in a folder as bytes.
QList<QByteArray> rawEntries(const QByteArray &folder) {
  // Stays empty when the folder cannot be opened, so a comparison with an expected name fails
  // instead of passing unnoticed.
  QList<QByteArray> names;
  if (DIR *d = ::opendir(folder.constData())) {
    while (const dirent *e = ::readdir(d))
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
        names << QByteArray(e->d_name);
    ::closedir(d);
  }
  // readdir() promises no order, so the names are sorted before they are compared with a fixed
  // list.
  std::sort(names.begin(), names.end());
  return names;
}

using rawnames::readRaw;

using testfiles::offersTmpFile;

// Without /proc an unnamed file could not be named at commit, so the writer
// uses a named one: a way to take that path on any file system. Hides /proc
// in a mount table of this process's own for as long as it lives.
class HiddenProc {
public:
  // With hide false nothing happens and ready() stays true. Otherwise each step that fails leaves
  // its reason here, so that the test can skip itself rather than report a failure.
  explicit HiddenProc(bool hide) {
    if (!hide)
      return;
    // Shared by all objects: the process leaves the common mount table once, and later objects
    // only mount over /proc again. The table is made private recursively so that the mount does
    // not spread to the rest of the system.
    static bool privateTable = false;
    if (::geteuid() != 0) {
      reason = QStringLiteral("hiding /proc needs root");
    } else if (!privateTable && (::unshare(CLONE_NEWNS) != 0 ||
                                 ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)) {
      reason = QStringLiteral("no mount table of our own: ") + QString::fromLocal8Bit(std::strerror(errno));
    } else if (privateTable = true; ::mount("none", "/proc", "tmpfs", 0, "size=4k") != 0) {
      reason = QStringLiteral("mounting over /proc: ") + QString::fromLocal8Bit(std::strerror(errno));
    } else {
      // Set only after the mount succeeded, so the destructor does not unmount the real /proc
      // after a failed attempt.
      mounted = true;
    }
  }
  // Detaches lazily, so a /proc still in use does not block the removal. Tests declare this object
  // before their AtomicFile, which is therefore destroyed while /proc is still hidden.
  ~HiddenProc() {
    if (mounted)
      ::umount2("/proc", MNT_DETACH);
  }
  // True also when no hiding was asked for; an empty reason is the only mark of success.
  bool ready() const { return reason.isEmpty(); }
  const QString &why() const { return reason; }

private:
  bool mounted = false;
  QString reason;
};

// Makes write() fail with EFBIG past the given size, for as long as it lives.
class FileSizeLimit {
public:
  // Saves the old limit and handler before changing either. SIGXFSZ has to be ignored first, since
  // its default action would end the process before write() could return EFBIG.
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved);
    oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lim = saved;
    // Only the soft limit is lowered. The hard one stays as it was, so the destructor can raise
    // the soft limit again without privileges.
    lim.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &lim);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // The handler comes back after the limit, so no write can meet the low limit with the signal's
    // default action in force.
    std::signal(SIGXFSZ, oldHandler);
  }

private:
  rlimit saved{};
  void (*oldHandler)(int) = nullptr;
};

} // namespace

// Checks the whole life of an AtomicFile: open, write, then commit, cancel or destruction. Most
// tests build a fresh temporary folder, act on one target and then compare its bytes and the
// folder's entries, so a leftover temporary file fails them. Where both kinds of temporary file
// matter, a "named" column drives HiddenProc, which must exist before the writer opens.
// FileSizeLimit provokes write errors on demand, and raw byte helpers cover names that are not
// UTF-8.
class TestAtomicFile : public QObject {
  Q_OBJECT

private slots:
  void createsNewFile_data() { temporaryKinds(); }
  void createsNewFile();
  void replacesExistingFile_data();
  void replacesExistingFile();
  void nothingVisibleBeforeCommit_data() { temporaryKinds(); }
  void nothingVisibleBeforeCommit();
  void writeFailureKeepsTarget();
  void openFailureReportsPathAndReason_data();
  void openFailureReportsPathAndReason();
  void commitOverFolderFails();
  void cancelAndDestructorRemoveTemporary_data() { temporaryKinds(); }
  void cancelAndDestructorRemoveTemporary();
  void followsSymbolicLink();
  void rawByteNames_data() { temporaryKinds(); }
  void rawByteNames();
  void followsChainOfRawLinks();
  void bytesAddedThroughHandle();
  void bigOutputKeepsNoBlocksAhead();
  void bigOutputMeetsTheSizeLimit();
  void errorMessage();
  void descriptorAliases_data();
  void descriptorAliases();
  void fifoIsWrittenInPlace();

private:
  // Each test runs with the unnamed temporary file where the file system
  // offers one, and with the named one that is used elsewhere.
  static void temporaryKinds() {
    // The value goes to HiddenProc: true hides /proc, which needs root, so without it that row is
    // skipped while the other still runs.
    QTest::addColumn<bool>("named");
    QTest::newRow("unnamed where offered") << false;
    QTest::newRow("named") << true;
  }
};

void TestAtomicFile::createsNewFile() {
  QFETCH(bool, named);
  const HiddenProc proc(named);
  if (!proc.ready())
    QSKIP(qPrintable(proc.why()));
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("new.txt"));
  // A fixed mask makes the expected mode certain: 0666 without 022 is 0644. The old mask is put
  // back before the first check, because a failing check returns from the function at once.
  const mode_t mask = ::umask(022);
  IoError err;
  const bool ok = wyndle::writeFileAtomically(path, "hello", &err);
  ::umask(mask);
  QVERIFY2(ok, qPrintable(wyndle::englishMessage(err)));
  QVERIFY(!err.isSet());
  QCOMPARE(readBytes(path), QByteArray("hello"));
  // The bits a plain new file would get, not the temporary file's 0600.
  QCOMPARE(modeOf(path), mode_t(0644));
  // The target must be the only entry, so the temporary name, if there was one, is gone after the
  // commit.
  QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("new.txt")});
}

void TestAtomicFile::replacesExistingFile_data() {
  QTest::addColumn<bool>("named");
  QTest::addColumn<int>("mode");
  // Two kinds times four modes give eight rows, named like "named, 640" since %o prints octal.
  // Mode 0444 covers a target that its owner may not write to but that can still be replaced.
  for (bool named : {false, true}) {
    const char *kind = named ? "named" : "unnamed where offered";
    for (int mode : {0600, 0640, 0755, 0444})
      QTest::addRow("%s, %o", kind, mode) << named << mode;
  }
}

void TestAtomicFile::replacesExistingFile() {
  QFETCH(bool, named);
  QFETCH(int, mode);
  const HiddenProc proc(named);
  if (!proc.ready())
    QSKIP(qPrintable(proc.why()));
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("Result.txt"));
  // Far longer than the new contents, so any old bytes left behind the new ones would show in the
  // comparison.
  writeBytes(path, QByteArray(10000, 'o'));
  // Set with chmod() after the file exists, because a mode given at creation would be cut by the
  // umask.
  QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);

  AtomicFile f(path);
  QVERIFY(f.open());
  QVERIFY(f.write("new"));
  // An empty write must succeed and add nothing: the size below is 3 + 0 + 5 = 8.
  QVERIFY(f.write(""));
  QVERIFY(f.write(" data"));
  QCOMPARE(f.size(), qint64(8));
  QVERIFY2(f.commit(), qPrintable(wyndle::englishMessage(f.error())));
  QCOMPARE(readBytes(path), QByteArray("new data"));
  // The replacement takes over the old file's mode instead of the 0600 that the temporary file has
  // while it is written.
  QCOMPARE(modeOf(path), mode_t(mode));
  QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("Result.txt")});
}

void TestAtomicFile::nothingVisibleBeforeCommit() {
  QFETCH(bool, named);
  const HiddenProc proc(named);
  if (!proc.ready())
    QSKIP(qPrintable(proc.why()));
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("Result.txt"));
  writeBytes(path, "old");
  AtomicFile f(path);
  QVERIFY(f.open());
  QVERIFY(f.write("new"));
  // Readers of the path still get the old bytes although the new ones have been written.
  QCOMPARE(readBytes(path), QByteArray("old"));
  // Until the commit only the owner may read the data, whichever kind of temporary file holds it.
  QCOMPARE(modeOf(f.handle()), mode_t(0600));
  const QStringList names = entries(dir.path());
  // The first row also ends in the other branch on a file system without unnamed files, so the row
  // alone does not decide what to expect.
  if (!named && offersTmpFile(dir.path())) {
    // No name at all: a killed writer leaves nothing behind.
    QCOMPARE(names, QStringList{QStringLiteral("Result.txt")});
  } else {
    // A hidden name beside the target.
    QCOMPARE(names.size(), 2);
    // Takes whichever of the two entries is not the target, so the check does not depend on how
    // they are sorted.
    const QString temp = names.first() == QLatin1String("Result.txt") ? names.last() : names.first();
    QVERIFY2(QRegularExpression(QStringLiteral("^\\.Result\\.txt\\.wyndle-[A-Za-z0-9]{6}$"))
                 .match(temp)
                 .hasMatch(),
             qPrintable(temp));
    QCOMPARE(modeOf(dir.filePath(temp)), mode_t(0600));
  }
  QVERIFY(f.commit());
  QCOMPARE(readBytes(path), QByteArray("new"));
  QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("Result.txt")});
}

// The first 3000 bytes fit under the limit of 4096, but the second piece would reach 6000, so it
// fails partway. That failure must stick: the later commit is refused and the target keeps its old
// contents.
void TestAtomicFile::writeFailureKeepsTarget() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("Result.txt"));
  writeBytes(path, "old contents");
  AtomicFile f(path);
  QVERIFY(f.open());
  bool wrote;
  {
    // Lives in its own block so that the limit is lifted before the checks, whose output may
    // itself go to a file.
    FileSizeLimit limit(4096);
    wrote = f.write(QByteArray(3000, 'a')) && f.write(QByteArray(3000, 'b'));
  }
  QVERIFY(!wrote);
  // The error names the path the caller gave, not the temporary file that the failing write went
  // to.
  QCOMPARE(f.error().path, path);
  QCOMPARE(f.error().operation, IoError::Operation::Write);
  QCOMPARE(f.error().errnum, EFBIG);
  QVERIFY(!f.commit());
  QCOMPARE(readBytes(path), QByteArray("old contents"));
  QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("Result.txt")});
}

void TestAtomicFile::openFailureReportsPathAndReason_data() {
  QTest::addColumn<QString>("relative");
  QTest::addColumn<int>("errnum");
  QTest::newRow("missing folder") << "no/such/dir/out.txt" << ENOENT;
  // plain.txt is a regular file, so a path leading through it fails with ENOTDIR rather than
  // ENOENT.
  QTest::newRow("file as folder") << "plain.txt/out.txt" << ENOTDIR;
}

void TestAtomicFile::openFailureReportsPathAndReason() {
  QFETCH(QString, relative);
  QFETCH(int, errnum);
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  writeBytes(dir.filePath(QStringLiteral("plain.txt")), "x");
  const QString path = dir.filePath(relative);
  IoError err;
  QVERIFY(!wyndle::writeFileAtomically(path, "data", &err));
  QCOMPARE(err.path, path);
  // A failure to open is reported as Create, with the errno of the system call and the full target
  // path.
  QCOMPARE(err.operation, IoError::Operation::Create);
  QCOMPARE(err.errnum, errnum);
  QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("plain.txt")});
  QCOMPARE(readBytes(dir.filePath(QStringLiteral("plain.txt"))), QByteArray("x"));
}

// Opening and writing succeed, since the folder around the target is writable; the conflict
// appears only at the commit, as a Rename error with EISDIR. The file inside the folder shows that
// its contents survive.
void TestAtomicFile::commitOverFolderFails() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("sub"));
  QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
  writeBytes(dir.filePath(QStringLiteral("sub/keep.txt")), "k");
  AtomicFile f(path);
  QVERIFY(f.open());
  QVERIFY(f.write("data"));
  QVERIFY(!f.commit());
  QCOMPARE(f.error().path, path);
  QCOMPARE(f.error().operation, IoError::Operation::Rename);
  QCOMPARE(f.error().errnum, EISDIR);
  QVERIFY(QFileInfo(path).isDir());
  QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("sub")});
  QCOMPARE(readBytes(dir.filePath(QStringLiteral("sub/keep.txt"))), QByteArray("k"));
}

void TestAtomicFile::cancelAndDestructorRemoveTemporary() {
  QFETCH(bool, named);
  const HiddenProc proc(named);
  if (!proc.ready())
    QSKIP(qPrintable(proc.why()));
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("Result.txt"));
  writeBytes(path, "old");
  {
    // Leaves its block with neither commit() nor cancel(), so the destructor alone has to clean
    // up.
    AtomicFile f(path);
    QVERIFY(f.open());
    QVERIFY(f.write("abandoned"));
    // An unnamed temporary file adds no entry, so only the target is listed; a named one makes
    // two.
    QCOMPARE(entries(dir.path()).size(), !named && offersTmpFile(dir.path()) ? 1 : 2);
  }
  QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("Result.txt")});
  QCOMPARE(readBytes(path), QByteArray("old"));

  AtomicFile g(path);
  QVERIFY(g.open());
  QVERIFY(g.write("cancelled"));
  // After cancel() the handle is -1 and a commit reports failure, so cancelled data cannot reach
  // the target by a later call.
  g.cancel();
  QCOMPARE(g.handle(), -1);
  QVERIFY(!g.commit());
  QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("Result.txt")});
  QCOMPARE(readBytes(path), QByteArray("old"));

  // A new target that was never committed is not created.
  const QString fresh = dir.filePath(QStringLiteral("fresh.txt"));
  {
    AtomicFile h(fresh);
    QVERIFY(h.open());
    QVERIFY(h.write("x"));
  }
  QVERIFY(!QFile::exists(fresh));
}

// Writing through the link has to replace the file it points to. A rename onto the link's own name
// would turn the link into a regular file and leave real.txt with its old bytes.
void TestAtomicFile::followsSymbolicLink() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString real = dir.filePath(QStringLiteral("real.txt"));
  const QString link = dir.filePath(QStringLiteral("link.txt"));
  writeBytes(real, "old");
  QVERIFY(QFile::link(real, link));
  QVERIFY(wyndle::writeFileAtomically(link, "new"));
  QVERIFY(QFileInfo(link).isSymLink());
  QCOMPARE(readBytes(real), QByteArray("new"));
}

// A target and folder whose names are not UTF-8 are written under exactly
// those bytes, and the temporary file goes away.
void TestAtomicFile::rawByteNames() {
  QFETCH(bool, named);
  const HiddenProc proc(named);
  if (!proc.ready())
    QSKIP(qPrintable(proc.why()));
  rawnames::RawTempDir dir;
  // Bytes E9 and E0 are followed here by no continuation bytes, so the name is not valid UTF-8 and
  // passes only if the path codec keeps each byte.
  const QByteArray folder = dir.raw("d\xE9j\xE0");
  QVERIFY(::mkdir(folder.constData(), 0700) == 0);
  const QByteArray target = folder + "/r\xE9sum\xE9.txt";
  QVERIFY(wyndle::writeFileAtomically(wyndle::decodePath(target), "first"));
  QCOMPARE(readRaw(target), QByteArray("first"));
  // The first call creates the target and this one replaces it, so both ways are tried with the
  // raw name.
  QVERIFY(wyndle::writeFileAtomically(wyndle::decodePath(target), "second"));
  QCOMPARE(readRaw(target), QByteArray("second"));
  // Listed through readdir(), because the comparison has to be made on the bytes themselves.
  QCOMPARE(rawEntries(folder), QList<QByteArray>{"r\xE9sum\xE9.txt"});
}

// Links are followed to the end, relative ones from their own folder, and
// stay links.
void TestAtomicFile::followsChainOfRawLinks() {
  rawnames::RawTempDir dir;
  QVERIFY(::mkdir(dir.raw("s\xFF").constData(), 0700) == 0);
  QVERIFY(rawnames::writeRaw(dir.raw("s\xFF/r\xE9.txt"), "old"));
  // The chain runs from l\xE9 to m\xE9 to s\xFF/r\xE9.txt. Both links hold relative paths, which
  // lead nowhere if they are resolved from the working directory.
  QVERIFY(::symlink("s\xFF/r\xE9.txt", dir.raw("m\xE9").constData()) == 0);
  QVERIFY(::symlink("m\xE9", dir.raw("l\xE9").constData()) == 0);
  QVERIFY(wyndle::writeFileAtomically(wyndle::decodePath(dir.raw("l\xE9")), "new"));
  QCOMPARE(readRaw(dir.raw("s\xFF/r\xE9.txt")), QByteArray("new"));
  struct stat st;
  // lstat() examines the link itself; stat() would follow it and report a regular file.
  QVERIFY(::lstat(dir.raw("l\xE9").constData(), &st) == 0 && S_ISLNK(st.st_mode));
  QVERIFY(::lstat(dir.raw("m\xE9").constData(), &st) == 0 && S_ISLNK(st.st_mode));
  QCOMPARE(rawEntries(dir.raw("s\xFF")), QList<QByteArray>{"r\xE9.txt"});
}

void TestAtomicFile::bytesAddedThroughHandle() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("out.bin"));
  AtomicFile f(path);
  // No descriptor exists before open(), and -1 says so.
  QCOMPARE(f.handle(), -1);
  QVERIFY(f.open());
  QVERIFY(f.write("ab"));
  QVERIFY(f.handle() >= 0);
  QCOMPARE(::write(f.handle(), "cde", 3), ssize_t(3));
  // Bytes written directly to the descriptor are unknown to the object until they are reported: 2
  // + 3 = 5. The next write continues after them, which gives "abcdef".
  f.addedThroughHandle(3);
  QCOMPARE(f.size(), qint64(5));
  QVERIFY(f.write("f"));
  QVERIFY(f.commit());
  QCOMPARE(readBytes(path), QByteArray("abcdef"));
  QCOMPARE(f.targetPath(), path);
}

// A big output's blocks are taken ahead of the writes; the file that
// stands in the end holds the bytes written and no more blocks than them.
void TestAtomicFile::bigOutputKeepsNoBlocksAhead() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("big.bin"));
  AtomicFile f(path);
  QVERIFY(f.open());
  QByteArray want;
  for (int i = 0; i < 6; ++i) {
    // Each piece is 1 MiB and 7 bytes, so the total of 6291498 does not end on a block boundary. A
    // different letter per piece exposes pieces that are lost or swapped.
    const QByteArray piece((1 << 20) + 7, char('a' + i));
    QVERIFY(f.write(piece));
    want += piece;
  }
  QVERIFY(f.commit());
  QCOMPARE(readBytes(path), want);
  struct stat st;
  QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
  // st_blocks counts units of 512 bytes. The allowance of 1 MiB covers rounding and file system
  // overhead but not a large reservation left in place.
  QVERIFY2(qint64(st.st_blocks) * 512 < want.size() + (qint64(1) << 20),
           qPrintable(QStringLiteral("%1 bytes in %2 blocks").arg(want.size()).arg(st.st_blocks)));
}

// The blocks taken ahead do not count against the file size limit: the
// write past it fails as it would without them, and nothing is left.
void TestAtomicFile::bigOutputMeetsTheSizeLimit() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("big.bin"));
  writeBytes(path, "old contents");
  AtomicFile f(path);
  QVERIFY(f.open());
  bool wrote = true;
  {
    // Six pieces of 1 MiB fill the limit exactly, so the seventh is the one that must fail; the
    // loop then stops and the eighth is not tried.
    FileSizeLimit limit(qint64(6) << 20);
    for (int i = 0; i < 8 && wrote; ++i)
      wrote = f.write(QByteArray(1 << 20, 'x'));
  }
  QVERIFY(!wrote);
  QCOMPARE(f.error().errnum, EFBIG);
  QVERIFY(!f.commit());
  QCOMPARE(readBytes(path), QByteArray("old contents"));
  QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("big.bin")});
}

void TestAtomicFile::errorMessage() {
  // Built from a given errno without any file access, so the text can be compared with what
  // strerror() says for the same number.
  const IoError e = IoError::fromErrno(IoError::Operation::Write, QStringLiteral("/tmp/x.txt"), ENOSPC);
  QVERIFY(e.isSet());
  QCOMPARE(wyndle::englishMessage(e),
           QStringLiteral("/tmp/x.txt: ") + QString::fromLocal8Bit(std::strerror(ENOSPC)));
  QCOMPARE(wyndle::englishReason(e), wyndle::systemErrorText(ENOSPC));
  QVERIFY(!IoError{}.isSet());
}

void TestAtomicFile::descriptorAliases_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<int>("fd");
  QTest::newRow("/dev/stdout") << "/dev/stdout" << 1;
  QTest::newRow("/dev/stderr") << "/dev/stderr" << 2;
  QTest::newRow("/proc/self/fd/2") << "/proc/self/fd/2" << 2;
  QTest::newRow("/dev/fd/1") << "/dev/fd/1" << 1;
  // An ordinary path names no descriptor; the empty result becomes -1 through value_or().
  QTest::newRow("a file") << "/etc/hostname" << -1;
  // The form is right, but descriptor 999 is not expected to be open, so it must not count as an
  // alias.
  QTest::newRow("a closed descriptor") << "/proc/self/fd/999" << -1;
}

void TestAtomicFile::descriptorAliases() {
  QFETCH(QString, path);
  QFETCH(int, fd);
  QCOMPARE(wyndle::descriptorNamedBy(path).value_or(-1), fd);
}

// A FIFO is written into, never replaced by a regular file.
void TestAtomicFile::fifoIsWrittenInPlace() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString fifo = dir.filePath(QStringLiteral("fifo"));
  QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
  // Our own reader, so that the writer's open does not wait.
  const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  QVERIFY(reader >= 0);
  AtomicFile f(fifo);
  QVERIFY(f.open());
  // Tells the caller that the bytes go straight into the target, without a temporary file or a
  // rename.
  QVERIFY(f.writesInPlace());
  QVERIFY(f.write("data"));
  QVERIFY(f.commit());
  // Eight zeroed bytes for four of data, so a NUL follows them and QByteArray(got) ends in the
  // right place.
  char got[8] = {};
  QCOMPARE(::read(reader, got, sizeof got), ssize_t(4));
  ::close(reader);
  QCOMPARE(QByteArray(got), QByteArray("data"));
  struct stat st;
  // lstat() proves that the same name is still a FIFO, which a rename over it would have undone.
  QVERIFY(::lstat(QFile::encodeName(fifo).constData(), &st) == 0 && S_ISFIFO(st.st_mode));
  QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("fifo")});
}

QTEST_APPLESS_MAIN(TestAtomicFile)
#include "tst_atomicFile.moc"
