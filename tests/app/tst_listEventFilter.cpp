// SPDX-License-Identifier: MIT
#include "app/listEventFilter.h"
#include "app/mainWindow.h"
#include "rawNames.h"
#include "support/pathCodec.h"
#include "testFiles.h"
#include "windowControls.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>

#include <cerrno>
#include <stdexcept>
#include <sys/stat.h>

using namespace wyndle;

namespace {

// The real window, with its hook steps reachable.
class TestableMain : public MainWindow {
public:
  using MainWindow::InstallGridProc;
  using MainWindow::RemoveGridProc;
};

// A grid with no window around it: the filter needs no more than ListHost.
class RecordingHost : public ListHost {
public:
  QTableView view;
  // One line for each call, in the order the filter made them, so that anyHost can check order and
  // arguments together.
  QStringList calls;
  bool redraw = true;

  // The interface hands out a changeable grid from a const method, hence the cast. The hosts built
  // here are not const themselves.
  QTableView *grid() const override { return const_cast<QTableView *>(&view); }
  void addListRow(const QString &path) override { calls << QStringLiteral("add ") + path; }
  // The search is noted but not carried out, so the test sees the folder and pattern that the
  // filter asked for.
  void addFolderEntries(const QString &strPath, const QString &strWildCard) override {
    calls << QStringLiteral("search %1 %2").arg(strPath, strWildCard);
  }
  // Keeping the flag is enough for ListSearchGuard, which reads the old state and puts it back.
  void setGridRedraw(bool on) override { redraw = on; }
  bool gridRedraw() const override { return redraw; }
};

// The defaults describe a refusal, so a result differs from them only where an event was accepted
// or its action changed.
struct DropResult {
  bool enterAccepted = false;
  bool dropAccepted = false;
  Qt::DropAction action = Qt::IgnoreAction;
};

// A drag from a file manager that enters the widget, moves over it and drops.
DropResult dragAndDrop(QWidget *target, const QMimeData &mime,
                       Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction) {
  DropResult result;
  const QPoint pos = target->rect().center();
  QDragEnterEvent enter(pos, actions, &mime, Qt::LeftButton, Qt::NoModifier);
  enter.setDropAction(Qt::MoveAction); // what a file manager proposes for a plain drag
  // The enter event has to come first, because Qt sends the later move and drop to the widget that
  // accepted it. sendEvent delivers at once, so the answer can be read on the next line.
  QApplication::sendEvent(target, &enter);
  result.enterAccepted = enter.isAccepted();
  QDragMoveEvent move(pos, actions, &mime, Qt::LeftButton, Qt::NoModifier);
  move.setDropAction(Qt::MoveAction);
  QApplication::sendEvent(target, &move);
  // A new drop event starts out as not accepted, so dropAccepted becomes true only if something
  // handled it.
  QDropEvent drop(pos, actions, &mime, Qt::LeftButton, Qt::NoModifier);
  drop.setDropAction(Qt::MoveAction);
  QApplication::sendEvent(target, &drop);
  result.dropAccepted = drop.isAccepted();
  // Read after delivery, this is the action the receiver settled on, which can differ from the
  // proposed move.
  result.action = drop.dropAction();
  return result;
}

// The angle is in eighths of a degree, so 120 is one notch of an ordinary wheel and smaller values
// stand for high-resolution devices. The pixel distance is left empty.
void sendWheel(QWidget *target, QPoint angleDelta, Qt::ScrollPhase phase = Qt::NoScrollPhase) {
  const QPointF pos = target->rect().center();
  QWheelEvent wheel(pos, target->mapToGlobal(pos), QPoint(), angleDelta, Qt::NoButton, Qt::NoModifier, phase,
                    false);
  QApplication::sendEvent(target, &wheel);
}

} // namespace

// The folder tree is made once in initTestCase and shared by the tests, which read it but do not
// change it. Each test builds its own window or host, so the lists start empty.
class TestListEventFilter : public QObject {
  Q_OBJECT
  QTemporaryDir dir;

