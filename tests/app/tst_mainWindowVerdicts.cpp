// SPDX-License-Identifier: MIT
#include "app/mainWindow.h"
#include "app/otherCharsetDialog.h"
#include "app/previewDialog.h"
#include "app/verdictCache.h"
#include "encoding/charsets.h"
#include "encoding/codec.h"
#include "settings/windowSettings.h"
#include "support/fileDialogs.h"
#include "support/pathCodec.h"
#include "testFiles.h"
#include "windowControls.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

using namespace wyndle;
using Given = std::optional<Charset>;

// Qt Test keeps data columns as metatypes, so this declaration is what lets addColumn<Given> and
// QFETCH carry an optional charset. The macro specialises a Qt template, so it stands at global
// scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Given)

namespace {

// Eight characters, 16 bytes in Shift_JIS and in UTF-16. As UTF-7 those 128 bits take 22 base64
// characters, which with the leading "+" makes utf7Unclosed 23 bytes long.
const QString japanese = QStringLiteral("吾輩は猫である。");
// UTF-7 without its closing "-": the detector says Shift_JIS, the doubt says UTF-7.
const QByteArray utf7Unclosed("+VD6PKTBvcyswZzBCMIswAg");
// The hex is the sentence above in Shift_JIS. The total is 16 + 2 + 3 + 2 = 23 bytes in two CRLF
// lines, the numbers the tooltip and preview checks expect.
const QByteArray sjisLines = QByteArray::fromHex("8ce1947982cd944c82c582a082e98142") + "\r\nabc\r\n";

// Stands in for the real file dialogs so that no test blocks on a window. Answers are used from
// the front, one per pickFile call, so a test queues them before it starts the action that asks.
// With the queue empty a default-constructed result is returned.
class ScriptedDialogs : public FileDialogs {
public:
  QList<FileDialogResult> answers;
  FileDialogResult pickFile(const FileDialogRequest &) override {
    return answers.isEmpty() ? FileDialogResult{} : answers.takeFirst();
  }
  // Any yes-or-no question is answered yes at once, so a join goes on without waiting.
  bool askYesNo(const YesNoQuestion &) override { return true; }
};

// The real window; the pop-up menu picks a named item, messages are noted.
class TestableMain : public MainWindow {
public:
  // Not owned: the window takes the object over in the constructor, and this pointer is kept only
  // so that a test can queue answers. Use it only while the window lives.
  ScriptedDialogs *dialogs;
  QString popupChoice; // an object name under listMenu, "charsetEUCAction"
  // ShowMessage adds one entry here and one to details in the same call, so the same index in both
  // lists belongs to the same message.
  QStringList messages;
  QStringList details;

  // The raw pointer is taken before the move, because afterwards the unique_ptr here is empty.
  TestableMain() {
    auto scripted = std::make_unique<ScriptedDialogs>();
    dialogs = scripted.get();
    setFileDialogs(std::move(scripted));
  }

protected:
  // The menu is never really opened, as that would block. Emitting aboutToShow runs whatever
  // prepares the items, so their check marks and captions can be read afterwards. With popupChoice
  // empty the preparation is all that happens, and nothing is triggered.
  void PopupMenu(QMenu *menu, const QPoint &) override {
    emit menu->aboutToShow();
    if (!popupChoice.isEmpty())
      controls::named<QAction>(*menu, popupChoice)->trigger();
  }
  void ShowMessage(QMessageBox::Icon, const QString &text) override {
    messages << text;
    // Read while the message is being shown, so the details are stored beside the text they came
    // with.
    details << MessageDetails();
  }
};

// Takes a 1-based row and gives the middle of its cell in column 1, in global coordinates as
// listMouseReleased expects. Row 2 here is therefore index 1 in fileList(), RowText() and
// RowTooltip().
QPoint rowCenter(const QTableView *fg, int row) {
  return fg->viewport()->mapToGlobal(fg->visualRect(fg->model()->index(row - 1, 1)).center());
}

} // namespace

// Drives the real main window through its list, pop-up menu, preview and join, and checks how
// charset verdicts and the charsets chosen by hand show up in each. Tests build their own
// TestableMain on a settings file emptied by init(), and write their inputs into one temporary
// folder that lasts for the whole class. Verdicts arrive while the event loop runs, so tests that
// read them call waitForVerdicts() first. Choices made in the menu or in the preview are checked
// in fileList(), the state both share.
class TestFrmMainVerdicts : public QObject {
  Q_OBJECT
  QTemporaryDir dir;

