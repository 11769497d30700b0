// SPDX-License-Identifier: MIT
#include "app/mainWindow.h"
#include "app/previewDialog.h"
#include "app/verdictCache.h"
#include "settings/windowSettings.h"
#include "support/fileDialogs.h"
#include "testFiles.h"
#include "textbox/japaneseFonts.h"
#include "windowControls.h"

#include <QApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolTip>
#include <QtTest>

// On a real X display: the verdict of a doubtful file as the pointer rests
// on its row, its charset given through the pop-up menu by the keyboard, the
// preview opened with F6 showing the text so decoded, and the join taking it.

using namespace wyndle;

namespace {

constexpr int Timeout = 20000;

const QString Japanese = QStringLiteral("吾輩は猫である。");
// UTF-7 without its closing "-": the detector says Shift_JIS.
const QByteArray Utf7Unclosed("+VD6PKTBvcyswZzBCMIswAg");
const QByteArray SjisBytes = QByteArray::fromHex("8ce1947982cd944c82c582a082e98142");

// Takes the place of the real file dialogs and answers at once, so the join started with F5 does
// not stop for input: the path in answer is picked and every yes-or-no question gets yes.
class AnsweringDialogs : public FileDialogs {
public:
  QString answer;
  FileDialogResult pickFile(const FileDialogRequest &) override {
    return {true, answer, QFileInfo(answer).fileName(), 2}; // UTF-8
  }
  bool askYesNo(const YesNoQuestion &) override { return true; }
};

} // namespace

// One scenario in a single window, where later steps build on earlier ones: the charset given in
// the menu is what the preview and then the join must use.
class TestVerdictsEndToEnd : public QObject {
  Q_OBJECT
  QTemporaryDir dir;

private slots:
  void initTestCase() {
    QVERIFY(dir.isValid());
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    installJapaneseFontSubstitutions();
  }

