// SPDX-License-Identifier: MIT
#include "app/mainWindow.h"
#include "settings/iniFile.h"
#include "settings/windowSettings.h"
#include "settingsChecks.h"
#include "testFiles.h"
#include "textbox/japaneseFonts.h"
#include "textbox/jointTextBox.h"
#include "textbox/textBoxDrawing.h"
#include "windowControls.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStyleOptionButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QtTest>

#include <functional>

// A user's way through the real window on a real X display: files added
// through the open dialog, a joint string typed, the automatic mode and the
// table of contents chosen, the join started with F5 and the save dialog
// answered, the window closed from its menu; then the output's bytes and the
// settings file are checked, and the window is started again on them.

using namespace wyndle;

namespace {

constexpr int Timeout = 20000; // ms; generous for a loaded two-core machine

// "こんにちは、世界。" and "2行目です。", each ended by CR LF, in Shift_JIS.
const QByteArray SjisBytes =
    QByteArray::fromHex("82b182f182c982bf82cd814190a28a4581420d0a328d7396da82c582b781420d0a");
const QString SjisText = QStringLiteral("こんにちは、世界。\r\n2行目です。\r\n");
const QString Utf8Text = QStringLiteral("二つ目のファイル（UTF-8）\r\n終わり\r\n");
const QByteArray Utf8Bytes = Utf8Text.toUtf8();

// Answers the modal dialogs as they come up, from the event loop that runs
// them: each step is tried on every tick until it says it is done. Message
// boxes are noted and dismissed; the progress dialog of a long join is left
// to run.
class ModalAnswerer : public QObject {
public:
  using Step = std::function<bool(QWidget *)>;
  QStringList messages;
  QStringList failures;

  ModalAnswerer() {
    timer.setInterval(20);
    connect(&timer, &QTimer::timeout, this, &ModalAnswerer::tick);
    timer.start();
  }
  void expect(Step step) { steps << std::move(step); }
  bool done() const { return steps.isEmpty(); }

private:
  QTimer timer;
  QList<Step> steps;
  QPointer<QWidget> current;
  QElapsedTimer shownFor;

  void tick() {
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || qobject_cast<QProgressDialog *>(modal))
      return;
    if (modal->windowHandle() && !modal->windowHandle()->isExposed())
      return;
    if (auto *box = qobject_cast<QMessageBox *>(modal)) {
      messages << box->text();
      QTest::keyClick(box, Qt::Key_Escape);
      return;
    }
    if (modal != current) {
      current = modal;
      shownFor.start();
    }
    if (steps.isEmpty() || shownFor.elapsed() > Timeout) {
      // Nothing to answer it with: it must not hang the test.
      failures << QStringLiteral("unanswered %1 \"%2\"")
                      .arg(QString::fromLatin1(modal->metaObject()->className()), modal->windowTitle());
      modal->close();
      return;
    }
    if (steps.first()(modal))
      steps.removeFirst();
  }
};

// A file dialog answered as a user does: the file type chosen from its list
// by the keyboard (when asked for), the name typed over the proposed one,
// then Enter. Done once the dialog has closed.
ModalAnswerer::Step TypeIntoFileDialog(const QString &path, QStringList *failures,
                                       const QString &fileType = QString()) {
  auto typed = std::make_shared<bool>(false);
  return [=](QWidget *modal) {
    auto *dialog = qobject_cast<QFileDialog *>(modal);
    if (!dialog) {
      *failures << QStringLiteral("expected a file dialog, got %1").arg(modal->metaObject()->className());
      modal->close();
      return true;
    }
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
    if (!name || !types) {
      *failures << QStringLiteral("the file dialog has no name box or type list");
      dialog->reject();
      return true;
    }
    if (!*typed) {
      if (!fileType.isEmpty()) {
        types->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < types->count() && !types->currentText().startsWith(fileType); ++i)
          QTest::keyClick(types, Qt::Key_Down);
        if (!types->currentText().startsWith(fileType)) {
          *failures
              << QStringLiteral("no file type %1 in %2").arg(fileType, dialog->nameFilters().join(u'|'));
          dialog->reject();
          return true;
        }
      }
      name->setFocus(Qt::TabFocusReason);
      QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(name, path);
      *typed = true;
    }
    // The name's completion list may have changed what was typed.
    if (name->text() != path) {
      QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(name, path);
      return false;
    }
    QAbstractItemView *popup = name->completer() ? name->completer()->popup() : nullptr;
    QTest::keyClick(popup && popup->isVisible() ? static_cast<QWidget *>(popup) : name, Qt::Key_Return);
    return !dialog->isVisible();
  };
}

