// SPDX-License-Identifier: MIT
#include "app/qtFileDialogs.h"
#include "encoding/charsets.h"
#include "testFiles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

#include <functional>

using namespace wyndle;

namespace {

// Runs `act` on the modal dialog once it is up.
template <typename Dialog> void WhenShown(std::function<void(Dialog *)> act) {
  // The dialogs under test block until they are closed. A timer of zero fires only once an event
  // loop runs, which is then the dialog's own, so this must be called before the call that opens
  // the dialog. The function is copied into the timer, but what it captures by reference must
  // outlive the dialog.
  QTimer::singleShot(0, [act] {
    // The cast gives null when another kind of dialog is on top or none is, and the check then
    // fails before act touches anything.
    auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
    QVERIFY(dialog);
    act(dialog);
  });
}

using testfiles::touch;

} // namespace

// Opens Qt's own file dialogs and checks their Japanese texts, column widths, filters and results.
// The usual pattern is to arm WhenShown() with what the user would do, make the blocking call,
// then compare what the callback recorded with what the call returned. Recorded variables start
// with a value that the check would reject, so a callback that never ran is noticed. The temporary
// folder is shared by the tests, and files made by one are still there for the next.
class TestQtFileDialogs : public QObject {
  Q_OBJECT
  QTemporaryDir dir;

private slots:
  void initTestCase() {
    QVERIFY(dir.isValid());
    QCOMPARE(QLocale::system().language(), QLocale::C); // as main() set it: an English desktop
    // Done once for the whole run: the tests that expect Japanese texts rely on it.
    QVERIFY(UseJapaneseForQtTexts());
  }

  // The portal is preferred only when the user named no platform theme, and not for programs
  // started later.
  void portalPreference_data() {
    QTest::addColumn<QByteArray>("userTheme");
    QTest::newRow("none chosen") << QByteArray();
    QTest::newRow("gtk3 chosen") << QByteArray("gtk3");
  }
  // Changes the environment of the whole process, so the old value is kept and put back by the
  // guard, even when a comparison fails and returns early.
  void portalPreference() {
    QFETCH(QByteArray, userTheme);
    const QByteArray before = qgetenv("QT_QPA_PLATFORMTHEME");
    const auto restore = qScopeGuard([&] { qputenv("QT_QPA_PLATFORMTHEME", before); });
    // For the first row this sets the variable to an empty value, which counts as no theme chosen.
    qputenv("QT_QPA_PLATFORMTHEME", userTheme);
    PreferPortalFileDialogs();
    QCOMPARE(qgetenv("QT_QPA_PLATFORMTHEME"),
             userTheme.isEmpty() ? QByteArray("xdgdesktopportal") : userTheme);
    // Has to bring back what was there before. With gtk3 nothing was replaced, so the value must
    // be the same through both calls.
    ForgetPortalPreference();
    QCOMPARE(qgetenv("QT_QPA_PLATFORMTHEME"), userTheme);
  }

  // A dialog too narrow for its columns widens once the folder is read, and no column is cut.
  void narrowDialogFitsItsColumns() {
    const QString file = dir.filePath("a rather long file name for the name column.txt");
    // The temporary QFile closes at the end of the statement and leaves an empty file, which is
    // all the listing needs.
    QVERIFY(QFile(file).open(QIODevice::WriteOnly));
    QFileDialog d(nullptr, QStringLiteral("ファイルを開く"), dir.path());
    // A native dialog has no Qt widgets inside, so there would be no tree view to measure.
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setViewMode(QFileDialog::Detail);
    d.resize(360, 300);
    // Called before the dialog is shown and has read its folder, so the fitting has to happen
    // later by itself.
    QtFileDialogs::FitColumns(d);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    auto *view = d.findChild<QTreeView *>(QStringLiteral("treeView"));
    QVERIFY(view);
    // The file system model reads the folder in the background. Before that there is no row whose
    // texts could be measured.
    QTRY_VERIFY(view->model()->rowCount(view->rootIndex()) > 0);
    const QFontMetrics metrics = view->fontMetrics();
    const QModelIndex row = view->model()->index(0, 0, view->rootIndex());
    // The columns are fitted once the folder has been read: on a busy machine, a while after.
    QTRY_VERIFY_WITH_TIMEOUT(view->header()->length() <= view->viewport()->width() &&
                                 view->header()->sectionSize(0) >=
                                     metrics.horizontalAdvance(QLatin1Char('M')) * 12,
                             5000);
    // Columns 1 to 3 must show their cell and heading in full. Column 0, the name, may be cut, but
    // keeps room for at least twelve letters "M".
    for (int i = 1; i < 4; ++i) {
      const QString cell = view->model()->data(row.siblingAtColumn(i)).toString();
      const QString label = view->model()->headerData(i, Qt::Horizontal).toString();
      QVERIFY2(view->header()->sectionSize(i) >= metrics.horizontalAdvance(cell), qPrintable(cell));
      QVERIFY2(view->header()->sectionSize(i) >= metrics.horizontalAdvance(label), qPrintable(label));
    }
    QVERIFY(view->header()->length() <= view->viewport()->width());
    QVERIFY(view->header()->sectionSize(0) >= metrics.horizontalAdvance(QLatin1Char('M')) * 12);
  }