  QString at(const QString &relative) const { return dir.filePath(relative); }
  void makeFile(const QString &relative) const { testfiles::touch(at(relative)); }
  // Labels are paths inside the fixture; one with a scheme is taken as it is.
  QList<QUrl> urls(const QStringList &labels) const {
    // Labels keep their order and repeats, since the drop tests check both.
    QList<QUrl> list;
    for (const QString &label : labels)
      list << (label.contains(QStringLiteral("://")) ? QUrl(label) : QUrl::fromLocalFile(at(label)));
    return list;
  }
  QStringList paths(const QStringList &relatives) const {
    QStringList list;
    for (const QString &relative : relatives)
      list << at(relative);
    return list;
  }
  // Scroll bars and row positions are settled by layout, so tests that depend on them wait until
  // the window is really on the screen.
  static void show(MainWindow &w) {
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
  }
  // Column 0 shows the row number counted from 1, so index 0 reads "1". When the list is empty,
  // any rows the grid still shows must have a blank number.
  static void verifyNumbers(MainWindow &w) {
    const QAbstractItemModel *shown = controls::fileGrid(w)->model();
    for (int row = 0; row < shown->rowCount(); ++row)
      QCOMPARE(shown->index(row, 0).data().toString(),
               w.fileList().isEmpty() ? QString() : QString::number(row + 1));
  }

private slots:
  void initTestCase() {
    QVERIFY(dir.isValid());
    const QDir root(dir.path());
    // The folder dirA/x.txt has a name that matches *.txt, so searches can show that matching
    // subfolders are listed too. Folders come first because the files go inside them.
    for (const char *folder : {"dirA", "dirA/sub", "dirA/x.txt", "dirB", "dirEmpty"})
      QVERIFY(root.mkpath(QString::fromLatin1(folder)));
    // The names are near misses as well as matches: dirA/txt has no dot, dirA/sub/d.txt lies one
    // level too deep, and dirEmpty holds only a .log file.
    for (const char *file : {"f1.txt", "f2.log", "f3.txt", "dirA/a.txt", "dirA/b.TXT", "dirA/c.log",
                             "dirA/Z.txt", "dirA/txt", "dirA/sub/d.txt", "dirB/m.txt", "dirEmpty/c.log"})
      makeFile(QString::fromLatin1(file));
  }

  void dropOrder_data() {
    QTest::addColumn<QStringList>("dropped");
    QTest::addColumn<QStringList>("expected");
    // What a dropped dirA expands to. Matching and sorting ignore case, so b.TXT is included and
    // Z.txt comes last, while c.log, txt and sub/d.txt stay out.
    const QStringList dirA{"dirA/a.txt", "dirA/b.TXT", "dirA/x.txt", "dirA/Z.txt"};
    QTest::newRow("three files in drop order")
        << QStringList{"f3.txt", "f1.txt", "f2.log"} << QStringList{"f3.txt", "f1.txt", "f2.log"};
    QTest::newRow("folder between files")
        << QStringList{"f1.txt", "dirA", "f3.txt"} << QStringList{"f1.txt"} + dirA + QStringList{"f3.txt"};
    // A folder is expanded where it stands in the drop, and dropping dirB twice lists its file
    // twice, since duplicates are kept.
    QTest::newRow("folders in drop order")
        << QStringList{"dirB", "dirA", "f1.txt", "dirB"}
        << QStringList{"dirB/m.txt"} + dirA + QStringList{"f1.txt", "dirB/m.txt"};
    QTest::newRow("missing item skipped")
        << QStringList{"f1.txt", "gone.txt", "gone", "f3.txt"} << QStringList{"f1.txt", "f3.txt"};
    QTest::newRow("folder without matches") << QStringList{"dirEmpty", "f2.log"} << QStringList{"f2.log"};
    QTest::newRow("same file twice") << QStringList{"f1.txt", "f1.txt"} << QStringList{"f1.txt", "f1.txt"};
    // The trailing separator must not show up as a double slash in the listed paths.
    QTest::newRow("folder with a trailing separator") << QStringList{"dirA/"} << dirA;
    QTest::newRow("remote item skipped")
        << QStringList{"https://example.org/a.txt", "f3.txt"} << QStringList{"f3.txt"};
    // The drop is still accepted although nothing in it exists. It just adds no rows.
    QTest::newRow("nothing that exists") << QStringList{"gone.txt"} << QStringList{};
  }
  void dropOrder() {
    QFETCH(QStringList, dropped);
    QFETCH(QStringList, expected);
    TestableMain w;
    show(w);
    QMimeData mime;
    mime.setUrls(urls(dropped));
    const DropResult result = dragAndDrop(controls::fileGrid(w)->viewport(), mime);
    QVERIFY(result.enterAccepted);
    QVERIFY(result.dropAccepted);
    const QStringList want = paths(expected);
    // The whole list is compared, so order, repeats and skipped items are checked in one go.
    QCOMPARE(w.fileList().paths(), want);
    verifyNumbers(w);
  }

