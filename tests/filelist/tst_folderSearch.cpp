// SPDX-License-Identifier: MIT
#include "filelist/folderSearch.h"
#include "rawNames.h"
#include "support/pathCodec.h"
#include "testFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <unistd.h>

namespace {

using testfiles::touch;

// Keeps the order of the entries, so one comparison of the result checks both which names were
// found and how they were sorted.
QStringList names(const QList<wyndle::FolderEntry> &entries) {
  QStringList out;
  for (const wyndle::FolderEntry &e : entries)
    out << e.name;
  return out;
}

} // namespace

// Each test builds a small folder of its own, lets SearchFolder list it and compares names, paths,
// the folder flag or the reported error. As no state is shared, the tests can run alone and in any
// order.
class TestFolderSearch : public QObject {
  Q_OBJECT

private slots:
  void matchesOneLevelWithoutRegardToCase();
  void orderIgnoresCase_data();
  void orderIgnoresCase();
  void pathsHaveOneSeparator_data();
  void pathsHaveOneSeparator();
  void nothingToList_data();
  void nothingToList();
  void unreadableFolderGivesNothing();
  void reportsWhyNothing_data();
  void reportsWhyNothing();
  void manyEntries();
  void rawByteNames();
  void rawByteFolder();
};

void TestFolderSearch::matchesOneLevelWithoutRegardToCase() {
  QTemporaryDir dir;
  QDir d(dir.path());
  for (const char *name : {"a.txt", "b.TXT", "c.log", "d.txt.bak", ".txt", "e.Txt"})
    touch(d.filePath(name));
  QVERIFY(d.mkpath("sub") && d.mkpath("notes.txt"));
  touch(d.filePath("sub/inner.txt"));

  const QList<wyndle::FolderEntry> found = wyndle::SearchFolder(dir.path());
  // The name ".txt" matches with nothing before the dot, and a folder counts like a file if its
  // name matches. "d.txt.bak" has the ending in the wrong place, and inner.txt lies a level
  // deeper.
  QCOMPARE(names(found), (QStringList{".txt", "a.txt", "b.TXT", "e.Txt", "notes.txt"}));
  for (const wyndle::FolderEntry &e : found) {
    QCOMPARE(e.path, dir.path() + u'/' + e.name);
    QCOMPARE(e.isFolder, e.name == QLatin1String("notes.txt"));
  }
}

// Upper-case forms are compared, one unit at a time; equal forms keep a
// fixed order.
void TestFolderSearch::orderIgnoresCase_data() {
  QTest::addColumn<QStringList>("created");
  QTest::addColumn<QStringList>("expected");
  QTest::newRow("letters") << QStringList{"Z.txt", "b.txt", "a.txt", "C.txt"}
                           << QStringList{"a.txt", "b.txt", "C.txt", "Z.txt"};
  // The underscore is U+005F, between "B" (U+0042) and "b" (U+0062). Comparing upper-case forms
  // puts it after the letters; lower-case forms would put a_b.txt before ab.txt.
  QTest::newRow("underscore after letters")
      << QStringList{"a_b.txt", "ab.txt", "a.txt"} << QStringList{"a.txt", "ab.txt", "a_b.txt"};
  // Digits are compared as characters, not as numbers, so 10.txt comes before 9.txt. The dot sorts
  // before digits and letters, which puts 1.txt first.
  QTest::newRow("digits and prefixes") << QStringList{"10.txt", "9.txt", "1.txt", "1a.txt"}
                                       << QStringList{"1.txt", "10.txt", "1a.txt", "9.txt"};
  // Both files can exist side by side only on a file system that tells case apart. Their
  // upper-case forms are equal, so a second rule must settle the order.
  QTest::newRow("same but for case") << QStringList{"x.txt", "X.TXT"} << QStringList{"X.TXT", "x.txt"};
  QTest::newRow("Japanese") << QStringList{"い.txt", "あ.txt"} << QStringList{"あ.txt", "い.txt"};
}

