// SPDX-License-Identifier: MIT
#include "app/errorText.h"
#include "app/helpMenu.h"
#include "app/joinFindings.h"
#include "app/joinRunner.h"
#include "app/language.h"
#include "app/mainWindow.h"
#include "app/previewDialog.h"
#include "app/qtFileDialogs.h"
#include "app/verdictCache.h"
#include "app/verdictText.h"
#include "encoding/charsets.h"
#include "settings/windowSettings.h"
#include "support/fileDialogs.h"
#include "testFiles.h"
#include "windowControls.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

// Every text the window shows that a test can reach offscreen: captions,
// tooltips, menus, the preview, the dialogs' titles and types, the messages
// and the error reasons. The Japanese ones must stay as they were (the list
// in tests/data/windowTexts-ja.txt; WYNDLE_UPDATE_TEXTS=1 writes it anew
// for a deliberate change, whose diff is then read).

using namespace wyndle;

namespace {

// Takes the place of the real file dialogs in a TestableMain. It keeps what the window asked and
// replies from a queue, so no dialog waits for a user and the requests' own texts can be read
// afterwards.
class ScriptedDialogs : public FileDialogs {
public:
  QList<FileDialogResult> answers;
  QList<FileDialogRequest> requests;
  QList<YesNoQuestion> questions;

  // Takes the oldest queued answer. With none queued it returns a default-made result, which
  // Collect uses as a cancelled dialog.
  FileDialogResult pickFile(const FileDialogRequest &request) override {
    requests << request;
    return answers.isEmpty() ? FileDialogResult{} : answers.takeFirst();
  }
  // Says yes at once, so a join that asks goes on; the question is kept for its caption and text.
  bool askYesNo(const YesNoQuestion &question) override {
    questions << question;
    return true;
  }
};

// A MainWindow whose dialogs and messages are caught instead of shown, so a test can run commands
// without a modal box stopping it.
class TestableMain : public MainWindow {
public:
  // Borrowed: setFileDialogs takes over the unique_ptr, so this must not be deleted here nor used
  // after the window is gone.
  ScriptedDialogs *dialogs;
  QStringList messages;