  // A folder's type reads in Japanese, not as Qt's English "Folder".
  void folderTypeInJapanese() {
    QTemporaryDir own; // a folder of its own: the other tests' rows stay as they are
    QVERIFY(own.isValid());
    const QString folder = own.filePath("typed folder");
    QVERIFY(QDir().mkpath(folder));
    QString type = QStringLiteral("not shown");
    WhenShown<QFileDialog>([&](QFileDialog *d) {
      // Closes the dialog on whichever path the callback is left, the early return included.
      // Without it ShowOpenDialog would never come back.
      const auto done = qScopeGuard([d] { d->reject(); });
      auto *model = d->findChild<QFileSystemModel *>();
      if (!model || !d->proxyModel())
        return;
      QModelIndex source;
      // The model learns of the folder in the background, so the lookup is repeated until it gives
      // a valid index.
      QTRY_VERIFY((source = model->index(folder)).isValid());
      // Read through the proxy model, since that is what the view shows. The source model alone
      // would not tell whether the user sees the Japanese word.
      type = d->proxyModel()->mapFromSource(source.siblingAtColumn(2)).data().toString();
    });
    ShowOpenDialog(static_cast<QWidget *>(nullptr), QStringLiteral("ファイルを開く"), OpenFilterList(), 1,
                   own.path(), true);
    QCOMPARE(type, QStringLiteral("フォルダー"));
  }

  // Under an English locale Qt's own dialog reads in Japanese, its type and date columns too, and
  // each column is wide enough for what it shows.
  void japaneseWholeColumns() {
    const QString file = dir.filePath("columns.txt");
    QVERIFY(QFile(file).open(QIODevice::WriteOnly));
    QStringList headers, cells;
    // Replaced only when the callback gets as far as measuring. An empty string means that no
    // problem was found, so the starting text must not be empty.
    QString failure = QStringLiteral("not shown");
    WhenShown<QFileDialog>([&](QFileDialog *d) {
      const auto done = qScopeGuard([d] { d->reject(); });
      auto *view = d->findChild<QTreeView *>(QStringLiteral("treeView"));
      auto *model = d->findChild<QFileSystemModel *>();
      if (!view || !model)
        return;
      d->setViewMode(QFileDialog::Detail);
      QModelIndex row;
      // Waits for the file's type as well as its row, as the type may be filled in later than the
      // name.
      QTRY_VERIFY((row = model->index(file)).isValid() &&
                  !model->data(row.siblingAtColumn(2)).toString().isEmpty());
      const QFontMetrics metrics = view->fontMetrics();
      // Gives a readable list of what is wrong, or an empty string. It is used twice, to poll
      // until the layout has settled and then to record the final state.
      const auto problems = [&] {
        QString found;
        for (int i = 1; i < 4; ++i) {
          const QString cell =
              view->model()->data(view->model()->index(row.row(), i, view->rootIndex())).toString();
          if (view->header()->sectionSize(i) < metrics.horizontalAdvance(cell))
            found += QStringLiteral(" column %1 cut").arg(i);
        }
        if (view->header()->length() > view->viewport()->width())
          found += QStringLiteral(" wider than the view");
        return found;
      };
      // The columns are fitted once the folder has been read: on a busy machine, a while after.
      (void)QTest::qWaitFor([&] { return problems().isEmpty(); }, 5000);
      // The result of the wait is ignored on purpose: if time runs out, this text tells which
      // column is cut, where a bare timeout would not.
      failure = problems();
      for (int i = 0; i < 4; ++i) {
        headers << model->headerData(i, Qt::Horizontal).toString();
        cells << view->model()->data(view->model()->index(row.row(), i, view->rootIndex())).toString();
      }
    });
    ShowOpenDialog(static_cast<QWidget *>(nullptr), QStringLiteral("ファイルを開く"), OpenFilterList(), 1,
                   dir.path(), true);
    QCOMPARE(failure, QString());
    QCOMPARE(headers, (QStringList{"名前", "サイズ", "タイプ", "更新日"}));
    QCOMPARE(cells.value(2), QStringLiteral("平文テキストドキュメント"));
    // The file was made a moment ago, so the expected date is worked out from its own time stamp,
    // in the short Japanese format and not the system's.
    const QString when =
        QLocale(QLocale::Japanese).toString(QFileInfo(file).lastModified(), QLocale::ShortFormat);
    QCOMPARE(cells.value(3), when);
  }

