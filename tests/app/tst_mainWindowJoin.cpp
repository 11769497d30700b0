// SPDX-License-Identifier: MIT
#include "app/joinRunner.h"
#include "app/mainWindow.h"
#include "app/verdictCache.h"
#include "app/verdictText.h"
#include "encoding/charsets.h"
#include "encoding/codec.h"
#include "encoding/verdict.h"
#include "rawNames.h"
#include "support/fileDialogs.h"
#include "support/pathCodec.h"
#include "testFiles.h"
#include "textbox/jointTextBox.h"
#include "windowControls.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <stop_token>
#include <thread>

using namespace wyndle;

namespace {

// Qt keeps override cursors on a stack and this reads its top, so a test can compare one plain
// value whether or not a cursor is set.
Qt::CursorShape OverrideShape() {
  const QCursor *cursor = QApplication::overrideCursor();
  return cursor ? cursor->shape() : Qt::BitmapCursor; // BitmapCursor: none
}

// Answers the save dialog from a script and notes what it was asked.
class ScriptedDialogs : public FileDialogs {
public:
  // Taken from the front, so the order of the answers is the order in which the dialogs are asked.
  QList<FileDialogResult> answers; // one per dialog; none left: cancel
  QList<FileDialogRequest> requests;
  // One entry for each request, at the same index. A joinButton that is still null is noted as
  // disabled.
  QList<bool> joinButtonEnabled;
  QList<Qt::CursorShape> cursors;
  // Not owned: it points at a button of the window that the dialogs serve, and the TestableMain
  // constructor sets it.
  QPushButton *joinButton = nullptr;

  // Notes the state of the window at the moment the dialog is asked, before an answer goes back.
  // That is how a test can tell that the window was already busy while the user was still choosing
  // a name.
  FileDialogResult pickFile(const FileDialogRequest &request) override {
    requests << request;
    joinButtonEnabled << (joinButton && joinButton->isEnabled());
    cursors << OverrideShape();
    return answers.isEmpty() ? FileDialogResult{} : answers.takeFirst();
  }
  // Every question gets a yes and none is recorded, so a question never holds a join up and no
  // test can see that it was asked.
  bool askYesNo(const YesNoQuestion &) override { return true; }
};

struct Message {
  QMessageBox::Icon icon;
  QString text;
};

// The real window with a scripted save dialog; its messages are noted
// instead of shown, and its merges may be run by the test.
class TestableMain : public MainWindow {
public:
  // A second view of the object that setFileDialogs takes over in the constructor. Nothing here
  // deletes it.
  ScriptedDialogs *dialogs;
  QList<Message> messages;
  // Filled only for messages with details, so an index into this list need not match the same
  // index in messages.
  QStringList details; // of the messages that had any
  bool realMessages = false;
  // Counted on entry to RunMerge, whichever way the merge is then run. A value of 0 shows that the
  // join ended before it got that far, as with a cancelled dialog.
  int merges = 0;
  // This and buttonDuringMerge start with the opposite of what triggers() expects, so a merge that
  // never ran can't pass its checks.
  Qt::CursorShape cursorDuringMerge = Qt::BitmapCursor;
  bool buttonDuringMerge = true;
  // A join as the test runs it: on the test's thread, never asked to stop.
  using TestJob = std::function<JoinResult(const MergeProgressCallback &)>;
  // When set, the merge runs to its end inside RunMerge, on the window's own thread, and wrap is
  // ignored.
  std::function<JoinResult(TestableMain &, const TestJob &)> runner; // empty: the real runner
  std::function<MergeJob(const MergeJob &)> wrap;                    // the real runner's job, changed

  // The raw pointer is kept before the unique_ptr is moved away, and the button is filled in
  // before the window gets the dialogs, so the first request already finds it.
  TestableMain() {
    auto scripted = std::make_unique<ScriptedDialogs>();
    dialogs = scripted.get();
    dialogs->joinButton = controls::joinButton(*this);
    setFileDialogs(std::move(scripted));
  }
  // Queues one confirmed dialog. The filter index is passed on unchecked, which lets extIndex()
  // send numbers such as 0 and -3 that pick no output type.
  void answer(const QString &path, int filterIndex) {
    dialogs->answers << FileDialogResult{true, path, QFileInfo(path).fileName(), filterIndex};
  }

protected:
  // Stands between the window and its runner. With runner set, the job's result goes to JoinEnded
  // before this returns, so the whole join is synchronous. Otherwise the job, changed by wrap if
  // there is one, goes to the real runner. The empty stop token given to a TestJob can never ask
  // for a stop, so such a job can be ended early only through its progress callback.
  void RunMerge(const MergeJob &job) override {
    ++merges;
    // Read before the merge starts, so these values are what the window had set up by itself and
    // not something the runner did.
    cursorDuringMerge = OverrideShape();
    buttonDuringMerge = controls::joinButton(*this)->isEnabled();
    if (runner)
      JoinEnded(runner(*this, [job](const MergeProgressCallback &progress) { return job(progress, {}); }));
    else
      MainWindow::RunMerge(wrap ? wrap(job) : job);
  }
  // MessageDetails() is asked for during the call, so the details noted belong to the message just
  // added.
  void ShowMessage(QMessageBox::Icon icon, const QString &text) override {
    if (realMessages) {
      MainWindow::ShowMessage(icon, text);
    } else {
      messages << Message{icon, text};
      if (!MessageDetails().isEmpty())
        details << MessageDetails();
    }
  }
};

// Takes ints because a value such as 0x82 in a braced list of char would be a narrowing error
// where char is signed. The cast then keeps the low eight bits.
QByteArray Bytes(std::initializer_list<int> values) {
  QByteArray bytes;
  for (int v : values)
    bytes.append(char(v));
  return bytes;
}

} // namespace

// Drives the join of a real MainWindow from its trigger to the file on disk, then tests JoinRunner
// by itself. A window test adds rows with addListRow, queues dialog answers, calls join() or uses
// a control, waits with waitForJoin, and then checks the output bytes, the noted messages and the
// state of the window. The tests share one temporary folder, so init() clears the usual output
// names and the settings file before each run.
class TestFrmMainJoin : public QObject {
  Q_OBJECT
  QTemporaryDir dir;
  // Set anew by init(). The name comes from the test function and not from the data row, so the
  // rows of one function share it.
  QString ini;