void TestFolderSearch::orderIgnoresCase() {
  QFETCH(QStringList, created);
  QFETCH(QStringList, expected);
  QTemporaryDir dir;
  for (const QString &name : created)
    touch(QDir(dir.path()).filePath(name));
  QCOMPARE(names(wyndle::SearchFolder(dir.path())), expected);
}

void TestFolderSearch::pathsHaveOneSeparator_data() {
  QTest::addColumn<QString>("suffix");
  QTest::newRow("plain") << QString();
  QTest::newRow("trailing separator") << QStringLiteral("/");
}

void TestFolderSearch::pathsHaveOneSeparator() {
  QFETCH(QString, suffix);
  QTemporaryDir dir;
  touch(dir.filePath("a.txt"));
  const QList<wyndle::FolderEntry> found = wyndle::SearchFolder(dir.path() + suffix);
  QCOMPARE(found.size(), 1);
  // With or without the separator at the end of the folder, the path must have a single one before
  // the name.
  QCOMPARE(found[0].path, dir.filePath("a.txt"));
  QVERIFY(QFile::exists(found[0].path));
}

void TestFolderSearch::nothingToList_data() {
  QTest::addColumn<QString>("folder");
  QTest::newRow("no match") << QStringLiteral("nomatch");
  QTest::newRow("missing folder") << QStringLiteral("missing");
  QTest::newRow("a file") << QStringLiteral("file.txt");
}

void TestFolderSearch::nothingToList() {
  QFETCH(QString, folder);
  QTemporaryDir dir;
  QVERIFY(QDir(dir.path()).mkpath("nomatch"));
  touch(dir.filePath("nomatch/a.log"));
  touch(dir.filePath("file.txt"));
  // Called without a place for the error, the search gives the same empty list for all three
  // cases.
  QVERIFY(wyndle::SearchFolder(dir.filePath(folder)).isEmpty());
}

void TestFolderSearch::unreadableFolderGivesNothing() {
  // Permission bits do not keep root from reading the folder, so the failure could not be brought
  // about.
  if (::geteuid() == 0)
    QSKIP("root lists every folder");
  QTemporaryDir dir;
  touch(dir.filePath("a.txt"));
  QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::WriteOwner | QFileDevice::ExeOwner));
  wyndle::IoError error;
  const QList<wyndle::FolderEntry> found = wyndle::SearchFolder(dir.path(), QStringLiteral("*.txt"), &error);
  // The rights come back before the checks, because a failing check leaves the function at once
  // and QTemporaryDir could then not list and remove the folder's contents.
  QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  QVERIFY(found.isEmpty());
  QCOMPARE(error.path, dir.path());
  QCOMPARE(error.operation, wyndle::IoError::Operation::List);
  QCOMPARE(error.errnum, EACCES);
}

// Also for root: paths that name no folder say why; a folder that is read
// clears an earlier error.
void TestFolderSearch::reportsWhyNothing_data() {
  QTest::addColumn<QString>("folder");
  QTest::addColumn<int>("errnum");
  QTest::newRow("missing") << "gone" << ENOENT;
  // The path goes on below a plain file, so it already fails at that part with ENOTDIR and not
  // with ENOENT.
  QTest::newRow("through a file") << "file.txt/in" << ENOTDIR;
  QTest::newRow("a file") << "file.txt" << ENOTDIR;
  QTest::newRow("dangling link") << "link" << ENOENT;
  // 0 stands for a successful search, where the error must be unset and a.txt found.
  QTest::newRow("readable") << "sub" << 0;
}