  void nameFilters_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("expected");
    // The patterns follow the description in brackets, even where it already names them. "*.*"
    // becomes "*", because Qt would match "*.*" only against names with a dot.
    QTest::newRow("plain") << PlainFilterList()
                           << QStringList{"テキストファイル(*.txt) (*.txt)", "すべてのファイル(*.*) (*)"};
    // The list is made of descriptions and patterns, each ended by a null character, with one more
    // null at the end. Semicolons between patterns become the spaces Qt expects.
    QTest::newRow("several patterns")
        << QStringLiteral("Text\0*.txt;*.log\0\0") << QStringList{"Text (*.txt *.log)"};
  }
  void nameFilters() {
    QFETCH(QString, list);
    QFETCH(QStringList, expected);
    QCOMPARE(QtFileDialogs::NameFilters(ParseFilterList(list)), expected);
  }

  // startIndex and pickedFilter count from 1, shownFilter from 0. Start index 2 therefore shows
  // filter 1, and 9 shows 8, the last. Neither 0 nor 10 names a pair, and both fall back to the
  // first.
  void saveDialog_data() {
    QTest::addColumn<int>("startIndex");
    QTest::addColumn<int>("shownFilter"); // 0-based, as the dialog shows it
    QTest::addColumn<int>("pickedFilter");
    QTest::newRow("second pair") << 2 << 1 << 3;
    QTest::newRow("index naming no pair") << 0 << 0 << 4;
    QTest::newRow("the last pair") << 9 << 8 << 1;
    QTest::newRow("past the end") << 10 << 0 << 1;
  }
  void saveDialog() {
    QFETCH(int, startIndex);
    QFETCH(int, shownFilter);
    QFETCH(int, pickedFilter);
    QtFileDialogs dialogs;
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Save;
    request.title = QStringLiteral("名前を付けて保存");
    request.filters = ParseFilterList(AutomaticFilterList());
    request.filterIndex = startIndex;
    // No folder is given apart from this name, so the dialog has to take its starting folder from
    // the path.
    request.initialName = dir.filePath("Result.txt");
    const QStringList names = QtFileDialogs::NameFilters(request.filters);
    QString shownTitle, shownFilterName, shownFolder;
    QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
    WhenShown<QFileDialog>([&](QFileDialog *d) {
      shownTitle = d->windowTitle();
      shownFilterName = d->selectedNameFilter();
      shownFolder = d->directory().absolutePath();
      mode = d->acceptMode();
      d->selectNameFilter(names.at(pickedFilter - 1));
      d->selectFile(dir.filePath("out"));
      // QFileDialog makes accept() protected while it is public in QDialog. The call is virtual,
      // so the file dialog's own checks still run.
      static_cast<QDialog *>(d)->accept();
    });
    const FileDialogResult result = dialogs.pickFile(request);
    QCOMPARE(shownTitle, request.title);
    // Shown with its details hidden or not, depending on the dialog.
    QVERIFY2(shownFilterName == names.at(shownFilter) ||
                 shownFilterName == request.filters.at(shownFilter).description,
             qPrintable(shownFilterName));
    QCOMPARE(shownFolder, QDir(dir.path()).absolutePath());
    QCOMPARE(mode, QFileDialog::AcceptSave);
    QVERIFY(result.accepted);
    // The name comes back as it was selected, without an extension. In overwriteQuestion() the
    // same "out" ends up as out.txt, so that step belongs to ShowSaveDialog.
    QCOMPARE(result.path, dir.filePath("out"));
    QCOMPARE(result.name, QStringLiteral("out"));
    QCOMPARE(result.filterIndex, pickedFilter);
  }

  void unknownFilterKeepsTheIndex() {
    QtFileDialogs dialogs;
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Save;
    request.filters = ParseFilterList(AutomaticFilterList());
    request.filterIndex = 3;
    WhenShown<QFileDialog>([&](QFileDialog *d) {
      // A filter the request never offered, as a toolkit may report.
      d->setNameFilters({QStringLiteral("Other (*.x)")});
      d->selectFile(dir.filePath("out"));
      static_cast<QDialog *>(d)->accept();
    });
    const FileDialogResult result = dialogs.pickFile(request);
    QVERIFY(result.accepted);
    QCOMPARE(result.filterIndex, 3);
  }

  void missingFolderAsksAgain() {
    QtFileDialogs dialogs;
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Save;
    request.title = QStringLiteral("名前を付けて保存");
    request.filters = ParseFilterList(PlainFilterList());
    request.initialFolder = dir.path();
    const QString missing = dir.filePath("nowhere");
    const QString typed = missing + QStringLiteral("/out.txt");
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList again;
    int shown = 0;
    // Three windows follow one another: the dialog, the warning, the dialog again. Each callback
    // arms the next one before it closes its own window, because the next window blocks as soon as
    // it opens. The variables captured by reference stay valid, as all of this happens inside
    // pickFile().
    WhenShown<QFileDialog>([&](QFileDialog *d) {
      ++shown;
      d->selectFile(typed);
      WhenShown<QMessageBox>([&](QMessageBox *box) {
        caption = box->windowTitle();
        text = box->text();
        icon = box->icon();
        WhenShown<QFileDialog>([&](QFileDialog *d2) {
          ++shown;
          // Read before anything is changed, so it shows that the second dialog offers the path
          // typed in the first and the user need not type it again.
          again = d2->selectedFiles();
          d2->selectFile(dir.filePath("out.txt"));
          static_cast<QDialog *>(d2)->accept();
        });
        box->accept();
      });
      static_cast<QDialog *>(d)->accept();
    });
    const FileDialogResult result = dialogs.pickFile(request);
    QCOMPARE(shown, 2);
    QCOMPARE(caption, request.title);
    // The message names the folder that is missing, not the file that was to be saved in it.
    QCOMPARE(text, QStringLiteral("フォルダが見つかりません。\n") + missing);
    QCOMPARE(icon, QMessageBox::Warning);
    QCOMPARE(again, QStringList{typed});
    QVERIFY(result.accepted);
    QCOMPARE(result.path, dir.filePath("out.txt"));
  }

  void openDialog_data() {
    QTest::addColumn<bool>("accept");
    QTest::newRow("chosen") << true;
    QTest::newRow("cancelled") << false;
  }
  void openDialog() {
    QFETCH(bool, accept);
    const QString file = dir.filePath("in.txt");
    // The file must exist, since in ExistingFile mode the dialog does not accept a name that is
    // not there.
    touch(file);
    QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
    WhenShown<QFileDialog>([&](QFileDialog *d) {
      fileMode = d->fileMode();
      d->selectFile(file);
      accept ? static_cast<QDialog *>(d)->accept() : d->reject();
    });
    const QString chosen = ShowOpenDialog(static_cast<QWidget *>(nullptr), QStringLiteral("ファイルを開く"),
                                          OpenFilterList(), 1, dir.path(), true);
    QCOMPARE(fileMode, QFileDialog::ExistingFile);
    // Cancelling gives an empty string, even though a file had been selected first.
    QCOMPARE(chosen, accept ? file : QString());
  }

  // The list's open dialog takes several names at once, in the order typed.
  void severalFiles() {
    touch(dir.filePath("b.txt"));
    touch(dir.filePath("a.txt"));
    QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
    QStringList filters;
    WhenShown<QFileDialog>([&](QFileDialog *d) {
      fileMode = d->fileMode();
      filters = d->nameFilters();
      auto *name = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
      QVERIFY(name);
      // Quotes separate several names in this field. With b.txt before a.txt, a result that had
      // been sorted would not match.
      name->setText(QStringLiteral("\"b.txt\" \"a.txt\""));
      static_cast<QDialog *>(d)->accept();
    });
    FileDialogRequest request;
    request.title = QStringLiteral("ファイルを開く");
    request.filters = ParseFilterList(AddFilesFilterList());
    request.initialFolder = dir.path();
    // The chosen names come back as full paths, put together with the folder the dialog was in.
    const QStringList chosen = QtFileDialogs().pickFiles(request);
    QCOMPARE(fileMode, QFileDialog::ExistingFiles);
    QCOMPARE(filters.value(0), QStringLiteral("テキスト ファイル (*.txt) (*.txt)"));
    QCOMPARE(chosen, (QStringList{dir.filePath("b.txt"), dir.filePath("a.txt")}));
  }

  void overwriteQuestion_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
  }
  void overwriteQuestion() {
    QFETCH(bool, yes);
    // The question appears only for an existing file. out.txt is made although "out" is what gets
    // selected, so the extension has to be added before the file is looked for.
    touch(dir.filePath("out.txt"));
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString caption, text;
    QMessageBox::StandardButtons buttons;
    // The message box may be gone when these are compared, so they serve only as addresses and
    // must not be used to reach the buttons.
    QAbstractButton *defaultButton = nullptr, *yesButton = nullptr;
    WhenShown<QFileDialog>([&](QFileDialog *d) {
      d->selectNameFilter(d->nameFilters().at(1));
      d->selectFile(dir.filePath("out"));
      // Armed before accept(), as the question opens as a result of it and then waits for an
      // answer.
      WhenShown<QMessageBox>([&](QMessageBox *box) {
        icon = box->icon();
        caption = box->windowTitle();
        text = box->text();
        buttons = box->standardButtons();
        defaultButton = box->defaultButton();
        yesButton = box->button(QMessageBox::Yes);
        box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
      });
      static_cast<QDialog *>(d)->accept();
    });
    // Goes in as the 1-based starting filter and comes back as the one selected. Filter at(1) is
    // the second pair, so 2 is expected, after "no" as well.
    int filterIndex = 1;
    const QString result =
        ShowSaveDialog(static_cast<QWidget *>(nullptr), dir.filePath("Result.txt"),
                       QStringLiteral("名前を付けて保存"), AutomaticFilterList(), filterIndex, QString());
    // Answering no gives an empty result, the same as a cancelled dialog.
    QCOMPARE(result, yes ? dir.filePath("out.txt") : QString());
    QCOMPARE(filterIndex, 2);
    QCOMPARE(icon, QMessageBox::Warning);
    QCOMPARE(caption, QStringLiteral("名前を付けて保存の確認"));
    QCOMPARE(text, QStringLiteral("out.txt は既に存在します。\n上書きしますか?"));
    QCOMPARE(buttons, QMessageBox::Yes | QMessageBox::No);
    QVERIFY(yesButton);
    QCOMPARE(defaultButton, yesButton);
  }
};

// An English desktop: the dialogs must not follow it.
int main(int argc, char *argv[]) {
  // Set before QApplication is created, since Qt takes the system locale from these variables.
  // That is why main() is written out and QTEST_MAIN is not used: it leaves no place for code
  // before the application object.
  qputenv("LC_ALL", "C");
  qputenv("LANG", "C");
  qputenv("LANGUAGE", "C");
  QApplication app(argc, argv);
  TestQtFileDialogs test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}
#include "tst_qtFileDialogs.moc"