  QString path(const QString &name) const { return dir.filePath(name); }
  // Returns the full path, so a call can be nested in addListRow. A failure ends the program,
  // because QVERIFY expands to a plain return and can't be used in a function that returns a
  // value.
  QString write(const QString &name, const QByteArray &bytes) const {
    if (!testfiles::writeFile(path(name), bytes))
      qFatal("cannot write %s", qPrintable(path(name)));
    return path(name);
  }
  static QByteArray read(const QString &file) { return testfiles::readBytes(file); }
  // A Shift_JIS "あ" file and a UTF-8 "い" file, in that order.
  void addTwoFiles(MainWindow &w) const {
    // The two encodings differ on purpose: a plain join must pass both through as they are, while
    // an automatic one must turn them into a single charset.
    w.addListRow(write(QStringLiteral("a.txt"), Bytes({0x82, 0xA0})));
    w.addListRow(write(QStringLiteral("b.txt"), Bytes({0xE3, 0x81, 0x84})));
  }
  // The join runs on a thread of its own; its end comes through the event loop.
  static void waitForJoin(const MainWindow &w) { QTRY_VERIFY_WITH_TIMEOUT(!w.JoinRunning(), 30000); }
  // Runs job and waits for its end (bounded, so a fault fails).
  static JoinResult runAndWait(JoinRunner &runner, MergeJob job) {
    // Stays a default JoinResult if the runner refuses to start or the wait runs out, so the
    // checks on ok, cancelled or mergedFiles in the callers then fail.
    JoinResult result;
    bool done = false;
    // Connected before start(), so even a job that ends at once is noticed.
    const QMetaObject::Connection c =
        QObject::connect(&runner, &JoinRunner::finished, [&](const JoinResult &r) {
          result = r;
          done = true;
        });
    if (runner.start(std::move(job)))
      (void)QTest::qWaitFor([&] { return done; }, 60000);
    // The lambda holds references to result and done. Without this, an end that came after the
    // time limit would write to locals that no longer exist.
    QObject::disconnect(c);
    return result;
  }
  static void show(QWidget &w) {
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
  }

private slots:
  // Qt Test runs this once before the tests and skips them if it fails, so no test has to check
  // the folder again.
  void initTestCase() { QVERIFY(dir.isValid()); }

  // Qt Test calls this before each data row as well as before each function. Without the removals
  // a row would start from the ExtIndex that the row before it had stored.
  void init() {
    // Every test starts without a settings file.
    ini = path(QStringLiteral("setting-%1.ini").arg(QTest::currentTestFunction()));
    QFile::remove(ini);
    // A file left by an earlier test would spoil checks that the join wrote nothing, such as those
    // in emptyList() and extIndex().
    QFile::remove(path(QStringLiteral("Result.txt")));
    QFile::remove(path(QStringLiteral("out.txt")));
    // Has to come before the test body, which builds its window and expects it to use this file.
    MainWindow::setIniFilePathOverride(ini);
  }

