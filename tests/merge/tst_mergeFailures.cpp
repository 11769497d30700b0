// SPDX-License-Identifier: MIT
#include "merge/merge.h"
#include "mergeFixtures.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace fixtures;

namespace {

// Makes joins fail or stop on purpose and checks what they leave behind. Before each data row,
// init builds a fresh folder with two inputs and an old output; the test spoils one thing, runs
// the join in plain or unifying mode through this helper, and looks at the error. Where the output
// must survive, expectUntouched compares its old bytes and the folder's entries. The last test
// also looks into the process's open descriptors during the join, to find temporary files that
// have a name.
wyndle::MergeResult join(bool unify, const QStringList &paths, const QString &output,
                         const wyndle::MergeProgressCallback &progress = {}) {
  if (unify)
    return fixtures::unify(paths, QStringLiteral("--"), {true, true}, output, wyndle::Charset::Utf8,
                           progress);
  return fixtures::plain(paths, QStringLiteral("--"), output, progress);
}

// What this process's open descriptors name, as /proc tells ("... (deleted)"
// for a file whose name is gone).
QStringList openFileNames() {
  QStringList names;
  const QDir fds(QStringLiteral("/proc/self/fd"));
  // System is asked for because links whose target is no existing path, such as those of pipes and
  // deleted files, are otherwise left out.
  for (const QString &fd :
       fds.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
    char target[4096];
    const ssize_t n = ::readlink(QFile::encodeName(fds.filePath(fd)).constData(), target, sizeof target);
    // readlink adds no terminating NUL, so the length it returns is what bounds the name. A
    // descriptor closed since the listing, such as the one used for the listing itself, fails here
    // and is passed over.
    if (n > 0)
      names << QFile::decodeName(QByteArray(target, n));
  }
  return names;
}

} // namespace

// Whatever goes wrong, an existing output keeps its bytes, no temporary file
// stays behind, and the result names the file and the system's reason.
class TestMergeFailures : public QObject {
  Q_OBJECT

private slots:
  void init();
  void modes_data();
  void inputIsAFolder_data() { modes_data(); }
  void inputIsAFolder();
  void inputCannotBeRead_data() { modes_data(); }
  void inputCannotBeRead();
  void outputFolderIsAFile_data() { modes_data(); }
  void outputFolderIsAFile();
  void outputIsAFolder_data() { modes_data(); }
  void outputIsAFolder();
  void outputCannotGrow_data() { modes_data(); }
  void outputCannotGrow();
  void cancelAtOnce_data() { modes_data(); }
  void cancelAtOnce();
  void cancelMidway_data() { modes_data(); }
  void cancelMidway();
  void spoolNeverHasAName_data();
  void spoolNeverHasAName();

private:
  std::unique_ptr<QTemporaryDir> dir;
  QString a, b, output;
  const QByteArray oldOutput = "the old output\r\n";

  // A failing QCOMPARE returns only from this helper and not from the test that called it, though
  // the test still counts as failed. The tests therefore call it as their last step.
  void expectUntouched() {
    QCOMPARE(readBytes(output), oldOutput);
    QCOMPARE(entries(dir->path()), (QStringList{"a.txt", "b.txt", "out.txt"}));
  }
};

void TestMergeFailures::init() {
  // Qt Test calls init for every data row. Replacing the pointer deletes the former folder, so a
  // row that turned b.txt into a folder does not affect the next.
  dir = std::make_unique<QTemporaryDir>();
  a = dir->filePath("a.txt");
  b = dir->filePath("b.txt");
  output = dir->filePath("out.txt");
  // At 3 MiB this file is larger than the 1 MiB at which later tests limit the output or cancel,
  // so both happen while it is being joined.
  writeBytes(a, QByteArray(3 << 20, 'a'));
  writeBytes(b, "b\r\n");
  writeBytes(output, oldOutput);
}

void TestMergeFailures::modes_data() {
  QTest::addColumn<bool>("unify");
  QTest::newRow("plain") << false;
  QTest::newRow("auto") << true;
}

void TestMergeFailures::inputIsAFolder() {
  QFETCH(bool, unify);
  QVERIFY(QFile::remove(b));
  // The folder takes over the name b.txt, so the list of entries in expectUntouched still holds.
  QVERIFY(QDir().mkdir(b));
  const wyndle::MergeResult r = join(unify, {a, b}, output);
  QVERIFY(!r.ok);
  QVERIFY(!r.cancelled);
  QCOMPARE(r.error.path, b);
  QCOMPARE(r.error.operation, wyndle::IoError::Operation::Open);
  QCOMPARE(r.error.errnum, EISDIR);
  expectUntouched();
}

void TestMergeFailures::inputCannotBeRead() {
  QFETCH(bool, unify);
  // Permission bits do not stop root from reading, so the expected EACCES would not come.
  if (::geteuid() == 0)
    QSKIP("root reads every file");
  QVERIFY(QFile::setPermissions(b, QFileDevice::WriteOwner));
  const wyndle::MergeResult r = join(unify, {a, b}, output);
  QVERIFY(!r.ok);
  QCOMPARE(r.error.path, b);
  QCOMPARE(r.error.operation, wyndle::IoError::Operation::Open);
  QCOMPARE(r.error.errnum, EACCES);
  expectUntouched();
}

void TestMergeFailures::outputFolderIsAFile() {
  QFETCH(bool, unify);
  // The existing out.txt is used as if it were a folder, which the system answers with ENOTDIR.
  const wyndle::MergeResult r = join(unify, {a, b}, output + "/inner.txt");
  QVERIFY(!r.ok);
  QCOMPARE(r.error.errnum, ENOTDIR);
  QVERIFY(r.error.path.startsWith(output));
  expectUntouched();
}