  // A name that is not UTF-8 comes as percent-encoded bytes; the listed path
  // must give those bytes back, or the join could not open the file.
  void dropRawName_data() {
    QTest::addColumn<QByteArray>("dropped");
    // Made in the fixture first; what the list must hold, as bytes.
    QTest::addColumn<QByteArrayList>("expected");
    QTest::addColumn<QByteArray>("host"); // this machine, however it is named
    // A hex escape runs on for as long as hex digits follow. Here it ends at the "." or "p", but a
    // letter from a to f after it would be swallowed.
    QTest::newRow("file") << QByteArray("caf\xE9.txt") << QByteArrayList{"caf\xE9.txt"} << QByteArray();
    QTest::newRow("folder") << QByteArray("r\xE9p") << QByteArrayList{"r\xE9p/a.txt", "r\xE9p/n\xFF.txt"}
                            << QByteArray();
    QTest::newRow("file on localhost")
        << QByteArray("caf\xE9.txt") << QByteArrayList{"caf\xE9.txt"} << QByteArray("localhost");
    // The host name must be matched without regard to case, so LocalHost means this machine just
    // as localhost does.
    QTest::newRow("folder on LocalHost")
        << QByteArray("r\xE9p") << QByteArrayList{"r\xE9p/a.txt"} << QByteArray("LocalHost");
  }
  void dropRawName() {
    QFETCH(QByteArray, dropped);
    QFETCH(QByteArrayList, expected);
    QFETCH(QByteArray, host);
    rawnames::RawTempDir raw;
    QVERIFY(raw.isValid());
    // The expected names double as the list of files to create, so the fixture always matches what
    // the row asks for.
    for (const QByteArray &name : expected) {
      const qsizetype slash = name.lastIndexOf('/');
      // Two files in one folder ask for the same folder twice. The second mkdir fails with EEXIST,
      // the one error let through here.
      if (slash > 0 && ::mkdir(raw.raw(name.left(slash)).constData(), 0700) != 0)
        QCOMPARE(errno, EEXIST);
      QVERIFY(rawnames::writeRaw(raw.raw(name), "x"));
    }
    TestableMain w;
    show(w);
    QMimeData mime;
    mime.setUrls({QUrl::fromEncoded("file://" + host + raw.raw(dropped).toPercentEncoding("/"))});
    // Qt decides this by the scheme, so it holds for the rows that name a host too.
    QVERIFY(mime.urls().first().isLocalFile());
    QVERIFY(dragAndDrop(controls::fileGrid(w)->viewport(), mime).dropAccepted);
    QByteArrayList listed;
    // The paths are turned back into bytes before comparing, because the bytes are what opening
    // the file depends on.
    for (const QString &path : w.fileList().paths())
      listed << encodePath(path);
    QByteArrayList want;
    for (const QByteArray &name : expected)
      want << raw.raw(name);
    QCOMPARE(listed, want);
  }