  QString write(const QString &name, const QByteArray &bytes) const {
    // qFatal ends the whole run. QVERIFY could not be used here, since on failure it returns
    // without a value and this function must return a path.
    if (!testfiles::writeFile(dir.filePath(name), bytes))
      qFatal("cannot write %s", qPrintable(name));
    return dir.filePath(name);
  }
  // QTRY keeps the event loop running while it polls, which the verdicts need in order to arrive.
  // The limit is 10 seconds, which also bounds the run with 10,000 rows.
  static void waitForVerdicts(MainWindow &w) { QTRY_VERIFY_WITH_TIMEOUT(w.verdictCache().idle(), 10000); }
  // Waiting for exposure means the view has its real geometry before rowCenter() turns a row into
  // a screen position.
  static void show(QWidget &w) {
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
  }

private slots:
  void initTestCase() { QVERIFY(dir.isValid()); }
  // Runs before each test function and again before each of its data rows. The file name holds
  // only the function name, so the rows share it, and removing it keeps one row's settings from
  // reaching the next. The override has to be in place before a window is constructed.
  void init() {
    const QString ini = dir.filePath(QStringLiteral("setting-%1.ini").arg(QTest::currentTestFunction()));
    QFile::remove(ini);
    MainWindow::setIniFilePathOverride(ini);
  }

