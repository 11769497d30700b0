// SPDX-License-Identifier: MIT
#include "app/appIcon.h"
#include "app/helpMenu.h"
#include "testFiles.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

using namespace wyndle;

namespace {

// The tests look at whether the file exists and where, so its content can be the same everywhere.
void writeFile(const QString &path) { testfiles::writeBytes(path, "ReadMe\n"); }

// A Help menu on a window, looking for ReadMe.txt in two temporary folders, with its opener and
// version box recorded instead of shown.
struct Rig {
  // Members are built in declaration order, and the initializer of help uses win, so win must stay
  // above it. The two folders are new and empty for every Rig, so no ReadMe.txt exists until a
  // test writes one.
  QTemporaryDir program, docs;
  QMainWindow win;
  HelpMenu *help = HelpMenu::addTo(win.menuBar(), &win);
  QList<QUrl> opened;
  QStringList boxes;
  QList<QMessageBox::Icon> icons;
  bool opens = true; // what the recorded opener answers

  Rig() {
    // The order counts: the program folder is searched before the doc folder, which
    // readMeOpensTheFirstFound relies on.
    help->setReadMeFolders({program.path(), docs.path()});
    // The address is recorded before the answer is given, so a refused request is still listed in
    // opened. The lambda holds this, so a Rig has to stay where it was built.
    help->setOpener([this](const QUrl &url) {
      opened << url;
      return opens;
    });
    // Each box adds two strings, title then text, so one box makes a list of two. Nothing is
    // executed here, so no modal loop can hold up the test.
    help->setBoxShower([this](QMessageBox &box) {
      boxes << box.windowTitle() << box.text();
      icons << box.icon();
      QCOMPARE(box.standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
      QCOMPARE(box.buttons().size(), 1);
      QCOMPARE(box.textFormat(), Qt::PlainText);
      QCOMPARE(box.parentWidget(), &win);
    });
  }
  QString programReadMe() const { return program.filePath(QStringLiteral("ReadMe.txt")); }
  QString docsReadMe() const { return docs.filePath(QStringLiteral("ReadMe.txt")); }
  // Emitting aboutToShow by hand runs the code that looks for the file without putting a menu on
  // the screen. enablingRunsWhenTheMenuReallyOpens covers the real popup.
  bool readMeEnabledWhenOpened() {
    emit help->helpMenu()->aboutToShow();
    return help->readMeAction()->isEnabled();
  }
};

// A file that cannot be opened reads as empty instead of failing, which lets nothingOpensIt poll a
// log that is still being written.
QByteArray testReadAll(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Every test builds its own Rig, so menu state, recorded calls and temporary files do not carry
// over from one test to the next.
class TestHelpMenu : public QObject {
  Q_OBJECT
private slots:
  void captions() {
    Rig rig;
    QCOMPARE(rig.help->helpMenu()->title(), QStringLiteral("ヘルプ(&H)"));
    const QList<QAction *> actions = rig.help->helpMenu()->actions();
    QCOMPARE(actions.size(), 3);
    QCOMPARE(actions[0]->text(), QStringLiteral("ReadMeを開く(&R)..."));
    QCOMPARE(actions[1]->text(), QStringLiteral("作者のHPへ(&H)"));
    QCOMPARE(actions[2]->text(), QStringLiteral("バージョン情報(&V)..."));
    // Comparing the pointers ties each accessor to its place in the menu, so the tests below
    // trigger the item whose caption was checked here.
    QCOMPARE(actions, (QList<QAction *>{rig.help->readMeAction(), rig.help->homePageAction(),
                                        rig.help->versionAction()}));
  }

  void readMeItemEnabled_data() {
    QTest::addColumn<bool>("inProgramFolder");
    QTest::addColumn<bool>("inDocFolder");
    QTest::addColumn<bool>("folderNamedReadMe");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("nowhere") << false << false << false << false;
    QTest::newRow("beside the program") << true << false << false << true;
    QTest::newRow("in the doc folder") << false << true << false << true;
    QTest::newRow("both") << true << true << false << true;
    // A directory called ReadMe.txt must not count, so a plain existence check would not be enough
    // to enable the item.
    QTest::newRow("a folder of that name") << false << false << true << false;
  }
  void readMeItemEnabled() {
    QFETCH(bool, inProgramFolder);
    QFETCH(bool, inDocFolder);
    QFETCH(bool, folderNamedReadMe);
    QFETCH(bool, enabled);
    Rig rig;
    if (inProgramFolder)
      writeFile(rig.programReadMe());
    if (inDocFolder)
      writeFile(rig.docsReadMe());
    if (folderNamedReadMe)
      QVERIFY(QDir().mkdir(rig.programReadMe()));
    QCOMPARE(rig.readMeEnabledWhenOpened(), enabled);
    // The other two items do not depend on the file and stay enabled in every row.
    QVERIFY(rig.help->homePageAction()->isEnabled());
    QVERIFY(rig.help->versionAction()->isEnabled());
  }

  // Disabled, the item says where ReadMe.txt was looked for.
  void missingReadMeSaysWhere() {
    Rig rig;
    QVERIFY(!rig.readMeEnabledWhenOpened());
    const QString tip = rig.help->readMeAction()->toolTip();
    QVERIFY2(tip.startsWith(QStringLiteral("ReadMe.txt が見つかりませんでした。探した場所:\n")),
             qPrintable(tip));
    QVERIFY2(tip.contains(rig.programReadMe()) && tip.contains(rig.docsReadMe()), qPrintable(tip));
    QVERIFY(rig.help->helpMenu()->toolTipsVisible());
    // Once the file appears, the next opening must both enable the item and replace the tip, or
    // the old list of folders would linger on a working item.
    writeFile(rig.programReadMe());
    QVERIFY(rig.readMeEnabledWhenOpened());
    QVERIFY(!rig.help->readMeAction()->toolTip().contains(QStringLiteral("見つかりません")));
  }

  void enablingFollowsTheFileAtEveryOpening() {
    Rig rig;
    QVERIFY(!rig.readMeEnabledWhenOpened());
    // A second opening with nothing changed must give the same answer. The steps after it then
    // take the item from missing to present and back.
    QVERIFY(!rig.readMeEnabledWhenOpened());
    writeFile(rig.programReadMe());
    QVERIFY(rig.readMeEnabledWhenOpened());
    QVERIFY(QFile::remove(rig.programReadMe()));
    QVERIFY(!rig.readMeEnabledWhenOpened());
  }

  void enablingRunsWhenTheMenuReallyOpens() {
    Rig rig;
    rig.win.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rig.win));
    // This Rig has no ReadMe.txt. Enabling the item first means that finding it disabled later can
    // be put down to the popup alone.
    rig.help->readMeAction()->setEnabled(true);
    rig.help->helpMenu()->popup(rig.win.geometry().center());
    QTRY_VERIFY(rig.help->helpMenu()->isVisible());
    QVERIFY(!rig.help->readMeAction()->isEnabled());
    rig.help->helpMenu()->hide();
  }