  // Shared with emptyList(). The row names are the labels in the window. The value of how picks
  // the branch, and whatever is neither button nor F5 goes to the menu action.
  void triggers_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("結合実行(&J)") << "button";
    QTest::newRow("F5") << "F5";
    QTest::newRow("結合(&U)") << "menu";
  }
  // The three ways to start a join must lead to the same dialog, the same busy state and the same
  // bytes, so every check after the branch is common to them.
  void triggers() {
    QFETCH(QString, how);
    TestableMain w;
    show(w);
    addTwoFiles(w);
    controls::jointBox(w)->setText(QStringLiteral("--"));
    const QString out = path(QStringLiteral("out.txt"));
    w.answer(out, 1);
    if (how == "button") {
      QTest::mouseClick(controls::joinButton(w), Qt::LeftButton);
    } else if (how == "F5") {
      // Qt matches shortcuts against the active window, so the key would be lost if it were sent
      // before the window is active.
      w.activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(&w));
      QTest::keyClick(&w, Qt::Key_F5);
    } else {
      QCOMPARE(controls::action(w, "joinAction")->text(), QStringLiteral("結合(&U)"));
      controls::action(w, "joinAction")->trigger();
    }
    waitForJoin(w);
    QCOMPARE(w.dialogs->requests.size(), 1);
    const FileDialogRequest &r = w.dialogs->requests[0];
    QCOMPARE(r.kind, FileDialogRequest::Kind::Save);
    QCOMPARE(r.title, QStringLiteral("名前を付けて保存"));
    QCOMPARE(r.filters, ParseFilterList(PlainFilterList()));
    QCOMPARE(r.filterIndex, 0);
    // Built from the folder of the first row and a fixed name. Both files lie in the same folder
    // here; defaultName() tells the first row from the second.
    QCOMPARE(r.initialName, path(QStringLiteral("Result.txt")));
    QCOMPARE(r.initialFolder, QString()); // left to the initial name
    // Busy from before the dialog until the merge has ended.
    QCOMPARE(w.dialogs->joinButtonEnabled, QList<bool>{false});
    QCOMPARE(w.merges, 1);
    QCOMPARE(w.cursorDuringMerge, Qt::WaitCursor);
    QVERIFY(!w.buttonDuringMerge);
    QVERIFY(controls::joinButton(w)->isEnabled());
    // Override cursors stack up, so null here means that each one set during the join has been
    // taken off again.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    // The plain join: the bytes as they are, the joint in the first file's encoding.
    QCOMPARE(read(out), Bytes({0x82, 0xA0, '-', '-', 0xE3, 0x81, 0x84}));
    // Two encodings joined as they are: the message points at 自動.
    QCOMPARE(w.messages.size(), 1);
    // The names come in the order of the list: a.txt is Shift_JIS and b.txt is UTF-8.
    QCOMPARE(w.messages[0].text,
             QStringLiteral("文字コードの違うファイルをそのまま結合しました（Shift_JIS、UTF-8）。"
                            "文字コードを揃えるには「自動」を選んで下さい。"));
    QVERIFY(w.windowTitle().contains(QStringLiteral("結合しました: out.txt")));
    QVERIFY(!QFile::exists(ini)); // the plain mode leaves the settings alone
  }

  void emptyList_data() { triggers_data(); }
  void emptyList() {
    QFETCH(QString, how);
    TestableMain w;
    show(w);
    // Queued although no dialog is expected: a join that wrongly got as far as the dialog would
    // then go on and write out.txt, and the checks below would notice.
    w.answer(path(QStringLiteral("out.txt")), 1);
    if (how == "button") {
      QTest::mouseClick(controls::joinButton(w), Qt::LeftButton);
    } else if (how == "F5") {
      w.activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(&w));
      QTest::keyClick(&w, Qt::Key_F5);
    } else {
      controls::action(w, "joinAction")->trigger();
    }
    QVERIFY(w.dialogs->requests.isEmpty());
    QCOMPARE(w.merges, 0);
    QVERIFY(controls::joinButton(w)->isEnabled());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QVERIFY(!QFile::exists(path(QStringLiteral("out.txt"))));
    QCOMPARE(w.messages.size(), 1);
    QCOMPARE(w.messages[0].text, QStringLiteral("結合するファイルがありません"));
  }

  void defaultName_data() {
    QTest::addColumn<bool>("firstStillThere");
    QTest::newRow("row 1 there") << true;
    QTest::newRow("row 1 gone") << false;
  }
  // The suggested folder comes from the path in row 1, whether or not that file still exists. With
  // d/a.txt first and b.txt second, the suggestion is d/Result.txt.
  void defaultName() {
    QFETCH(bool, firstStillThere);
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("d")));
    TestableMain w;
    const QString first = write(QStringLiteral("d/a.txt"), "a");
    w.addListRow(first);
    w.addListRow(write(QStringLiteral("b.txt"), "b")); // another folder, second
    if (!firstStillThere)
      QVERIFY(QFile::remove(first));
    // No answer is queued, so the dialog is cancelled. The request has been noted by then, and
    // that is all this test needs.
    w.join();
    waitForJoin(w);
    QCOMPARE(w.dialogs->requests.size(), 1);
    QCOMPARE(w.dialogs->requests[0].initialName, path(QStringLiteral("d/Result.txt")));
  }

  // The Output menu's choices reach both joins.
  void outputMenuChoices_data() {
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("automatic") << true << QByteArray("%OUT%:4: a.txt\n%OUT%:7: b.txt\n\nA1\nA2\n--\nB1\n");
    // The table and the LF choice have no effect here: the CRLFs stay and no table is written. The
    // break is added to each input that lacks one, after A2 as well as after B1.
    QTest::newRow("plain: the final break only") << false << QByteArray("A1\r\nA2\r\n--\r\nB1\r\n");
  }
  void outputMenuChoices() {
    QFETCH(bool, automatic);
    QFETCH(QByteArray, expected);
    TestableMain w;
    controls::modeRadio(w, automatic)->click();
    controls::tocCheck(w)->setChecked(true);              // the table
    controls::action(w, "lfNewlinesAction")->trigger();   // LF
    controls::action(w, "finalNewlineAction")->trigger(); // final break
    controls::action(w, "grepTocAction")->trigger();      // grep style
    controls::action(w, "tocFullPathAction")->trigger();  // full path
    w.addListRow(write(QStringLiteral("a.txt"), "A1\r\nA2"));
    w.addListRow(write(QStringLiteral("b.txt"), "B1"));
    controls::jointBox(w)->setText(QStringLiteral("--\r\n"));
    const QString out = path(QStringLiteral("out.txt"));
    w.answer(out, automatic ? 5 : 1); // UTF-8 without a mark; text files
    w.join();
    waitForJoin(w);
    QCOMPARE(w.merges, 1);
    // The table holds the full path, which changes from run to run with the temporary folder, so
    // it is put into the expected bytes only now.
    QCOMPARE(read(out), expected.replace("%OUT%", out.toUtf8()));
  }

  // The automatic mode: the type chosen last opens the dialog and picks the charset.
  void extIndex_data() {
    QTest::addColumn<QByteArray>("stored"); // the settings file's ExtIndex line; empty: none
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<int>("dialogIndex");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QByteArray>("output"); // empty: no merge
    // The same text, あ-い, in three charsets. The first two start with a byte order mark: two bytes
    // for UTF-16, three for UTF-8. The rows without a mark cut those off with mid(2) and mid(3).
    const QByteArray utf16 = Bytes({0xFF, 0xFE, 0x42, 0x30, '-', 0, 0x44, 0x30});
    const QByteArray utf8 = Bytes({0xEF, 0xBB, 0xBF, 0xE3, 0x81, 0x82, '-', 0xE3, 0x81, 0x84});
    const QByteArray sjis = Bytes({0x82, 0xA0, '-', 0x82, 0xA2});
    // With no stored value the dialog opens on type 1, and that 1 is written to the settings even
    // though the dialog is cancelled.
    QTest::newRow("missing, cancelled") << QByteArray() << false << 0 << 1 << QByteArray("1") << QByteArray();
    QTest::newRow("missing, UTF-16") << QByteArray() << true << 1 << 1 << QByteArray("1") << utf16;
    QTest::newRow("missing, UTF-8 chosen") << QByteArray() << true << 2 << 1 << QByteArray("2") << utf8;
    QTest::newRow("UTF-8 kept") << QByteArray("2") << true << 2 << 2 << QByteArray("2") << utf8;
    QTest::newRow("Shift_JIS") << QByteArray("4") << true << 4 << 4 << QByteArray("4") << sjis;
    QTest::newRow("3 cancelled") << QByteArray("3") << false << 0 << 3 << QByteArray("3") << QByteArray();
    // The fraction is dropped on reading and the whole number is written back. Type 12 yields no
    // output: as in the rows for 0, -3 and 10, the number is remembered but no merge starts.
    QTest::newRow("12.7 read as 12") << QByteArray("12.7") << true << 12 << 12 << QByteArray("12")
                                     << QByteArray();
    QTest::newRow("0 returned") << QByteArray("0") << true << 0 << 0 << QByteArray("0") << QByteArray();
    QTest::newRow("negative") << QByteArray("-3") << true << -3 << -3 << QByteArray("-3") << QByteArray();
    QTest::newRow("UTF-8 without a mark")
        << QByteArray("5") << true << 5 << 5 << QByteArray("5") << utf8.mid(3);
    // The types after the first five keep their numbers after them.
    QTest::newRow("EUC-JP") << QByteArray("1") << true << 6 << 1 << QByteArray("6")
                            << Bytes({0xA4, 0xA2, '-', 0xA4, 0xA4});
    // ISO-2022-JP changes character sets with escape sequences, so the hyphen needs a switch back
    // to ASCII before it, and the text ends in ASCII as well.
    QTest::newRow("ISO-2022-JP") << QByteArray("7") << true << 7 << 7 << QByteArray("7")
                                 << QByteArray("\x1B$B$\"\x1B(B-\x1B$B$$\x1B(B");
    QTest::newRow("UTF-16BE") << QByteArray("8") << true << 8 << 8 << QByteArray("8")
                              << Bytes({0xFE, 0xFF, 0x30, 0x42, 0, '-', 0x30, 0x44});
    QTest::newRow("UTF-16LE without a mark")
        << QByteArray("9") << true << 9 << 9 << QByteArray("9") << utf16.mid(2);
    QTest::newRow("10 returned") << QByteArray("1") << true << 10 << 1 << QByteArray("10") << QByteArray();
  }
  // Follows the number through one join: from the settings file to the dialog's filterIndex, from
  // the dialog's answer back to the settings file, and on to the charset of the output.
  void extIndex() {
    QFETCH(QByteArray, stored);
    QFETCH(bool, confirm);
    QFETCH(int, chosen);
    QFETCH(int, dialogIndex);
    QFETCH(QByteArray, written);
    QFETCH(QByteArray, output);
    // An empty stored value leaves the file out altogether, which is the case of the rows named
    // missing. It is written before the window is built, so the window finds it from the start.
    if (!stored.isEmpty())
      write(QFileInfo(ini).fileName(), "[Wyndle]\r\nExtIndex=" + stored + "\r\n");
    TestableMain w;
    controls::unifyModeRadio(w)->click();
    w.addListRow(write(QStringLiteral("a.txt"), Bytes({0x82, 0xA0})));       // "あ" in Shift_JIS
    w.addListRow(write(QStringLiteral("b.txt"), Bytes({0xE3, 0x81, 0x84}))); // "い" in UTF-8
    controls::jointBox(w)->setText(QStringLiteral("-"));
    const QString out = path(QStringLiteral("out.txt"));
    // Without an answer the scripted dialog cancels, so chosen is not used in the rows where
    // confirm is false.
    if (confirm)
      w.answer(out, chosen);
    w.join();
    waitForJoin(w);

    QCOMPARE(w.dialogs->requests.size(), 1);
    QCOMPARE(w.dialogs->requests[0].filters, ParseFilterList(AutomaticFilterList()));
    QCOMPARE(w.dialogs->requests[0].filterIndex, dialogIndex);
    // The whole file is compared, so this also shows that nothing but ExtIndex was written.
    QCOMPARE(read(ini), "[Wyndle]\r\nExtIndex=" + written + "\r\n");
    QCOMPARE(w.merges, output.isEmpty() ? 0 : 1);
    // The marker is what the read helper gives for a file that does not exist, which tells no
    // output apart from an empty output.
    QCOMPARE(read(out), output.isEmpty() ? QByteArray("<missing>") : output);
    QVERIFY(controls::joinButton(w)->isEnabled());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    // A number that picks no type ends the join without a message, and the two different input
    // encodings are no cause for one in this mode either.
    QVERIFY(w.messages.isEmpty());
  }

  // Real-shaped files the detector misjudges: with the Output menu's choice
  // each reads as its true encoding and the message names it; without it
  // each reads as the detector names it and the message says it is doubtful.
  void doubtfulReadWithSuggestion_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("truth");
    QTest::addColumn<bool>("best");
    // Each sample makes two rows with the same truth, one for each state of the menu choice, so
    // four samples give eight rows.
    for (const bool best : {true, false}) {
      const char *how = best ? "suggestion" : "detector";
      QTest::addRow("UTF-7, %s", how) << "utf-7-open-line2-0005.txt"
                                      << "UTF7" << best;
      QTest::addRow("EUC-JP, %s", how) << "euc-jp-line1-0017.txt"
                                       << "EUC" << best;
      QTest::addRow("UTF-8, %s", how) << "utf-8-line1-0017.txt"
                                      << "UTF8" << best;
      QTest::addRow("UTF-16BE, %s", how) << "utf-16be-line2-0005.txt"
                                         << "UTF16BE" << best;
    }
  }
  // The sample is judged here as well as in the window. The test takes the detector's own answer
  // from that verdict, so the expected text of the detector rows follows the detector and is not
  // spelled out.
  void doubtfulReadWithSuggestion() {
    QFETCH(QString, file);
    QFETCH(QString, truth);
    QFETCH(bool, best);
    const QByteArray bytes = read(QStringLiteral(WYNDLE_TEST_DATA "/judge/") + file);
    const QString in = write(file, bytes);
    const wyndle::verdict::Verdict v = wyndle::verdict::judgeBytes(bytes);
    // These two checks guard the sample itself. If the detector got it right, both rows would
    // expect the same output and the menu choice would no longer be tested.
    QVERIFY(v.doubtful);
    QVERIFY(v.detected != *charsetFromName(truth));
    TestableMain w;
    controls::unifyModeRadio(w)->click();
    QVERIFY(!controls::action(w, "readSuggestedAction")->isChecked()); // off by default
    if (best)
      controls::action(w, "readSuggestedAction")->trigger();
    w.addListRow(in);
    const QString out = path(QStringLiteral("out.txt"));
    w.answer(out, 5); // UTF-8 without a mark
    w.join();
    waitForJoin(w);
    // The expected bytes are the input decoded in the encoding that this row should use, then
    // written as UTF-8. Type 5 adds no mark, so nothing has to be put in front.
    QCOMPARE(read(out),
             wyndle::verdict::decodeAny(best ? *charsetFromName(truth) : v.detected, bytes).toUtf8());
    // The doubt may still be being weighed when the join ends: the message then comes after.
    QTRY_COMPARE(w.messages.size(), 1);
    // Both messages name the true encoding: in one it is what the file was read as, in the other
    // only what it might be.
    const QString shown = verdicttext::DisplayName(truth);
    QCOMPARE(
        w.messages[0].text,
        best
            ? QStringLiteral("判定が疑わしいファイルを候補の文字コードで読みました:\n%1: %2").arg(file, shown)
            : QStringLiteral(
                  "判定が疑わしいファイルがあります（リストの右クリック「文字コードの指定」で直せま"
                  "す）:\n%1: %2 かもしれません")
                  .arg(file, shown));
  }

  // UTF-7 lets the same text be written in more than one way, so this checks that the bytes are
  // seven-bit and decode back to the text, not that they match a fixed sequence.
  void utf7Output() {
    TestableMain w;
    controls::unifyModeRadio(w)->click();
    addTwoFiles(w);
    controls::jointBox(w)->setText(QStringLiteral("-"));
    const QString out = path(QStringLiteral("out.txt"));
    w.answer(out, 3);
    w.join();
    waitForJoin(w);
    const QByteArray bytes = read(out);
    // The cast matters: where char is signed, a byte such as 0x82 is negative and would pass the
    // comparison without it.
    for (char c : bytes)
      QVERIFY(uchar(c) < 0x80);
    QCOMPARE(wyndle::codec::DecodeBytes(Charset::Utf7, bytes), QStringLiteral("あ-い"));
  }

  // Both joins use one window. The first dialog opens on type 1 because nothing is stored and is
  // answered with 2, so the second must open on 2.
  void nextDialogOpensOnTheLastType() {
    TestableMain w;
    controls::unifyModeRadio(w)->click();
    addTwoFiles(w);
    w.answer(path(QStringLiteral("out.txt")), 2);
    w.join();
    waitForJoin(w);
    w.join(); // cancelled
    waitForJoin(w);
    QCOMPARE(w.dialogs->requests.size(), 2);
    QCOMPARE(w.dialogs->requests[0].filterIndex, 1);
    QCOMPARE(w.dialogs->requests[1].filterIndex, 2);
  }

  void plainModeLeavesExtIndex_data() {
    QTest::addColumn<bool>("confirm");
    QTest::newRow("confirmed") << true;
    QTest::newRow("cancelled") << false;
  }
  void plainModeLeavesExtIndex() {
    QFETCH(bool, confirm);
    // The comment line and the stored 3 must both survive. The file is compared byte for byte at
    // the end, so even a rewrite that kept the value but lost the comment would fail.
    const QByteArray before = "; mine\r\n[Wyndle]\r\nExtIndex=3\r\n";
    write(QFileInfo(ini).fileName(), before);
    TestableMain w;
    addTwoFiles(w);
    if (confirm)
      w.answer(path(QStringLiteral("out.txt")), 1);
    w.join();
    waitForJoin(w);
    QCOMPARE(w.dialogs->requests.size(), 1);
    // The stored 3 belongs to the automatic mode's list of types. The plain dialog ignores it and
    // opens with 0.
    QCOMPARE(w.dialogs->requests[0].filterIndex, 0);
    QCOMPARE(read(ini), before);
  }

  // The text filter adds .txt to a name typed without an extension, while the filter for all files
  // leaves the name as typed.
  void typedName_data() {
    QTest::addColumn<int>("filterIndex");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("すべてのファイル(*.*)") << 2 << "out.dat"
                                           << "out.dat";
    QTest::newRow("すべてのファイル(*.*), no extension") << 2 << "out"
                                                         << "out";
    QTest::newRow("テキストファイル(*.txt)") << 1 << "out"
                                             << "out.txt";
  }
  void typedName() {
    QFETCH(int, filterIndex);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    // Each row gets a folder of its own, named after the row, so that the listing below holds the
    // output of that row alone. The stars in the row names are turned into underscores.
    const QString folder = path(QStringLiteral("typed-%1").arg(QTest::currentDataTag()).replace(u'*', u'_'));
    QVERIFY(QDir().mkpath(folder));
    TestableMain w;
    addTwoFiles(w);
    w.answer(folder + u'/' + typed, filterIndex);
    w.join();
    waitForJoin(w);
    // Lists every file in the folder, so a file left over beside the output would fail the test as
    // well as a wrong name.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{written});
  }

  // Also supplies the rows of skippedFilesAreNamed() and cancelled(). In each of them mode 1
  // selects the automatic join and 0 the plain one.
  void failingJoin_data() {
    QTest::addColumn<int>("mode");
    QTest::newRow("plain") << 0;
    QTest::newRow("automatic") << 1;
  }
  void failingJoin() {
    QFETCH(int, mode);
    // A regular file stands where the output path needs a folder. Opening the output then fails
    // whatever rights the user running the test has.
    const QString notAFolder = write(QStringLiteral("plainfile"), "x");
    TestableMain w;
    controls::modeRadio(w, mode == 1)->click();
    addTwoFiles(w);
    const QString out = notAFolder + QStringLiteral("/out.txt");
    w.answer(out, 2);
    w.join();
    waitForJoin(w);
    QCOMPARE(w.merges, 1);
    QCOMPARE(w.messages.size(), 1);
    QCOMPARE(w.messages[0].icon, QMessageBox::Warning);
    const QStringList lines = w.messages[0].text.split(u'\n');
    // One line says that the join failed and one gives the cause, so a second reason or a trailing
    // line break would fail here.
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], QStringLiteral("結合に失敗しました。"));
    // The file and the reason, in Japanese.
    QCOMPARE(lines[1], out + QStringLiteral(": パスの途中にフォルダでないものがあります"));
    QVERIFY(controls::joinButton(w)->isEnabled());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    // The file that stood in the way must come out of the failed join unchanged.
    QCOMPARE(read(notAFolder), QByteArray("x"));
  }

  // The message box itself: captioned "Wyndle", warning icon, text as given.
  void failureMessageBox() {
    const QString notAFolder = write(QStringLiteral("plainfile2"), "x");
    TestableMain w;
    w.realMessages = true;
    show(w);
    addTwoFiles(w);
    w.answer(notAFolder + QStringLiteral("/out.txt"), 1);
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool selectable = false;
    QTimer closer;
    // The real box waits in an event loop of its own, so the test can't go on to look at it. This
    // timer keeps firing inside that loop, copies what the box shows and presses OK to let the
    // join finish.
    connect(&closer, &QTimer::timeout, this, [&] {
      if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
        // Everything is copied before the click, since the box may be gone once it has been
        // answered.
        caption = box->windowTitle();
        text = box->text();
        icon = box->icon();
        selectable = box->textInteractionFlags().testFlag(Qt::TextSelectableByKeyboard);
        box->button(QMessageBox::Ok)->click();
      }
    });
    // Has to run before join(), because nothing after that call could close a box that opens
    // during it.
    closer.start(10);
    w.join();
    waitForJoin(w);
    closer.stop();
    QCOMPARE(caption, QStringLiteral("Wyndle"));
    QCOMPARE(icon, QMessageBox::Warning);
    QVERIFY(text.startsWith(QStringLiteral("結合に失敗しました。\n")));
    QVERIFY(selectable); // a keyboard user can copy it
  }

  void replacedCharacters_data() {
    QTest::addColumn<int>("extIndex");
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QString>("message");
    QTest::newRow("Shift_JIS") << 4 << QByteArray("x??y")
                               << "出力の文字コードで表せない文字 2 個を「?」に置き換えました。";
    QTest::newRow("UTF-8") << 2 << QByteArray("\xEF\xBB\xBFx\xED\x95\x9C\xEA\xB8\x80y") << QString();
  }
  void replacedCharacters() {
    QFETCH(int, extIndex);
    QFETCH(QByteArray, output);
    QFETCH(QString, message);
    TestableMain w;
    controls::unifyModeRadio(w)->click();
    w.addListRow(write(QStringLiteral("hangul.txt"), "\xEF\xBB\xBFx\xED\x95\x9C\xEA\xB8\x80y")); // x한글y
    const QString out = path(QStringLiteral("replaced.txt"));
    w.answer(out, extIndex);
    w.join();
    waitForJoin(w);
    QCOMPARE(read(out), output);
    // The report may come after the join has ended. Without this wait the check for no messages
    // could pass simply because it looked too early.
    QTRY_VERIFY(!w.JoinReportPending());
    if (message.isEmpty()) {
      QVERIFY(w.messages.isEmpty());
    } else {
      QCOMPARE(w.messages.size(), 1);
      QCOMPARE(w.messages[0].icon, QMessageBox::Information);
      QCOMPARE(w.messages[0].text, message);
    }
  }

  // The only row loses its file after it was added. With nothing left to join, the message is a
  // fixed sentence and not the list of names that skippedFilesAreNamed() expects.
  void noneFound() {
    TestableMain w;
    const QString gone = write(QStringLiteral("gone.txt"), "g");
    w.addListRow(gone);
    QVERIFY(QFile::remove(gone));
    w.answer(path(QStringLiteral("none.txt")), 1);
    w.join();
    waitForJoin(w);
    QCOMPARE(w.messages.size(), 1);
    QCOMPARE(w.messages[0].text, QStringLiteral("リストのファイルが見つかりませんでした。"));
  }

  // Once the join has read its last file, the message needs no input again
  // when the verdicts already know what the output cannot hold: the dialog
  // closes when the file is in place.
  void reportReusesKnownVerdicts() {
    TestableMain w;
    controls::unifyModeRadio(w)->click();
    const QString in = write(QStringLiteral("known.txt"), "\xEF\xBB\xBFx\xED\x95\x9C\xEA\xB8\x80y"); // x한글y
    // Type 4, chosen below, writes Shift_JIS. Setting that charset before the row is added lets
    // the cache work out what this output can't hold before the join starts.
    w.verdictCache().setOutputCharset(Charset::ShiftJis);
    w.addListRow(in);
    // The verdict must be complete before the join. If it were still being worked out, the report
    // would have to wait for it or read the file again.
    QTRY_VERIFY(w.verdictCache().idle());
    w.answer(path(QStringLiteral("out.txt")), 4);
    // Runs the merge on the test's thread, so the input is removed at an exact point: when the
    // last file has been read and before the end of the join is reported.
    w.runner = [&](TestableMain &, const TestableMain::TestJob &job) {
      return job([&](const MergeProgress &p) {
        if (p.filesDone == p.filesTotal)
          QFile::remove(in); // whatever reads it from now on finds nothing
        return true;
      });
    };
    w.join();
    waitForJoin(w);
    QVERIFY(!QFile::exists(in));
    QVERIFY(!w.JoinReportPending());
    // Checked without waiting: the message must already be here when the join ends, since the
    // input is gone and could not be read again.
    QCOMPARE(w.messages.size(), 1);
    QCOMPARE(w.messages[0].text,
             QStringLiteral("出力の文字コードで表せない文字 2 個を「?」に置き換えました。"));
    QCOMPARE(w.details.size(), 1);
    QVERIFY2(w.details[0].contains(in + QStringLiteral(":1:2: U+D55C 한")), qPrintable(w.details[0]));
  }

  // Not known yet: the window is free at once and the message comes when the
  // inputs have been read again.
  void reportReadsOffTheWindowThread() {
    TestableMain w;
    show(w);
    controls::unifyModeRadio(w)->click();
    w.addListRow(write(QStringLiteral("later.txt"), "\xEF\xBB\xBFx\xED\x95\x9Cy"));
    // The join writes Shift_JIS, so what the cache knows about UTF-8 does not answer the question,
    // and the inputs have to be read once more for the report.
    w.verdictCache().setOutputCharset(Charset::Utf8); // not the join's
    w.answer(path(QStringLiteral("out.txt")), 4);
    w.join();
    waitForJoin(w);
    // Checked before the wait for the message, because the window must be usable while the report
    // is still being prepared.
    QVERIFY(controls::joinButton(w)->isEnabled());
    QTRY_COMPARE(w.messages.size(), 1);
    QVERIFY(!w.JoinReportPending());
    QCOMPARE(w.messages[0].text,
             QStringLiteral("出力の文字コードで表せない文字 1 個を「?」に置き換えました。"));
    QVERIFY(w.windowTitle().contains(QStringLiteral("結合しました: out.txt")));
  }

  // A file removed after it was added is named in the end message.
  void skippedFilesAreNamed_data() { failingJoin_data(); }
  void skippedFilesAreNamed() {
    QFETCH(int, mode);
    TestableMain w;
    controls::modeRadio(w, mode == 1)->click();
    const QString gone = write(QStringLiteral("gone.txt"), "g");
    w.addListRow(write(QStringLiteral("here.txt"), "h"));
    w.addListRow(gone);
    // Removed after both rows are in the list. here.txt can still be joined, so the join succeeds
    // and the message is about the missing file alone.
    QVERIFY(QFile::remove(gone));
    w.answer(path(QStringLiteral("out.txt")), 2);
    w.join();
    waitForJoin(w);
    QTRY_COMPARE(w.messages.size(), 1);
    QCOMPARE(w.messages[0].text, QStringLiteral("次のファイルは結合しませんでした:\n") + gone +
                                     QStringLiteral(": 見つかりません"));
  }

  // The bytes of a name that is not UTF-8 are said to be the name's, not
  // counted as characters the output cannot hold.
  void undecodableNameIsNamedForWhatItIs() {
    TestableMain w;
    controls::unifyModeRadio(w)->click();
    // Headings put the file name into the output, which is how a bad byte in the name comes to
    // matter there.
    controls::headingsCheck(w)->setChecked(true); // headings
    // Built as bytes, since the name has no exact form as UTF-8 text: in UTF-8 the byte E9 must be
    // followed by continuation bytes, and here a dot follows.
    const QByteArray raw = QFile::encodeName(dir.path()) + "/caf\xE9.txt";
    QVERIFY(rawnames::writeRaw(raw, "text\r\n"));
    w.addListRow(decodePath(raw));
    w.answer(path(QStringLiteral("out.txt")), 2); // UTF-8
    w.join();
    waitForJoin(w);
    QTRY_COMPARE(w.messages.size(), 1);
    QCOMPARE(w.messages[0].text,
             QStringLiteral("ファイル名のうちロケールの文字コード（UTF-8）として正しくないバイト 1 個を、"
                            "見出しと目次で「?」にしました:\ncaf\\xE9.txt"));
    // The bad byte must not be reported a second time as a character that the output charset
    // lacks.
    QVERIFY(!w.messages[0].text.contains(QStringLiteral("表せない文字")));
    ::unlink(raw.constData());
  }

  // The plain join's "?" are the joint's: its details say which.
  void plainJointDetails() {
    TestableMain w;
    w.addListRow(write(QStringLiteral("sjis.txt"), Bytes({0x82, 0xA0})));
    w.addListRow(write(QStringLiteral("sjis2.txt"), Bytes({0x82, 0xA2})));
    // The joint takes the encoding of the first file, Shift_JIS, which has no emoji. It stands on
    // the second line after b, hence 2:2 in the details. It counts as one character although it
    // takes two UTF-16 units in a QString.
    controls::jointBox(w)->setText(QStringLiteral("a\r\nb😀"));
    w.answer(path(QStringLiteral("out.txt")), 1);
    w.join();
    waitForJoin(w);
    // Both inputs are Shift_JIS, so the message about mixed encodings does not come and this one
    // stands alone.
    QCOMPARE(w.messages.size(), 1);
    QCOMPARE(w.messages[0].text,
             QStringLiteral("出力の文字コードで表せない文字 1 個を「?」に置き換えました。"));
    QCOMPARE(w.details,
             QStringList{QStringLiteral("「?」になった文字（繋ぎ目:行:桁: 文字）\n繋ぎ目:2:2: U+1F600 😀")});
  }

  // A merge cancelled through its progress callback writes nothing.
  void cancelled_data() { failingJoin_data(); }
  void cancelled() {
    QFETCH(int, mode);
    // The output exists beforehand, so the test can tell an untouched file from one that was
    // emptied or replaced before the cancel took effect.
    const QString out = write(QStringLiteral("existing.txt"), "old output");
    TestableMain w;
    controls::modeRadio(w, mode == 1)->click();
    addTwoFiles(w);
    w.answer(out, 1);
    int reports = 0;
    // The callback says stop on its first report. The count proves that the job did ask; otherwise
    // an unchanged file would say nothing about cancelling.
    w.runner = [&](TestableMain &, const TestableMain::TestJob &job) {
      return job([&](const MergeProgress &) {
        ++reports;
        return false;
      });
    };
    w.join();
    waitForJoin(w);
    QVERIFY(reports > 0);
    QCOMPARE(read(out), QByteArray("old output"));
    // The user asked for the cancel, so it is not reported as a failure.
    QVERIFY(w.messages.isEmpty());
    QVERIFY(controls::joinButton(w)->isEnabled());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
  }

  // While a join runs, F5 starts no second one and a close waits for its end.
  void oneJoinAtATime() {
    TestableMain w;
    show(w);
    addTwoFiles(w);
    // Two answers are queued so that a second join, if one started, would have a name of its own
    // and leave second.txt behind as proof.
    w.answer(path(QStringLiteral("first.txt")), 1);
    w.answer(path(QStringLiteral("second.txt")), 1);
    QSignalSpy unloaded(&w, &MainWindow::unloaded);
    bool visibleAfterClose = false;
    // Runs inside RunMerge, while the window still counts the join as running. The action is
    // triggered from code and not by a key, so it is the window's own guard that must refuse it,
    // not blocked input.
    w.runner = [&](TestableMain &self, const TestableMain::TestJob &job) {
      controls::action(self, "joinAction")->trigger();
      self.close();
      // close() must return with the window still on screen. The close is remembered and carried
      // out when the join has ended, which the single unloaded signal below confirms.
      visibleAfterClose = self.isVisible();
      return job({});
    };
    w.join();
    waitForJoin(w);
    QCOMPARE(w.dialogs->requests.size(), 1);
    QVERIFY(visibleAfterClose);
    QVERIFY(QFile::exists(path(QStringLiteral("first.txt"))));
    QVERIFY(!QFile::exists(path(QStringLiteral("second.txt"))));
    QCOMPARE(unloaded.size(), 1); // closed once the join had ended
    QVERIFY(!w.isVisible());
  }

  // While the join runs the window takes no input: an F5 or a click on 結合実行 then starts no
  // second join.
  void inputDuringTheJoinStartsNoSecondJoin_data() {
    QTest::addColumn<bool>("key");
    QTest::newRow("F5") << true;
    QTest::newRow("click") << false;
  }
  void inputDuringTheJoinStartsNoSecondJoin() {
    QFETCH(bool, key);
    TestableMain w;
    show(w);
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    addTwoFiles(w);
    w.answer(path(QStringLiteral("first.txt")), 1);
    w.answer(path(QStringLiteral("second.txt")), 1);
    // Set on the window's thread and read on the join's thread, hence atomic.
    std::atomic<bool> delivered{false};
    // Keeps the real runner and only delays its job, so the join is certain to be running when the
    // input arrives. The job is copied into the new one because the reference may not last until
    // the other thread runs it.
    w.wrap = [&](const MergeJob &job) {
      return MergeJob([&delivered, job](const MergeProgressCallback &progress, std::stop_token stop) {
        // Joins once the input has been sent (bounded, so a fault fails).
        for (int i = 0; i < 10000 && !delivered; ++i)
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return job(progress, stop);
      });
    };
    // Fires from the event loop, so the input is sent once the loop turns during the join. It must
    // be queued before join(), after which the test does nothing but wait.
    QTimer::singleShot(0, &w, [&w, &delivered, key] {
      if (key)
        QTest::keyClick(&w, Qt::Key_F5);
      else
        QTest::mouseClick(controls::joinButton(w), Qt::LeftButton);
      // Set after the event has been sent, whether or not the window accepted it. It releases the
      // job, so a blocked event does not hold the join up.
      delivered = true;
    });
    w.join();
    waitForJoin(w);
    QVERIFY(delivered);
    QCOMPARE(w.dialogs->requests.size(), 1);
    QCOMPARE(w.merges, 1);
    QVERIFY(QFile::exists(path(QStringLiteral("first.txt"))));
    QVERIFY(!QFile::exists(path(QStringLiteral("second.txt"))));
    QVERIFY(controls::joinButton(w)->isEnabled());
  }

  // A close while a long join runs stops the join: the window goes at once, the old output stays.
  void closeDuringALongJoin() {
    const QString out = write(QStringLiteral("existing.txt"), "old output");
    const QString big = path(QStringLiteral("big.txt"));
    {
      QFile file(big); // sparse: it takes no room on the disk
      QVERIFY(file.open(QIODevice::WriteOnly));
      // One GiB, so the join should still be busy when the close comes 50 ms later. Had it
      // finished by then, the old output would be gone and the last check would fail.
      QVERIFY(file.resize(qint64(1) << 30));
    }
    TestableMain w;
    show(w);
    controls::unifyModeRadio(w)->click(); // every chunk is decoded and encoded
    w.addListRow(big);
    w.answer(out, 2);
    QSignalSpy unloaded(&w, &MainWindow::unloaded);
    QElapsedTimer clock;
    // Stays at -1 if unloaded never arrives, which the range check below turns into a failure.
    qint64 closedAfter = -1;
    connect(&w, &MainWindow::unloaded, this, [&] { closedAfter = clock.elapsed(); });
    // The clock starts at the close and not at the join, so closedAfter measures only how long the
    // window took to go.
    QTimer::singleShot(50, &w, [&] {
      clock.start();
      w.close();
    });
    w.join();
    // Waits far longer than the one second allowed. A slow close then fails with its measured time
    // and not with a bare timeout.
    QTRY_VERIFY_WITH_TIMEOUT(unloaded.size() == 1, 300000);
    QFile::remove(big);
    QVERIFY2(closedAfter >= 0 && closedAfter < 1000, qPrintable(QString::number(closedAfter)));
    QVERIFY(!w.isVisible());
    QCOMPARE(read(out), QByteArray("old output"));
  }

  void runnerRunsOffTheUiThread() {
    QWidget owner;
    JoinRunner runner(&owner);
    std::atomic<bool> uiRan{false};
    // Can only run when the thread that owns the widget handles its events. The job waits for it,
    // so a job that blocked that thread would use up its loop without ever seeing the flag.
    QTimer::singleShot(0, &owner, [&] { uiRan = true; });
    QThread *jobThread = nullptr;
    const JoinResult result = runAndWait(runner, [&](const MergeProgressCallback &progress, std::stop_token) {
      jobThread = QThread::currentThread();
      // Ends only once the user-interface thread has run its events (bounded, so a fault fails).
      for (int i = 0; i < 10000 && !uiRan; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      JoinResult r;
      // The callback returns true to go on, so ok also shows that a report from the other thread
      // is answered. The 7 is an arbitrary value that must reach the finished signal unchanged.
      r.ok = progress(MergeProgress{1, 1, 5, 5});
      r.mergedFiles = 7;
      return r;
    });
    QVERIFY(jobThread && jobThread != QThread::currentThread());
    QVERIFY(uiRan);
    QVERIFY(result.ok);
    QCOMPARE(result.mergedFiles, 7);
  }

  // The label counts the file being read from 1, so the last file reads "N / N".
  void progressText_data() {
    QTest::addColumn<int>("done");
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("files");
    // The number shown is one more than the files done, but never above the total: 0 of 16 reads
    // 1, 4 of 4 stays 4, and an empty list reads 0.
    QTest::newRow("first") << 0 << 16 << "ファイル 1 / 16";
    QTest::newRow("fifth") << 4 << 16 << "ファイル 5 / 16";
    QTest::newRow("last") << 3 << 4 << "ファイル 4 / 4";
    QTest::newRow("all done") << 4 << 4 << "ファイル 4 / 4";
    QTest::newRow("empty list") << 0 << 0 << "ファイル 0 / 0";
  }
  void progressText() {
    QFETCH(int, done);
    QFETCH(int, total);
    QFETCH(QString, files);
    // The first line names the step and is not checked here. value() gives an empty string for a
    // line that is not there, so a shorter text fails the comparison and does not crash.
    const QStringList lines = JoinRunner::ProgressText(MergeProgress{done, total, 980, 1000}).split(u'\n');
    QCOMPARE(lines.value(1), files);
    QCOMPARE(lines.value(2), QStringLiteral("980 / 1,000 バイト"));
  }

  // A join that reads twice names its reading and counts one reading's files and bytes.
  void progressTextOfTwoReadings_data() {
    QTest::addColumn<int>("reading");
    QTest::addColumn<int>("filesInReading");
    QTest::addColumn<qint64>("bytesDone");
    QTest::addColumn<QString>("text");
    // The byte total of 2000 covers both readings, so one reading is 1000 and the first shows 960
    // as it is. The file number comes from filesInReading: 99 done reads as 100.
    QTest::newRow("counting") << 1 << 99 << qint64(960)
                              << "確認中（1 回目の読み込み）…\nファイル 100 / 200\n960 / 1,000 バイト";
    // 1100 bytes are 100 past the end of the first reading, so the second shows 100 of 1,000.
    QTest::newRow("writing") << 2 << 0 << qint64(1100)
                             << "書き込み中（2 回目の読み込み）…\nファイル 1 / 200\n100 / 1,000 バイト";
  }
  void progressTextOfTwoReadings() {
    QFETCH(int, reading);
    QFETCH(int, filesInReading);
    QFETCH(qint64, bytesDone);
    QFETCH(QString, text);
    MergeProgress p{0, 200, bytesDone, 2000}; // files counted on the second reading only
    p.reading = reading;
    p.filesInReading = filesInReading;
    QCOMPARE(JoinRunner::ProgressText(p), text);
  }

  // 中止 only while it still keeps the old file: past the last file it is disabled.
  void cancelOfferedWhileItKeepsTheOldFile() {
    QWidget owner;
    owner.show();
    JoinRunner runner(&owner);
    // Without the delay the dialog can appear for a job as short as this one.
    runner.setDialogDelay(std::chrono::milliseconds(0));
    // Shared by the watcher on the window's thread and the job on its own. The job moves on to its
    // next phase when the watcher has seen what it was looking for.
    std::atomic<bool> last{false}, seenEnabled{false}, seenDisabled{false};
    QTimer watcher;
    connect(&watcher, &QTimer::timeout, this, [&] {
      auto *dialog = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
      if (!dialog)
        return;
      const QList<QPushButton *> buttons = dialog->findChildren<QPushButton *>();
      if (buttons.size() != 1)
        return;
      // The label alone is not enough, since it counts from 1 and already reads 3 / 3 with two
      // files done. While last is set but the label is still the old one, neither branch records
      // anything.
      if (dialog->labelText().contains(QStringLiteral("ファイル 3 / 3")) && last)
        seenDisabled = seenDisabled || !buttons[0]->isEnabled();
      else if (!last)
        seenEnabled = seenEnabled || buttons[0]->isEnabled();
    });
    watcher.start(10);
    const JoinResult result = runAndWait(runner, [&](const MergeProgressCallback &progress, std::stop_token) {
      JoinResult r;
      // Repeats the same report until the watcher has seen the button enabled. The bound lets a
      // dialog that never appears end in a failed check and not in a hang.
      for (int i = 0; i < 3000 && !seenEnabled; ++i) {
        progress(MergeProgress{1, 3, 10, 30});
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      last = true;
      for (int i = 0; i < 3000 && !seenDisabled; ++i) {
        progress(MergeProgress{3, 3, 30, 30});
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      r.ok = true;
      return r;
    });
    watcher.stop();
    QVERIFY(result.ok);
    QVERIFY(seenEnabled);
    QVERIFY(seenDisabled);
    // With two of three files done the label already reads 3 / 3, yet the join can still be
    // cancelled. What counts is the number of files finished, not the number shown.
    QVERIFY(JoinRunner::CanStillCancel(MergeProgress{2, 3, 20, 30}));
    QVERIFY(!JoinRunner::CanStillCancel(MergeProgress{3, 3, 30, 30}));
  }

  // The progress dialog shows what is done; 中止 makes the callback say stop.
  void progressDialogCancels() {
    QWidget owner;
    owner.show();
    JoinRunner runner(&owner);
    runner.setDialogDelay(std::chrono::milliseconds(0));
    QString label, button;
    bool modal = false;
    Qt::WindowFlags flags;
    QTimer presser;
    // Waits for the exact text of the job's report, so an early dialog that does not show it yet
    // is left alone. The job repeats that report until the click takes effect.
    connect(&presser, &QTimer::timeout, this, [&] {
      auto *dialog = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
      if (!dialog || dialog->labelText() != JoinRunner::ProgressText(MergeProgress{2, 3, 1500, 4000}))
        return;
      // Text, modality and flags are read before the click, which may take the dialog away.
      label = dialog->labelText();
      modal = dialog->isModal();
      flags = dialog->windowFlags();
      const QList<QPushButton *> buttons = dialog->findChildren<QPushButton *>();
      if (buttons.size() == 1) {
        button = buttons[0]->text();
        buttons[0]->click();
      }
    });
    presser.start(10);
    // Must end at exactly 1: the job returns at the first false, and a 0 would mean that the click
    // never reached its callback.
    int reportsAfterCancel = 0;
    const JoinResult result = runAndWait(runner, [&](const MergeProgressCallback &progress, std::stop_token) {
      JoinResult r;
      for (int i = 0; i < 60000; ++i) { // runs until cancelled (bounded, so a fault fails)
        if (!progress(MergeProgress{2, 3, 1500, 4000})) {
          ++reportsAfterCancel;
          r.cancelled = true;
          return r;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      return r;
    });
    presser.stop();
    QVERIFY(result.cancelled);
    QCOMPARE(reportsAfterCancel, 1);
    QCOMPARE(button, QStringLiteral("中止"));
    QVERIFY(modal);
    QCOMPARE(label, JoinRunner::ProgressText(MergeProgress{2, 3, 1500, 4000}));
    // Spelled out besides the comparison above, which takes its expected text from ProgressText
    // itself and could not show a missing thousands separator.
    QVERIFY(label.contains(QStringLiteral("1,500 / 4,000")));
    // A title and the button only: the window manager is asked for no other control.
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    for (const Qt::WindowType hint :
         {Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint, Qt::WindowCloseButtonHint,
          Qt::WindowSystemMenuHint, Qt::WindowContextHelpButtonHint})
      QVERIFY2(!flags.testFlag(hint), qPrintable(QString::number(int(hint), 16)));
    // The end of the job must also take down the modal dialog and leave no override cursor behind.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
  }
};

// Creates the QApplication that the widgets need and runs the private slots as tests. The class is
// declared in a source file, so its moc output is included right after.
QTEST_MAIN(TestFrmMainJoin)
#include "tst_mainWindowJoin.moc"
