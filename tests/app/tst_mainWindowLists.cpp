// SPDX-License-Identifier: MIT
#include "app/mainWindow.h"
#include "cliRun.h"
#include "encoding/codec.h"
#include "filelist/fileList.h"
#include "settings/windowSettings.h"
#include "support/fileDialogs.h"
#include "testFiles.h"
#include "textbox/jointTextBox.h"
#include "windowControls.h"

#include <QDir>
#include <QMimeData>
#include <QTemporaryDir>
#include <QtTest>

using namespace wyndle;

namespace {

// The real window with dialogs answered from a script and messages noted.
class ListWindow : public MainWindow {
public:
  // Takes the place of the file dialogs: each request is recorded, and answers are handed out in
  // the order they were queued.
  class Dialogs : public FileDialogs {
  public:
    QList<FileDialogResult> answers; // none left: cancel
    QList<FileDialogRequest> requests;
    FileDialogResult pickFile(const FileDialogRequest &request) override {
      requests << request;
      return answers.isEmpty() ? FileDialogResult{} : answers.takeFirst();
    }
    // Says yes to whatever is asked, so no question can hold up a test or turn it aside.
    bool askYesNo(const YesNoQuestion &) override { return true; }
  };
  // Not owned: the window receives the object through setFileDialogs, so this pointer is for use
  // only while the window lives.
  Dialogs *dialogs;
  QStringList messages;

  ListWindow() {
    // The raw pointer has to be taken before the move, which leaves scripted empty.
    auto scripted = std::make_unique<Dialogs>();
    dialogs = scripted.get();
    setFileDialogs(std::move(scripted));
  }
  // Queues one accepted dialog result. Call it before triggering the action that opens the dialog,
  // since an empty queue answers as a cancel.
  void answer(const QString &path, int filterIndex = 1) {
    dialogs->answers << FileDialogResult{true, path, QFileInfo(path).fileName(), filterIndex};
  }

protected:
  void ShowMessage(QMessageBox::Icon, const QString &text) override { messages << text; }
};

// A text that cannot be encoded gives empty bytes instead of stopping the test.
QByteArray Sjis(const QString &text) {
  return wyndle::codec::EncodeText(Charset::ShiftJis, text).value_or(QByteArray());
}
QByteArray Euc(const QString &text) {
  return wyndle::codec::EncodeText(Charset::EucJp, text).value_or(QByteArray());
}

void triggerFileItem(const MainWindow &w, const char *name) { controls::action(w, name)->trigger(); }

} // namespace

class TestFrmMainLists : public QObject {
  Q_OBJECT
  QTemporaryDir dir;
  // Settings file of the running test function, set afresh by init().
  QString ini;

  QString path(const QString &name) const { return dir.filePath(name); }
  // Creates the folders in the name first, so "novel/sub/ch2.txt" works in an empty directory. A
  // failure ends the run through qFatal, because QVERIFY returns without a value and cannot be
  // used in a function that returns one.
  QString write(const QString &name, const QByteArray &bytes) const {
    QDir().mkpath(QFileInfo(path(name)).path());
    if (!testfiles::writeFile(path(name), bytes))
      qFatal("cannot write %s", qPrintable(path(name)));
    return path(name);
  }

private slots:
  void initTestCase() { QVERIFY(dir.isValid()); }

  void init() {
    // The name is the same for every data row of a function, so the file is deleted as well;
    // otherwise a second row would start with the settings of the first.
    ini = path(QStringLiteral("setting-%1.ini").arg(QTest::currentTestFunction()));
    QFile::remove(ini);
    MainWindow::setIniFilePathOverride(ini);
  }
  void cleanupTestCase() { MainWindow::setIniFilePathOverride(QString()); }