  void readMeOpensTheFirstFound() {
    Rig rig;
    writeFile(rig.docsReadMe());
    // Here just the doc folder has the file, so that copy opens. After the next write both have it
    // and the program folder wins, which shows that the search is repeated at each trigger.
    rig.help->readMeAction()->trigger();
    writeFile(rig.programReadMe());
    rig.help->readMeAction()->trigger();
    QCOMPARE(rig.opened,
             QList<QUrl>({QUrl::fromLocalFile(rig.docsReadMe()), QUrl::fromLocalFile(rig.programReadMe())}));
    QVERIFY(rig.boxes.isEmpty());
  }

  void readMeGoneMeanwhileDoesNothing() {
    Rig rig;
    writeFile(rig.programReadMe());
    QVERIFY(rig.readMeEnabledWhenOpened());
    // The file goes away after the menu has enabled the item, so the trigger itself has to look
    // again and must not pass on a path that is gone.
    QVERIFY(QFile::remove(rig.programReadMe()));
    rig.help->readMeAction()->trigger();
    QVERIFY(rig.opened.isEmpty());
  }

  void homePageOpensTheAddress() {
    Rig rig;
    rig.help->homePageAction()->trigger();
    QCOMPARE(rig.opened.size(), 1);
    QCOMPARE(rig.opened[0], QUrl(QString::fromLatin1(homePageAddress)));
    QCOMPARE(rig.opened[0].scheme(), QStringLiteral("https"));
    QVERIFY(!rig.opened[0].host().isEmpty());
  }

  void versionBox() {
    Rig rig;
    rig.help->versionAction()->trigger();
    // A single box gives exactly these two entries, title and text. The text holds a tab between
    // the version and the author.
    QCOMPARE(rig.boxes,
             QStringList({QStringLiteral("Wyndle"), QStringLiteral("Wyndle Ver1.0.4\t作者 Quorvan")}));
    QCOMPARE(rig.icons, QList<QMessageBox::Icon>{QMessageBox::NoIcon});
    QVERIFY(rig.opened.isEmpty());
  }