  void dropTargets_data() {
    QTest::addColumn<QString>("target");
    // The header and the scroll bar are widgets of their own, so each must take drops itself. A
    // drop there has to give the same rows as one on the viewport.
    QTest::newRow("rows") << "viewport";
    QTest::newRow("header") << "header";
    QTest::newRow("scroll bar") << "scrollbar";
  }
  void dropTargets() {
    QFETCH(QString, target);
    TestableMain w;
    show(w);
    QWidget *widget = target == "header" ? controls::fileGrid(w)->horizontalHeader()->viewport()
                      : target == "scrollbar"
                          ? static_cast<QWidget *>(controls::fileGrid(w)->verticalScrollBar())
                          : controls::fileGrid(w)->viewport();
    QMimeData mime;
    mime.setUrls(urls({"f1.txt", "dirB"}));
    QVERIFY(dragAndDrop(widget, mime).dropAccepted);
    QCOMPARE(w.fileList().paths(), paths({"f1.txt", "dirB/m.txt"}));
  }

  void dropAddsAfterExistingRows() {
    TestableMain w;
    // This row is there before the drop and must stay first, with the numbering running on across
    // old and new rows.
    w.addListRow(at("f2.log"));
    QMimeData mime;
    mime.setUrls(urls({"dirB", "f1.txt"}));
    QVERIFY(dragAndDrop(controls::fileGrid(w)->viewport(), mime).dropAccepted);
    QCOMPARE(w.fileList().paths(), paths({"f2.log", "dirB/m.txt", "f1.txt"}));
    verifyNumbers(w);
  }

  void dropActions_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("actions");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("action");
    const int all = int(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
    // Copy is taken whenever the source offers it, and link is the second choice. A move alone is
    // refused, because accepting a move tells the source that it may delete the originals.
    QTest::newRow("move proposed, taken as a copy") << "files" << all << true << int(Qt::CopyAction);
    QTest::newRow("link when copy is not offered")
        << "files" << int(Qt::MoveAction | Qt::LinkAction) << true << int(Qt::LinkAction);
    QTest::newRow("move only refused") << "files" << int(Qt::MoveAction) << false << int(Qt::IgnoreAction);
    // The text is the path of an existing file, yet it must be refused, since just file URLs
    // count.
    QTest::newRow("text refused") << "text" << all << false << int(Qt::IgnoreAction);
    QTest::newRow("remote addresses refused") << "remote" << all << false << int(Qt::IgnoreAction);
  }
  void dropActions() {
    QFETCH(QString, kind);
    QFETCH(int, actions);
    QFETCH(bool, accepted);
    QFETCH(int, action);
    TestableMain w;
    QMimeData mime;
    if (kind == "files")
      mime.setUrls(urls({"f1.txt"}));
    else if (kind == "remote")
      mime.setUrls({QUrl(QStringLiteral("https://example.org/f1.txt"))});
    else
      mime.setText(at("f1.txt"));
    const DropResult result = dragAndDrop(controls::fileGrid(w)->viewport(), mime, Qt::DropActions(actions));
    QCOMPARE(result.enterAccepted, accepted);
    QCOMPARE(result.dropAccepted, accepted);
    // After a refusal the action has no meaning, so it is compared for accepted drops only.
    if (accepted)
      QCOMPARE(int(result.action), action);
    // A refused drop must also leave the list empty.
    QCOMPARE(w.fileList().paths(), accepted ? paths({"f1.txt"}) : QStringList());
  }

