// SPDX-License-Identifier: MIT
#include "app/mainWindow.h"
#include "testFiles.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

// `wyndle FILE|FOLDER...`: the paths given at start fill the list in order,
// exactly as the same paths dropped on the list would.

namespace {

// What the list holds after the same paths are dropped on a new window.
QStringList listAfterDrop(const QStringList &absolute) {
  // Replays a drop with hand-made events on an empty window. The enter event has to come first,
  // since Qt sends the move and the drop to the widget that accepted it.
  MainWindow w;
  w.show();
  auto *grid = w.findChild<QTableView *>();
  // QVERIFY cannot be used in a function that returns a value; this text makes the caller's
  // comparison fail with a readable reason.
  if (!grid)
    return {QStringLiteral("no grid")};
  QList<QUrl> urls;
  for (const QString &path : absolute)
    urls << QUrl::fromLocalFile(path);
  QMimeData mime;
  mime.setUrls(urls);
  QWidget *target = grid->viewport();
  const QPoint pos = target->rect().center();
  QDragEnterEvent enter(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  QDragMoveEvent move(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &move);
  QDropEvent drop(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  return w.fileList().paths();
}

} // namespace

class TestStartPaths : public QObject {
  Q_OBJECT
  QTemporaryDir dir;
  QString root;

  QString at(const QString &name) const { return root + u'/' + name; }

private slots:
  void initTestCase() {
    QVERIFY(dir.isValid());
    // The temporary folder may be reached through a symbolic link. With the resolved path, names
    // made relative to the current folder and names built by at() share the same beginning.
    root = QDir(dir.path()).canonicalPath();
    MainWindow::setIniFilePathOverride(at(QStringLiteral("setting.ini")));
    // A folder whose name ends in .txt: the expected lists hold it beside the files, as one entry,
    // when its parent is given.
    QVERIFY(QDir(root).mkpath(QStringLiteral("folder/sub.txt")));
    for (const char *name :
         {"a.txt", "z.log", "folder/b.txt", "folder/C.TXT", "folder/d.md", "folder/a2.txt"})
      QVERIFY(testfiles::writeFile(at(QString::fromLatin1(name)), name));
  }

  // A folder stands for its .txt entries, sorted without regard to case (a2, b, C, sub), while
  // d.md is left out. A file named directly is listed whatever its suffix, as z.log shows.
  void startPaths_data() {
    QTest::addColumn<QStringList>("given");    // names under the folder; "./" keeps one relative
    QTest::addColumn<QStringList>("expected"); // listed paths under the folder
    QTest::newRow("file then folder")
        << QStringList{"a.txt", "folder/"}
        << QStringList{"a.txt", "folder/a2.txt", "folder/b.txt", "folder/C.TXT", "folder/sub.txt"};
    QTest::newRow("folder then file")
        << QStringList{"folder", "z.log"}
        << QStringList{"folder/a2.txt", "folder/b.txt", "folder/C.TXT", "folder/sub.txt", "z.log"};
    QTest::newRow("missing skipped") << QStringList{"gone.txt", "z.log", "gone/", "a.txt"}
                                     << QStringList{"z.log", "a.txt"};
    QTest::newRow("same file twice, order kept") << QStringList{"folder/b.txt", "a.txt", "folder/b.txt"}
                                                 << QStringList{"folder/b.txt", "a.txt", "folder/b.txt"};
    QTest::newRow("relative to the current folder")
        << QStringList{"./a.txt", "./folder/../z.log"} << QStringList{"a.txt", "z.log"};
    QTest::newRow("nothing") << QStringList{} << QStringList{};
  }
  void startPaths() {
    QFETCH(QStringList, given);
    QFETCH(QStringList, expected);
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(root));
    QStringList args, absolute, want;
    for (const QString &name : given) {
      // Names that begin with "./" are passed on as they are, to be resolved against the current
      // folder; the others become absolute.
      args << (name.startsWith(QStringLiteral("./")) ? name : at(name));
      // The drop gets clean absolute paths: "./folder/../z.log" becomes z.log under the root, and
      // "folder/" loses its slash.
      absolute << QDir::cleanPath(at(name));
    }
    for (const QString &name : expected)
      want << at(name);
    {
      MainWindow w;
      w.AddStartPaths(args);
      QCOMPARE(w.fileList().paths(), want);
    }
    QVERIFY(QDir::setCurrent(before));
    QCOMPARE(listAfterDrop(absolute), want);
  }

  // What was skipped is said once the window is up.
  void missingPathsAreNamed() {
    // Collects the texts instead of opening a message box, which would wait for a user.
    struct Noting : MainWindow {
      QStringList messages;
      void ShowMessage(QMessageBox::Icon, const QString &text) override { messages << text; }
    } w;
    w.AddStartPaths(
        {at(QStringLiteral("gone.txt")), at(QStringLiteral("a.txt")), at(QStringLiteral("gone/"))});
    QVERIFY(w.messages.isEmpty()); // not before the event loop runs
    // Both missing paths share one message, in the order given and with the slash of "gone/" kept;
    // a.txt exists and is not named.
    QTRY_COMPARE(w.messages.size(), 1);
    QCOMPARE(w.messages[0], QStringLiteral("次のファイルは見つからないためリストに加えませんでした:\n") +
                                at(QStringLiteral("gone.txt")) + u'\n' + at(QStringLiteral("gone/")));
  }
};

QTEST_MAIN(TestStartPaths)
#include "tst_startPaths.moc"