  TestableMain() {
    auto scripted = std::make_unique<ScriptedDialogs>();
    // The pointer is taken before the move, which leaves scripted null.
    dialogs = scripted.get();
    setFileDialogs(std::move(scripted));
  }
  // Queues one accepted answer. It must come before the join() that will ask for it, or that join
  // gets the default result.
  void answer(const QString &path, int filterIndex) {
    dialogs->answers << FileDialogResult{true, path, QFileInfo(path).fileName(), filterIndex};
  }

protected:
  // Details go in as an entry of their own, so a message with details adds two to messages.size(),
  // which the tests count.
  void ShowMessage(QMessageBox::Icon, const QString &text) override {
    messages << text;
    if (!MessageDetails().isEmpty())
      messages << MessageDetails();
  }
};

// One line a text: where it was found, a TAB, the text with its breaks written as \n.
class Texts {
public:
  explicit Texts(QString folder) : dir(std::move(folder)) {}
  // Turns one text into one line of the list. For example, a text of a, CR, LF, b under place P
  // becomes P, a TAB and a\r\nb, with the breaks as visible escapes.
  void add(const QString &where, const QString &text) {
    // No empty text gets a line, so a caption that has lost its words shows up as a missing line
    // in the comparison.
    if (text.isEmpty())
      return;
    QString shown = text;
    // The temporary folder's name differs from run to run; left in, it would keep the lines from
    // matching the stored list.
    shown.replace(dir, QStringLiteral("DIR"));
    shown.replace(u'\r', QStringLiteral("\\r"));
    shown.replace(u'\n', QStringLiteral("\\n"));
    lines << where + u'\t' + shown;
  }
  // Walks a menu and its submenus, adding each level's object name to the place: joinAction in
  // fileMenu becomes fileMenu/joinAction. Renaming an object therefore changes the list even when
  // its caption stays.
  void addMenu(const QString &where, const QMenu *menu) {
    add(where + QStringLiteral(" title"), menu->title());
    for (const QAction *action : menu->actions()) {
      if (action->isSeparator())
        continue;
      const QString name = where + u'/' + action->objectName();
      add(name, action->text());
      // QAction derives a tooltip from its text when none is set. Leaving out one that equals the
      // text without its & avoids repeating the caption.
      if (action->toolTip() != QString(action->text()).remove(u'&'))
        add(name + QStringLiteral(" tooltip"), action->toolTip());
      if (action->menu())
        addMenu(name, action->menu());
    }
  }
  // Each widget's own texts, in the order they were made.
  void addWidgets(const QString &where, QWidget *root) {
    // findChildren leaves out the widget it is called on, so root is put in front by hand.
    QList<QWidget *> widgets{root};
    widgets += root->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
      if (qobject_cast<QMenu *>(w))
        continue; // by addMenu, in the menus' order
      // A widget without an object name goes under its class name, so several may share one place;
      // the list allows repeated places.
      const QString name =
          where + u'/' +
          (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
      // Only top-level widgets show a title, so the others are not asked for one.
      if (w->isWindow())
        add(name + QStringLiteral(" title"), w->windowTitle());
      add(name + QStringLiteral(" tooltip"), w->toolTip());
      // The casts below are separate tests, not a chain of else, and a widget adds lines for each
      // type that it matches.
      if (auto *button = qobject_cast<QAbstractButton *>(w))
        add(name, button->text());
      if (auto *box = qobject_cast<QGroupBox *>(w))
        add(name, box->title());
      if (auto *label = qobject_cast<QLabel *>(w))
        add(name, label->text());
      if (auto *line = qobject_cast<QLineEdit *>(w))
        add(name + QStringLiteral(" placeholder"), line->placeholderText());
      if (auto *edit = qobject_cast<QPlainTextEdit *>(w))
        add(name + QStringLiteral(" placeholder"), edit->placeholderText());
      if (auto *combo = qobject_cast<QComboBox *>(w))
        for (int i = 0; i < combo->count(); ++i)
          add(name + QStringLiteral(" item"), combo->itemText(i));
      // A view may have no model yet, hence the second condition. QTableWidget derives from
      // QTableView and is read through this branch too.
      if (auto *view = qobject_cast<QTableView *>(w); view && view->model()) {
        const QAbstractItemModel *model = view->model();
        for (int c = 0; c < model->columnCount(); ++c)
          add(name + QStringLiteral(" header"), model->headerData(c, Qt::Horizontal).toString());
        for (int r = 0; r < model->rowCount(); ++r)
          for (int c = 0; c < model->columnCount(); ++c) {
            // Each cell gives its shown text and then its tooltip, row by row, so the order of the
            // rows is part of the stored list.
            const QModelIndex cell = model->index(r, c);
            add(name + QStringLiteral(" cell"), cell.data().toString());
            add(name + QStringLiteral(" cell tooltip"), cell.data(Qt::ToolTipRole).toString());
          }
      }
    }
  }
  // Takes the title and the type descriptions only; the file patterns behind the descriptions are
  // not listed.
  void addRequest(const QString &where, const FileDialogRequest &request) {
    add(where + QStringLiteral(" title"), request.title);
    for (const FilterPair &pair : request.filters)
      add(where + QStringLiteral(" type"), pair.description);
  }

  // Kept in the order of the add calls. The Japanese test compares by position, so moving a call
  // in Collect changes the list.
  QStringList lines;

private:
  QString dir;
};

// True for kana, kanji, CJK punctuation and full-width forms.
bool HasJapanese(const QString &text) {
  // Looks at single UTF-16 units. A character beyond U+FFFF, such as U+1F600 in the texts below,
  // comes as two surrogates in D800 to DFFF, outside all three ranges, and does not count as
  // Japanese.
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    // For example, あ is U+3042 and falls in the first range, 漢 is U+6F22 in the second, and the
    // full-width ！ is U+FF01 in the third.
    if ((u >= 0x3000 && u <= 0x30FF) || (u >= 0x3400 && u <= 0x9FFF) || (u >= 0xFF00 && u <= 0xFFEF))
      return true;
  }
  return false;
}

} // namespace

// The slots share one temporary folder and one process-wide language. Files written by one slot
// are still there for the next, and a slot that switches to English has to switch back.
class TestWindowTexts : public QObject {
  Q_OBJECT
  QTemporaryDir dir;

  QString path(const QString &name) const { return dir.filePath(name); }
  // Stops the whole run on failure, because QVERIFY returns without a value and cannot be used in
  // a function that returns one.
  QString write(const QString &name, const QByteArray &bytes) const {
    if (!testfiles::writeFile(path(name), bytes))
      qFatal("cannot write %s", qPrintable(path(name)));
    return path(name);
  }