  void doubtfulFileGivenAndJoined() {
    // Set before the window is built. The guard below is declared before w, so it resets the
    // override only after w is destroyed, also when a check returns early.
    MainWindow::setIniFilePathOverride(dir.filePath(QStringLiteral("setting.ini")));
    const auto resetIni = qScopeGuard([] { MainWindow::setIniFilePathOverride(QString()); });
    const QString sjis = dir.filePath(QStringLiteral("a-sjis.txt"));
    const QString utf7 = dir.filePath(QStringLiteral("b-utf7.txt"));
    QVERIFY(testfiles::writeFile(sjis, SjisBytes));
    QVERIFY(testfiles::writeFile(utf7, Utf7Unclosed));

    MainWindow w;
    auto dialogs = std::make_unique<AnsweringDialogs>();
    // The path must be set before the move below, which leaves this pointer null.
    dialogs->answer = dir.filePath(QStringLiteral("out.txt"));
    w.setFileDialogs(std::move(dialogs));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w, Timeout));
    w.AddStartPaths({sjis, utf7});
    // The tool tip checked below shows a verdict, so the work on verdicts has to be over first.
    // The files keep their order: row 0 is the Shift_JIS file, row 1 the UTF-7 one.
    QTRY_VERIFY_WITH_TIMEOUT(w.verdictCache().idle(), Timeout);

    // The pointer rests on row 2 of the active window.
    w.activateWindow();
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), static_cast<QWidget *>(&w), Timeout);
    QTableView *fg = controls::fileGrid(w);
    // Model rows count from 0, so index 1 is the second row. visualRect gives viewport
    // coordinates, which is why the mouse events go to the viewport.
    const QPoint row2 = fg->visualRect(fg->model()->index(1, 1)).center();
    // Moving to a point one pixel aside first makes the second move a real change of position.
    QTest::mouseMove(fg->viewport(), row2 + QPoint(1, 0));
    QTest::mouseMove(fg->viewport(), row2);
    QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), Timeout);
    // The 23 bytes are the length of Utf7Unclosed, the "+" and 22 characters after it; without any
    // line break it still counts as 1 line.
    QCOMPARE(QToolTip::text(), utf7 + QStringLiteral("\nShift_JIS · なし · 1 行 · 23 バイト\n"
                                                     "判定が疑わしい: UTF-7 かもしれません"));

    // A right click on row 2; in the menu E opens 文字コードの指定, six
    // steps down is UTF-7.
    QStringList keys{"E", "Down", "Down", "Down", "Down", "Down", "Down", "Return"};
    // The timer runs before the click, so the keys are still typed if the menu keeps its own event
    // loop going inside the click.
    QTimer typist;
    typist.setInterval(50);
    // Sends one key per tick to whichever popup is active, so the keys after E reach the submenu
    // once it is open. A tick without a popup uses up no key.
    connect(&typist, &QTimer::timeout, [&] {
      QWidget *popup = QApplication::activePopupWidget();
      if (!popup || keys.isEmpty())
        return;
      const QString key = keys.takeFirst();
      const int code = key == "E" ? Qt::Key_E : key == "Down" ? Qt::Key_Down : Qt::Key_Return;
      QTest::keyClick(popup, Qt::Key(code));
    });
    typist.start();
    QTest::mouseClick(fg->viewport(), Qt::RightButton, {}, row2);
    // Both are needed: all keys sent, and the last menu closed by Return.
    QTRY_VERIFY_WITH_TIMEOUT(keys.isEmpty() && !QApplication::activePopupWidget(), Timeout);
    typist.stop();
    QCOMPARE(w.fileList().givenCharset(1), std::optional(Charset::Utf7));
    QCOMPARE(w.RowText(1), QStringLiteral("[UTF-7] ") + utf7);

    // F6: the preview, row 2 decoded as given.
    w.activateWindow();
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), static_cast<QWidget *>(&w), Timeout);
    QTest::keyClick(&w, Qt::Key_F6);
    // preview() is null until the dialog exists, so it is tested before isVisible is called.
    QTRY_VERIFY_WITH_TIMEOUT(w.preview() && w.preview()->isVisible(), Timeout);
    PreviewDialog *p = w.preview();
    QVERIFY(QTest::qWaitForWindowExposed(p, Timeout));
    auto *table = controls::named<QTableWidget>(*p, "previewTable");
    QTRY_COMPARE_WITH_TIMEOUT(table->item(1, PreviewDialog::Charset)->text(), QStringLiteral("UTF-7"),
                              Timeout);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      table->visualItemRect(table->item(1, PreviewDialog::File)).center());
    // Decoding as the given UTF-7 yields the whole sentence although the closing "-" is missing.
    QTRY_COMPARE_WITH_TIMEOUT(controls::named<QPlainTextEdit>(*p, "previewText")->toPlainText(), Japanese,
                              Timeout);
    p->close();
    // preview() must become null again after the close; p is not used beyond this point.
    QTRY_VERIFY_WITH_TIMEOUT(!w.preview(), Timeout);

    // 自動 and F5: both files decoded right.
    controls::unifyModeRadio(w)->setChecked(true);
    w.activateWindow();
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), static_cast<QWidget *>(&w), Timeout);
    QTest::keyClick(&w, Qt::Key_F5);
    const QString out = dir.filePath(QStringLiteral("out.txt"));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(out), Timeout);
    // The output can exist before it is completely written, so the bytes are read only once the
    // join button is enabled again.
    QTRY_VERIFY_WITH_TIMEOUT(controls::joinButton(w)->isEnabled(), Timeout);
    // A UTF-8 byte order mark and the sentence twice, with nothing between since neither file ends
    // in a line break: 3 + 2 × 24 = 51 bytes.
    QCOMPARE(testfiles::readBytes(out), "\xEF\xBB\xBF" + (Japanese + Japanese).toUtf8());
    w.close();
  }
};

QTEST_MAIN(TestVerdictsEndToEnd)
#include "tst_verdictsEndToEnd.moc"
