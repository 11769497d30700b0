// SPDX-License-Identifier: MIT
#include "support/pathCodec.h"
#include "support/pathHelpers.h"
#include "testFiles.h"

#include "rawNames.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace wyndle;

// Pins down the string rules of the path helpers, above all what they return when a separator or a
// dot is missing. Most tests are tables of text that touch no file; the short path tests need real
// files, since their result depends on whether the path exists. Several helpers give an empty
// string where a similar one gives the whole name, so callers depend on these exact differences.
class TestPathHelpers : public QObject {
  Q_OBJECT
private slots:
  // The result is what stands before the last "/", without the slash itself. For "/a.txt" that is
  // nothing, so a file at the root and a name without a separator both give an empty string.
  void folderPart_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("file in folder") << "/dir/a.txt"
                                    << "/dir";
    QTest::newRow("file at root") << "/a.txt"
                                  << "";
    QTest::newRow("drive-like root") << "C:/a.txt"
                                     << "C:";
    QTest::newRow("trailing separator") << "/dir/"
                                        << "/dir";
    QTest::newRow("no separator") << "a.txt"
                                  << "";
    // Only "/" separates, so the whole text is one name and has no folder.
    QTest::newRow("backslash is no separator") << "C:\\dir\\a.txt"
                                               << "";
    QTest::newRow("empty") << ""
                           << "";
  }
  void folderPart() {
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(GetFolderPart(path), expected);
  }

  // Takes what follows the last "/". Without any separator the result is empty, not the whole
  // text; GetNamePart() is the one that returns the name in that case.
  void fileNamePart_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("file in folder") << "/dir/a.txt"
                                    << "a.txt";
    QTest::newRow("trailing separator") << "/dir/"
                                        << "";
    QTest::newRow("no separator") << "a.txt"
                                  << "";
    QTest::newRow("last separator wins") << "/a/b.c/d"
                                         << "d";
  }
  void fileNamePart() {
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(GetFileNamePart(path), expected);
  }

  // Cuts at the last dot, so "a.b.txt" keeps "a.b". Text without a dot gives an empty string
  // instead of coming back unchanged.
  void stripExtension_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one dot") << "a.txt"
                             << "a";
    QTest::newRow("two dots") << "a.b.txt"
                              << "a.b";
    QTest::newRow("leading dot") << ".txt"
                                 << "";
    QTest::newRow("no dot") << "README"
                            << "";
    // The text is not split into folder and file first, so the dot in the folder's name is the
    // last one and the cut falls there.
    QTest::newRow("dot in folder") << "/x.d/file"
                                   << "/x";
  }
  void stripExtension() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(StripExtension(text), expected);
  }

  // Matches the file name part with its extension removed, so the empty results of both carry
  // over: "a.txt" has no separator and "/dir/README" has no dot.
  void baseName_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("two dots") << "/dir/a.b.txt"
                              << "a.b";
    QTest::newRow("no dot") << "/dir/README"
                            << "";
    QTest::newRow("no separator") << "a.txt"
                                  << "";
    // Only "file" is left once the folder is gone, and it has no dot, so the result is empty and
    // not "/x".
    QTest::newRow("dot only in folder") << "/x.d/file"
                                        << "";
  }
  void baseName() {
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(GetBaseName(path), expected);
  }

  // What a heading and a table line name: never nothing.
  void title_data() {
    // The name is the part after the last separator, or the whole path without one. The title
    // drops the extension but falls back to the name where that would leave nothing, as with
    // ".profile" and "README".
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::newRow("two dots") << "/dir/a.b.txt"
                              << "a.b.txt"
                              << "a.b";
    QTest::newRow("no dot") << "/dir/README"
                            << "README"
                            << "README";
    QTest::newRow("no separator") << "a.txt"
                                  << "a.txt"
                                  << "a";
    QTest::newRow("no separator, no dot") << "fifo"
                                          << "fifo"
                                          << "fifo";
    QTest::newRow("leading dot") << "/home/.profile"
                                 << ".profile"
                                 << ".profile";
    QTest::newRow("dot only in folder") << "/x.d/file"
                                        << "file"
                                        << "file";
  }
  void title() {
    QFETCH(QString, path);
    QFETCH(QString, name);
    QFETCH(QString, title);
    QCOMPARE(GetNamePart(path), name);
    QCOMPARE(GetTitle(path), title);
  }

  // Takes what follows the last dot, without the dot. No dot and a dot at the very end both give
  // an empty string, so the result cannot tell them apart.
  void extension_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("pattern") << "*.txt"
                             << "txt";
    QTest::newRow("any pattern") << "*.*"
                                 << "*";
    QTest::newRow("ends in dot") << "a."
                                 << "";
    QTest::newRow("no dot") << "README"
                            << "";
    // The search covers the whole text, so a dot in a folder's name counts and the rest of the
    // path comes along.
    QTest::newRow("dot in folder") << "/x.d/file"
                                   << "d/file";
    QTest::newRow("last dot") << "a.tar.gz"
                              << "gz";
  }
  void extension() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(GetExtension(text), expected);
  }

  // Puts one "/" between the parts unless the folder already ends in one. An empty folder
  // therefore gives a path at the root.
  void combine_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "/dir"
                           << "a.txt"
                           << "/dir/a.txt";
    QTest::newRow("root") << "/"
                          << "a.txt"
                          << "/a.txt";
    QTest::newRow("trailing separator") << "/dir/"
                                        << "a.txt"
                                        << "/dir/a.txt";
    QTest::newRow("empty folder") << ""
                                  << "a.txt"
                                  << "/a.txt";
    // Only the folder's end is looked at, so a slash at the start of the name stays and two stand
    // side by side.
    QTest::newRow("name keeps its separator") << "/dir"
                                              << "/a.txt"
                                              << "/dir//a.txt";
  }
  void combine() {
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(CombinePath(folder, name), expected);
  }

  void trimNull_data() {
    QTest::addColumn<QString>("buffer");
    QTest::addColumn<QString>("expected");
    // The length is passed explicitly because a text starting with NUL would otherwise be taken as
    // empty; all four characters must reach TrimNull().
    QTest::newRow("starts with NUL") << QString(QStringLiteral("\0abc").data(), 4) << "";
    QTest::newRow("NUL in middle") << QString(QStringLiteral("ab\0c\0").data(), 5) << "ab";
    QTest::newRow("no NUL") << "abc"
                            << "abc";
    QTest::newRow("empty") << ""
                           << "";
  }
  void trimNull() {
    QFETCH(QString, buffer);
    QFETCH(QString, expected);
    QCOMPARE(TrimNull(QStringView(buffer)), expected);
    QVERIFY(!TrimNull(QStringView(buffer)).contains(QChar(u'\0')));
    // Gives the pointer overload a buffer that surely ends in NUL, since it receives no length and
    // has to find the end itself.
    const std::u16string terminated = buffer.toStdU16String();
    QCOMPARE(TrimNull(terminated.c_str()), expected);
  }

  void shortPath() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("a b.txt"));
    // Asked before the file is created: a path that does not exist gives an empty string.
    QCOMPARE(GetShortPath(file), QString());
    testfiles::touch(file);
    // An existing path comes back unchanged, even with a space in it.
    QCOMPARE(GetShortPath(file), file);
    QCOMPARE(GetShortPath(dir.path()), dir.path());
    QCOMPARE(GetShortPath(QString()), QString());
  }

  void shortPathOfRawName() {
    rawnames::RawTempDir dir;
    QVERIFY(dir.isValid());
    const QByteArray name("\x93\xfa\x96\x7b.txt"); // Shift_JIS, not UTF-8
    const QString file = decodePath(dir.raw(name));
    // The same name is asked for before and after the file is made, so the later success must come
    // from finding its raw bytes on disk.
    QCOMPARE(GetShortPath(file), QString());
    QVERIFY(rawnames::writeRaw(dir.raw(name), "x"));
    QCOMPARE(GetShortPath(file), file);
  }
};

QTEST_APPLESS_MAIN(TestPathHelpers)
#include "tst_pathHelpers.moc"