  // The window's texts, then what its commands say, then the texts worded outside it.
  void Collect(QStringList &lines) {
    Texts texts(QDir::cleanPath(dir.path()));
    // The override is set and the old file removed before the window is made, so the second call
    // of Collect does not start from settings left by the first.
    MainWindow::setIniFilePathOverride(path(QStringLiteral("setting.ini")));
    QFile::remove(path(QStringLiteral("setting.ini")));
    TestableMain w;
    w.show();
    if (!QTest::qWaitForWindowExposed(&w))
      qFatal("window not shown");
    // The window is read before any command runs, so these lines hold its starting state.
    texts.addWidgets(QStringLiteral("MainWindow"), &w);
    for (const QAction *menu : w.menuBar()->actions())
      if (menu->menu())
        texts.addMenu(menu->menu()->objectName(), menu->menu());
    controls::unifyModeRadio(w)->click();
    texts.add(QStringLiteral("MainWindow/chk0 shown"), controls::tocCheck(w)->text());

    // Messages, in the order they are asked for.
    w.join(); // nothing to join
    w.AddStartPaths({path(QStringLiteral("gone.txt"))});
    // Waits for both messages before going on, which keeps them ahead of the later ones. On a
    // timeout the macro returns from Collect alone; the callers check for that themselves.
    QTRY_COMPARE(w.messages.size(), 2);
    controls::action(w, "addRowsAction")->trigger(); // the open dialog, cancelled
    // The bytes 82 A0 are あ in Shift_JIS, so this row is not valid UTF-8.
    const QString sjis = write(QStringLiteral("a.txt"), QByteArray("\x82\xA0\r\n", 4));
    // The bytes F0 9F 98 80 are U+1F600 in UTF-8, a character that Shift_JIS does not have; the
    // Shift_JIS steps further down use this file.
    const QString utf8 = write(QStringLiteral("b.txt"), "\xF0\x9F\x98\x80\r\n");
    w.addListRow(sjis);
    w.addListRow(utf8);
    w.addListRow(write(QStringLiteral("c.txt"), "c\r\n"));
    // Removed only after its row was added, so that row 2 stands for a file that has gone.
    QFile::remove(path(QStringLiteral("c.txt")));
    // Verdicts reach the cache some time after the rows are added. Reading the rows sooner would
    // make the lines depend on timing.
    QTRY_VERIFY(w.verdictCache().find(utf8) && w.verdictCache().find(sjis));
    for (int row = 0; row < 3; ++row) {
      texts.add(QStringLiteral("MainWindow/fileGrid row tooltip"), w.RowTooltip(row));
      texts.add(QStringLiteral("MainWindow/fileGrid row"), w.RowText(row));
    }
    // Row 1 is b.txt. Its verdict under a given charset is looked up separately from the detected
    // one, hence the second wait before the tooltip is read.
    w.fileList().setGivenCharset(1, Charset::ShiftJis);
    texts.add(QStringLiteral("MainWindow/fileGrid given row"), w.RowText(1));
    QTRY_VERIFY(w.verdictCache().find(utf8, Charset::ShiftJis));
    texts.add(QStringLiteral("MainWindow/fileGrid given row tooltip"), w.RowTooltip(1));
    // Back to detection, so the grid's cells, the preview and the joins below do not see the given
    // charset.
    w.fileList().setGivenCharset(1, std::nullopt);
    texts.addWidgets(QStringLiteral("MainWindow/fileGrid"), controls::fileGrid(w));

    w.ShowPreview();
    QTRY_VERIFY(w.preview() && w.preview()->isVisible());
    // The cache has to be idle before the preview is read; the short wait after it lets events
    // that are still queued reach the widgets.
    QTRY_VERIFY(w.verdictCache().idle());
    QTest::qWait(50);
    texts.addWidgets(QStringLiteral("preview"), w.preview());
    auto *previewTable = w.preview()->findChild<QTableWidget *>();
    auto *previewText = w.preview()->findChild<QPlainTextEdit *>();
    QVERIFY(previewTable && previewText);
    previewTable->setCurrentCell(2, 0); // the file that has gone
    texts.add(QStringLiteral("preview/missing file"), previewText->placeholderText());
    w.preview()->close();

    // The first of four joins. Each queues its answer, starts, and is waited for before the next
    // one changes the mode or the list.
    w.answer(path(QStringLiteral("none/out.txt")), 1); // a folder that is not there
    w.join();
    QTRY_VERIFY(!w.JoinRunning());
    controls::plainModeRadio(w)->click();
    w.answer(path(QStringLiteral("plain.txt")), 1);
    w.join();
    QTRY_VERIFY(!w.JoinRunning());
    // The report can still be pending when the join is no longer running, so both are waited for
    // before the title is read.
    QTRY_VERIFY(!w.JoinReportPending());
    texts.add(QStringLiteral("MainWindow title after a join"), w.windowTitle());
    controls::unifyModeRadio(w)->click();
    controls::tocCheck(w)->setChecked(true);
    // This depends on the join before it, which wrote plain.txt; run the other way round, the file
    // would not exist yet.
    w.answer(path(QStringLiteral("plain")), 4); // Shift_JIS, the ".txt" added to a file that exists
    w.join();
    QTRY_VERIFY(!w.JoinRunning());
    QTRY_VERIFY(!w.JoinReportPending());
    QTest::qWait(50);
    controls::action(w, "clearRowsAction")->trigger(); // a list of files that have all gone
    w.addListRow(write(QStringLiteral("d.txt"), "d"));
    QFile::remove(path(QStringLiteral("d.txt")));
    w.answer(path(QStringLiteral("gone-out.txt")), 1);
    w.join();
    QTRY_VERIFY(!w.JoinRunning());
    QTRY_VERIFY(!w.JoinReportPending());
    // Requests, questions and messages have piled up over all the steps above and become lines
    // only now, grouped by kind and not by the step that caused them.
    for (const FileDialogRequest &request : w.dialogs->requests)
      texts.addRequest(QStringLiteral("dialog"), request);
    for (const YesNoQuestion &question : w.dialogs->questions) {
      texts.add(QStringLiteral("question caption"), question.caption);
      texts.add(QStringLiteral("question"), question.text);
    }
    for (const QString &message : w.messages)
      texts.add(QStringLiteral("message"), message);
    w.close();

    // Worded by the window's parts, reached here without a display of their own.
    const int errnos[] = {ENOSPC, EACCES,       EROFS, ENOENT, EISDIR, ENOTDIR, EFBIG,  EIO,
                          EMFILE, ENAMETOOLONG, ELOOP, EXDEV,  ENOMEM, EBUSY,   EEXIST, EINVAL};
    // The order of the array is the order of the lines, so a new errno belongs in the stored list
    // at the same position.
    for (const int e : errnos)
      texts.add(QStringLiteral("reason"), JapaneseErrnoText(e));
    // The errno stays EACCES while the operation changes, which shows the wording for each
    // operation.
    for (const auto op : {IoError::Operation::Open, IoError::Operation::Read, IoError::Operation::List})
      texts.add(QStringLiteral("reason"), JapaneseReason(IoError::fromErrno(op, QString(), EACCES)));
    for (const auto op :
         {IoError::Operation::Encode, IoError::Operation::EncodeJoint, IoError::Operation::Internal})
      texts.add(QStringLiteral("reason"),
                JapaneseReason(IoError::withDetail(op, QString(), QStringLiteral("X"))));
    texts.add(QStringLiteral("help"), versionMessage());
    texts.add(QStringLiteral("help"), readMeMissingText({QStringLiteral("/x")}));
    texts.add(QStringLiteral("help"), cannotOpenReadMeText(QStringLiteral("/x/ReadMe.txt")));
    texts.add(QStringLiteral("help"), cannotOpenHomePageText(QStringLiteral("https://example.org/")));
    for (const auto ending : {wyndle::verdict::LineEnding::Mixed, wyndle::verdict::LineEnding::None})
      texts.add(QStringLiteral("verdict"), verdicttext::LineEndingText(ending));
    texts.add(QStringLiteral("verdict"), verdicttext::SizeText(512));
    texts.add(QStringLiteral("verdict"), verdicttext::LinesText(1204));
    // FF FE is the UTF-16 little-endian byte order mark with no text after it.
    texts.add(QStringLiteral("verdict"), verdicttext::Tooltip(wyndle::verdict::judgeBytes("\xFF\xFE")));
    for (const int reading : {0, 1, 2}) {
      MergeProgress progress;
      progress.reading = reading;
      texts.add(QStringLiteral("progress"), JoinRunner::ProgressText(progress));
    }
    JoinFindings findings;
    findings.doubts << JoinFindings::Doubt{path(QStringLiteral("a.txt")), Charset::EucJp};
    findings.places << QStringLiteral("a.txt:1:1: U+1F600 \U0001F600");
    // Higher than the one place listed above, so PlacesText gets a list that does not hold every
    // place.
    findings.placesTotal = 3;
    texts.add(QStringLiteral("doubts"), DoubtsText(findings));
    texts.add(QStringLiteral("places"), PlacesText(findings));
    texts.add(QStringLiteral("missing folder"), QtFileDialogs::MissingFolderText(QStringLiteral("/x")));
    texts.add(QStringLiteral("joint places"),
              JointPlacesText(QStringLiteral("a\U0001F600"), QStringLiteral("SJIS")));
    for (const QString &list :
         {OpenFilterList(), AddFilesFilterList(), PlainFilterList(), AutomaticFilterList()})
      for (const FilterPair &pair : ParseFilterList(list))
        texts.add(QStringLiteral("file type"), pair.description);
    // Set at the very end: if a check above returns early, the caller's list stays empty.
    lines = texts.lines;
  }

private slots:
  // A failure here makes Qt Test skip the other slots, which all write into this folder.
  void initTestCase() { QVERIFY(dir.isValid()); }