  // When nothing opens ReadMe.txt or the home page, a message names it so that it can be opened by
  // hand: whether the opener refuses at once or xdg-open fails later.
  void nothingOpensIt_data() {
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("how"); // "opener" or the exit code of a stand-in xdg-open
    QTest::addColumn<bool>("message");
    // Two items with three outcomes each give six rows. Item 0 is ReadMe and item 1 is the home
    // page.
    for (int item : {0, 1}) {
      const QByteArray name = item == 0 ? "ReadMe" : "home page";
      QTest::newRow(name + ", opener refuses") << item << "opener" << true;
      QTest::newRow(name + ", xdg-open fails") << item << "3" << true;
      QTest::newRow(name + ", xdg-open opens it") << item << "0" << false;
    }
  }
  void nothingOpensIt() {
    QFETCH(int, item);
    QFETCH(QString, how);
    QFETCH(bool, message);
    Rig rig;
    writeFile(rig.programReadMe());
    QTemporaryDir bin;
    const QByteArray path = qgetenv("PATH");
    // A failing check returns from the test early, so a scope guard puts PATH back on every way
    // out. Otherwise later tests would run with a PATH naming a deleted folder.
    const auto restorePath = qScopeGuard([&] { qputenv("PATH", path); });
    const QString log = bin.filePath(QStringLiteral("asked"));
    if (how == QLatin1String("opener")) {
      rig.opens = false;
    } else {
      // With no opener set, the request goes to the xdg-open found through PATH, which is the
      // script written below.
      rig.help->setOpener({});
      const QString script = bin.filePath(QStringLiteral("xdg-open"));
      QFile file(script);
      QVERIFY(file.open(QIODevice::WriteOnly));
      // The script stores its first argument without a trailing newline, so the log can be
      // compared exactly, then ends with the exit code of the row, 0 or 3.
      file.write("#!/bin/sh\nprintf '%s' \"$1\" > '" + log.toUtf8() + "'\nexit " + how.toLatin1() + "\n");
      // The script must be closed before it is run, because Linux refuses to execute a file that
      // is still open for writing.
      file.close();
      QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::ExeOwner));
      qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);
    }
    (item == 0 ? rig.help->readMeAction() : rig.help->homePageAction())->trigger();
    const QString target = item == 0 ? rig.programReadMe() : QString::fromLatin1(homePageAddress);
    const QString text = item == 0 ? cannotOpenReadMeText(target) : cannotOpenHomePageText(target);
    if (how != QLatin1String("opener")) {
      // The shell creates the log before printf fills it, so the file may exist while still empty.
      // That is why its content is polled as well.
      QTRY_VERIFY(QFileInfo::exists(log));
      QTRY_COMPARE(QString::fromUtf8(testReadAll(log)), shellUrl(target).toString(QUrl::FullyEncoded));
      // That no message comes cannot be polled for, so the successful case waits 200 ms to give a
      // wrong one time to appear.
      QTest::qWait(message ? 0 : 200); // a message would come once the stand-in has ended
    }
    if (message) {
      // The message may come late, after the script has ended, so it is polled for.
      QTRY_COMPARE(rig.boxes, QStringList({QStringLiteral("Wyndle"), text}));
      QCOMPARE(rig.icons, QList<QMessageBox::Icon>{QMessageBox::Information});
      QVERIFY(text.endsWith(u'\n' + target));
    } else {
      QVERIFY(rig.boxes.isEmpty());
    }
  }

  void shellUrls_data() {
    QTest::addColumn<QString>("given");
    QTest::addColumn<QUrl>("expected");
    QTest::newRow("path") << QStringLiteral("/opt/wyndle/ReadMe.txt")
                          << QUrl(QStringLiteral("file:///opt/wyndle/ReadMe.txt"));
    // Read as an address, the "#" would begin a fragment and cut the path short, so a path has to
    // be converted as a local file.
    QTest::newRow("path with # and spaces") << QStringLiteral("/tmp/a #1/ReadMe.txt")
                                            << QUrl::fromLocalFile(QStringLiteral("/tmp/a #1/ReadMe.txt"));
    QTest::newRow("Japanese path") << QStringLiteral("/home/ユーザー/ReadMe.txt")
                                   << QUrl::fromLocalFile(QStringLiteral("/home/ユーザー/ReadMe.txt"));
    QTest::newRow("address") << QStringLiteral("https://quorvan.github.io/wyndle/")
                             << QUrl(QStringLiteral("https://quorvan.github.io/wyndle/"));
  }
  void shellUrls() {
    QFETCH(QString, given);
    QFETCH(QUrl, expected);
    QCOMPARE(shellUrl(given), expected);
    // Turning the URL back into a path must return the very string given, spaces and Japanese
    // characters included.
    if (expected.isLocalFile())
      QCOMPARE(shellUrl(given).toLocalFile(), given);
  }

  // The window's icon comes from the library's resources, which a static link can drop.
  void programIconIsLinked() {
    const QIcon icon = wyndleIcon();
    QVERIFY(!icon.isNull());
    QVERIFY(icon.availableSizes().contains(QSize(16, 16)));
    QVERIFY(icon.availableSizes().contains(QSize(256, 256)));
    // QIcon may return a smaller pixmap than asked for but does not enlarge one, so this needs an
    // image of at least 48 pixels.
    QCOMPARE(icon.pixmap(QSize(48, 48)).size(), QSize(48, 48));
  }

  void readMeFoldersStartWithTheProgramFolder() {
    const QStringList folders = defaultReadMeFolders();
    QVERIFY(folders.size() >= 2);
    // The first folder matters because the first ReadMe.txt found is the one opened.
    QCOMPARE(folders.first(), QCoreApplication::applicationDirPath());
    QVERIFY2(folders.last().endsWith(QStringLiteral("/doc/wyndle")), qPrintable(folders.join(u' ')));
  }
};

// Widgets and the default folders need an application object, which this macro creates.
QTEST_MAIN(TestHelpMenu)
#include "tst_helpMenu.moc"