  void tooltip_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("tooltip");
    QTest::newRow("Shift_JIS, CR LF") << sjisLines << QStringLiteral("Shift_JIS · CRLF · 2 行 · 23 バイト");
    // A file with no line break still counts as one line, and its line ending is given as なし. The
    // second tooltip line appears because the detector's answer is in doubt.
    QTest::newRow("doubtful UTF-7") << utf7Unclosed
                                    << QStringLiteral("Shift_JIS · なし · 1 行 · 23 バイト\n"
                                                      "判定が疑わしい: UTF-7 かもしれません");
    // 27 bytes times 1,204 lines is 32,508 bytes, shown as 32 KB. More than a thousand lines are
    // used so that the thousands separator appears too.
    QTest::newRow("1,204 lines, KB") << QByteArray("abcdefghijklmnopqrstuvwxyz\n").repeated(1204)
                                     << QStringLiteral("Shift_JIS · LF · 1,204 行 · 32 KB");
  }
  void tooltip() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, tooltip);
    TestableMain w;
    show(w);
    // Takes index 0, so the row under test is not the first one and a lookup that ignored the row
    // would be noticed.
    w.addListRow(write(QStringLiteral("other.txt"), "x"));
    w.addListRow(write(QStringLiteral("hover.txt"), bytes));
    waitForVerdicts(w);
    // The full path above the verdict: the row may show it cut short.
    tooltip = dir.filePath(QStringLiteral("hover.txt")) + u'\n' + tooltip;
    // Index 1 here and row 2 in rowCenter() below are the same row, counted from 0 and from 1.
    QCOMPARE(w.RowTooltip(1), tooltip);
    // Through the view, as the pointer resting on the row asks for it.
    QTableView *fg = controls::fileGrid(w);
    const QPoint at = rowCenter(fg, 2);
    // A help event needs the position twice, relative to the widget that receives it and on the
    // screen. The viewport is the receiver, because the cells are drawn there.
    QHelpEvent help(QEvent::ToolTip, fg->viewport()->mapFromGlobal(at), at);
    QApplication::sendEvent(fg->viewport(), &help);
    QTRY_COMPARE(QToolTip::text(), tooltip);
    // Takes the tooltip down so that the next data row does not begin with this one's text on
    // screen.
    QToolTip::hideText();
  }

  // Each row names a menu item, the charset it must store and the prefix it must put before the
  // path. 自動判定 stores no charset and adds no prefix.
  void popupGivesTheClickedRow_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<Given>("given");
    QTest::addColumn<QString>("mark");
    QTest::newRow("UTF-7") << "charsetUTF7Action" << Given(Charset::Utf7) << "[UTF-7] ";
    QTest::newRow("UTF-16BE") << "charsetUTF16BEAction" << Given(Charset::Utf16Be) << "[UTF-16BE] ";
    QTest::newRow("EUC-JP") << "charsetEUCAction" << Given(Charset::EucJp) << "[EUC-JP] ";
    QTest::newRow("自動判定") << "autoCharsetAction" << Given() << "";
  }
  void popupGivesTheClickedRow() {
    QFETCH(QString, item);
    QFETCH(Given, given);
    QFETCH(QString, mark);
    TestableMain w;
    show(w);
    const QString a = write(QStringLiteral("a.txt"), "a"), b = write(QStringLiteral("b.txt"), utf7Unclosed),
                  c = write(QStringLiteral("c.txt"), "c");
    w.AddStartPaths({a, b, c});
    // Without an earlier choice the 自動判定 row would pass even if the item did nothing, since the
    // list would already hold no charset.
    w.fileList().setGivenCharset(1, Charset::ShiftJis); // replaced by the choice, "自動判定" too
    QTableView *fg = controls::fileGrid(w);
    QCOMPARE(controls::named<QMenu>(w, "charsetMenu")->title(), QStringLiteral("文字コードの指定(&E)"));
    w.popupChoice = item;
    // The first row is not the one clicked, so this also shows that a right click makes the row
    // under the pointer current before the menu acts on it.
    w.listMouseReleased(Qt::RightButton, rowCenter(fg, 2));
    QCOMPARE(w.fileList().currentRow(), 1);
    QCOMPARE(w.fileList().givenCharset(1), given);
    // The rows on either side must stay without a choice: only the clicked row is changed.
    QCOMPARE(w.fileList().givenCharset(0), Given());
    QCOMPARE(w.fileList().givenCharset(2), Given());
    QCOMPARE(w.RowText(1), mark + b);
    QCOMPARE(w.RowText(0), a);
    // The menu shows the row's choice the next time it opens.
    w.popupChoice.clear();
    // popupChoice is empty now, so the menu is prepared for the row and nothing is triggered. That
    // leaves the check mark to be read.
    w.listMouseReleased(Qt::RightButton, rowCenter(fg, 2));
    QVERIFY(controls::named<QAction>(w, item.toLatin1().constData())->isChecked());
    // It moves with its file and goes with its row; it is not saved.
    controls::action(w, "moveRowUpAction")->trigger();
    // The order a, b, c has become b, a, c, so the choice made at index 1 is now found at index 0.
    QCOMPARE(w.fileList().givenCharset(0), given);
    // The moved row is still current and is the one removed. What remains is a and c, neither with
    // a charset, so the choice did not stay behind at index 0.
    controls::action(w, "deleteRowAction")->trigger();
    QCOMPARE(w.fileList().givenCharsets(), (QList<Given>{Given(), Given()}));
  }

  void preview() {
    TestableMain w;
    show(w);
    WriteExtIndex(4, w.iniFilePath()); // Shift_JIS: "€" cannot go there
    const QString a = write(QStringLiteral("p1.txt"), sjisLines);
    const QString b = write(QStringLiteral("p2.txt"), utf7Unclosed);
    // The byte order mark settles the file as UTF-8, so the only open point is the output. Both
    // "€" stand on the first line, which gives two characters that Shift_JIS lacks.
    const QString c = write(QStringLiteral("p3.txt"), "\xEF\xBB\xBF" + QStringLiteral("a€b€\r\nc").toUtf8());
    w.AddStartPaths({a, b, c});
    QCOMPARE(controls::action(w, "previewAction")->shortcut(), QKeySequence(Qt::Key_F6));
    // F6 is no other item's shortcut.
    for (QAction *other : w.findChildren<QAction *>())
      if (other != controls::action(w, "previewAction"))
        QVERIFY(other->shortcut() != QKeySequence(Qt::Key_F6));
    // The trigger returns while the preview is open, so the preview is not modal and the test can
    // go on using both windows.
    controls::action(w, "previewAction")->trigger();
    PreviewDialog *p = w.preview();
    QVERIFY(p);
    QCOMPARE(p->windowTitle(), QStringLiteral("結合のプレビュー"));
    auto *table = controls::named<QTableWidget>(*p, "previewTable");
    auto *text = controls::named<QPlainTextEdit>(*p, "previewText");
    QStringList headers;
    for (int c2 = 0; c2 < table->columnCount(); ++c2)
      headers << table->horizontalHeaderItem(c2)->text();
    // The last heading contains the name of the output charset, here the Shift_JIS set through the
    // settings above.
    QCOMPARE(headers, (QStringList{"順番", "ファイル", "文字コード", "判定", "改行", "行数", "サイズ",
                                   "Shift_JIS で表せない文字"}));
    // The rows are there before the verdicts are waited for. The cells that depend on a verdict
    // are read only after the wait.
    QCOMPARE(table->rowCount(), 3);
    waitForVerdicts(w);
    QCOMPARE(table->item(1, PreviewDialog::File)->text(), QFileInfo(b).fileName());
    QCOMPARE(table->item(1, PreviewDialog::File)->toolTip(), b);
    // This column tells what will be used, with the detected charset in brackets while nothing is
    // chosen. The Verdict column keeps the detector's own answer and its doubt.
    QCOMPARE(table->item(0, PreviewDialog::Charset)->text(), QStringLiteral("自動判定 (Shift_JIS)"));
    QCOMPARE(table->item(1, PreviewDialog::Verdict)->text(),
             QStringLiteral("Shift_JIS（疑わしい: UTF-7 かもしれません）"));
    QCOMPARE(table->item(0, PreviewDialog::LineEnding)->text(), QStringLiteral("CRLF"));
    QCOMPARE(table->item(0, PreviewDialog::Lines)->text(), QStringLiteral("2"));
    QCOMPARE(table->item(2, PreviewDialog::Unmappable)->text(), QStringLiteral("2"));
    // QPlainTextEdit gives line breaks back as "\n", so the file's CRLF does not appear here.
    QCOMPARE(text->toPlainText(), japanese + QStringLiteral("\nabc\n")); // the first row is selected

    // The third file: its two "€" are marked.
    table->setCurrentCell(2, PreviewDialog::File);
    QCOMPARE(text->toPlainText(), QStringLiteral("a€b€\nc"));
    // markedCount() and the editor's extra selections must agree, and the second selection must
    // cover exactly the "€", not a position shifted by the byte order mark or the line break.
    QCOMPARE(p->markedCount(), 2);
    QCOMPARE(text->extraSelections().size(), 2);
    QCOMPARE(text->extraSelections().at(1).cursor.selectedText(), QStringLiteral("€"));

    // Choosing UTF-7 for the second decodes it at once and gives its list row that charset.
    table->setCurrentCell(1, PreviewDialog::File);
    // Taken as Shift_JIS, the UTF-7 bytes are plain ASCII letters and signs, so the sentence
    // cannot appear until the charset is changed.
    QVERIFY(text->toPlainText() != japanese);
    // Sets the cell's data under UserRole, with the key that names the charset. The checks that
    // follow do not wait, so text, list row and cell must all have changed by the time setData
    // returns.
    table->item(1, PreviewDialog::Charset)->setData(Qt::UserRole, QStringLiteral("UTF7"));
    QCOMPARE(text->toPlainText(), japanese);
    QCOMPARE(w.fileList().givenCharset(1), Given(Charset::Utf7));
    QCOMPARE(table->item(1, PreviewDialog::Charset)->text(), QStringLiteral("UTF-7"));
    // Back to 自動判定.
    table->item(1, PreviewDialog::Charset)->setData(Qt::UserRole, QString());
    QCOMPARE(w.fileList().givenCharset(1), Given());
    p->close();
    // Polled, because the window may let go of the closed preview only when the event loop next
    // runs.
    QTRY_VERIFY(!w.preview());
  }

  // Rows moved or removed in the main window while the preview is open: its
  // rows follow, so a charset chosen there goes to the file it names.
  void previewFollowsTheList() {
    TestableMain w;
    show(w);
    const QString a = write(QStringLiteral("f1.txt"), "a\r\n");
    const QString b = write(QStringLiteral("f2.txt"), "b\r\n");
    const QString c = write(QStringLiteral("f3.txt"), "c\r\n");
    w.AddStartPaths({a, b, c});
    controls::action(w, "previewAction")->trigger();
    PreviewDialog *p = w.preview();
    QVERIFY(p);
    auto *table = controls::named<QTableWidget>(*p, "previewTable");
    // Reads the tooltip, which holds the full path, since the cell's own text is only the file
    // name.
    const auto shown = [table] {
      QStringList files;
      for (int r = 0; r < table->rowCount(); ++r)
        files << table->item(r, PreviewDialog::File)->toolTip();
      return files;
    };
    QCOMPARE(shown(), (QStringList{a, b, c}));
    QVERIFY(w.fileList().setCurrentRow(0));
    // Moves a from index 0 to 1, giving b, a, c. The moved row stays current, which the removal
    // below relies on.
    QVERIFY(w.fileList().moveDown());
    QTRY_COMPARE(shown(), (QStringList{b, a, c}));
    w.fileList().removeCurrent(); // row 2: a
    QTRY_COMPARE(shown(), (QStringList{b, c}));
    // Row 1 of the table was b at first, then a, and is now c. A preview still holding its first
    // order would give the charset to the wrong file, so both the charset and the path at that
    // index are checked.
    table->item(1, PreviewDialog::Charset)->setData(Qt::UserRole, QStringLiteral("EUC"));
    QCOMPARE(w.fileList().givenCharset(1), Given(Charset::EucJp));
    QCOMPARE(w.fileList().path(1), c);
    p->close();
    QTRY_VERIFY(!w.preview());
  }

  void manyRowsStayResponsive() {
    TestableMain w;
    show(w);
    QStringList paths;
    for (int i = 0; i < 200; ++i)
      paths << write(QStringLiteral("many%1.txt").arg(i), "abc\r\n");
    QStringList all;
    // 10,000 rows are made from 200 files, each path repeated 50 times. Row 9999 is therefore
    // paths[199], as 9999 % 200 is 199.
    for (int i = 0; i < 10000; ++i)
      all << paths[i % paths.size()];
    w.fileList().addPaths(all);
    QCOMPARE(w.fileList().count(), 10000);
    // The verdicts come while the event loop runs.
    waitForVerdicts(w);
    // The cache is asked by path and not by row, so one entry can answer for all the rows that
    // name the same file.
    QVERIFY(w.verdictCache().find(paths[7]));
    QCOMPARE(w.RowTooltip(9999), paths[199] + QStringLiteral("\nShift_JIS · CRLF · 1 行 · 5 バイト"));
  }

  // A file removed after it was added: its row, tooltip and preview say so.
  void goneFileIsMarked() {
    TestableMain w;
    show(w);
    const QString a = write(QStringLiteral("stays.txt"), "a\r\n");
    const QString gone = write(QStringLiteral("deleted.txt"), "b\r\n");
    w.AddStartPaths({a, gone});
    waitForVerdicts(w);
    // Removed only after its verdict has come in, so the row has to notice the missing file even
    // though a verdict was already found for it.
    QVERIFY(QFile::remove(gone));
    QCOMPARE(w.RowText(1), QStringLiteral("（見つかりません）") + gone);
    QCOMPARE(w.RowText(0), a);
    QCOMPARE(w.RowTooltip(1),
             gone + QStringLiteral("\n見つかりません（追加した後で削除されたか移動されました）"));
    controls::action(w, "previewAction")->trigger();
    auto *table = controls::named<QTableWidget>(*w.preview(), "previewTable");
    auto *text = controls::named<QPlainTextEdit>(*w.preview(), "previewText");
    table->setCurrentCell(1, PreviewDialog::File);
    QCOMPARE(text->toPlainText(), QString());
    // With no text to show, the reason is put in the editor's placeholder. It has to be cleared
    // again for the next file that can be read, which the last check covers.
    QVERIFY2(text->placeholderText().startsWith(QStringLiteral("このファイルは見つかりません")),
             qPrintable(text->placeholderText()));
    table->setCurrentCell(0, PreviewDialog::File);
    QCOMPARE(text->placeholderText(), QString());
    w.preview()->close();
  }

  // A long path is cut in the middle, so that the file name shows.
  void longPathsKeepTheName() {
    TestableMain w;
    // Only a property of the view is read, so the window need not be shown.
    QCOMPARE(controls::fileGrid(w)->textElideMode(), Qt::ElideMiddle);
  }

  // A name that is not UTF-8 shows its bytes, and the row keeps the real name.
  void rawNameShowsItsBytes() {
    TestableMain w;
    // A lone byte E9 followed by "." is not valid UTF-8. Linux allows it in a file name, but an
    // ordinary QString path cannot carry it, so the file is made with open() directly.
    const QByteArray raw = QFile::encodeName(dir.path()) + "/b\xE9.txt";
    const int fd = ::open(raw.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    QVERIFY(fd >= 0);
    ::close(fd);
    w.addListRow(decodePath(raw));
    // The shown name has the four characters \xE9 in place of the one byte. That form is for
    // reading only: the path in the list must still turn back into the exact bytes, or the file
    // could not be opened.
    QCOMPARE(w.RowText(0), dir.path() + QStringLiteral("/b\\xE9.txt"));
    QCOMPARE(encodePath(w.fileList().path(0)), raw);
    ::unlink(raw.constData());
  }

  // The charset chosen in the preview's list applies at once.
  void previewAppliesTheChoiceAtOnce() {
    TestableMain w;
    show(w);
    const QString b = write(QStringLiteral("once.txt"), utf7Unclosed);
    w.AddStartPaths({b});
    controls::action(w, "previewAction")->trigger();
    PreviewDialog *p = w.preview();
    QVERIFY(QTest::qWaitForWindowExposed(p));
    auto *table = controls::named<QTableWidget>(*p, "previewTable");
    auto *text = controls::named<QPlainTextEdit>(*p, "previewText");
    QVERIFY(text->toPlainText() != japanese);
    // Opens the cell's editor, so that its combo box exists and can be found inside the table.
    table->editItem(table->item(0, PreviewDialog::Charset));
    auto *box = controls::named<QComboBox>(*table, "previewCharsetChoice");
    const int utf7 = box->findData(QStringLiteral("UTF7"));
    // findData gives -1 when nothing matches, and index 0 is the entry for 自動判定, so a real charset
    // has to be above 0.
    QVERIFY(utf7 > 0);
    box->setCurrentIndex(utf7);
    // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so the
    // test sends it itself.
    emit box->activated(utf7); // as a click on the item does; the editor stays open
    QCOMPARE(text->toPlainText(), japanese);
    QCOMPARE(w.fileList().givenCharset(0), Given(Charset::Utf7));
    p->close();
  }

  // The preview chooses the output it marks for; the settings keep the choice.
  void previewChoosesItsOutput() {
    TestableMain w;
    show(w);
    // Written before the preview is opened, so the preview starts with UTF-8 as its output and has
    // nothing to mark.
    WriteExtIndex(2, w.iniFilePath()); // UTF-8: "€" fits
    w.AddStartPaths({write(QStringLiteral("euro.txt"), "\xEF\xBB\xBF" + QStringLiteral("a€b").toUtf8())});
    controls::action(w, "previewAction")->trigger();
    QCOMPARE(w.preview()->markedCount(), 0);
    auto *choice = controls::named<QComboBox>(*w.preview(), "previewOutputChoice");
    const int sjis = choice->findData(charsetInfo(Charset::ShiftJis).writerQName());
    QVERIFY(sjis >= 0);
    choice->setCurrentIndex(sjis);
    emit choice->activated(sjis);
    // The same file now has one marked character, as only the output changed. The column heading
    // must follow the new output as well.
    QCOMPARE(w.preview()->markedCount(), 1);
    auto *table = controls::named<QTableWidget>(*w.preview(), "previewTable");
    QCOMPARE(table->horizontalHeaderItem(PreviewDialog::Unmappable)->text(),
             charsetInfo(Charset::ShiftJis).writerQName() + QStringLiteral(" で表せない文字"));
    w.preview()->close();
    QTRY_VERIFY(!w.preview());
    // A preview opened anew in the same window must come back with the chosen output and mark for
    // it at once.
    controls::action(w, "previewAction")->trigger();
    QCOMPARE(w.preview()->outputCharset(), charsetInfo(Charset::ShiftJis).writerQName());
    QCOMPARE(w.preview()->markedCount(), 1);
    w.preview()->close();
    // Kept in the settings, apart from the join's own type.
    QCOMPARE(ReadPreviewOutput(w.iniFilePath()), charsetInfo(Charset::ShiftJis).writerQName());
    // Still the 2 written at the start: choosing an output in the preview must not change the type
    // used for joining.
    QCOMPARE(ReadExtIndex(w.iniFilePath()), 2);
    // A second window on the same settings file, which shows that the choice is read from the file
    // and not merely remembered by the first window.
    TestableMain again;
    controls::action(again, "previewAction")->trigger();
    QCOMPARE(again.preview()->outputCharset(), charsetInfo(Charset::ShiftJis).writerQName());
    again.preview()->close();
  }

  // 文字コードの指定 has access keys and marks what the doubt suggests.
  void charsetMenuMarksTheSuggestion() {
    TestableMain w;
    show(w);
    w.AddStartPaths(
        {write(QStringLiteral("plain.txt"), "a"), write(QStringLiteral("doubt.txt"), utf7Unclosed)});
    waitForVerdicts(w);
    QTableView *fg = controls::fileGrid(w);
    // popupChoice was never set, so the menu is only prepared for the doubtful row and its
    // captions can be read.
    w.listMouseReleased(Qt::RightButton, rowCenter(fg, 2));
    QStringList captions;
    for (QAction *item : controls::named<QMenu>(w, "charsetMenu")->actions())
      captions << item->text();
    // The access keys A, S, J, E, U, 8, 7, B and O are all different, so one key press reaches one
    // item. Only the charset named by the doubt has 候補 added.
    QCOMPARE(captions,
             (QStringList{"自動判定(&A)", "Shift_JIS(&S)", "ISO-2022-JP(&J)", "EUC-JP(&E)", "UTF-16(&U)",
                          "UTF-8(&8)", "UTF-7（候補）(&7)", "UTF-16BE(&B)", "その他…(&O)"}));
    // The same menu is used for the next row, so the mark must be taken off again when that row
    // has no doubt.
    w.listMouseReleased(Qt::RightButton, rowCenter(fg, 1));
    QCOMPARE(controls::named<QAction>(w, "charsetUTF7Action")->text(), QStringLiteral("UTF-7(&7)"));
  }

  void joinNamesDoubtsAndPlaces() {
    TestableMain w;
    show(w);
    const QString doubtful = write(QStringLiteral("doubt.txt"), utf7Unclosed);
    // The same bytes as doubt.txt, but given UTF-7 below. Comparing the two shows that a charset
    // chosen by hand ends the doubt.
    const QString given = write(QStringLiteral("given.txt"), utf7Unclosed);
    // The "€" is the third character of the second line, which is the :2:3: expected in the
    // details. It is also the one character counted in the message.
    const QString euro =
        write(QStringLiteral("euro.txt"), "\xEF\xBB\xBF" + QStringLiteral("x\r\nab€").toUtf8());
    w.AddStartPaths({doubtful, given, euro});
    w.fileList().setGivenCharset(1, Charset::Utf7);
    controls::unifyModeRadio(w)->setChecked(true);
    const QString out = dir.filePath(QStringLiteral("joined.txt"));
    // Queued before join() asks for the output file. The last value is the 1-based number of the
    // file type.
    w.dialogs->answers << FileDialogResult{true, out, QStringLiteral("joined.txt"), 4}; // Shift_JIS
    w.join();
    QTRY_COMPARE_WITH_TIMEOUT(w.messages.size(), 1, 10000); // the inputs may be read again first
    QVERIFY2(w.messages[0].startsWith(
                 QStringLiteral("出力の文字コードで表せない文字 1 個を「?」に置き換えました。")),
             qPrintable(w.messages[0]));
    // The message names files by their short name, while the details give the full path with line
    // and column.
    QVERIFY2(w.messages[0].contains(QStringLiteral("\ndoubt.txt: UTF-7 かもしれません")),
             qPrintable(w.messages[0]));
    QVERIFY(!w.messages[0].contains(QStringLiteral("given.txt")));
    QVERIFY2(w.details[0].contains(euro + QStringLiteral(":2:3: U+20AC €")), qPrintable(w.details[0]));
    // These bytes can only come from given.txt, decoded as UTF-7 and written as Shift_JIS. The
    // doubtful file was read as Shift_JIS and stays a run of ASCII characters.
    QVERIFY(testfiles::readBytes(out).contains(QByteArray::fromHex("8ce1947982cd944c82c582a082e98142")));
  }

  // その他: the filter box narrows ICU's names; typing leads to a choice.
  void otherCharsetFilter() {
    // The dialog is never run: its list and filter work without being shown, and it starts on the
    // name passed in.
    OtherCharsetDialog d(QStringLiteral("Big5"));
    auto *names = controls::named<QListWidget>(d, "otherCharsetNames");
    auto *filter = controls::named<QLineEdit>(d, "otherCharsetFilter");
    QCOMPARE(d.chosenName(), QStringLiteral("Big5"));
    QVERIFY(names->count() > 20);
    filter->setText(QStringLiteral("gb180"));
    QStringList shown;
    // The filter hides items and leaves them in the list, so count() does not change and the
    // visible ones have to be picked out.
    for (int i = 0; i < names->count(); ++i)
      if (!names->item(i)->isHidden())
        shown << names->item(i)->text();
    QCOMPARE(shown, QStringList{"GB18030"});
    // Typing alone moves the choice to the match that is left. When nothing matches, as below,
    // there is no chosen name rather than the previous one.
    QCOMPARE(d.chosenName(), QStringLiteral("GB18030"));
    filter->setText(QStringLiteral("no such charset"));
    QCOMPARE(d.chosenName(), QString());
  }

  // A GB18030 file given its charset through その他 in the pop-up menu, and in
  // the preview, joins to its text.
  void otherCharsetJoins() {
    TestableMain w;
    show(w);
    const QString chinese = QStringLiteral("通用规范汉字表\r\n这是一个测试\r\n");
    const std::optional<Charset> gb = charsetForUse(u"GB18030", CharsetUse::Input);
    QVERIFY(gb);
    const std::optional<QByteArray> bytes = wyndle::codec::EncodeText(*gb, chinese);
    // The text has 13 Chinese characters of two bytes each and two CRLFs, 30 bytes in all. The
    // check catches an encoder that fails or drops characters, which would make the later
    // comparisons worthless.
    QVERIFY(bytes && bytes->size() > 20);
    const QString a = write(QStringLiteral("gb1.txt"), *bytes), b = write(QStringLiteral("gb2.txt"), *bytes);
    w.AddStartPaths({a, b});
    const auto answer = [](const char *typed) {
      // The dialog blocks its caller, so it has to be answered from inside its own event loop. The
      // timer is started first and fires once that loop runs, so answer() must be called just
      // before the step that opens the dialog.
      QTimer::singleShot(0, [typed] {
        auto *d = qobject_cast<OtherCharsetDialog *>(QApplication::activeModalWidget());
        QVERIFY(d);
        controls::named<QLineEdit>(*d, "otherCharsetFilter")->setText(QString::fromLatin1(typed));
        d->accept();
      });
    };
    answer("GB18030");
    w.popupChoice = QStringLiteral("otherCharsetAction");
    w.listMouseReleased(Qt::RightButton, rowCenter(controls::fileGrid(w), 1));
    QCOMPARE(w.fileList().givenCharset(0), gb);
    QCOMPARE(w.RowText(0), QStringLiteral("[GB18030] ") + a);
    w.popupChoice.clear();
    w.listMouseReleased(Qt::RightButton, rowCenter(controls::fileGrid(w), 1));
    QVERIFY(controls::named<QAction>(w, "otherCharsetAction")->isChecked());

    // The preview's list offers it too.
    controls::action(w, "previewAction")->trigger();
    PreviewDialog *p = w.preview();
    QVERIFY(p);
    auto *table = controls::named<QTableWidget>(*p, "previewTable");
    // Moving to the charset cell is enough to open its editor: the box is looked up right
    // afterwards, with no call to editItem.
    table->setCurrentCell(1, PreviewDialog::Charset);
    auto *box = p->findChild<QComboBox *>(QStringLiteral("previewCharsetChoice"));
    QVERIFY(box);
    const int other = box->findText(QStringLiteral("その他…"));
    QVERIFY(other > 0);
    // Cancelled, the box goes back to what it showed.
    QTimer::singleShot(0, [] {
      auto *d = qobject_cast<OtherCharsetDialog *>(QApplication::activeModalWidget());
      QVERIFY(d);
      d->reject();
    });
    box->setCurrentIndex(other);
    emit box->activated(other);
    // Back to index 0, 自動判定, as the row had no choice. If the box stayed on その他…, it would show a
    // choice the list does not hold.
    QCOMPARE(box->currentIndex(), 0);
    QCOMPARE(w.fileList().givenCharset(1), Given());
    answer("GB18030");
    box->setCurrentIndex(other);
    emit box->activated(other);
    QTRY_COMPARE(w.fileList().givenCharset(1), gb);
    // The text is now decoded as GB18030. Only the line breaks differ from the source, because the
    // editor uses "\n".
    QCOMPARE(controls::named<QPlainTextEdit>(*p, "previewText")->toPlainText(),
             QString(chinese).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    p->close();
    QTRY_VERIFY(!w.preview());

    controls::unifyModeRadio(w)->setChecked(true);
    const QString out = dir.filePath(QStringLiteral("gb-joined.txt"));
    w.dialogs->answers << FileDialogResult{true, out, QStringLiteral("gb-joined.txt"), 2}; // UTF-8
    w.join();
    QTRY_VERIFY(!w.JoinRunning());
    // One byte order mark at the start, then both texts. The first file got its charset from the
    // menu and the second from the preview, so both ways have to reach the join.
    QCOMPARE(testfiles::readBytes(out), "\xEF\xBB\xBF" + (chinese + chinese).toUtf8());
  }
};

QTEST_MAIN(TestFrmMainVerdicts)
#include "tst_mainWindowVerdicts.moc"