  void japaneseTextsAsBefore() {
    QVERIFY(UseLanguage(Language::Japanese));
    QStringList lines;
    Collect(lines);
    // A failed check in Collect returns from Collect only. Without this test the update branch
    // could overwrite the stored list with an empty one.
    if (QTest::currentTestFailed())
      return;
    const QString fixture = QStringLiteral(WYNDLE_TEST_DATA "/windowTexts-ja.txt");
    if (qEnvironmentVariableIntValue("WYNDLE_UPDATE_TEXTS") == 1) {
      QVERIFY(testfiles::writeFile(fixture, (lines.join(u'\n') + u'\n').toUtf8()));
      // Skipped rather than passed, so a run that wrote the list is not mistaken for one that
      // compared it.
      QSKIP("wrote windowTexts-ja.txt");
    }
    const QStringList expected =
        QString::fromUtf8(testfiles::readBytes(fixture)).split(u'\n', Qt::SkipEmptyParts);
    // The common part is compared first, so a failure shows the first line that differs and not
    // just two unequal counts. The size check after it catches lines missing or added at the end.
    for (qsizetype i = 0; i < std::min(lines.size(), expected.size()); ++i)
      QCOMPARE(lines[i], expected[i]);
    QCOMPARE(lines.size(), expected.size());
  }