void TestFolderSearch::reportsWhyNothing() {
  QFETCH(QString, folder);
  QFETCH(int, errnum);
  QTemporaryDir dir;
  touch(dir.filePath("file.txt"));
  QVERIFY(QDir(dir.path()).mkpath("sub"));
  touch(dir.filePath("sub/a.txt"));
  // The target does not exist, so opening the link fails although the link itself is there.
  QVERIFY(QFile::link(dir.filePath("nowhere/dir"), dir.filePath("link")));
  // The error starts out filled with another operation, path and number. A failing search must
  // therefore overwrite all three, and a successful one must clear them.
  wyndle::IoError error =
      wyndle::IoError::fromErrno(wyndle::IoError::Operation::Read, QStringLiteral("earlier"), EIO);
  const QList<wyndle::FolderEntry> found =
      wyndle::SearchFolder(dir.filePath(folder), QStringLiteral("*.txt"), &error);
  if (errnum == 0) {
    QCOMPARE(names(found), QStringList{"a.txt"});
    QVERIFY(!error.isSet());
  } else {
    QVERIFY(found.isEmpty());
    QCOMPARE(error.path, dir.filePath(folder));
    QCOMPARE(error.operation, wyndle::IoError::Operation::List);
    QCOMPARE(error.errnum, errnum);
  }
}

void TestFolderSearch::manyEntries() {
  QTemporaryDir dir;
  QStringList expected;
  for (int i = 0; i < 10000; ++i) {
    // Gives f00000.txt, F00001.txt, f00002.txt and so on. Only an order that ignores case keeps
    // them in this sequence; otherwise all names with F would come first. The padding to five
    // digits makes text order and number order the same.
    const QString name = QStringLiteral("%1%2.txt").arg(i % 2 ? "F" : "f").arg(i, 5, 10, QLatin1Char('0'));
    touch(dir.filePath(name));
    expected << name;
    if (i % 10 == 0)
      touch(dir.filePath(QStringLiteral("skip%1.dat").arg(i)));
  }
  QCOMPARE(names(wyndle::SearchFolder(dir.path())), expected);
}

// Names that are not UTF-8 are listed, matched and ordered like the others,
// and their paths name the very files.
void TestFolderSearch::rawByteNames() {
  rawnames::RawTempDir dir;
  for (const char *name : {"caf\xE9.txt", "\xFF\xFE.TXT", "b.txt", "\xE9.log", "x\xE9.txt.bak"})
    QVERIFY(rawnames::writeRaw(dir.raw(name), name));
  QVERIFY(::mkdir(dir.raw("\x93\xFA.Txt").constData(), 0700) == 0);
  // The target is relative and is resolved from the link's own folder, so the link leads to the
  // file made above and passes the check for existence.
  QVERIFY(::symlink("caf\xE9.txt", dir.raw("l\xE9.txt").constData()) == 0);

  const QList<wyndle::FolderEntry> found = wyndle::SearchFolder(dir.path());
  QList<QByteArray> listed;
  for (const wyndle::FolderEntry &e : found) {
    listed << wyndle::encodePath(e.name);
    QCOMPARE(wyndle::encodePath(e.path), dir.raw(wyndle::encodePath(e.name)));
    // Byte 0x93 is decoded as U+DC93. Only the name of the folder made above starts with it, so
    // only that entry may be marked as a folder.
    QCOMPARE(e.isFolder, e.name.startsWith(QChar(0xDC93)));
    QVERIFY(wyndle::pathExists(e.path));
  }
  // Upper-case forms compared by units: a raw byte sorts as U+DC80 + byte.
  QCOMPARE(listed, (QList<QByteArray>{"b.txt", "caf\xE9.txt", "l\xE9.txt", "\x93\xFA.Txt", "\xFF\xFE.TXT"}));
}

void TestFolderSearch::rawByteFolder() {
  rawnames::RawTempDir dir;
  const QByteArray folder = dir.raw("d\xE9j\xE0");
  QVERIFY(::mkdir(folder.constData(), 0700) == 0);
  QVERIFY(rawnames::writeRaw(folder + "/a.txt", "A"));
  // Combines a folder name that is not UTF-8 with a separator at the end. The bytes of the folder
  // must come back unchanged in the entry's path, followed by one separator.
  const QList<wyndle::FolderEntry> found = wyndle::SearchFolder(wyndle::decodePath(folder) + u'/');
  QCOMPARE(found.size(), 1);
  QCOMPARE(wyndle::encodePath(found[0].path), folder + "/a.txt");
}

// No application object is created, so the search must work without one.
QTEST_APPLESS_MAIN(TestFolderSearch)
#include "tst_folderSearch.moc"