// Where a click lands on the check mark of an option button or a check box.
QPoint IndicatorCenter(QAbstractButton *button, QStyle::SubElement element) {
  QStyleOptionButton option;
  option.initFrom(button);
  option.text = button->text();
  return button->style()->subElementRect(element, &option, button).center();
}

} // namespace

namespace {

// Starts program in folder, with XDG_CONFIG_HOME at config so that should it
// look elsewhere for its settings it does not touch the user's, and closes it
// from its File menu with keys from outside, as a user would.
void runAndClose(const QString &program, const QString &folder, const QString &config) {
  QProcess wyndle;
  wyndle.setProgram(program);
  wyndle.setWorkingDirectory(folder);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
  wyndle.setProcessEnvironment(env);
  wyndle.start();
  QVERIFY2(wyndle.waitForStarted(Timeout), qPrintable(wyndle.errorString()));
  const auto xdotool = [](const QStringList &args) {
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    if (!p.waitForFinished(Timeout)) {
      p.kill();
      p.waitForFinished();
    }
    return QString::fromLatin1(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  };
  // Its window; without a window manager it gets the focus when asked.
  QStringList windows;
  QElapsedTimer waited;
  waited.start();
  while (windows.isEmpty() && waited.elapsed() < Timeout && wyndle.state() == QProcess::Running) {
    windows = xdotool({"search", "--onlyvisible", "--name", "^Wyndle$"});
    if (windows.isEmpty())
      QTest::qWait(50);
  }
  QCOMPARE(windows.size(), 1);
  // Alt+F opens the File menu; X chooses 終了(&X) once the menu is up. A key
  // that comes too early lands on a button of the window and does nothing.
  for (int attempt = 0; attempt < 10 && wyndle.state() == QProcess::Running; ++attempt) {
    xdotool({"windowfocus", "--sync", windows.first()});
    xdotool({"key", "--clearmodifiers", "alt+f"});
    QElapsedTimer menu;
    menu.start();
    while (xdotool({"search", "--onlyvisible", "--class", "wyndle"}).size() < 2 && menu.elapsed() < 3000)
      QTest::qWait(20);
    xdotool({"key", "x"});
    if (wyndle.waitForFinished(3000))
      break;
    xdotool({"key", "Escape"});
  }
  QVERIFY2(wyndle.state() == QProcess::NotRunning || wyndle.waitForFinished(Timeout),
           "the program did not close");
  QCOMPARE(wyndle.exitStatus(), QProcess::NormalExit);
  QCOMPARE(wyndle.exitCode(), 0);
}

} // namespace

class TestEndToEnd : public QObject {
  Q_OBJECT
  QTemporaryDir dir;

  // The joint string the user types: ASCII keys around a word committed by the
  // input method, then Enter.
  const QString Joint = QStringLiteral("-- 継ぎ目 --\r\n");

  void waitActive(QWidget *window) {
    window->activateWindow();
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), window, Timeout);
  }

