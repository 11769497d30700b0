// SPDX-License-Identifier: MIT
#include "app/mainWindow.h"
#include "app/twips.h"
#include "numberedFiles.h"
#include "testFiles.h"
#include "textbox/jointTextBox.h"
#include "windowControls.h"

#include <QAbstractProxyModel>
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using namespace wyndle;

namespace {

// Exercises the main window from outside: geometry, captions, menus, row commands, mode switching,
// focus and painting. Expected captions and places for the designed controls come from Markdown
// tables in mainWindowDesign.md, which DesignTable and its two cell parsers turn into QtTest data
// rows; other expectations are written out in the tests. A window is built per test case and its
// parts are found by object name through the controls helpers. For row commands, a window subclass
// takes scripted file dialogs and counts pop-ups and joins, so nothing waits for a user. The
// numbered files behind P1 to P4 have to exist in the shared temporary directory first.
class ScriptedDialogs : public FileDialogs {
public:
  // Returned unchanged for whatever request comes in. A test sets it through TestableMain::dialogs
  // before it triggers the command; otherwise the default-constructed result is returned.
  FileDialogResult answer;
  // Not owned. It points into the window that made this object, so a test can read the count from
  // the window itself.
  int *calls;
  explicit ScriptedDialogs(int *callCount) : calls(callCount) {}
  // The count goes up before the answer is returned, so a dialog that was opened by mistake shows
  // in the number even if its answer changes nothing.
  FileDialogResult pickFile(const FileDialogRequest &) override {
    ++*calls;
    return answer;
  }
  // Declines every question, and leaves the call count alone: only file picks are counted.
  bool askYesNo(const YesNoQuestion &) override { return false; }
};

// The real window, with the pop-up menu and the join observable.
class TestableMain : public MainWindow {
public:
  // One screen position for each pop-up request, so the size doubles as the number of requests.
  QList<QPoint> popups;
  const char *popupChoice = nullptr; // the pop-up menu's action the user picks; null picks nothing
  // Calls to sJoin since construction. The override does not call the base, so no output file is
  // written by a routed join.
  int joins = 0;
  int dialogCalls = 0;
  // A plain view of the dialogs handed to the window; the constructor gives the ownership away, so
  // this must not be deleted here.
  ScriptedDialogs *dialogs;

  TestableMain() {
    // The raw pointer has to be taken before the move, because a moved-from unique_ptr is null.
    // The counter's address is valid already: member initialisers have run by the time the
    // constructor body starts.
    auto scripted = std::make_unique<ScriptedDialogs>(&dialogCalls);
    dialogs = scripted.get();
    setFileDialogs(std::move(scripted));
  }

protected:
  // Records the request instead of opening the menu, then triggers the chosen action before it
  // returns, so a simulated right click has carried out the choice by the time the click call
  // ends. With the wrong menu the comparison fails and leaves the function before anything is
  // recorded.
  void PopupMenu(QMenu *menu, const QPoint &globalPos) override {
    QCOMPARE(menu, controls::listMenu(*this));
    popups << globalPos;
    if (popupChoice)
      controls::action(*this, popupChoice)->trigger();
  }
  // Replaces the join altogether; button, menu item and shortcut are told to work by this number
  // alone.
  void sJoin() override { ++joins; }
};

// The rows of the table in mainWindowDesign.md whose first heading is the one
// given, each as its cells; none when the file is missing.
QList<QStringList> DesignTable(const QString &firstHeading) {
  // Decoded as UTF-8 because the captions are Japanese and the sizes use the sign ×. Missing data
  // gives an empty text, whose single empty line matches nothing below.
  const QString text =
      QString::fromUtf8(testfiles::readBytes(QStringLiteral(WYNDLE_TEST_DATA "/mainWindowDesign.md")));
  QList<QStringList> rows;
  // Turns true at the heading row and stays so until the table ends, which is what separates the
  // wanted table from the others in the document.
  bool inside = false;
  for (const QString &line : text.split(u'\n')) {
    // The first line without a leading pipe closes the wanted table and ends the search, so a
    // second table with the same heading is never reached. Before that, such lines are just passed
    // over.
    if (!line.startsWith(u'|')) {
      if (inside)
        break;
      continue;
    }
    // Cuts the outer pipes so that they make no empty cells: "| a | b |" has 9 characters, the
    // middle 7 are " a | b ", and the split gives two cells. The last character is dropped unseen,
    // so a table row has to end in its pipe with nothing after it.
    QStringList cells = line.mid(1, line.size() - 2).split(u'|');
    for (QString &cell : cells)
      cell = cell.trimmed();
    // Rows of other tables are tried as headings here and dropped. The matching heading row is
    // dropped as well, so callers get data rows only.
    if (!inside) {
      inside = cells.first() == firstHeading;
      continue;
    }
    // The dashes that Markdown puts under the headings are not data.
    if (!cells.first().startsWith(QStringLiteral("---")))
      rows << cells;
  }
  return rows;
}

// "参照" → 参照; an empty cell stays empty.
QString Unquoted(const QString &cell) {
  // The size test keeps a lone quotation mark from counting as both the opening and the closing
  // one; such a cell is returned as it is. Only the outer pair is removed.
  return cell.size() >= 2 && cell.startsWith(u'"') && cell.endsWith(u'"') ? cell.mid(1, cell.size() - 2)
                                                                          : cell;
}

// "120, 240, 735 × 375" → the rectangle in twips.
QRect TwipsPlace(const QString &cell) {
  // Anchored at both ends, so a cell with anything before or after the four numbers does not
  // match. Being static, the expression is compiled once for all rows.
  static const QRegularExpression place(QStringLiteral("^(\\d+), (\\d+), (\\d+) × (\\d+)$"));
  const QRegularExpressionMatch m = place.match(cell);
  // A cell of another form gives the null rectangle, at 0, 0 with no size. Nothing fails here; the
  // comparison with the real control does that later.
  if (!m.hasMatch())
    return {};
  return QRect(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
}

} // namespace

// QtTest runs the private slots in the order of their declaration, and a slot with a companion of
// the same name plus _data once for each row added there. The functions above the slots are
// helpers that it leaves alone.
class TestFrmMain : public QObject {
  Q_OBJECT
  QTemporaryDir dir;

  // P gives the path of numbered file n, and Ps turns labels such as "P1" into paths, so expected
  // lists can be written as labels in the data rows and compared with the list's real paths.
  QString P(int n) const { return numbered::P(dir, n); }
  QStringList Ps(const QStringList &labels) const { return numbered::Ps(dir, labels); }
  // Adds files 1 to n and makes a row current, counted from 1 as in the data tables, hence the
  // minus one. A failed QVERIFY leaves only this helper: the failure is recorded, but the calling
  // test goes on.
  void fill(MainWindow &w, int n, int row) const {
    for (int i = 1; i <= n; ++i)
      w.addListRow(P(i));
    QVERIFY(w.fileList().setCurrentRow(row - 1));
  }
  // The application's font at so many points until the guard goes.
  static auto withFontSize(int points) {
    // A copy, which the guard carries along to restore later. The caller must keep the returned
    // guard in a variable; a discarded one would put the old font back at the end of that same
    // statement.
    const QFont before = QApplication::font();
    QFont font = before;
    font.setPointSize(points);
    QApplication::setFont(font);
    return qScopeGuard([before] { QApplication::setFont(before); });
  }
  static QWidget *control(MainWindow &w, const QString &name) { return controls::named<QWidget>(w, name); }
  // Waits until the window is on screen, since visibility checks, simulated clicks and layout
  // results depend on that. As in fill, a failure here is recorded without stopping the test that
  // called.
  static void show(MainWindow &w) {
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
  }

private slots:
  // QtTest runs this before the other slots and does not run them if it fails. Four files are
  // enough: the lists start with at most P1 to P4, and P4 is also what the scripted dialog picks.
  void initTestCase() {
    QVERIFY(dir.isValid());
    QVERIFY(numbered::Make(dir, 4));
  }