  // A list saved with its settings, its folder moved, opened again: the same
  // rows, given encodings and settings, and wyndle-cli join --list of it
  // writes the bytes the window's join writes.
  void savedListMovesWithItsFolderAndJoinsAlike() {
    // ch1 ends with a line break and ch2 does not, which lets the joins below show where a final
    // break gets added.
    const QString ch1 = write(QStringLiteral("novel/ch1.txt"), Sjis(QStringLiteral("一章\r\n")));
    const QString ch2 = write(QStringLiteral("novel/sub/ch2.txt"), Euc(QStringLiteral("二章ｱｲｳ")));
    const QString gone = write(QStringLiteral("novel/ch3.txt"), "x");
    const QString outside = write(QStringLiteral("elsewhere/notes.txt"), "\xEF\xBB\xBFnote\n");
    const QString listFile = path(QStringLiteral("novel/novel.wyndlelist"));
    const QString joint = QStringLiteral("\r\n――%\t――\r\n");
    {
      ListWindow w;
      for (const QString &file : {ch1, ch2, gone, outside})
        w.addListRow(file);
      QVERIFY(QFile::remove(gone)); // a row whose file has gone is saved as it is
      w.fileList().setGivenCharset(1, Charset::EucJp);
      controls::unifyModeRadio(w)->click();
      controls::tocCheck(w)->setChecked(true);
      controls::headingsCheck(w)->setChecked(true);
      controls::jointBox(w)->setText(joint);
      controls::newlineAction(w, 2)->trigger();             // LF
      controls::action(w, "finalNewlineAction")->trigger(); // a final break
      QVERIFY(WriteExtIndex(2, ini).ok);                    // UTF-8
      // The dialog proposes the folder's name in the first file's folder.
      w.answer(listFile);
      triggerFileItem(w, "saveListAction");
      QCOMPARE(w.dialogs->requests.size(), 1);
      QCOMPARE(w.dialogs->requests[0].initialName, listFile);
      QVERIFY(w.messages.isEmpty());
      QCOMPARE(w.RecentLists(), QStringList{listFile});
    }
    // The joint is percent-encoded because tabs separate fields and line breaks end lines: CR LF
    // becomes %0D%0A, the tab %09, and the percent sign itself %25. Files below the list's folder
    // are written relative to it, while the one outside keeps its full path. Only the row given an
    // encoding says EUC; the others stay auto.
    QCOMPARE(
        testfiles::readBytes(listFile),
        QByteArray("#wyndle-list\tmode=auto\tcharset=UTF-8\tno-bom=0\ttoc=1\theadings=1\tnewline=lf"
                   "\tfinal-newline=1\ttoc-style=tag\ttoc-path=name\tjoint=%0D%0A\xE2\x80\x95\xE2\x80\x95"
                   "%25%09\xE2\x80\x95\xE2\x80\x95%0D%0A\n"
                   "auto\tch1.txt\nEUC\tsub/ch2.txt\nauto\tch3.txt\nauto\t") +
            outside.toUtf8() + '\n');

    // The target's parent must exist before the rename, which does not create it.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("moved")));
    QVERIFY(QDir(dir.path()).rename(QStringLiteral("novel"), QStringLiteral("moved/novel")));
    const QString movedList = path(QStringLiteral("moved/novel/novel.wyndlelist"));
    // The first window is already gone here, so the settings checked below can come only from the
    // list.
    QFile::remove(ini); // a window with the default settings
    ListWindow w;
    w.answer(movedList);
    triggerFileItem(w, "openListAction");
    QVERIFY2(w.messages.isEmpty(), qPrintable(w.messages.join(u'\n')));
    QCOMPARE(w.fileList().paths(), (QStringList{path(QStringLiteral("moved/novel/ch1.txt")),
                                                path(QStringLiteral("moved/novel/sub/ch2.txt")),
                                                path(QStringLiteral("moved/novel/ch3.txt")), outside}));
    QCOMPARE(w.fileList().givenCharsets(),
             (QList<std::optional<Charset>>{std::nullopt, Charset::EucJp, std::nullopt, std::nullopt}));
    QVERIFY(controls::unifyModeRadio(w)->isChecked());
    QVERIFY(controls::tocCheck(w)->isChecked());
    QVERIFY(controls::headingsCheck(w)->isChecked());
    QCOMPARE(controls::jointBox(w)->text(), joint);
    QVERIFY(controls::newlineAction(w, 2)->isChecked());
    QVERIFY(controls::action(w, "finalNewlineAction")->isChecked());
    // Opening the list also stores its output type in the settings file, where the join below
    // picks it up.
    QCOMPARE(ReadExtIndex(ini), 2);

    // The window's join into the list's folder, taking the type the list gave.
    const QString byWindow = path(QStringLiteral("moved/novel/all.txt"));
    w.answer(byWindow, ReadExtIndex(ini));
    triggerFileItem(w, "joinAction");
    // The join goes on after the trigger returns, so the output may be read only once it has
    // finished.
    QTRY_VERIFY(!w.JoinRunning());
    const QByteArray windowBytes = testfiles::readBytes(byWindow);
    QVERIFY(windowBytes.startsWith("\xEF\xBB\xBF"
                                   "all.txt(5): ch1.txt\nall.txt(10): ch2.txt\n"));
    QVERIFY(windowBytes.contains("\xE2\x96\xA0"
                                 "ch2\n\n"
                                 "二章ｱｲｳ\n\n――%\t――\n"));
    // Removed so that the comparison below can only read what the command line wrote. It writes to
    // the same path because the output's name appears in the contents lines.
    QFile::remove(byWindow);

    // The same list from another folder, with nothing else said.
    QProcess cli;
    // Not the list's folder, so the relative entries must be resolved against the list and not the
    // working directory.
    cli.setWorkingDirectory(dir.path());
    // The window skips a row whose file has gone; the command line is told to.
    cli.start(QStringLiteral(WYNDLE_CLI),
              {"join", "-q", "--skip-missing", "--list", movedList, "-o", byWindow});
    const CliRun run = finishCli(cli);
    QVERIFY2(run.status == 0, run.err.constData());
    QCOMPARE(testfiles::readBytes(byWindow), windowBytes);
    // What the command line says comes before the list's settings; the
    // final break it leaves unsaid still comes from the list.
    cli.start(QStringLiteral(WYNDLE_CLI), {"join", "-q", "--skip-missing", "--mode", "plain", "--joint", "|",
                                           "--list", movedList, "-o", path(QStringLiteral("plain.txt"))});
    QCOMPARE(finishCli(cli).status, 0);
    // Plain mode keeps each file's bytes, including the byte order mark in the middle. Only ch2
    // lacks a final break and gets one, as CR LF even though the list says newline=lf.
    QCOMPARE(testfiles::readBytes(path(QStringLiteral("plain.txt"))), Sjis(QStringLiteral("一章\r\n")) + "|" +
                                                                          Euc(QStringLiteral("二章ｱｲｳ")) +
                                                                          "\r\n|\xEF\xBB\xBFnote\n");
  }