private slots:
  void initTestCase() {
    QVERIFY(dir.isValid());
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    installJapaneseFontSubstitutions();
    // The dialogs the test answers are Qt's own, whatever the desktop.
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
  }

  void joinThroughTheWindow() {
    const QString root = QDir(dir.path()).absolutePath();
    QVERIFY(QDir(root).mkpath(QStringLiteral("in")));
    const QString sjis = root + QStringLiteral("/in/a-sjis.txt");
    const QString utf8 = root + QStringLiteral("/in/b-utf8.txt");
    QVERIFY(testfiles::writeFile(sjis, SjisBytes));
    QVERIFY(testfiles::writeFile(utf8, Utf8Bytes));
    // A settings file from an earlier run: plain mode, no table of contents,
    // another section that must survive.
    const QString ini = root + QStringLiteral("/setting.ini");
    QVERIFY(testfiles::writeFile(
        ini, "[Other]\r\nKeep=1\r\n[Wyndle]\r\nX=300\r\nY=300\r\nCode=0\r\nTag=0\r\nName=0\r\n"));
    MainWindow::setIniFilePathOverride(ini);

    ModalAnswerer answerer;
    {
      MainWindow w;
      QSignalSpy unloaded(&w, &MainWindow::unloaded);
      w.show();
      QVERIFY(QTest::qWaitForWindowExposed(&w, Timeout));
      QVERIFY(controls::plainModeRadio(w)->isChecked());
      QVERIFY(!controls::tocCheck(w)->isVisible());

      // Two files through Ctrl+O and the open dialog.
      for (const QString &path : {sjis, utf8}) {
        waitActive(&w);
        answerer.expect(TypeIntoFileDialog(path, &answerer.failures));
        QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(answerer.done(), Timeout);
      }
      QCOMPARE(answerer.failures, QStringList());
      QCOMPARE(w.fileList().paths(), (QStringList{sjis, utf8}));
      QCOMPARE(controls::fileGrid(w)->model()->index(1, 1).data().toString(), utf8);

      // The joint string, typed into the box.
      JointTextBox *edit = controls::jointBox(w);
      QVERIFY(edit);
      waitActive(&w);
      QTest::mouseClick(edit->viewport(), Qt::LeftButton);
      QTRY_VERIFY_WITH_TIMEOUT(edit->hasFocus(), Timeout);
      QTest::keyClicks(edit, QStringLiteral("-- "));
      QInputMethodEvent commit;
      commit.setCommitString(QStringLiteral("継ぎ目"));
      QApplication::sendEvent(edit, &commit);
      QTest::keyClicks(edit, QStringLiteral(" --"));
      QTest::keyClick(edit, Qt::Key_Return);
      QCOMPARE(controls::jointBox(w)->text(), Joint);

      // 自動, then タグ, which only then shows.
      QTest::mouseClick(controls::unifyModeRadio(w), Qt::LeftButton, {},
                        IndicatorCenter(controls::unifyModeRadio(w), QStyle::SE_RadioButtonIndicator));
      QTRY_VERIFY_WITH_TIMEOUT(controls::unifyModeRadio(w)->isChecked(), Timeout);
      QTRY_VERIFY_WITH_TIMEOUT(controls::tocCheck(w)->isVisible(), Timeout);
      QTest::mouseClick(controls::tocCheck(w), Qt::LeftButton, {},
                        IndicatorCenter(controls::tocCheck(w), QStyle::SE_CheckBoxIndicator));
      QTRY_VERIFY_WITH_TIMEOUT(controls::tocCheck(w)->isChecked(), Timeout);
      QVERIFY(!controls::headingsCheck(w)->isChecked());

      // F5; the save dialog gets the UTF-8 type and a name without its
      // extension, which the join adds.
      waitActive(&w);
      answerer.expect(
          TypeIntoFileDialog(root + QStringLiteral("/out"), &answerer.failures, QStringLiteral("UTF-8")));
      QTest::keyClick(&w, Qt::Key_F5);
      QTRY_VERIFY_WITH_TIMEOUT(answerer.done(), Timeout);
      QTRY_VERIFY_WITH_TIMEOUT(controls::joinButton(w)->isEnabled(), Timeout); // the join has ended
      QVERIFY(QFile::exists(root + QStringLiteral("/out.txt")));
      QCOMPARE(answerer.failures, QStringList());
      QCOMPARE(answerer.messages, QStringList());

      // 終了(&X) from the File menu, by the keyboard.
      waitActive(&w);
      QTest::keyClick(&w, Qt::Key_F, Qt::AltModifier);
      QTRY_COMPARE_WITH_TIMEOUT(QApplication::activePopupWidget(),
                                static_cast<QWidget *>(controls::fileMenu(w)), Timeout);
      QTest::keyClick(controls::fileMenu(w), Qt::Key_X);
      QTRY_COMPARE_WITH_TIMEOUT(unloaded.size(), 1, Timeout);
      QTRY_VERIFY_WITH_TIMEOUT(!w.isVisible(), Timeout);
    }

    // The output: the UTF-8 mark, the table of contents pointing at each
    // file's first line, the empty line, both texts decoded, the joint string
    // between them.
    const QString expected = QStringLiteral("out.txt(4): a-sjis.txt\r\n"
                                            "out.txt(7): b-utf8.txt\r\n"
                                            "\r\n") +
                             SjisText + Joint + Utf8Text;
    QCOMPARE(testfiles::readBytes(root + QStringLiteral("/out.txt")), "\xEF\xBB\xBF" + expected.toUtf8());
    QCOMPARE(QDir(root).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{"out.txt", "setting.ini"})); // no temporary file left

    // The settings as the window left them.
    const QByteArray written = testfiles::readBytes(ini);
    QVERIFY(written.startsWith("[Other]\r\nKeep=1\r\n"));
    const QMap<QString, int> keys = KeysInSection(written);
    for (const char *key : {"WinState", "X", "Y", "W", "H", "Code", "Tag", "Name", "Text", "ExtIndex"})
      QVERIFY2(keys.value(QString::fromLatin1(key)) == 1, key);
    const auto value = [&](const char *key) {
      return wyndle::ini::ReadIniValue(wyndle::ini::AppTitle, QString::fromLatin1(key), ini)
          .value_or(QStringLiteral("-"));
    };
    QCOMPARE(value("Code"), QStringLiteral("1"));
    QCOMPARE(value("Tag"), QStringLiteral("1"));
    QCOMPARE(value("Name"), QStringLiteral("0"));
    QCOMPARE(value("WinState"), QStringLiteral("0"));
    QCOMPARE(value("ExtIndex"), QStringLiteral("2")); // UTF-8
    QCOMPARE(wyndle::ini::DecodeHexText(value("Text"), wyndle::ini::IniTextMask),
             std::optional<QString>(Joint));

    // Started again on the same file, the window comes back as it was left.
    {
      MainWindow again;
      again.show();
      QVERIFY(QTest::qWaitForWindowExposed(&again, Timeout));
      QVERIFY(controls::unifyModeRadio(again)->isChecked());
      QVERIFY(controls::tocCheck(again)->isVisible());
      QVERIFY(controls::tocCheck(again)->isChecked());
      QVERIFY(!controls::headingsCheck(again)->isChecked());
      QCOMPARE(controls::jointBox(again)->text(), Joint);
      again.close();
    }
    MainWindow::setIniFilePathOverride(QString());
  }

  // The joint box as the user sees it: line numbers in the gutter, the gutter's
  // edge, and the line marker inverted on the caret's line.
  void jointBoxIsDrawn() {
    MainWindow::setIniFilePathOverride(dir.filePath(QStringLiteral("drawing.ini")));
    const auto resetIni = qScopeGuard([] { MainWindow::setIniFilePathOverride(QString()); });
    MainWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w, Timeout));
    JointTextBox *box = controls::jointBox(w);
    box->setText(QStringLiteral("one\r\ntwo\r\nthree"));
    box->setTextCursor(QTextCursor(box->document()->findBlockByNumber(1)));
    QWidget *gutter = box->gutterWidget();
    const wyndle::textbox::GutterDrawing drawing = box->gutterDrawing();
    const wyndle::textbox::Markers markers = box->caretMarkers();
    // What the screen shows of the gutter, once it has been painted.
    const auto shown = [&] {
      const QPoint at = gutter->mapTo(&w, QPoint(0, 0));
      QImage image =
          w.screen()->grabWindow(w.winId(), at.x(), at.y(), gutter->width(), gutter->height()).toImage();
      if (image.size() != gutter->size()) // a scaled screen: back to the gutter's own pixels
        image = image.scaled(gutter->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
      return image.convertToFormat(QImage::Format_RGB32);
    };
    QImage under(gutter->size(), QImage::Format_RGB32);
    {
      QPainter painter(&under);
      box->paintGutter(painter, false);
    }
    QImage shot;
    // The line marker's rows tell the screen has caught up with the caret.
    QTRY_VERIFY_WITH_TIMEOUT(
        (shot = shown(),
         qRgb(255, 255, 0) == shot.pixel(2, std::clamp(markers.line.top() + 1, 0, shot.height() - 1))),
        Timeout);
    QStringList failures;
    const auto check = [&](bool ok, const QString &what) {
      if (!ok)
        failures << what;
    };
    const auto dark = [&](int x, int y) { return qGray(shot.pixel(x, y)) < 128; };

    const int edge = drawing.ruler.gutterEdge.from.x();
    check(edge == box->viewport()->geometry().left() - 2, QStringLiteral("gutter edge at x=%1").arg(edge));

    // The numbers 1 to 3, each in its own row left of the edge.
    check(drawing.lineNumbersShown && drawing.lineNumbers.size() >= 3, QStringLiteral("no line numbers"));
    const int rowHeight = QFontMetrics(box->gutterFont()).height();
    for (int k = 0; k < 3 && k < int(drawing.lineNumbers.size()); ++k) {
      const wyndle::textbox::PrintedNumber &number = drawing.lineNumbers[size_t(k)];
      check(number.value == k + 1, QStringLiteral("row %1 numbered %2").arg(k).arg(number.value));
      bool inked = false;
      for (int y = number.pos.y(); y < number.pos.y() + rowHeight && y < shot.height(); ++y)
        for (int x = 0; x < edge - 1; ++x)
          inked = inked || dark(x, y);
      check(inked, QStringLiteral("line number %1 not drawn").arg(k + 1));
    }

    // The edge line, dark wherever the marker does not cover it.
    const wyndle::textbox::SurfaceLine &line = drawing.ruler.gutterEdge;
    for (int y = std::max(line.from.y(), 0); y < std::min(line.to.y(), shot.height()); ++y)
      if (!markers.line.contains(edge, y) && !dark(edge, y))
        check(false, QStringLiteral("gutter edge missing at y=%1").arg(y));

    // The marker on the caret's line, the second: white turns yellow, and
    // every pixel is the gutter's inverted towards blue.
    check(markers.lineVisible, QStringLiteral("line marker hidden"));
    if (drawing.lineNumbers.size() >= 3) {
      const int mid = markers.line.center().y();
      check(mid >= drawing.lineNumbers[1].pos.y() && mid < drawing.lineNumbers[2].pos.y(),
            QStringLiteral("marker not on line 2 (y=%1)").arg(markers.line.top()));
    }
    int yellow = 0;
    const QRect marker = markers.line.intersected(shot.rect()).intersected(under.rect());
    for (int y = marker.top(); y <= marker.bottom(); ++y)
      for (int x = marker.left(); x <= marker.right(); ++x) {
        const QRgb below = under.pixel(x, y);
        const QRgb expected = qRgb(qRed(below), qGreen(below), qBlue(below) ^ 0xFF);
        if (qRgb(qRed(shot.pixel(x, y)), qGreen(shot.pixel(x, y)), qBlue(shot.pixel(x, y))) != expected) {
          check(false, QStringLiteral("marker pixel %1,%2 not inverted").arg(x).arg(y));
          y = marker.bottom(); // one report is enough
          break;
        }
        if (below == qRgb(255, 255, 255))
          ++yellow;
      }
    check(!marker.isEmpty() && yellow > 0, QStringLiteral("no yellow in the marker"));

    if (!failures.isEmpty())
      shot.save(dir.filePath(QStringLiteral("jointBox.png")));
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("; ")) + QStringLiteral("; grab: ") +
                                            dir.filePath(QStringLiteral("jointBox.png"))));
  }

  // An installed program (PREFIX/bin beside PREFIX/share/doc/wyndle) never
  // keeps its settings there, even where it may write (as root) or with a
  // stray file there; nor does a copy in a writable folder without one.
  void settingsNeverBesideAnInstalledProgram_data() {
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("strayFile");
    QTest::newRow("installed, stray setting.ini") << true << true;
    QTest::newRow("installed, writable bin") << true << false;
    QTest::newRow("a copy in a writable folder") << false << false;
  }
  void settingsNeverBesideAnInstalledProgram() {
    QFETCH(bool, installed);
    QFETCH(bool, strayFile);
    QTemporaryDir prefix;
    QVERIFY(prefix.isValid());
    QVERIFY(QDir(prefix.path()).mkpath(QStringLiteral("bin")));
    const QString program = prefix.filePath(QStringLiteral("bin/wyndle"));
    QVERIFY(QFile::copy(QStringLiteral(WYNDLE_APP), program));
    QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    if (installed) {
      QVERIFY(QDir(prefix.path()).mkpath(QStringLiteral("share/doc/wyndle")));
      QVERIFY(testfiles::writeFile(prefix.filePath(QStringLiteral("share/doc/wyndle/ReadMe.txt")), "guide"));
    }
    const QString beside = prefix.filePath(QStringLiteral("bin/setting.ini"));
    const QByteArray stray = "[Wyndle]\r\nCode=1\r\n";
    if (strayFile)
      QVERIFY(testfiles::writeFile(beside, stray));
    const QString config = prefix.filePath(QStringLiteral("config"));
    runAndClose(program, prefix.path(), config);
    if (QTest::currentTestFailed())
      return;
    QCOMPARE(testfiles::readBytes(beside), strayFile ? stray : QByteArray("<missing>"));
    QVERIFY(QFileInfo::exists(config + QStringLiteral("/Wyndle/setting.ini")));
  }

  // The program itself, a portable copy with its settings file beside it:
  // started, closed from its menu with keys from outside, it writes back
  // what it showed.
  void programKeepsItsSettings() {
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString program = home.filePath(QStringLiteral("wyndle"));
    QVERIFY(QFile::copy(QStringLiteral(WYNDLE_APP), program));
    QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // Written the way the program never writes it, though it reads it the
    // same: so what the close writes shows through.
    const QString ini = home.filePath(QStringLiteral("setting.ini"));
    const QString text = wyndle::ini::EncodeHexText(Joint, wyndle::ini::IniTextMask);
    QVERIFY(testfiles::writeFile(
        ini, "[Wyndle]\r\nX=300\r\nY=300\r\nW=9000\r\nH=6600\r\nCode=1.5\r\nTag=1abc\r\n"
             "Text=" +
                 text.toLower().replace(u'&', QStringLiteral("&0")).toLatin1() + "\r\nExtIndex=2\r\n"));

    runAndClose(program, home.path(), home.filePath(QStringLiteral("config")));
    if (QTest::currentTestFailed())
      return;

    const auto value = [&](const char *key) {
      return wyndle::ini::ReadIniValue(wyndle::ini::AppTitle, QString::fromLatin1(key), ini)
          .value_or(QStringLiteral("-"));
    };
    QCOMPARE(value("Code"), QStringLiteral("1"));
    QCOMPARE(value("Tag"), QStringLiteral("1"));
    QCOMPARE(value("Name"), QStringLiteral("0"));
    QCOMPARE(value("ExtIndex"), QStringLiteral("2"));
    QCOMPARE(value("Text"), text);
    QCOMPARE(wyndle::ini::DecodeHexText(value("Text"), wyndle::ini::IniTextMask),
             std::optional<QString>(Joint));
    const QMap<QString, int> keys = KeysInSection(testfiles::readBytes(ini));
    for (const char *key : {"WinState", "X", "Y", "W", "H", "Code", "Tag", "Name", "Text", "ExtIndex"})
      QVERIFY2(keys.value(QString::fromLatin1(key)) == 1, key);
    QVERIFY(!QFileInfo::exists(home.filePath(QStringLiteral("config"))));
  }
};

QTEST_MAIN(TestEndToEnd)
#include "tst_endToEnd.moc"
