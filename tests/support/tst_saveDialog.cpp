// SPDX-License-Identifier: MIT
#include "encoding/charsets.h"
#include "support/fileDialogs.h"
#include "support/pathCodec.h"
#include "testFiles.h"

#include "rawNames.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace wyndle;

namespace {

// Plays the user: answers the file dialog and the question from a script and
// keeps what it was asked.
class ScriptedDialogs : public FileDialogs {
public:
  // Returned unchanged from pickFile. A test fills it before the call, except where it looks at
  // the request alone.
  FileDialogResult answer;
  // No by default, so a question that should not come up turns the result into an empty string and
  // fails the path comparison too.
  bool yes = false;
  // Copies, so a request can still be read after the call that made it has returned.
  QList<FileDialogRequest> requests;
  QList<YesNoQuestion> questions;

  FileDialogResult pickFile(const FileDialogRequest &request) override {
    requests.append(request);
    return answer;
  }
  bool askYesNo(const YesNoQuestion &question) override {
    questions.append(question);
    return yes;
  }
};

// Builds an accepted answer whose reported name is what follows the last slash: "/nowhere/out"
// gives "out". Without a slash lastIndexOf is -1, so mid(0) takes the whole path.
FileDialogResult Chosen(const QString &path, int filterIndex) {
  return {true, path, path.mid(path.lastIndexOf(u'/') + 1), filterIndex};
}

using testfiles::touch;

} // namespace