  void englishTextsHaveNoJapanese() {
    QVERIFY(UseLanguage(Language::English));
    // Runs on every way out, a failed check included; otherwise the later slots would find the
    // program in English.
    const auto back = qScopeGuard([] { UseLanguage(Language::Japanese); });
    QStringList lines;
    Collect(lines);
    if (QTest::currentTestFailed())
      return;
    for (const QString &line : lines)
      QVERIFY2(!HasJapanese(line), qPrintable(line));
    // The same places reached as in Japanese, each worded.
    QStringList places;
    for (const QString &line : lines)
      places << line.section(u'\t', 0, 0);
    const QStringList japanese =
        QString::fromUtf8(testfiles::readBytes(QStringLiteral(WYNDLE_TEST_DATA "/windowTexts-ja.txt")))
            .split(u'\n', Qt::SkipEmptyParts);
    // Each Japanese line uses up one English place of the same name, so a place listed three times
    // must turn up three times in English. Order is not compared.
    for (const QString &line : japanese)
      QVERIFY2(places.removeOne(line.section(u'\t', 0, 0)), qPrintable(line));
    // The joint box's own menu is Qt's, in English here.
    {
      MainWindow w;
      QPlainTextEdit *edit = controls::jointBox(w);
      // The caller owns the menu that Qt creates here, hence the unique_ptr.
      const std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
      Texts texts(dir.path());
      texts.addMenu(QStringLiteral("joint menu"), menu.get());
      // The loop below would pass on an empty list, so the menu must first prove to have entries.
      QVERIFY(texts.lines.size() > 3);
      for (const QString &line : texts.lines)
        QVERIFY2(!HasJapanese(line), qPrintable(line));
    }
    QVERIFY(lines.contains(QStringLiteral("fileMenu/joinAction\t&Join")));
    QCOMPARE(readMeFileName(), QStringLiteral("ReadMe-en.txt"));
  }