void TestMergeFailures::outputIsAFolder() {
  QFETCH(bool, unify);
  const QString folder = dir->filePath("folder");
  QVERIFY(QDir().mkdir(folder));
  // With a file inside, the folder also shows that a failed join leaves its contents alone.
  writeBytes(folder + "/keep", "keep");
  const wyndle::MergeResult r = join(unify, {a, b}, folder);
  QVERIFY(!r.ok);
  QCOMPARE(r.error.errnum, EISDIR);
  QCOMPARE(readBytes(folder + "/keep"), QByteArray("keep"));
  QCOMPARE(entries(dir->path()), (QStringList{"a.txt", "b.txt", "folder", "out.txt"}));
}

// A file size limit makes writes fail the way a full disk does, also for root.
void TestMergeFailures::outputCannotGrow() {
  QFETCH(bool, unify);
  struct Limit {
    rlimit old = {};
    void (*oldHandler)(int) = nullptr;
    Limit() {
      getrlimit(RLIMIT_FSIZE, &old);
      // Going over the limit raises SIGXFSZ, which by default ends the process. It has to be
      // ignored before the limit is lowered, so that a write fails with EFBIG instead.
      oldHandler = std::signal(SIGXFSZ, SIG_IGN);
      rlimit small = old;
      // Only the soft limit goes down to 1 MiB. The hard limit stays, so the destructor can raise
      // the soft one again without privileges.
      small.rlim_cur = 1 << 20;
      setrlimit(RLIMIT_FSIZE, &small);
    }
    ~Limit() {
      // The limit is lifted before the old handler returns, so no write can meet the small limit
      // with the default action in place.
      setrlimit(RLIMIT_FSIZE, &old);
      std::signal(SIGXFSZ, oldHandler);
    }
  };
  wyndle::MergeResult r;
  {
    // The limit covers the whole process, the test's own log included, so it is gone before the
    // first check runs.
    Limit limit;
    r = join(unify, {a, b}, output);
  }
  QVERIFY(!r.ok);
  // The error names the output that was asked for, not a temporary file.
  QCOMPARE(r.error.path, output);
  QCOMPARE(r.error.operation, wyndle::IoError::Operation::Write);
  QCOMPARE(r.error.errnum, EFBIG);
  expectUntouched();
}

void TestMergeFailures::cancelAtOnce() {
  QFETCH(bool, unify);
  int calls = 0;
  const wyndle::MergeResult r = join(unify, {a, b}, output, [&](const wyndle::MergeProgress &) {
    ++calls;
    return false;
  });
  QVERIFY(!r.ok);
  QVERIFY(r.cancelled);
  // Returning false from the first report must be enough: the join may not report again
  // afterwards.
  QCOMPARE(calls, 1);
  expectUntouched();
}

// Cancelled in the middle of the first file, after some of it was written.
void TestMergeFailures::cancelMidway() {
  QFETCH(bool, unify);
  qint64 lastBytes = 0;
  const wyndle::MergeResult r = join(unify, {a, b}, output, [&](const wyndle::MergeProgress &p) {
    lastBytes = p.bytesDone;
    // The join goes on while fewer than 1048576 bytes are done. The first report at or past that
    // number cancels it, still within the 3145728 bytes of a.txt.
    return p.bytesDone < (1 << 20);
  });
  QVERIFY(r.cancelled);
  QVERIFY(lastBytes >= (1 << 20));
  expectUntouched();
}

void TestMergeFailures::spoolNeverHasAName_data() {
  QTest::addColumn<bool>("fails");
  QTest::newRow("joined") << false;
  QTest::newRow("failed") << true;
}

// The table of contents is spooled in the output's folder. A file without a
// name cannot be left behind by a process killed at any instant.
void TestMergeFailures::spoolNeverHasAName() {
  QFETCH(bool, fails);
  // O_TMPFILE makes a file without a name in the given folder. Not every file system can do it, so
  // it is tried first and the test skipped where it fails.
  const int probe = ::open(QFile::encodeName(dir->path()).constData(), O_TMPFILE | O_RDWR, 0600);
  if (probe < 0)
    QSKIP("the file system has no unnamed files");
  ::close(probe);
  if (fails) {
    QVERIFY(QFile::remove(b));
    QVERIFY(QDir().mkdir(b));
  }
  // As /proc names them.
  const QString folder = QFileInfo(dir->path()).canonicalFilePath();
  const QString input = QFileInfo(a).canonicalFilePath();
  int calls = 0;
  bool sawInput = false;
  QStringList named;
  const wyndle::MergeResult r = fixtures::unify({a, b}, QStringLiteral("--"), {true, true}, output,
                                                wyndle::Charset::Utf8, [&](const wyndle::MergeProgress &) {
                                                  ++calls;
                                                  for (const QString &name : openFileNames()) {
                                                    // Finding the open input proves that the look into
                                                    // /proc works during the join. Otherwise an empty
                                                    // list of named files would show nothing.
                                                    sawInput = sawInput || name == input;
                                                    if (name.startsWith(folder) && name.contains(".wyndle-"))
                                                      named << name;
                                                  }
                                                  return true;
                                                });
  // More than one call is needed, so that the descriptors are looked at during the work and not
  // only at one moment.
  QVERIFY(calls > 1);
  QVERIFY(sawInput);
  QCOMPARE(named, QStringList());
  QCOMPARE(r.ok, !fails);
  if (fails) {
    expectUntouched();
  } else {
    QVERIFY(readBytes(output).startsWith("\xEF\xBB\xBFout.txt(4): a.txt\r\nout.txt("));
    QCOMPARE(entries(dir->path()), (QStringList{"a.txt", "b.txt", "out.txt"}));
  }
}

QTEST_APPLESS_MAIN(TestMergeFailures)
#include "tst_mergeFailures.moc"