  void listsThatCannotBeOpenedOrSaved_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    // The second line has a space where the tab belongs, and the message names that line.
    QTest::newRow("a bad line") << QByteArray("SJIS\ta.txt\nSJIS b.txt\n") << "2 行目が読めません。";
    QTest::newRow("a setting it does not know")
        << QByteArray("#wyndle-list\tsort=natural\nSJIS\ta.txt\n") << "1 行目が読めません。";
  }
  void listsThatCannotBeOpenedOrSaved() {
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    const QString listFile = write(QStringLiteral("bad.wyndlelist"), content);
    ListWindow w;
    const QString kept = write(QStringLiteral("kept.txt"), "k");
    w.addListRow(kept);
    QVERIFY(!w.OpenList(listFile));
    QCOMPARE(w.messages.size(), 1);
    QVERIFY2(w.messages[0].startsWith(QStringLiteral("リストを開けませんでした。")),
             qPrintable(w.messages[0]));
    QVERIFY2(w.messages[0].endsWith(message), qPrintable(w.messages[0]));
    QCOMPARE(w.fileList().paths(), QStringList{kept}); // the list stays as it was
    // A list that failed to open is not remembered as a recent one.
    QVERIFY(w.RecentLists().isEmpty());
    QVERIFY(!w.OpenList(path(QStringLiteral("none.wyndlelist"))));
    QCOMPARE(w.messages.size(), 2);
    // A name with a line break cannot be written as a line.
    const QString broken = write(QStringLiteral("two\nlines.txt"), "x");
    w.addListRow(broken);
    // The refused save must leave no file behind, not even a partial one.
    QVERIFY(!w.SaveList(path(QStringLiteral("out.wyndlelist"))));
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("out.wyndlelist"))));
    QVERIFY(w.messages.last().endsWith(broken));
  }

  // Newest first, four at most, kept in the settings file, opened from the menu.
  void recentLists() {
    QStringList lists;
    // Five lists, one more than the menu keeps, so the oldest has to drop out.
    for (int i = 1; i <= 5; ++i) {
      const QString file = write(QStringLiteral("r%1.txt").arg(i), "r");
      lists << write(QStringLiteral("recent%1.wyndlelist").arg(i), "auto\t" + file.toUtf8() + '\n');
    }
    {
      ListWindow w;
      QVERIFY(!controls::named<QMenu>(w, QStringLiteral("recentListsMenu"))->menuAction()->isEnabled());
      for (const QString &list : lists)
        QVERIFY(w.OpenList(list));
      // After five opens the order is lists 4, 3, 2, 1 by index, with 0 dropped. Opening index 2
      // again moves it to the front without a duplicate, giving 2, 4, 3, 1.
      QVERIFY(w.OpenList(lists[2])); // again: to the top
      QCOMPARE(w.RecentLists(), (QStringList{lists[2], lists[4], lists[3], lists[1]}));
      w.close();
    }
    // A second window on the same settings file shows that the order was stored and read back.
    ListWindow w;
    QCOMPARE(w.RecentLists(), (QStringList{lists[2], lists[4], lists[3], lists[1]}));
    auto *recent = controls::named<QMenu>(w, QStringLiteral("recentListsMenu"));
    QVERIFY(recent->menuAction()->isEnabled());
    QCOMPARE(recent->actions().size(), 4);
    QCOMPARE(recent->actions()[1]->text(), QStringLiteral("&2 ") + lists[4]);
    // Index 4 moves to the front, so the order becomes 4, 2, 3, 1 and its single row replaces the
    // rows of the window.
    recent->actions()[1]->trigger();
    QCOMPARE(w.fileList().paths(), QStringList{path(QStringLiteral("r5.txt"))});
    QCOMPARE(w.RecentLists().first(), lists[4]);
    // One that has gone is said so and leaves the menu.
    QVERIFY(QFile::remove(lists[3]));
    // After that reordering the third entry is index 3, the list just deleted. The failed open
    // gives one message and leaves the rows alone.
    recent->actions()[2]->trigger();
    QCOMPARE(w.messages.size(), 1);
    QCOMPARE(w.RecentLists(), (QStringList{lists[4], lists[2], lists[1]}));
    QCOMPARE(recent->actions().size(), 3);
    QCOMPARE(w.fileList().paths(), QStringList{path(QStringLiteral("r5.txt"))});
  }

  // wyndle LIST opens the list; the other paths are added after it.
  void startPathsOpenLists() {
    const QString a = write(QStringLiteral("start/a.txt"), "a");
    const QString b = write(QStringLiteral("start/b.txt"), "b");
    // The mixed-case extension is still taken as a list, and a.txt is found beside it.
    const QString listFile =
        write(QStringLiteral("start/s.WyndleList"), "#wyndle-list\tmode=auto\nauto\ta.txt\n");
    ListWindow w;
    w.AddStartPaths({listFile, b});
    QCOMPARE(w.fileList().paths(), (QStringList{a, b}));
    QVERIFY(controls::unifyModeRadio(w)->isChecked());
  }
};

QTEST_MAIN(TestFrmMainLists)
#include "tst_mainWindowLists.moc"