  // Alt and a letter reaches one control or menu of the window, in either language.
  void accessKeysDistinct_data() {
    QTest::addColumn<int>("language");
    QTest::newRow("ja") << int(Language::Japanese);
    QTest::newRow("en") << int(Language::English);
  }
  void accessKeysDistinct() {
    QFETCH(int, language);
    QVERIFY(UseLanguage(Language(language)));
    const auto back = qScopeGuard([] { UseLanguage(Language::Japanese); });
    MainWindow w;
    QStringList captions;
    // Takes the window's buttons whether shown or not, but only the visible menus of the bar,
    // since both draw on the same Alt keys.
    for (const QAbstractButton *button : w.findChildren<QAbstractButton *>())
      captions << button->text();
    for (const QAction *menu : w.menuBar()->actions())
      if (menu->isVisible())
        captions << menu->text();
    QHash<QChar, QString> taken;
    for (const QString &caption : captions) {
      // In 結合実行(&J) the & is at index 5 and the key is the J at index 6. Captions with no &, or
      // with nothing after it, have no key. Upper case makes j and J clash.
      const qsizetype amp = caption.indexOf(u'&');
      if (amp < 0 || amp + 1 >= caption.size())
        continue;
      const QChar key = caption.at(amp + 1).toUpper();
      QVERIFY2(!taken.contains(key), qPrintable(taken.value(key) + QStringLiteral(" / ") + caption));
      taken.insert(key, caption);
    }
    // Keeps the test from passing because captions have lost their keys and there is nothing left
    // to clash.
    QVERIFY(taken.size() >= 14);
  }

  // Each window opens the guide in its own language.
  void helpFindsTheReadMeInTheWindowsLanguage() {
    const QString docs = path(QStringLiteral("docs"));
    QVERIFY(QDir().mkpath(docs));
    QVERIFY(testfiles::writeFile(docs + QStringLiteral("/ReadMe.txt"), "ja"));
    QVERIFY(UseLanguage(Language::English));
    const auto back = qScopeGuard([] { UseLanguage(Language::Japanese); });
    // Checked before ReadMe-en.txt is written: the Japanese guide alone must not be offered to an
    // English window.
    QCOMPARE(findReadMe({docs}), QString()); // no English twin: the item stays off
    QVERIFY(testfiles::writeFile(docs + QStringLiteral("/ReadMe-en.txt"), "en"));
    QCOMPARE(findReadMe({docs}), docs + QStringLiteral("/ReadMe-en.txt"));
    QVERIFY(UseLanguage(Language::Japanese));
    QCOMPARE(findReadMe({docs}), docs + QStringLiteral("/ReadMe.txt"));
  }

  // The Language menu writes its choice for the next start and says so; the window stays as it is.
  void languageMenuRemembersTheChoice() {
    const QString ini = path(QStringLiteral("language.ini"));
    QFile::remove(ini);
    MainWindow::setIniFilePathOverride(ini);
    // The key already there must survive the changes below, and its CR LF breaks with it.
    QVERIFY(testfiles::writeFile(ini, "[Wyndle]\r\nCode=1\r\n"));
    // The language is not set in this slot. The checks on Japanese captions rely on the earlier
    // slots having switched back.
    TestableMain w;
    QMenu *menu = controls::languageMenu(w);
    QCOMPARE(menu->title(), QStringLiteral("表示言語 / Language(&G)"));
    QAction *japanese = controls::action(w, "japaneseAction");
    QAction *english = controls::action(w, "englishAction");
    QVERIFY(japanese->isChecked());
    english->trigger();
    // Read straight after the click, with the window still open: the choice does not wait for the
    // close.
    QCOMPARE(ReadLanguage(ini), QStringLiteral("en"));
    QCOMPARE(MainWindow::RememberedLanguage(), QStringLiteral("en"));
    QCOMPARE(w.messages.size(), 1);
    QVERIFY(w.messages[0].contains(QStringLiteral("The language changes when Wyndle starts next.")));
    QCOMPARE(controls::joinButton(w)->text(), QStringLiteral("結合実行(&J)"));
    japanese->trigger(); // back to the running language: the key goes, nothing to say
    QCOMPARE(w.messages.size(), 1);
    // Compared byte for byte, so a leftover language line or a changed line break would fail.
    QCOMPARE(testfiles::readBytes(ini), QByteArray("[Wyndle]\r\nCode=1\r\n"));
    // Chosen once more so that the key is in the file when the window closes.
    english->trigger();
    w.close(); // the close sequence writes its own keys and leaves this one
    QCOMPARE(ReadLanguage(ini), QStringLiteral("en"));
    // Shows that closing did write to the file; without it the check above could pass simply
    // because nothing was saved.
    QVERIFY(testfiles::readBytes(ini).contains("\r\nWinState="));
  }
};

// Makes the QApplication that widgets need before any slot runs.
QTEST_MAIN(TestWindowTexts)
#include "tst_windowTexts.moc"
