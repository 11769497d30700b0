#include "app/qtFileDialogs.h"
#include "encoding/charsets.h"
#include "testFiles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace wyndle;

namespace {

// Runs `act` on the modal dialog once it is up.
template <typename Dialog> void WhenShown(std::function<void(Dialog *)> act) {
  QTimer::singleShot(0, [act] {
    auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
    QVERIFY(dialog);
    act(dialog);
  });
}

using testfiles::touch;

} // namespace

class TestQtFileDialogs : public QObject {
  Q_OBJECT
  QTemporaryDir dir;

private slots:
  void initTestCase() { QVERIFY(dir.isValid()); }

  void nameFilters_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("plain") << PlainFilterList()
                           << QStringList{"テキストファイル(*.txt) (*.txt)", "すべてのファイル(*.*) (*)"};
    QTest::newRow("several patterns")
        << QStringLiteral("Text\0*.txt;*.log\0\0") << QStringList{"Text (*.txt *.log)"};
  }
  void nameFilters() {
    QFETCH(QString, list);
    QFETCH(QStringList, expected);
    QCOMPARE(QtFileDialogs::NameFilters(ParseFilterList(list)), expected);
  }

  void saveDialog_data() {
    QTest::addColumn<int>("startIndex");
    QTest::addColumn<int>("shownFilter"); // 0-based, as the dialog shows it
    QTest::addColumn<int>("pickedFilter");
    QTest::newRow("second pair") << 2 << 1 << 3;
    QTest::newRow("index naming no pair") << 0 << 0 << 4;
    QTest::newRow("past the end") << 9 << 0 << 1;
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
    WhenShown<QFileDialog>([&](QFileDialog *d) {
      ++shown;
      d->selectFile(typed);
      WhenShown<QMessageBox>([&](QMessageBox *box) {
        caption = box->windowTitle();
        text = box->text();
        icon = box->icon();
        WhenShown<QFileDialog>([&](QFileDialog *d2) {
          ++shown;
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
    QCOMPARE(chosen, accept ? file : QString());
  }

  void overwriteQuestion_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
  }
  void overwriteQuestion() {
    QFETCH(bool, yes);
    touch(dir.filePath("out.txt"));
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString caption, text;
    QMessageBox::StandardButtons buttons;
    QAbstractButton *defaultButton = nullptr, *yesButton = nullptr;
    WhenShown<QFileDialog>([&](QFileDialog *d) {
      d->selectNameFilter(d->nameFilters().at(1));
      d->selectFile(dir.filePath("out"));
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
    int filterIndex = 1;
    const QString result =
        ShowSaveDialog(static_cast<QWidget *>(nullptr), dir.filePath("Result.txt"),
                       QStringLiteral("名前を付けて保存"), AutomaticFilterList(), filterIndex, QString());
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

QTEST_MAIN(TestQtFileDialogs)
#include "tst_qtFileDialogs.moc"