  void searchFolder_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("wildCard");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("mixed case, name order, matching subfolder, one level")
        << "dirA"
        << "*.txt" << QStringList{"dirA/a.txt", "dirA/b.TXT", "dirA/x.txt", "dirA/Z.txt"};
    // The folder already ends in a slash, so joining must give dirA/a.txt and not dirA//a.txt.
    QTest::newRow("separator not doubled")
        << "dirA/"
        << "*.txt" << QStringList{"dirA/a.txt", "dirA/b.TXT", "dirA/x.txt", "dirA/Z.txt"};
    // The pattern is in capitals and the file is c.log, so case is ignored on the pattern's side
    // too.
    QTest::newRow("other pattern") << "dirA"
                                   << "*.LOG" << QStringList{"dirA/c.log"};
    QTest::newRow("no match") << "dirEmpty"
                              << "*.txt" << QStringList{};
    QTest::newRow("missing folder") << "gone"
                                    << "*.txt" << QStringList{};
  }
  void searchFolder() {
    QFETCH(QString, folder);
    QFETCH(QString, wildCard);
    QFETCH(QStringList, expected);
    TestableMain w;
    w.addFolderEntries(at(folder), wildCard);
    QCOMPARE(w.fileList().paths(), paths(expected));
    verifyNumbers(w);
  }

  void searchBusyState_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("redrawBefore");
    QTest::addColumn<int>("rows");
    // The count leaves out the row added before the search, so dirA brings the list to 1 + 4 = 5.
    QTest::newRow("matches") << "dirA" << true << 4;
    QTest::newRow("no match") << "dirEmpty" << true << 0;
    QTest::newRow("missing folder") << "gone" << true << 0;
    // Repainting is off before the search and must still be off after it, so the old state has to
    // be restored and not simply switched on.
    QTest::newRow("repainting already off") << "dirB" << false << 1;
  }
  void searchBusyState() {
    QFETCH(QString, folder);
    QFETCH(bool, redrawBefore);
    QFETCH(int, rows);
    TestableMain w;
    // Added before the signal is connected, so this row does not show up in seen.
    w.addListRow(at("f1.txt"));
    w.setGridRedraw(redrawBefore);
    // What the grid and the pointer are while rows come in.
    QList<QPair<bool, int>> seen;
    // The state is sampled while rows arrive, because it is back to normal by the time the search
    // returns. A shape of -1 means no override cursor and fails the check below.
    connect(&w.fileList(), &FileList::rowsInserted, this, [&] {
      const QCursor *cursor = QApplication::overrideCursor();
      seen.append({w.gridRedraw(), cursor ? int(cursor->shape()) : -1});
    });
    w.addFolderEntries(at(folder), QStringLiteral("*.txt"));
    QCOMPARE(w.fileList().count(), 1 + rows);
    // This keeps the loop below from passing unnoticed with nothing to check when rows were
    // expected.
    QCOMPARE(seen.isEmpty(), rows == 0);
    for (const auto &[redraw, shape] : std::as_const(seen)) {
      QVERIFY(!redraw);
      QCOMPARE(shape, int(Qt::WaitCursor));
    }
    QCOMPARE(w.gridRedraw(), redrawBefore);
    // An override cursor left behind would stay on the whole application, so even a search without
    // matches has to remove it.
    QVERIFY(!QApplication::overrideCursor());
  }

  void guardRestoresOnException() {
    TestableMain w;
    try {
      // The guard lives inside the try block, so unwinding destroys it before the handler runs.
      // The checks after the block therefore see the restored state.
      const ListSearchGuard busy(w);
      QVERIFY(!w.gridRedraw());
      QVERIFY(QApplication::overrideCursor());
      throw std::runtime_error("listing failed");
    } catch (const std::runtime_error &) {
    }
    QVERIFY(w.gridRedraw());
    QVERIFY(!QApplication::overrideCursor());
  }

  void wheel_data() {
    QTest::addColumn<int>("entries");
    QTest::addColumn<bool>("barAllowed");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("start");
    QTest::addColumn<QPoint>("delta");
    QTest::addColumn<int>("events");
    QTest::addColumn<int>("expected"); // the top row after the events; -1: where it started
    // One event moves three rows whatever its distance: 120, 15 and 1200 all take the top row from
    // 10 to 7.
    QTest::newRow("notch up") << 50 << true << "viewport" << 10 << QPoint(0, 120) << 1 << 7;
    QTest::newRow("notch down") << 50 << true << "viewport" << 10 << QPoint(0, -120) << 1 << 13;
    QTest::newRow("two notches down") << 50 << true << "viewport" << 10 << QPoint(0, -120) << 2 << 16;
    QTest::newRow("high resolution up") << 50 << true << "viewport" << 10 << QPoint(0, 15) << 1 << 7;
    QTest::newRow("high resolution down") << 50 << true << "viewport" << 10 << QPoint(0, -8) << 1 << 13;
    QTest::newRow("large distance") << 50 << true << "viewport" << 10 << QPoint(0, 1200) << 1 << 7;
    // Only an upward distance scrolls up, so zero counts as down and gives 10 + 3 = 13.
    QTest::newRow("zero distance scrolls down") << 50 << true << "viewport" << 10 << QPoint(0, 0) << 1 << 13;
    // From row 1, three rows up would be -2, so the scroll stops at row 0.
    QTest::newRow("stops at the top") << 50 << true << "viewport" << 1 << QPoint(0, 120) << 1 << 0;
    QTest::newRow("over the header") << 50 << true << "header" << 10 << QPoint(0, -120) << 1 << 13;
    QTest::newRow("over the scroll bar") << 50 << true << "scrollbar" << 10 << QPoint(0, 40) << 1 << 7;
    QTest::newRow("sideways tilt left to the grid")
        << 50 << true << "viewport" << 10 << QPoint(120, 0) << 1 << -1;
    // Zero events here means that one event marked as the start of a gesture is sent, and it must
    // not count as a zero-distance scroll.
    QTest::newRow("gesture start marker") << 50 << true << "viewport" << 10 << QPoint(0, 0) << 0 << -1;
    QTest::newRow("no vertical scroll bar") << 2 << true << "viewport" << 0 << QPoint(0, -120) << 1 << -1;
    // The rows still overflow, but with the bar hidden by policy the filter must leave the wheel
    // without effect.
    QTest::newRow("scroll bar turned off") << 50 << false << "viewport" << 10 << QPoint(0, -120) << 1 << -1;
  }
  void wheel() {
    QFETCH(int, entries);
    QFETCH(bool, barAllowed);
    QFETCH(QString, target);
    QFETCH(int, start);
    QFETCH(QPoint, delta);
    QFETCH(int, events);
    QFETCH(int, expected);
    TestableMain w;
    if (!barAllowed)
      controls::fileGrid(w)->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    show(w);
    QStringList many;
    // One path repeated is enough to fill the grid, since the list keeps duplicates.
    for (int i = 0; i < entries; ++i)
      many << at("f1.txt");
    w.fileList().addPaths(many);
    QScrollBar *bar = controls::fileGrid(w)->verticalScrollBar();
    // The grid shows its scroll bar once it has laid out the new rows.
    if (entries > 10 && barAllowed)
      QTRY_VERIFY(bar->isVisible());
    else
      QTRY_VERIFY(!bar->isVisible() && (bar->maximum() > 0) == (entries > 10));
    controls::fileGrid(w)->scrollTo(controls::fileGrid(w)->model()->index(start, 1),
                                    QAbstractItemView::PositionAtTop);
    // Confirms the starting row first, or the final comparison would measure from the wrong place.
    QCOMPARE(controls::fileGrid(w)->rowAt(0), start);
    QWidget *widget = target == "header"      ? controls::fileGrid(w)->horizontalHeader()->viewport()
                      : target == "scrollbar" ? static_cast<QWidget *>(bar)
                                              : controls::fileGrid(w)->viewport();
    if (events == 0)
      sendWheel(widget, delta, Qt::ScrollBegin);
    for (int i = 0; i < events; ++i)
      sendWheel(widget, delta);
    // The row at height 0 of the viewport is the top visible one. A negative expectation stands
    // for no movement, so the start row is used.
    QCOMPARE(controls::fileGrid(w)->rowAt(0), expected < 0 ? start : expected);
  }

  void anyHost() {
    RecordingHost host;
    ListEventFilter proc(host);
    const QList<QWidget *> watched = proc.watchedWidgets();
    QCOMPARE(watched.size(), 3);
    QVERIFY(watched.contains(host.view.viewport()));
    // No window does the wiring here, so the test does it: Qt passes drag events just to widgets
    // that accept drops, and the filter sees events only of widgets it is installed on.
    for (QWidget *widget : watched) {
      widget->setAcceptDrops(true);
      widget->installEventFilter(&proc);
    }
    QMimeData mime;
    mime.setUrls(urls({"f1.txt", "dirB", "gone.txt"}));
    QVERIFY(dragAndDrop(host.view.viewport(), mime).dropAccepted);
    // The file becomes an add and the folder a search for *.txt, in drop order. The missing
    // gone.txt causes no call at all.
    QCOMPARE(host.calls, (QStringList{QStringLiteral("add ") + at("f1.txt"),
                                      QStringLiteral("search %1 *.txt").arg(at("dirB"))}));
    {
      // The guard needs nothing beyond ListHost either, and must give repainting back at the end
      // of the block.
      const ListSearchGuard busy(host);
      QVERIFY(!host.redraw);
    }
    QVERIFY(host.redraw);
  }

  void removeGridProc() {
    TestableMain w;
    show(w);
    QStringList many;
    for (int i = 0; i < 50; ++i)
      many << at("f1.txt");
    w.fileList().addPaths(many);
    QTRY_VERIFY(controls::fileGrid(w)->verticalScrollBar()->isVisible());
    w.InstallGridProc(); // already installed at load: no second filter
    controls::fileGrid(w)->scrollTo(controls::fileGrid(w)->model()->index(10, 1),
                                    QAbstractItemView::PositionAtTop);
    // A distance of 15 moves three rows with one filter, from 10 to 13. A second filter acting on
    // the same event would show up as a larger step.
    sendWheel(controls::fileGrid(w)->viewport(), QPoint(0, -15));
    QCOMPARE(controls::fileGrid(w)->rowAt(0), 13);

    w.RemoveGridProc();
    w.RemoveGridProc(); // a second removal does nothing
    sendWheel(controls::fileGrid(w)->viewport(), QPoint(0, -15));
    // The filter would have gone on from 13 to 16. An eighth of a notch does not move the plain
    // grid that far.
    QVERIFY(controls::fileGrid(w)->rowAt(0) != 16);
    QMimeData mime;
    mime.setUrls(urls({"f3.txt"}));
    // Removal must also end the handling of drops, so this one is refused and the count stays at
    // 50.
    QVERIFY(!dragAndDrop(controls::fileGrid(w)->viewport(), mime).dropAccepted);
    QCOMPARE(w.fileList().count(), 50);

    // Installing again after a removal must bring the behaviour back, which the same drop now
    // shows by being accepted.
    w.InstallGridProc();
    QVERIFY(dragAndDrop(controls::fileGrid(w)->viewport(), mime).dropAccepted);
    // Added where it was dropped, among the rows.
    QCOMPARE(w.fileList().count(), 51);
    // The other 50 rows are all f1.txt, so finding f3.txt once shows that the drop was handled a
    // single time.
    QCOMPARE(w.fileList().paths().count(at("f3.txt")), 1);
  }
};

// Creates the application object that windows, override cursors and sendEvent need.
QTEST_MAIN(TestListEventFilter)
#include "tst_listEventFilter.moc"