  // Reads the Control table, whose five cells are name, kind, caption, tooltip and place, and
  // turns each placed control into a row.
  void controls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("tooltip");
    QTest::addColumn<QRect>("place"); // twips
    QTest::addColumn<bool>("inPanel");
    QTest::addColumn<int>("nextLeft"); // twips; the next control in its group, -1 for the last
    const QList<QStringList> rows = DesignTable(QStringLiteral("Control"));
    // A missing document or a renamed heading gives no rows at all; this makes it a failure
    // instead of a test with nothing to check.
    QVERIFY(rows.size() > 10);
    // "`tocCheck` in `optionsPanel`" gives the name in the first capture; whether the second took
    // part at all is the inPanel flag, its text is not used.
    static const QRegularExpression control(QStringLiteral("^`(\\w+)`( in `optionsPanel`)?$"));
    for (qsizetype r = 0; r < rows.size(); ++r) {
      const QStringList &row = rows[r];
      QCOMPARE(row.size(), 5);
      const QRegularExpressionMatch m = control.match(row[0]);
      QVERIFY2(m.hasMatch(), qPrintable(row[0]));
      if (row[1].startsWith(QStringLiteral("panel")))
        continue; // the panel is docked, not placed
      const QString kind = row[1];
      int nextLeft = -1; // option buttons and check boxes are widened up to the next of their kind
      // Takes the left edge of the first later row of the same kind, so the table has to list such
      // controls from left to right. The last of a kind finds none and keeps -1.
      if (kind == QStringLiteral("option button") || kind == QStringLiteral("check box"))
        for (qsizetype n = r + 1; n < rows.size() && nextLeft < 0; ++n)
          if (rows[n][1] == kind)
            nextLeft = TwipsPlace(rows[n][4]).x();
      const QString name = m.captured(1);
      QTest::newRow(qPrintable(name)) << name << Unquoted(row[2]) << Unquoted(row[3]) << TwipsPlace(row[4])
                                      << m.hasCaptured(2) << nextLeft;
    }
  }
  void controls() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, tooltip);
    QFETCH(QRect, place);
    QFETCH(bool, inPanel);
    QFETCH(int, nextLeft);
    MainWindow w;
    QWidget *c = control(w, name);
    QVERIFY(c);
    // The designed caption with an access key behind it, as "参照(&R)".
    if (auto *button = qobject_cast<QAbstractButton *>(c)) {
      // Accepts only a capital letter or a digit, in parentheses at the very end. Taking that off
      // "参照(&R)" leaves 参照, which is what the design table holds.
      static const QRegularExpression accessKey(QStringLiteral("\\(&[A-Z0-9]\\)$"));
      QVERIFY2(accessKey.match(button->text()).hasMatch(), qPrintable(button->text()));
      QCOMPARE(QString(button->text()).remove(accessKey), caption);
    }
    QCOMPARE(c->toolTip(), tooltip);
    // The table is in twips, converted here for the window's own resolution, so the expectations
    // hold at other screen densities as well.
    const QRect designed = TwipsToPixels(&w, place.x(), place.y(), place.width(), place.height());
    // How many pixels wider than designed the buttons' column came out. At 96 dpi 735 twips are 49
    // pixels; a browse button 60 pixels wide gives 11, and the list is then expected 11 pixels
    // further right. A negative result is treated as no growth by qMax below.
    const int grown = controls::browseButton(w)->width() - TwipsToPixelsX(&w, 735); // the list's buttons
    if (qobject_cast<QRadioButton *>(c) || qobject_cast<QCheckBox *>(c)) {
      // At its designed top, moved right only as far as the captions before
      // it needed, widened only as far as its own caption needs.
      QCOMPARE(c->y(), designed.y());
      QVERIFY(c->x() >= designed.x());
      QCOMPARE(c->height(), qMax(designed.height(), c->sizeHint().height()));
      // Only a lower bound: a control hemmed in by its neighbour may stay below its size hint, but
      // not below its designed width as well.
      QVERIFY(c->width() >= qMin(c->sizeHint().width(), designed.width()));
      // The exact width is known only for a control that has not been moved and whose hint fits
      // before the next one. With left edge 100, next left edge 200, designed width 70 and a hint
      // of 80, the 80 fits into the 100 available, so 80 is expected. The last of a kind, with -1,
      // has no exact check.
      if (c->x() == designed.x() && nextLeft >= 0 &&
          c->sizeHint().width() <= TwipsToPixelsX(&w, nextLeft) - designed.x())
        QCOMPARE(c->width(), qMax(designed.width(), c->sizeHint().width()));
    } else if (qobject_cast<QPushButton *>(c) && !inPanel) {
      // One column as wide as its widest caption.
      QCOMPARE(c->pos(), designed.topLeft());
      QCOMPARE(c->height(), designed.height());
      // Each button is compared with its own designed width plus the growth of the browse button,
      // so one that widened alone would fail.
      QCOMPARE(c->width(), designed.width() + qMax(0, grown));
      // The ampersand marks the access key and is not drawn, so it must not be measured.
      const QString text = QString(static_cast<QPushButton *>(c)->text()).remove(u'&');
      QVERIFY2(c->fontMetrics().horizontalAdvance(text) <= c->width() - 4, qPrintable(text));
    } else if (name == QLatin1String("fileGrid") || name == QLatin1String("jointBox")) {
      // Moved right with the buttons' column, and never under the joint's button.
      int left = designed.x() + qMax(0, grown);
      // right() is the last pixel column inside the button, so one more is the first free column.
      // Whichever is further right decides: the shifted design position or the end of the button.
      if (name == QLatin1String("jointBox"))
        left = qMax(left, controls::clearJointButton(w)->geometry().right() + 1);
      QCOMPARE(c->pos(), QPoint(left, designed.y()));
    } else if (name == QLatin1String("joinButton")) {
      // Below the panel's groups, which may have grown taller; the panel's layout sizes it.
      QCOMPARE(c->x(), designed.x());
      QVERIFY(c->y() >= designed.y());
      QVERIFY(c->y() > controls::modeFrame(w)->geometry().bottom());
    } else {
      // The kinds left over have no allowance for growth and must match the design to the pixel.
      QCOMPARE(c->geometry(), designed);
    }
    // Checked both ways: a control outside the panel fails too if the panel is its direct parent.
    QCOMPARE(c->parentWidget() == controls::optionsPanel(w), inPanel);
    QVERIFY(c->isEnabled());
  }

  // At every font size from 9 to 14 points each caption fits and nothing
  // overlaps: the buttons' column, the list and the joint box; the modes
  // and the options in their groups; the window keeps every group in view.
  void largerFonts_data() {
    QTest::addColumn<int>("points");
    for (int points = 9; points <= 14; ++points)
      QTest::newRow(qPrintable(QStringLiteral("%1 pt").arg(points))) << points;
  }
  void largerFonts() {
    QFETCH(int, points);
    // Set before the window is constructed, so the window is laid out with this font from the
    // start. The order of declaration also means that the window is destroyed before the old font
    // returns.
    const auto restore = withFontSize(points);
    MainWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    controls::unifyModeRadio(w)->click(); // the options show
    for (QAbstractButton *b : w.findChildren<QAbstractButton *>()) {
      // findChildren also returns buttons that Qt makes for itself, such as the table view's
      // corner button. The name endings pick out the window's own.
      if (!b->objectName().contains(QRegularExpression(QStringLiteral("(Button|Radio|Check)$"))))
        continue;
      // A push button is measured by its drawn text against its width less 4 pixels. Option
      // buttons and check boxes are measured by their size hint, because that includes the
      // indicator beside the text.
      const int room = qobject_cast<QPushButton *>(b) ? b->width() - 4 : b->width();
      const int needed = qobject_cast<QPushButton *>(b)
                             ? b->fontMetrics().horizontalAdvance(QString(b->text()).remove(u'&'))
                             : b->sizeHint().width();
      QVERIFY2(needed <= room,
               qPrintable(QStringLiteral("%1: %2 > %3").arg(b->objectName()).arg(needed).arg(room)));
    }
    // The widgets have different parents, so their own geometries cannot be compared; everything
    // is mapped to the window first.
    const auto place = [&w](const char *name) {
      QWidget *c = control(w, QString::fromLatin1(name));
      return QRect(c->mapTo(&w, QPoint(0, 0)), c->size());
    };
    for (const char *button : {"browseButton", "moveUpButton", "moveDownButton", "deleteButton",
                               "clearListButton", "clearJointButton"}) {
      QVERIFY2(!place(button).intersects(place("fileGrid")), button);
      QVERIFY2(!place(button).intersects(place("jointBox")), button);
    }
    // Listed from left to right, as only neighbours are compared.
    const QList<const char *> row{"plainModeRadio", "unifyModeRadio", "tocCheck", "headingsCheck"};
    for (qsizetype i = 0; i + 1 < row.size(); ++i)
      QVERIFY2(!place(row[i]).intersects(place(row[i + 1])), row[i]);
    QVERIFY(place("modeFrame").contains(place("plainModeRadio")) &&
            place("modeFrame").contains(place("unifyModeRadio")));
    QVERIFY(place("tocFrame").contains(place("tocCheck")) &&
            place("tocFrame").contains(place("headingsCheck")));
    QVERIFY(!place("modeFrame").intersects(place("tocFrame")));
    // right() is the frame's last pixel column, and a window of width n shows columns 0 to n - 1.
    // A minimum above right() therefore keeps the whole frame in view however far the window is
    // narrowed.
    QVERIFY(w.minimumWidth() > place("tocFrame").right());
    QVERIFY(place("joinButton").top() > place("modeFrame").bottom());
    QVERIFY(place("joinButton").top() > place("tocFrame").bottom());
  }

  // At the designed size and at the minimum width, from 9 to 14 points:
  // each control stays inside its frame, each frame inside the window, and
  // no two controls or frames overlap.
  void controlsStayInTheirFrames_data() {
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("narrowest");
    // Six sizes at two widths make twelve cases.
    for (int points = 9; points <= 14; ++points) {
      QTest::addRow("%d pt", points) << points << false;
      QTest::addRow("%d pt, minimum width", points) << points << true;
    }
  }
  void controlsStayInTheirFrames() {
    QFETCH(int, points);
    QFETCH(bool, narrowest);
    const auto restore = withFontSize(points);
    MainWindow w;
    show(w);
    controls::unifyModeRadio(w)->click(); // the options show
    if (narrowest) {
      // The window system may carry out a resize later, so the new width is waited for, not just
      // read.
      w.resize(w.minimumWidth(), w.height());
      QTRY_COMPARE(w.width(), w.minimumWidth());
    }
    // Lets the events run until the panel has followed the window's width. Positions read before
    // that could belong to the old layout.
    QTRY_COMPARE(controls::optionsPanel(w)->width(), w.centralWidget()->width());
    const auto place = [&w](const QWidget *c) { return QRect(c->mapTo(&w, QPoint(0, 0)), c->size()); };
    const QWidget *client = w.centralWidget();
    // Which controls must lie within which frame, judged by position and not by parent: a frame
    // does not contain its controls as children, as the frames test shows by finding box and
    // control in one list of siblings.
    const QList<QPair<QWidget *, QList<QWidget *>>> frames{
        {controls::filesFrame(w),
         {controls::browseButton(w), controls::moveUpButton(w), controls::moveDownButton(w),
          controls::deleteButton(w), controls::clearListButton(w), controls::fileGrid(w)}},
        {controls::jointFrame(w), {controls::clearJointButton(w), controls::jointBox(w)}},
        {controls::modeFrame(w), {controls::plainModeRadio(w), controls::unifyModeRadio(w)}},
        {controls::tocFrame(w), {controls::tocCheck(w), controls::headingsCheck(w)}},
    };
    // Starts with the join button, which belongs to no frame; the loop below adds the controls of
    // the four frames for the pairwise check further down.
    QList<QWidget *> all{controls::joinButton(w)};
    for (const auto &[frame, inside] : frames) {
      // Checked in window coordinates against the central widget, so a frame reaching under the
      // menu bar would fail as well.
      QVERIFY2(place(client).contains(place(frame)), qPrintable(frame->objectName()));
      for (QWidget *c : inside) {
        QVERIFY2(c->isVisible(), qPrintable(c->objectName()));
        QVERIFY2(place(frame).contains(place(c)), qPrintable(QStringLiteral("%1 leaves %2: %3,%4 %5x%6")
                                                                 .arg(c->objectName(), frame->objectName())
                                                                 .arg(place(c).x())
                                                                 .arg(place(c).y())
                                                                 .arg(place(c).width())
                                                                 .arg(place(c).height())));
        all << c;
      }
    }
    QVERIFY(place(controls::optionsPanel(w)).contains(place(controls::joinButton(w))));
    // The order column is as wide as its heading needs.
    QVERIFY(controls::fileGrid(w)->columnWidth(0) >=
            controls::fileGrid(w)->horizontalHeader()->sectionSizeHint(0));
    // 結合実行 keeps the height its caption needs.
    QTRY_VERIFY(controls::joinButton(w)->height() >= controls::joinButton(w)->sizeHint().height());
    QVERIFY(place(client).contains(place(controls::joinButton(w))));
    // The list's buttons are stacked as designed, each sharing its top pixel row with the one above.
    const QList<QWidget *> column{controls::browseButton(w), controls::moveUpButton(w),
                                  controls::moveDownButton(w), controls::deleteButton(w),
                                  controls::clearListButton(w)};
    // Two rectangles that do not meet have an intersection of height 0, so buttons that merely
    // touch pass too; two shared pixel rows fail.
    for (qsizetype i = 0; i + 1 < column.size(); ++i)
      QVERIFY(place(column[i]).intersected(place(column[i + 1])).height() <= 1);
    // Compares each pair once. The 13 controls make 78 pairs, of which the 10 within the five
    // stacked buttons are let through here, because the loop above has its own, looser rule for
    // them.
    for (qsizetype i = 0; i < all.size(); ++i)
      for (qsizetype j = i + 1; j < all.size(); ++j)
        QVERIFY2((column.contains(all[i]) && column.contains(all[j])) ||
                     !place(all[i]).intersects(place(all[j])),
                 qPrintable(all[i]->objectName() + u' ' + all[j]->objectName()));
    // The frames beside each other: the list's and the joint's above the panel, the panel's two side by side.
    const QList<QWidget *> groups{controls::filesFrame(w), controls::jointFrame(w),
                                  controls::optionsPanel(w)};
    for (qsizetype i = 0; i < groups.size(); ++i)
      for (qsizetype j = i + 1; j < groups.size(); ++j)
        QVERIFY2(!place(groups[i]).intersects(place(groups[j])),
                 qPrintable(groups[i]->objectName() + u' ' + groups[j]->objectName()));
    QVERIFY(!place(controls::modeFrame(w)).intersects(place(controls::tocFrame(w))));
    // A frame's caption, on its top line, stays clear of the controls inside it.
    for (const auto &[frame, inside] : frames) {
      // The list holds plain QWidget pointers; the cast relies on all four frames being group
      // boxes.
      const auto *box = static_cast<const QGroupBox *>(frame);
      const QFontMetrics fm(box->font());
      // Estimated from the font's metrics: it starts 6 pixels in from the frame's left edge and
      // leaves a little room around the text. The tight bounds are used for the height, since the
      // full line height would reach into controls that the drawn characters never touch.
      const QRect caption(
          place(box).topLeft() + QPoint(6, 0),
          QSize(fm.horizontalAdvance(box->title()) + 4, fm.tightBoundingRect(box->title()).height() + 1));
      for (const QWidget *c : inside)
        QVERIFY2(!caption.intersects(place(c)), qPrintable(box->objectName() + u' ' + c->objectName()));
    }
  }

  // The same at the screen scales 1.5 and 2, which a program takes when it starts: run in a child.
  void controlsStayInTheirFramesWhenScaled_data() {
    QTest::addColumn<QString>("scale");
    QTest::newRow("1.5") << "1.5";
    QTest::newRow("2") << "2";
  }
  void controlsStayInTheirFramesWhenScaled() {
    QFETCH(QString, scale);
    // In a run that was started with the variable set, the whole program is scaled and the two
    // tests have run at that scale directly, so no child is needed.
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
      QSKIP("scaled already");
    // The child gets the whole environment of this run with one variable added; without the rest
    // it might not find its libraries or its display.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), scale);
    QProcess child;
    child.setProcessEnvironment(env);
    // Error output is merged in, so the excerpt shown on a failure has the child's warnings next
    // to its results.
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Starts this same program with the names of the two test functions, which limits the child to
    // those and to all of their data rows. This function is not among them, so the child starts no
    // further one.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("controlsStayInTheirFrames"), QStringLiteral("largerFonts")});
    // Two minutes for both tests. If the child hangs, the test fails here and the QProcess
    // destructor kills it.
    QVERIFY(child.waitForFinished(120000));
    const QByteArray output = child.readAll();
    // A crash and a failed check are told apart by the exit status; the exit code of a QtTest
    // program is its number of failures.
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
             output.right(3000).constData());
    // Skipped tests leave the exit code at 0, so the summary line is read as well: a child that
    // skipped its checks must not count as a pass.
    QVERIFY2(output.contains(", 0 failed, 0 skipped"), output.right(3000).constData());
  }

  // Looks at the window as constructed, without showing it. The geometries are compared as they
  // stand, which needs the five controls to share one parent; they make ten pairs.
  void panelControlsDoNotOverlap() {
    MainWindow w;
    QList<QWidget *> children;
    for (const char *name : {"plainModeRadio", "unifyModeRadio", "tocCheck", "headingsCheck", "joinButton"}) {
      children << control(w, QString::fromLatin1(name));
      QVERIFY(children.last());
    }
    for (qsizetype i = 0; i < children.size(); ++i)
      for (qsizetype j = i + 1; j < children.size(); ++j)
        QVERIFY2(!children[i]->geometry().intersects(children[j]->geometry()),
                 qPrintable(children[i]->objectName() + u' ' + children[j]->objectName()));
  }

  void initialState() {
    MainWindow w;
    show(w);
    QCOMPARE(w.windowTitle(), QStringLiteral("Wyndle"));
    QVERIFY(controls::plainModeRadio(w)->isChecked());
    QVERIFY(!controls::unifyModeRadio(w)->isChecked());
    for (QCheckBox *c : {controls::tocCheck(w), controls::headingsCheck(w)}) {
      QVERIFY(!c->isChecked());
      QVERIFY(!c->isVisible()); // shown only in the automatic mode
    }
    QVERIFY(controls::joinButton(w)->isEnabled());
    QVERIFY(w.fileList().isEmpty());
    QCOMPARE(w.fileList().currentRow(), -1);
    QCOMPARE(controls::jointBox(w)->text(), QString());
    // The grid sees the list through a proxy model. That is why it can show one blank row, and
    // have it current, while the list itself is empty and its current row is -1.
    QCOMPARE(qobject_cast<QAbstractProxyModel *>(controls::fileGrid(w)->model())->sourceModel(),
             &w.fileList());
    QCOMPARE(controls::fileGrid(w)->model()->rowCount(), 1); // one blank row under the header
    QCOMPARE(controls::fileGrid(w)->model()->headerData(0, Qt::Horizontal).toString(),
             QStringLiteral("順番"));
    QCOMPARE(controls::fileGrid(w)->model()->headerData(1, Qt::Horizontal).toString(),
             QStringLiteral("ファイルパス"));
    QVERIFY(controls::fileGrid(w)->horizontalHeader()->isVisible());
    QVERIFY(!controls::fileGrid(w)->verticalHeader()->isVisible());
    QCOMPARE(controls::fileGrid(w)->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(controls::fileGrid(w)->currentIndex().row(), 0); // grid row 1
  }

  void designedSize() {
    MainWindow w;
    // The designed size is that of the client area, with the menu bar added on top: at 96 dpi 529
    // × 350 pixels plus the bar's height.
    QCOMPARE(w.size(),
             QSize(TwipsToPixelsX(&w, 7935), TwipsToPixelsY(&w, 5250) + w.menuBar()->sizeHint().height()));
    QVERIFY(!w.windowIcon().isNull());
  }

  void panelDockedAtTheBottom() {
    MainWindow w;
    show(w);
    const QWidget *client = w.centralWidget();
    // The panel's height is fixed, 89 pixels at 96 dpi, while its width and top follow the window.
    const int panel = TwipsToPixelsY(&w, 1335);
    QCOMPARE(controls::optionsPanel(w)->parentWidget(), client);
    QCOMPARE(controls::optionsPanel(w)->geometry(),
             QRect(0, client->height() - panel, client->width(), panel));
    // After this the panel should be 40 pixels wider and 30 lower, with its height unchanged.
    // QTRY_COMPARE works out the expected rectangle afresh at each try, so it follows the central
    // widget while the resize is still on its way.
    w.resize(w.width() + 40, w.height() + 30);
    QTRY_COMPARE(controls::optionsPanel(w)->geometry(),
                 QRect(0, client->height() - panel, client->width(), panel));
  }

  void helpMenuItems() {
    MainWindow w;
    // Comparing whole lists fixes the order too, and an added item fails as much as a missing one.
    QCOMPARE(controls::helpMenu(w)->actions(),
             (QList<QAction *>{controls::action(w, "readMeAction"), controls::action(w, "homePageAction"),
                               controls::action(w, "versionAction")}));
  }

  // Reads the Frame table: name, caption, parent, position and size. Unlike the Control table it
  // is in pixels and splits the place over two cells: "8, 4" and "300 × 200" become a rectangle at
  // 8, 4 of 300 by 200.
  void frames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("inPanel");
    QTest::addColumn<QRect>("place"); // pixels
    const QList<QStringList> rows = DesignTable(QStringLiteral("Frame"));
    QCOMPARE(rows.size(), 4);
    for (const QStringList &row : rows) {
      QCOMPARE(row.size(), 5);
      const QStringList at = row[3].split(QStringLiteral(", "));
      const QStringList size = row[4].split(QStringLiteral(" × "));
      QCOMPARE(at.size(), 2);
      QCOMPARE(size.size(), 2);
      QTest::newRow(qPrintable(row[0]))
          << QString(row[0]).remove(u'`') << Unquoted(row[1]) << (row[2] == QStringLiteral("`optionsPanel`"))
          << QRect(at[0].toInt(), at[1].toInt(), size[0].toInt(), size[1].toInt());
    }
  }
  void frames() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(bool, inPanel);
    QFETCH(QRect, place);
    MainWindow w;
    QGroupBox *box = controls::named<QGroupBox>(w, name);
    QVERIFY(box);
    QCOMPARE(box->title(), caption);
    QCOMPARE(box->parentWidget(), inPanel ? controls::optionsPanel(w) : w.centralWidget());
    // As created, the panel's grown where its captions need more room; the layout moves boxes 0 and 1.
    const auto asCreated = [&] {
      if (!inPanel)
        return box->geometry() == place;
      const QRect g = box->geometry();
      return g.y() == place.y() && g.x() >= place.x() && g.width() >= place.width() &&
             g.height() >= place.height();
    };
    QVERIFY2(
        asCreated(),
        qPrintable(
            QStringLiteral("%1,%2 %3x%4").arg(box->x()).arg(box->y()).arg(box->width()).arg(box->height())));
    // Showing the window must leave the panel's boxes where the constructor put them. The boxes in
    // the central widget are exempt, as their layout runs only now.
    const QRect created = box->geometry();
    show(w);
    if (inPanel)
      QCOMPARE(box->geometry(), created);
    QVERIFY(box->isVisible());
    // Behind the controls it surrounds, and deaf to the mouse.
    const QObjectList siblings = box->parentWidget()->children();
    // Child widgets are listed in stacking order, the lowest first, so the smaller index means
    // drawn underneath. Box and control must be siblings for this, and the casts give both arms of
    // the conditional one pointer type.
    QCOMPARE(siblings.indexOf(box) < siblings.indexOf(inPanel ? (QObject *)controls::plainModeRadio(w)
                                                              : (QObject *)controls::fileGrid(w)),
             true);
    QVERIFY(box->testAttribute(Qt::WA_TransparentForMouseEvents));
  }

  void menus_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption"); // empty for a separator
    QTest::addColumn<QKeySequence>("shortcut");
    const QList<QStringList> rows = DesignTable(QStringLiteral("Item"));
    // An item belongs to the menu above it.
    static const QRegularExpression item(QStringLiteral("^`(\\w+(?:Action|Separator))`$"));
    static const QRegularExpression menuRow(QStringLiteral("^`(file|help|list)Menu`$"));
    // Counts the rows taken as items. A misspelt name would be skipped below like a menu row, and
    // only the total at the end brings that to light.
    int items = 0;
    QString menu;
    for (const QStringList &row : rows) {
      QCOMPARE(row.size(), 3);
      // Remembers the menu for the item rows that follow. "`fileMenu`" gives "file", while the
      // list menu goes by "pop", the title it has in the window.
      if (const QRegularExpressionMatch m = menuRow.match(row[0]); m.hasMatch())
        menu = m.captured(1) == QStringLiteral("list") ? QStringLiteral("pop") : m.captured(1);
      const QRegularExpressionMatch m = item.match(row[0]);
      if (!m.hasMatch())
        continue; // a menu, not an item
      ++items;
      // A dash stands for a separator and becomes an empty caption, which the test reads as such.
      const QString caption = Unquoted(row[1]) == QStringLiteral("-") ? QString() : Unquoted(row[1]);
      QTest::newRow(qPrintable(menu + u' ' + m.captured(1)))
          << menu << m.captured(1) << caption << QKeySequence(row[2], QKeySequence::PortableText);
    }
    QCOMPARE(items, 14);
  }
  void menus() {
    QFETCH(QString, menu);
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QKeySequence, shortcut);
    MainWindow w;
    QAction *item = controls::named<QAction>(w, name);
    QVERIFY(item);
    QCOMPARE(item->isSeparator(), caption.isEmpty());
    if (!caption.isEmpty())
      QCOMPARE(item->text(), caption);
    QCOMPARE(item->shortcut(), shortcut);
    QVERIFY(item->isEnabled());
    QVERIFY(item->isVisible());
    // Two menus are told apart here: "file", and the pop-up for every other value.
    const QList<QAction *> actions =
        (menu == "file" ? controls::fileMenu(w) : controls::listMenu(w))->actions();
    QVERIFY(actions.contains(item));
  }

  // Both menus' 名前順に並べ替え put the list in natural order.
  void naturalOrder_data() {
    QTest::addColumn<QString>("menu");
    QTest::newRow("pop-up") << "pop";
    QTest::newRow("Output menu") << "out";
  }
  void naturalOrder() {
    QFETCH(QString, menu);
    QTemporaryDir tmp;
    MainWindow w;
    QStringList paths;
    // Added in an order that is neither sorted nor reversed by characters. Compared character by
    // character, 第10話 would come before 第1話 and 第2話; natural order reads the digits as numbers and
    // gives 1, 2, 10, so the expected list takes the three paths backwards.
    for (const char *name : {"第10話.txt", "第2話.txt", "第1話.txt"}) {
      paths << tmp.filePath(QString::fromUtf8(name));
      QFile f(paths.last());
      QVERIFY(f.open(QIODevice::WriteOnly));
      w.addListRow(paths.last());
    }
    // Two separate actions with the same effect, told apart by their access keys.
    QAction *item =
        menu == "pop" ? controls::action(w, "sortRowsAction") : controls::action(w, "sortByNameAction");
    QCOMPARE(item->text(),
             menu == "pop" ? QStringLiteral("名前順に並べ替え(&N)") : QStringLiteral("名前順に並べ替え(&S)"));
    item->trigger();
    QCOMPARE(w.fileList().paths(), (QStringList{paths[2], paths[1], paths[0]}));
  }

  void menuBar() {
    MainWindow w;
    QCOMPARE(controls::fileMenu(w)->title(), QStringLiteral("ファイル(&F)"));
    QCOMPARE(controls::helpMenu(w)->title(), QStringLiteral("ヘルプ(&H)"));
    QCOMPARE(controls::listMenu(w)->title(), QStringLiteral("pop"));
    QList<QAction *> shown;
    // Entries that are hidden in the bar are passed over, so the comparison is with what the user
    // sees.
    for (QAction *a : w.menuBar()->actions())
      if (a->isVisible())
        shown << a;
    // The Output and Language menus stand between File and Help.
    QCOMPARE(controls::outputMenu(w)->title(), QStringLiteral("出力(&O)"));
    QCOMPARE(controls::languageMenu(w)->title(), QStringLiteral("表示言語 / Language(&G)"));
    QCOMPARE(shown, (QList<QAction *>{
                        controls::fileMenu(w)->menuAction(), controls::outputMenu(w)->menuAction(),
                        controls::languageMenu(w)->menuAction(), controls::helpMenu(w)->menuAction()}));
    // The File menu in order: 1, the lists (10-12, separator 13), 7, 8, separator, 99.
    QCOMPARE(
        controls::fileMenu(w)->actions(),
        (QList<QAction *>{controls::action(w, "addFilesAction"), controls::action(w, "openListAction"),
                          controls::action(w, "saveListAction"), controls::action(w, "recentListsAction"),
                          controls::action(w, "beforeJoinSeparator"), controls::action(w, "joinAction"),
                          controls::action(w, "previewAction"), controls::action(w, "exitSeparator"),
                          controls::action(w, "exitAction")}));
    QCOMPARE(controls::listMenu(w)->actions(),
             (QList<QAction *>{
                 controls::action(w, "addRowsAction"), controls::action(w, "afterAddSeparator"),
                 controls::action(w, "moveRowUpAction"), controls::action(w, "moveRowDownAction"),
                 controls::action(w, "sortRowsAction"), controls::action(w, "moveRowsToTopAction"),
                 controls::action(w, "moveRowsToBottomAction"), controls::action(w, "beforeDeleteSeparator"),
                 controls::action(w, "deleteRowAction"), controls::action(w, "clearRowsAction"),
                 controls::action(w, "beforeCharsetSeparator"), controls::action(w, "charsetMenuAction")}));
  }

  // From P1, P2, P3 with row 2 current and the open dialog answering P4.
  void routing_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("expected");
    // The grid row that is current afterwards, counted from 1. Moving P2 up leaves it on 1, moving
    // it down on 3. Deleting it leaves 2, where P3 now stands. After clearing it is 1, the blank
    // row of the grid, while the list itself has none and reports -1.
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("dialogs");
    QTest::addColumn<int>("joins");
    const QStringList same{"P1", "P2", "P3"};
    const QStringList added{"P1", "P2", "P3", "P4"};
    const QStringList up{"P2", "P1", "P3"}, down{"P1", "P3", "P2"}, deleted{"P1", "P3"}, cleared{};
    QTest::newRow("browseButton") << "browseButton" << added << 2 << 1 << 0;
    QTest::newRow("moveUpButton") << "moveUpButton" << up << 1 << 0 << 0;
    QTest::newRow("moveDownButton") << "moveDownButton" << down << 3 << 0 << 0;
    QTest::newRow("deleteButton") << "deleteButton" << deleted << 2 << 0 << 0;
    QTest::newRow("clearListButton") << "clearListButton" << cleared << 1 << 0 << 0;
    QTest::newRow("joinButton") << "joinButton" << same << 2 << 0 << 1;
    QTest::newRow("addRowsAction") << "addRowsAction" << added << 2 << 1 << 0;
    QTest::newRow("moveRowUpAction") << "moveRowUpAction" << up << 1 << 0 << 0;
    QTest::newRow("moveRowDownAction") << "moveRowDownAction" << down << 3 << 0 << 0;
    QTest::newRow("deleteRowAction") << "deleteRowAction" << deleted << 2 << 0 << 0;
    QTest::newRow("clearRowsAction") << "clearRowsAction" << cleared << 1 << 0 << 0;
    QTest::newRow("addFilesAction") << "addFilesAction" << added << 2 << 1 << 0;
    QTest::newRow("joinAction") << "joinAction" << same << 2 << 0 << 1;
    // A source that ends in neither Button, Action nor Separator is read as a key sequence and
    // typed into the grid.
    QTest::newRow("Ctrl+O") << "Ctrl+O" << added << 2 << 1 << 0;
    QTest::newRow("F5") << "F5" << same << 2 << 0 << 1;
    // Delete has to work the same with no modifier, with one and with three together.
    QTest::newRow("Delete") << "Delete" << deleted << 2 << 0 << 0;
    QTest::newRow("Shift+Delete") << "Shift+Delete" << deleted << 2 << 0 << 0;
    QTest::newRow("Ctrl+Delete") << "Ctrl+Delete" << deleted << 2 << 0 << 0;
    QTest::newRow("Alt+Delete") << "Alt+Delete" << deleted << 2 << 0 << 0;
    QTest::newRow("Ctrl+Shift+Alt+Delete") << "Ctrl+Shift+Alt+Delete" << deleted << 2 << 0 << 0;
    // The pop-up menu's other items leave P1, P2, P3 as they are.
    for (const char *other : {"afterAddSeparator", "beforeDeleteSeparator", "sortRowsAction"})
      QTest::newRow(other) << QString::fromLatin1(other) << same << 2 << 0 << 0;
  }
  void routing() {
    QFETCH(QString, source);
    QFETCH(QStringList, expected);
    QFETCH(int, row);
    QFETCH(int, dialogs);
    QFETCH(int, joins);
    TestableMain w;
    show(w);
    // Shortcuts and keyboard focus work only in the active window, so the activation is awaited
    // before a key is sent.
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    fill(w, 3, 2);
    // Set in every case, even where no dialog is expected: one opened by mistake would then show
    // in the count, and P4 in the list.
    w.dialogs->answer = {true, P(4), QStringLiteral("P4.txt"), 1};
    // None of the routes may touch the joint text; the last comparison checks that it is still
    // there.
    controls::jointBox(w)->setText(QStringLiteral("joint"));

    if (source.endsWith(QStringLiteral("Button")))
      QTest::mouseClick(controls::named<QPushButton>(w, source), Qt::LeftButton);
    else if (source.endsWith(QStringLiteral("Action")) || source.endsWith(QStringLiteral("Separator")))
      controls::named<QAction>(w, source)->trigger();
    else {
      const QKeySequence keys(source);
      // A sequence can hold several chords; the ones used here have one. "Ctrl+Shift+Alt+Delete"
      // splits into the key Delete and three modifiers, which keyClick takes separately.
      const QKeyCombination combination = keys[0];
      controls::fileGrid(w)->setFocus();
      QTest::keyClick(controls::fileGrid(w), combination.key(), combination.keyboardModifiers());
    }
    QCOMPARE(w.fileList().paths(), Ps(expected));
    QCOMPARE(w.fileList().currentRow(), expected.isEmpty() ? -1 : row - 1);
    QCOMPARE(controls::fileGrid(w)->currentIndex().row(), row - 1);
    QCOMPARE(w.dialogCalls, dialogs);
    QCOMPARE(w.joins, joins);
    QCOMPARE(controls::jointBox(w)->text(), QStringLiteral("joint"));
  }

  void deleteKeyOnTheEmptyList() {
    TestableMain w;
    show(w);
    // The grid still has a current row then, the blank one, with nothing behind it in the list.
    // The key must leave the list empty and do no harm.
    QTest::keyClick(controls::fileGrid(w), Qt::Key_Delete, Qt::ShiftModifier);
    QVERIFY(w.fileList().isEmpty());
  }

  void movesGiveTheListFocus_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("focused");
    // The focus goes to the list only when a row really moves. Up on the first row and down on the
    // last change nothing and leave the focus where it was.
    QTest::newRow("up moves") << "moveUpButton" << 2 << true;
    QTest::newRow("down moves") << "moveDownButton" << 2 << true;
    QTest::newRow("up on first") << "moveUpButton" << 1 << false;
    QTest::newRow("down on last") << "moveDownButton" << 3 << false;
  }
  void movesGiveTheListFocus() {
    QFETCH(QString, button);
    QFETCH(int, row);
    QFETCH(bool, focused);
    TestableMain w;
    show(w);
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    fill(w, 3, row);
    // Parks the focus on an unrelated control, so that the grid can have it afterwards only
    // through the move. click() then presses the button without giving it the focus, as a mouse
    // click might.
    controls::clearJointButton(w)->setFocus();
    controls::named<QPushButton>(w, button)->click();
    QCOMPARE(QApplication::focusWidget() == controls::fileGrid(w), focused);
  }

  // From P1, P2, P3 with row 1 current.
  void rightClickRule_data() {
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("menu");
    QTest::addColumn<int>("row");
    QTest::newRow("right on row 3") << "row3" << int(Qt::RightButton) << true << 3;
    QTest::newRow("right on row 2") << "row2" << int(Qt::RightButton) << true << 2;
    QTest::newRow("right on row 1") << "row1" << int(Qt::RightButton) << true << 1;
    // A right click on the header or in the empty space neither opens the menu nor changes the
    // current row, which stays 1.
    QTest::newRow("right on header") << "header" << int(Qt::RightButton) << false << 1;
    QTest::newRow("right below last row") << "below" << int(Qt::RightButton) << false << 1;
    QTest::newRow("left on row 3") << "row3" << int(Qt::LeftButton) << false << 3; // the grid's own selection
  }
  void rightClickRule() {
    QFETCH(QString, where);
    QFETCH(int, button);
    QFETCH(bool, menu);
    QFETCH(int, row);
    TestableMain w;
    show(w);
    fill(w, 3, 1);
    QWidget *target = controls::fileGrid(w)->viewport();
    QPoint pos;
    if (where == "header") {
      target = controls::fileGrid(w)->horizontalHeader()->viewport();
      // The point is in the header's own coordinates, 10 pixels into the path column at half
      // height. Target and point have to be changed together.
      pos = QPoint(controls::fileGrid(w)->columnWidth(0) + 10, target->height() / 2);
    } else if (where == "below") {
      // Three pixels above the lower edge. rowAt gives -1 where there is no row, which confirms
      // that the three rows do not reach this far down.
      pos = QPoint(40, target->height() - 3);
      QVERIFY(controls::fileGrid(w)->rowAt(pos.y()) < 0);
    } else {
      // "row3" ends in the digit 3, which makes model row 2; the click goes to the middle of its
      // path cell.
      pos = controls::fileGrid(w)
                ->visualRect(controls::fileGrid(w)->model()->index(where.back().digitValue() - 1, 1))
                .center();
    }
    QTest::mouseClick(target, Qt::MouseButton(button), {}, pos);
    QCOMPARE(w.popups.size(), menu ? 1 : 0);
    // The menu has to open at the mouse, so the recorded position is compared with the clicked
    // point in screen coordinates.
    if (menu)
      QCOMPARE(w.popups.first(), target->mapToGlobal(pos));
    QCOMPARE(w.fileList().currentRow(), row - 1);
    QCOMPARE(w.fileList().paths(), Ps({"P1", "P2", "P3"}));
  }

  void popupDeletesTheClickedRow_data() {
    QTest::addColumn<int>("clicked");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("row 3") << 3 << QStringList{"P1", "P2"};
    QTest::newRow("row 2") << 2 << QStringList{"P1", "P3"};
  }
  void popupDeletesTheClickedRow() {
    QFETCH(int, clicked);
    QFETCH(QStringList, expected);
    TestableMain w;
    show(w);
    // Row 1 is current and a different row is clicked. The right one is deleted only if the click
    // makes its row current before the menu's action runs.
    fill(w, 3, 1);
    w.popupChoice = "deleteRowAction";
    QTest::mouseClick(
        controls::fileGrid(w)->viewport(), Qt::RightButton, {},
        controls::fileGrid(w)->visualRect(controls::fileGrid(w)->model()->index(clicked - 1, 1)).center());
    QCOMPARE(w.fileList().paths(), Ps(expected));
    // The order column has to be numbered from 1 without a gap after the deletion.
    for (int i = 0; i < w.fileList().count(); ++i)
      QCOMPARE(controls::fileGrid(w)->model()->index(i, 0).data().toString(), QString::number(i + 1));
  }

  void optionButtons_data() {
    QTest::addColumn<QList<int>>("clicks"); // option button indices
    QTest::addColumn<bool>("visible");
    QTest::newRow("automatic") << QList<int>{1} << true;
    QTest::newRow("automatic twice") << QList<int>{1, 1} << true;
    QTest::newRow("back to plain") << QList<int>{1, 0} << false;
    QTest::newRow("plain") << QList<int>{0} << false;
    QTest::newRow("plain again") << QList<int>{1, 0, 0} << false;
  }
  void optionButtons() {
    QFETCH(QList<int>, clicks);
    QFETCH(bool, visible);
    MainWindow w;
    show(w);
    // Clicks near the left edge, where the indicator is. An option button takes clicks only on its
    // indicator and text, and the middle of a wide one may lie beyond both.
    for (int i : clicks)
      QTest::mouseClick(controls::modeRadio(w, i == 1), Qt::LeftButton, {},
                        QPoint(8, controls::modeRadio(w, i == 1)->height() / 2));
    QCOMPARE(controls::unifyModeRadio(w)->isChecked(), clicks.last() == 1);
    QCOMPARE(controls::plainModeRadio(w)->isChecked(), clicks.last() == 0);
    QCOMPARE(controls::tocCheck(w)->isVisible(), visible);
    QCOMPARE(controls::headingsCheck(w)->isVisible(), visible);
  }

  // The plain join ignores the line-break and table forms: they are
  // disabled in that mode; the final break works in both.
  void outputMenuFollowsTheMode() {
    MainWindow w;
    // The states come back in the order of the names: four for line breaks, then the final break
    // and the sort, then three for the table of contents. The two in the middle are the ones that
    // stay enabled in both modes.
    const auto enabled = [&w] {
      QList<bool> states;
      for (const char *item :
           {"keepNewlinesAction", "crlfNewlinesAction", "lfNewlinesAction", "crNewlinesAction",
            "finalNewlineAction", "sortByNameAction", "tagTocAction", "grepTocAction", "tocFullPathAction"})
        states << controls::action(w, item)->isEnabled();
      return states;
    };
    controls::plainModeRadio(w)->click();
    QCOMPARE(enabled(), (QList<bool>{false, false, false, false, true, true, false, false, false}));
    controls::unifyModeRadio(w)->click();
    QCOMPARE(enabled(), (QList<bool>{true, true, true, true, true, true, true, true, true}));
  }

  void hiddenCheckBoxKeepsItsValue() {
    MainWindow w;
    show(w);
    controls::unifyModeRadio(w)->click();
    QVERIFY(controls::tocCheck(w)->isVisible());
    // Only this box is ticked; the other stays unticked throughout, which shows that the two
    // values are neither reset nor mixed up while hidden.
    controls::tocCheck(w)->click();
    QVERIFY(controls::tocCheck(w)->isChecked());
    controls::plainModeRadio(w)->click();
    QVERIFY(!controls::tocCheck(w)->isVisible());
    QVERIFY(controls::tocCheck(w)->isChecked());
    QVERIFY(!controls::headingsCheck(w)->isChecked());
    controls::unifyModeRadio(w)->click();
    QVERIFY(controls::tocCheck(w)->isVisible());
    QVERIFY(controls::tocCheck(w)->isChecked());
    QVERIFY(!controls::headingsCheck(w)->isChecked());
  }

  void theTwoClearButtons_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("listCleared");
    QTest::addColumn<bool>("textCleared");
    QTest::newRow("clearListButton") << "clearListButton" << true << false;
    QTest::newRow("clearJointButton") << "clearJointButton" << false << true;
  }
  void theTwoClearButtons() {
    QFETCH(QString, button);
    QFETCH(bool, listCleared);
    QFETCH(bool, textCleared);
    TestableMain w;
    show(w);
    fill(w, 2, 1);
    // The line break belongs to the text and has to come back unchanged when only the list is
    // cleared.
    controls::jointBox(w)->setText(QStringLiteral("---\n"));
    QTest::mouseClick(controls::named<QPushButton>(w, button), Qt::LeftButton);
    // List and text are both checked after either button, so one that clears too much fails as
    // well as one that clears nothing.
    QCOMPARE(w.fileList().isEmpty(), listCleared);
    QCOMPARE(w.fileList().paths(), listCleared ? QStringList() : Ps({"P1", "P2"}));
    QCOMPARE(controls::jointBox(w)->text(), textCleared ? QString() : QStringLiteral("---\n"));
  }

  void closing_data() {
    QTest::addColumn<bool>("throughMenu");
    QTest::newRow("終了") << true;
    QTest::newRow("close box") << false;
  }
  void closing() {
    QFETCH(bool, throughMenu);
    MainWindow w;
    show(w);
    // The spy has to be connected before the window closes, or the signal would be missed. Both
    // ways out must send it exactly once.
    QSignalSpy unloaded(&w, &MainWindow::unloaded);
    if (throughMenu)
      controls::action(w, "exitAction")->trigger();
    else
      w.windowHandle()->close();
    // The close may be carried out through the event loop, so it is waited for.
    QTRY_VERIFY(!w.isVisible());
    QCOMPARE(unloaded.size(), 1);
  }

  void columnWidths_data() {
    QTest::addColumn<int>("gridWidth"); // pixels at 96 dpi
    QTest::addColumn<int>("col0");
    QTest::addColumn<int>("col1");
    QTest::newRow("designed") << 289 << 33 << 236; // 4335 - 495 - 300 = 3540 twips
    // 500 pixels are 7500 twips; less 495 and 300 that leaves 6705, or 447 pixels.
    QTest::newRow("wider") << 500 << 33 << 447;
    // 40 pixels are 600 twips, less than the 795 taken off, so the path column ends at 0 and not
    // at a negative width.
    QTest::newRow("too narrow") << 40 << 33 << 0;
  }
  void columnWidths() {
    QFETCH(int, gridWidth);
    QFETCH(int, col0);
    QFETCH(int, col1);
    MainWindow w;
    if (w.logicalDpiX() != 96)
      QSKIP("the figures are for 96 dpi");
    controls::fileGrid(w)->resize(gridWidth, controls::fileGrid(w)->height());
    // Called directly, since the window is not shown here and the widths must follow the size just
    // given to the grid.
    w.ApplyColumnWidths();
    QCOMPARE(controls::fileGrid(w)->columnWidth(0), col0);
    QCOMPARE(controls::fileGrid(w)->columnWidth(1), col1);
  }

  void designedColumnWidths() {
    MainWindow w;
    const double tpp = TwipsPerPixelX(&w);
    QCOMPARE(controls::fileGrid(w)->columnWidth(0), TwipsToPixelsX(&w, 500));
    // Starts from the order column's real width in whole pixels: at 96 dpi 500 twips become 33
    // pixels, which count as 495 here. The remainder is rounded to whole twips before it is turned
    // back into pixels; taking 500 instead could shift the result by a pixel.
    const int col1 = RoundHalfEven(controls::fileGrid(w)->width() * tpp -
                                   controls::fileGrid(w)->columnWidth(0) * tpp - 300);
    QCOMPARE(controls::fileGrid(w)->columnWidth(1), TwipsToPixelsX(&w, col1));
  }

  void gridRedraw() {
    MainWindow w;
    show(w);
    QVERIFY(w.gridRedraw());
    w.setGridRedraw(false);
    QVERIFY(!w.gridRedraw());
    QVERIFY(!controls::fileGrid(w)->viewport()->updatesEnabled());
    // Rows added while drawing is off still reach the model. Once it is on again the grid has
    // exactly these three, and the blank row of the empty list is gone.
    w.fileList().addPaths(Ps({"P1", "P2", "P3"}));
    w.setGridRedraw(true);
    QVERIFY(controls::fileGrid(w)->viewport()->updatesEnabled());
    QCOMPARE(controls::fileGrid(w)->model()->rowCount(), 3);
  }

  // Both cells of a row are drawn: the number as a fixed cell, the path as text.
  void gridPaintsBothColumns_data() {
    QTest::addColumn<int>("col");
    QTest::newRow("order number") << 0;
    QTest::newRow("path") << 1;
  }
  void gridPaintsBothColumns() {
    QFETCH(int, col);
    MainWindow w;
    show(w);
    w.addListRow(P(1));
    w.addListRow(P(2));
    // Counts the pixels in a cell that differ from its background. The cell is shrunk by 2 pixels
    // on each side to leave out the grid lines, and the background is sampled at the right end at
    // half height, a spot that the cell's text must not reach.
    const auto inked = [&](int row) {
      const QRect cell = controls::fileGrid(w)
                             ->visualRect(controls::fileGrid(w)->model()->index(row, col))
                             .adjusted(2, 2, -2, -2);
      const QImage image = controls::fileGrid(w)->viewport()->grab().toImage().copy(cell);
      const QRgb background = image.pixel(image.width() - 1, image.height() / 2);
      int count = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
          count += image.pixel(x, y) != background;
      return count;
    };
    // More than ten differing pixels count as drawn text; a few stray ones do not.
    QVERIFY(inked(0) > 10);
    QVERIFY(inked(1) > 10);
  }

  // Follows the current row both ways: from the list to the grid through two deletions, then from
  // the grid back to the list through a key.
  void gridFollowsTheCurrentRow() {
    TestableMain w;
    show(w);
    fill(w, 4, 4);
    QCOMPARE(controls::fileGrid(w)->currentIndex().row(), 3);
    controls::deleteButton(w)->click(); // delete the last row: the new last row is current
    QCOMPARE(w.fileList().currentRow(), 2);
    QCOMPARE(controls::fileGrid(w)->currentIndex().row(), 2);
    QVERIFY(w.fileList().setCurrentRow(0));
    controls::deleteButton(w)->click(); // delete the first row: row 1 stays current
    QCOMPARE(w.fileList().currentRow(), 0);
    QCOMPARE(controls::fileGrid(w)->currentIndex().row(), 0);
    QCOMPARE(w.fileList().paths(), Ps({"P2", "P3"}));
    // Keyboard navigation in the grid moves the list's current row.
    controls::fileGrid(w)->setFocus();
    QTest::keyClick(controls::fileGrid(w), Qt::Key_Down);
    QCOMPARE(w.fileList().currentRow(), 1);
  }
};

// Supplies a main function that creates the application object the widgets need and returns the
// number of failures, which the scaled test reads from its child. The moc output is included after
// it because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestFrmMain)
#include "tst_mainWindow.moc"