// Runs the save and open functions against ScriptedDialogs, so no window opens. The tests check
// three results together: the returned path, the index written back through the reference and the
// questions asked.
class TestSaveDialog : public QObject {
  Q_OBJECT
  const QString title = QStringLiteral("名前を付けて保存");

private slots:
  void parseFilterList_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("flat");
    QTest::newRow("open") << OpenFilterList() << QStringList{"すべてのファイル(*.*)", "*.*"};
    QTest::newRow("plain") << PlainFilterList()
                           << QStringList{"テキストファイル(*.txt)", "*.txt", "すべてのファイル(*.*)", "*.*"};
    // Nine pairs share the pattern "*.txt", so they differ by description and position. The order
    // matters because a dialog reports its choice as a position counted from 1; 3 is the UTF-7
    // pair.
    QTest::newRow("automatic") << AutomaticFilterList()
                               << QStringList{"UTF-16 テキストファイル(*.txt)",
                                              "*.txt",
                                              "UTF-8 テキストファイル(*.txt)",
                                              "*.txt",
                                              "UTF-7 テキストファイル(*.txt)",
                                              "*.txt",
                                              "Shift_JIS テキストファイル(*.txt)",
                                              "*.txt",
                                              "UTF-8 BOMなし (*.txt)",
                                              "*.txt",
                                              "EUC-JP テキストファイル(*.txt)",
                                              "*.txt",
                                              "ISO-2022-JP テキストファイル(*.txt)",
                                              "*.txt",
                                              "UTF-16BE テキストファイル(*.txt)",
                                              "*.txt",
                                              "UTF-16LE BOMなし (*.txt)",
                                              "*.txt"};
    QTest::newRow("empty") << QString() << QStringList{};
    // A terminator with nothing before it gives no pair at all, not a pair of empty strings.
    QTest::newRow("only the end") << QString(QChar(u'\0')) << QStringList{};
  }
  void parseFilterList() {
    QFETCH(QString, list);
    QFETCH(QStringList, flat);
    QStringList got;
    // Laid out as description, pattern, description, pattern, which is the order of the expected
    // rows.
    for (const FilterPair &pair : ParseFilterList(list))
      got << pair.description << pair.pattern;
    QCOMPARE(got, flat);
  }

  void filterListsEndWithTwoNuls_data() {
    QTest::addColumn<QString>("list");
    QTest::newRow("open") << OpenFilterList();
    QTest::newRow("plain") << PlainFilterList();
    QTest::newRow("automatic") << AutomaticFilterList();
  }
  void filterListsEndWithTwoNuls() {
    QFETCH(QString, list);
    // The first NUL closes the last pattern and the second closes the list. The next check rejects
    // a third, so the count is exactly two.
    QVERIFY(list.endsWith(QString(2, QChar(u'\0'))));
    QVERIFY(!list.endsWith(QString(3, QChar(u'\0'))));
  }

  // The typed name, the chosen pair, whether <name>.txt exists beforehand,
  // and what comes back.
  void extension_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("expected");
    QTest::newRow("added") << "out" << 1 << "out.txt";
    QTest::newRow("already there") << "out.txt" << 1 << "out.txt";
    // The extension is compared by case, so ".TXT" does not count as ".txt" and a second one is
    // appended.
    QTest::newRow("exact comparison") << "OUT.TXT" << 1 << "OUT.TXT.txt";
    QTest::newRow("other extension") << "out.log" << 1 << "out.log.txt";
    // Pair 2 of the plain list is "*.*", which has no extension to add.
    QTest::newRow("any file") << "out" << 2 << "out";
    QTest::newRow("any file keeps extension") << "out.log" << 2 << "out.log";
  }
  void extension() {
    QFETCH(QString, typed);
    QFETCH(int, index);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ScriptedDialogs dialogs;
    // The folder is new and empty, so no name can collide and the question list has to stay empty.
    dialogs.answer = Chosen(dir.filePath(typed), index);
    // Starts at 0, which no row chooses, so the comparison below passes only if the index was
    // written back.
    int filterIndex = 0;
    QCOMPARE(
        ShowSaveDialog(dialogs, dir.filePath("Result.txt"), title, PlainFilterList(), filterIndex, QString()),
        dir.filePath(expected));
    QCOMPARE(filterIndex, index);
    QVERIFY(dialogs.questions.isEmpty());
  }

  // The question belongs to the case where ShowSaveDialog itself changed the name by adding an
  // extension. Here the name comes back as typed, and an overwrite of it is left to the dialog.
  void noQuestionWhenTheDialogCoveredIt_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("index");
    QTest::newRow("typed with extension") << "out.txt" << 1;
    QTest::newRow("any file") << "out" << 2;
  }
  void noQuestionWhenTheDialogCoveredIt() {
    QFETCH(QString, typed);
    QFETCH(int, index);
    QTemporaryDir dir;
    // Both names exist, so a check for an existing file would find one in either row; still no
    // question may follow.
    touch(dir.filePath("out.txt"));
    touch(dir.filePath("out"));
    ScriptedDialogs dialogs;
    dialogs.answer = Chosen(dir.filePath(typed), index);
    int filterIndex = 1;
    QCOMPARE(ShowSaveDialog(dialogs, QString(), title, PlainFilterList(), filterIndex, QString()),
             dir.filePath(typed));
    QVERIFY(dialogs.questions.isEmpty());
  }

  // A folder that bears the final name counts as existing just as a file does.
  void overwriteQuestion_data() {
    QTest::addColumn<bool>("folder");
    QTest::addColumn<bool>("yes");
    QTest::newRow("file, yes") << false << true;
    QTest::newRow("file, no") << false << false;
    QTest::newRow("folder, yes") << true << true;
    QTest::newRow("folder, no") << true << false;
  }
  void overwriteQuestion() {
    QFETCH(bool, folder);
    QFETCH(bool, yes);
    QTemporaryDir dir;
    if (folder)
      QVERIFY(QDir(dir.path()).mkdir("out.txt"));
    else
      touch(dir.filePath("out.txt"));
    ScriptedDialogs dialogs;
    // Index 3 lies within the nine pairs and has the pattern "*.txt", so "out" becomes "out.txt",
    // the name that was just created.
    dialogs.answer = Chosen(dir.filePath("out"), 3);
    dialogs.yes = yes;
    int filterIndex = 1;
    const QString result = ShowSaveDialog(dialogs, dir.filePath("Result.txt"), title, AutomaticFilterList(),
                                          filterIndex, QString());
    // No gives the same empty string as a cancelled dialog. The two cases differ in the index,
    // which a cancel leaves alone.
    QCOMPARE(result, yes ? dir.filePath("out.txt") : QString());
    QCOMPARE(filterIndex, 3); // written back also when the answer is No
    QCOMPARE(dialogs.questions.size(), 1);
    const YesNoQuestion &q = dialogs.questions.first();
    QCOMPARE(q.caption, QStringLiteral("名前を付けて保存の確認"));
    // The text holds the bare file name without its folder, and CR LF parts the two sentences.
    QCOMPARE(q.text, QStringLiteral("out.txt は既に存在します。\r\n上書きしますか?"));
    QCOMPARE(q.icon, YesNoQuestion::Icon::Warning);
    QVERIFY(q.yesIsDefault);
  }

  // The file's name is not valid UTF-8, so the existence check has to turn the decoded path back
  // into the same raw bytes. A plain UTF-8 conversion would look for another name, and no question
  // would come.
  void questionForRawName() {
    rawnames::RawTempDir dir;
    QVERIFY(dir.isValid());
    // A UTF-8 sequence cannot begin with 0x93, so these bytes cannot pass as UTF-8 by chance.
    const QByteArray stem("\x93\xfa\x96\x7b"); // Shift_JIS, not UTF-8
    QVERIFY(rawnames::writeRaw(dir.raw(stem + ".txt"), "x"));
    const QString typed = decodePath(dir.raw(stem));
    ScriptedDialogs dialogs;
    dialogs.answer = Chosen(typed, 1);
    dialogs.yes = true;
    int filterIndex = 1;
    // The result stays in the decoded form that decodePath gave, with the extension appended to
    // it.
    QCOMPARE(ShowSaveDialog(dialogs, QString(), title, PlainFilterList(), filterIndex, QString()),
             typed + QStringLiteral(".txt"));
    QCOMPARE(dialogs.questions.size(), 1);
  }

  // The question's text starts from the name field of the answer plus the added extension, and its
  // caption is the title passed in plus a fixed ending.
  void questionUsesTheNameTheDialogReports() {
    QTemporaryDir dir;
    touch(dir.filePath("a.txt"));
    ScriptedDialogs dialogs;
    dialogs.answer = {true, dir.filePath("a"), QStringLiteral("a"), 1};
    int filterIndex = 1;
    ShowSaveDialog(dialogs, QString(), QStringLiteral("保存"), PlainFilterList(), filterIndex, QString());
    QCOMPARE(dialogs.questions.size(), 1);
    QCOMPARE(dialogs.questions.first().caption, QStringLiteral("保存の確認"));
    QVERIFY(dialogs.questions.first().text.startsWith(QStringLiteral("a.txt は")));
  }

  // The refused answer still carries a path and an index, and neither may reach the caller.
  void cancelLeavesTheIndex() {
    ScriptedDialogs dialogs;
    dialogs.answer = {false, QStringLiteral("/x/out"), QStringLiteral("out"), 2};
    // Differs from the 2 in the answer, so an index copied by mistake would show.
    int filterIndex = 4;
    QCOMPARE(ShowSaveDialog(dialogs, "/x/Result.txt", title, AutomaticFilterList(), filterIndex, QString()),
             QString());
    QCOMPARE(filterIndex, 4);
    QVERIFY(dialogs.questions.isEmpty());
  }

  // The plain list has two pairs, so valid indexes are 1 and 2. The rows step just outside on both
  // sides and below zero.
  void indexThatNamesNoPairAddsNothing_data() {
    QTest::addColumn<int>("index");
    QTest::newRow("zero") << 0;
    QTest::newRow("past the end") << 3;
    QTest::newRow("negative") << -1;
  }
  void indexThatNamesNoPairAddsNothing() {
    QFETCH(int, index);
    ScriptedDialogs dialogs;
    dialogs.answer = Chosen(QStringLiteral("/nowhere/out"), index);
    int filterIndex = 1;
    QCOMPARE(ShowSaveDialog(dialogs, QString(), title, PlainFilterList(), filterIndex, QString()),
             QStringLiteral("/nowhere/out"));
    // The index is handed back as the dialog gave it, without being forced into range.
    QCOMPARE(filterIndex, index);
  }

  // The answer stays at its default because the request alone is examined.
  void requestCarriesTheArguments() {
    ScriptedDialogs dialogs;
    int filterIndex = 2;
    // One character long, so isEmpty() is false for it, yet the request must carry an empty
    // folder.
    const QString nulFolder(QChar(u'\0'));
    ShowSaveDialog(dialogs, "/d/Result.txt", title, AutomaticFilterList(), filterIndex, nulFolder);
    QCOMPARE(dialogs.requests.size(), 1);
    const FileDialogRequest &r = dialogs.requests.first();
    QCOMPARE(r.kind, FileDialogRequest::Kind::Save);
    QCOMPARE(r.title, title);
    QCOMPARE(r.initialName, QStringLiteral("/d/Result.txt"));
    QCOMPARE(r.initialFolder, QString()); // a lone NUL leaves the folder to the dialog
    QCOMPARE(r.filterIndex, 2);
    // The request holds the parsed pairs, not the NUL-separated string.
    QCOMPARE(r.filters, ParseFilterList(AutomaticFilterList()));
  }

  // The same answer serves the rows: fullPath picks between its path and its name, and a refusal
  // gives an empty string even when the full path was wanted.
  void openDialog_data() {
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("fullPath");
    QTest::addColumn<QString>("expected");
    QTest::newRow("full path") << true << true << "/d/a.txt";
    QTest::newRow("name only") << true << false << "a.txt";
    QTest::newRow("cancel") << false << true << "";
  }
  void openDialog() {
    QFETCH(bool, accepted);
    QFETCH(bool, fullPath);
    QFETCH(QString, expected);
    ScriptedDialogs dialogs;
    dialogs.answer = {accepted, QStringLiteral("/d/a.txt"), QStringLiteral("a.txt"), 1};
    QCOMPARE(
        ShowOpenDialog(dialogs, QStringLiteral("ファイルを開く"), OpenFilterList(), 1, QString(), fullPath),
        expected);
    QCOMPARE(dialogs.requests.size(), 1);
    QCOMPARE(dialogs.requests.first().kind, FileDialogRequest::Kind::Open);
    QCOMPARE(dialogs.requests.first().title, QStringLiteral("ファイルを開く"));
    QCOMPARE(dialogs.requests.first().filters.size(), 1);
  }
};

// No application object is created, which suffices because the scripted dialogs stand in for
// windows. The moc file is included below because the Q_OBJECT class is defined in this source
// file.
QTEST_APPLESS_MAIN(TestSaveDialog)
#include "tst_saveDialog.moc"
