// SPDX-License-Identifier: MIT
#include "app/windowLayout.h"
#include "support/twips.h"

#include <QGroupBox>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

using namespace wyndle;

namespace {

// The window as designed: a client area of 7935 x 5250 twips (529 x 350 pixels at 96 dpi) and the
// controls at their creation places.
LayoutInput designed(double twipsPerPixel = 15) {
  LayoutInput in;
  in.twipsPerPixelX = twipsPerPixel;
  in.twipsPerPixelY = twipsPerPixel;
  in.outerHeight = 5955;
  in.scaleWidth = 7935;
  in.scaleHeight = 5250;
  return in;
}

// Runs the layout as the window does: after every resize of the client area
// and every change of the window's state (Qt keeps the size of a window that
// is minimized and restored; the state change tells).
class LayoutRunner : public QObject {
public:
  LayoutRunner(const LayoutWidgets &widgets, QObject *parent) : QObject(parent), w(widgets) {
    w.client->installEventFilter(this);
    w.window->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if ((watched == w.client && event->type() == QEvent::Resize) ||
        (watched == w.window && event->type() == QEvent::WindowStateChange))
      runLayout(w);
    return false;
  }

private:
  LayoutWidgets w;
};

// What a run leaves in place for the next one to read.
void carry(const LayoutResult &r, LayoutInput &in) {
  in.clearJointTop = r.clearJointTop.value_or(in.clearJointTop);
  in.gridWidth = r.gridWidth.value_or(in.gridWidth);
  in.gridColumn0Width = r.gridColumn0Width.value_or(in.gridColumn0Width);
}

QRect pixels(double left, double top, double width, double height, double tpp) {
  return QRect(twipsToPixels(left, tpp), twipsToPixels(top, tpp), twipsToPixels(width, tpp),
               twipsToPixels(height, tpp));
}

} // namespace

class TestFrmLayout : public QObject {
  Q_OBJECT
private slots:
  void designedSizeAt96Dpi() {
    const LayoutResult r = layoutWindow(designed());
    QVERIFY(!r.outerHeight);
    // Below クリア, the list's lowest button (112 + 25), by 4 pixels: just above the joint's frame.
    QCOMPARE(r.filesFrame, QRect(3, 2, 523, 139));
    QCOMPARE(r.jointFrame, QRect(3, 141, 523, 107));
    QCOMPARE(r.clearJointTop, 2415.0);
    QCOMPARE(r.jointBoxTop, 2415.0);
    QCOMPARE(r.gridHeight, 1665.0);
    QCOMPARE(r.gridWidth, 6950.0);
    QCOMPARE(r.gridColumn0Width, 500.0);
    QCOMPARE(r.gridColumn1Width, 6150.0);
    QCOMPARE(r.jointBoxWidth, 6950.0);
    QCOMPARE(r.dockedPanel, QRect(0, 261, 529, 89));
    QCOMPARE(r.panel.joinHeight, 525.0);
    QCOMPARE(r.panel.joinWidth, 7935.0 - 240);
  }

  void panelKeepsItsMargins_data() {
    QTest::addColumn<double>("width");
    QTest::addColumn<std::optional<double>>("expectedWidth");
    QTest::newRow("designed") << 7935.0 << std::optional<double>(7695);
    QTest::newRow("wider by 1500") << 9435.0 << std::optional<double>(9195);
    QTest::newRow("just the margins") << 240.0 << std::optional<double>(0);
    QTest::newRow("narrower than the margins") << 200.0 << std::optional<double>();
  }
  void panelKeepsItsMargins() {
    QFETCH(double, width);
    QFETCH(std::optional<double>, expectedWidth);
    const PanelResult p = layoutPanel(width, 1335, 120, 720);
    QCOMPARE(p.joinWidth, expectedWidth);
    QCOMPARE(p.joinHeight, 525.0);
  }

  void minimumHeight_data() {
    QTest::addColumn<double>("outerHeight");
    QTest::addColumn<WindowState>("state");
    QTest::addColumn<bool>("snaps");
    QTest::newRow("dragged above the minimum") << 4500.0 << WindowState::Normal << true;
    QTest::newRow("one twip short") << 5954.0 << WindowState::Normal << true;
    QTest::newRow("at the minimum") << 5955.0 << WindowState::Normal << false;
    QTest::newRow("taller") << 9000.0 << WindowState::Normal << false;
    QTest::newRow("maximized: not sized") << 4500.0 << WindowState::Maximized << false;
    QTest::newRow("minimized: not sized") << 4500.0 << WindowState::Minimized << false;
  }
  void minimumHeight() {
    QFETCH(double, outerHeight);
    QFETCH(WindowState, state);
    QFETCH(bool, snaps);
    LayoutInput in = designed();
    in.state = state;
    // The frame and menu bar take 705 twips of the outer height.
    in.outerHeight = outerHeight;
    in.scaleHeight = outerHeight - 705;
    const LayoutResult r = layoutWindow(in);
    QCOMPARE(r.outerHeight.has_value(), snaps);
    if (snaps) {
      QCOMPARE(*r.outerHeight, minimumWindowHeight);
      // The rest of the run lays out the corrected height: the designed client area.
      LayoutResult rest = r;
      rest.outerHeight.reset();
      QCOMPARE(rest, layoutWindow(designed()));
    }
  }

  // The frames are placed in pixels and the controls in twips: at any dpi the frames must still
  // surround their controls, and every place must scale with the dpi.
  void keepsProportions_data() {
    QTest::addColumn<int>("dpi");
    QTest::newRow("96") << 96;
    QTest::newRow("120") << 120;
    QTest::newRow("144") << 144;
    QTest::newRow("192") << 192;
  }
  void keepsProportions() {
    QFETCH(int, dpi);
    const double tpp = 1440.0 / dpi;
    const double k = dpi / 96.0;
    // The same client area of 530 x 350 pixels at 96 dpi, in the pixels of this dpi.
    LayoutInput in = designed(tpp);
    in.scaleWidth = RoundHalfEven(530 * k) * tpp;
    in.scaleHeight = RoundHalfEven(350 * k) * tpp;
    in.outerHeight = in.scaleHeight + RoundHalfEven(60 * k) * tpp;
    in.panelHeight = twipsToPixels(1335, tpp) * tpp;
    in.browseWidth = twipsToPixels(735, tpp) * tpp;
    const LayoutResult r = layoutWindow(in);
    const LayoutResult at96 = [] {
      LayoutInput base = designed();
      base.scaleWidth = 530 * 15;
      return layoutWindow(base);
    }();

    QVERIFY(!r.outerHeight);
    QVERIFY(r.filesFrame && r.jointFrame && r.gridHeight && r.gridWidth);
    const auto near = [k](const QRect &got, const QRect &base) {
      // Each figure is rounded on its own: allow two pixels.
      return std::abs(got.left() - base.left() * k) <= 2 && std::abs(got.top() - base.top() * k) <= 2 &&
             std::abs(got.width() - base.width() * k) <= 2 && std::abs(got.height() - base.height() * k) <= 2;
    };
    QVERIFY2(near(*r.filesFrame, *at96.filesFrame), qPrintable(QString::number(r.filesFrame->height())));
    QVERIFY2(near(*r.jointFrame, *at96.jointFrame), qPrintable(QString::number(r.jointFrame->top())));
    QVERIFY(near(*r.dockedPanel, *at96.dockedPanel));

    const QRect grid = pixels(855, 240, *r.gridWidth, *r.gridHeight, tpp);
    const QRect browseButton = pixels(120, 240, 735, 375, tpp);
    const QRect deleteButton = pixels(120, 1320, 735, 375, tpp);
    const QRect clearListButton = pixels(120, 1680, 735, 375, tpp);
    const QRect jointBox = pixels(840, *r.jointBoxTop, *r.jointBoxWidth, 1215, tpp);
    const QRect clearJointButton = pixels(120, *r.clearJointTop, 735, 375, tpp);
    QVERIFY(r.filesFrame->contains(grid));
    QVERIFY(r.filesFrame->contains(browseButton));
    QVERIFY(r.filesFrame->contains(deleteButton));
    QVERIFY(r.filesFrame->contains(clearListButton));
    QVERIFY2(
        r.jointFrame->contains(jointBox),
        qPrintable(QStringLiteral("frame 1 at %1, box at %2").arg(r.jointFrame->top()).arg(jointBox.top())));
    QVERIFY(r.jointFrame->contains(clearJointButton));
    QVERIFY(r.filesFrame->bottom() < r.jointFrame->top());
    QVERIFY(r.jointFrame->bottom() < r.dockedPanel->top());
    QCOMPARE(r.panel.joinHeight.has_value(), true);
    QVERIFY(std::abs(*r.panel.joinHeight - 525) <= tpp);
  }

  // A grid that stands lower (its frame's caption in a larger font) ends where the designed one ends.
  void lowerGridEndsAsDesigned() {
    LayoutInput in = designed();
    in.gridTop = 240 + 6 * 15;
    const LayoutResult r = layoutWindow(in);
    QCOMPARE(r.gridHeight, 1665.0 - 6 * 15);
    QCOMPARE(r.clearJointTop, 2415.0);
  }

  void skipsOnlyTheRefusedSteps() {
    LayoutInput in = designed();
    carry(layoutWindow(in), in);
    in.state = WindowState::Minimized;
    const LayoutResult r = layoutWindow(in);
    QVERIFY(!r.outerHeight);
    QVERIFY(!r.dockedPanel);
    QVERIFY(!r.filesFrame);
    QVERIFY(!r.jointFrame);
    QVERIFY(!r.gridHeight);
    QVERIFY(!r.gridWidth);
    QVERIFY(!r.panel.joinHeight && !r.panel.joinWidth);
    // The empty client area puts the joint row above the window; a top may be negative.
    QCOMPARE(r.clearJointTop, -1335.0 - 1500);
    QCOMPARE(r.jointBoxTop, -1335.0 - 1500);
    // The later steps run with the grid width that is in place.
    QCOMPARE(r.gridColumn0Width, 500.0);
    QCOMPARE(r.gridColumn1Width, 6150.0);
    QCOMPARE(r.jointBoxWidth, 6950.0);
  }

  void narrowWindowLeavesTheGridAtItsLastWidth() {
    LayoutInput in = designed();
    carry(layoutWindow(in), in);
    in.scaleWidth = 900; // less than the button column and the allowance
    const LayoutResult r = layoutWindow(in);
    QVERIFY(!r.gridWidth);
    QCOMPARE(r.gridColumn1Width, 6150.0);
    QCOMPARE(r.jointBoxWidth, 6950.0);
    QCOMPARE(r.filesFrame->width(), 54);
    QCOMPARE(r.panel.joinWidth, 900.0 - 240);
    QCOMPARE(r.gridHeight, 1665.0);
  }

  void maximizeMinimizeRestoreGivesTheSameLayout() {
    LayoutInput in = designed();
    const LayoutResult before = layoutWindow(in);
    carry(before, in);
    const LayoutInput restored = in;

    LayoutInput maximized = in;
    maximized.state = WindowState::Maximized;
    maximized.scaleWidth = 1920 * 15;
    maximized.scaleHeight = 1000 * 15;
    maximized.outerHeight = 1050 * 15;
    const LayoutResult big = layoutWindow(maximized);
    QCOMPARE(big.gridWidth, 1920 * 15 - 985.0);
    QCOMPARE(big.jointFrame, QRect(3, 1000 - 89 - 120, 1914, 107));
    carry(big, in);
    QVERIFY(in != restored);

    in.state = WindowState::Minimized;
    carry(layoutWindow(in), in);

    in.state = WindowState::Normal;
    in.scaleWidth = restored.scaleWidth;
    in.scaleHeight = restored.scaleHeight;
    in.outerHeight = restored.outerHeight;
    const LayoutResult after = layoutWindow(in);
    QCOMPARE(after, before);
    carry(after, in);
    QCOMPARE(in, restored);
  }

  void appliesToWidgets() {
    Rig rig;
    if (rig.win.logicalDpiY() != 96)
      QSKIP("the pixel figures below are for 96 dpi");
    rig.showWithClient(529, 400);
    const LayoutWidgets &w = rig.widgets;
    QCOMPARE(w.client->size(), QSize(529, 400));
    // 6000 twips high: H = 400 - 89 - 120 = 191.
    QCOMPARE(w.filesFrame->geometry(), QRect(3, 2, 523, 181));
    QCOMPARE(w.jointFrame->geometry(), QRect(3, 191, 523, 107));
    QCOMPARE(w.dockedPanel->geometry(), QRect(0, 311, 529, 89));
    QCOMPARE(w.clearJointButton->pos(), QPoint(8, 211));
    QCOMPARE(w.jointBox->pos(), QPoint(56, 211));
    QCOMPARE(w.grid->geometry(), QRect(57, 16, 463, 161));
    QCOMPARE(w.grid->columnWidth(0), 33);
    QCOMPARE(w.grid->columnWidth(1), 410);
    QCOMPARE(w.jointBox->size(), QSize(463, 81));
    QCOMPARE(w.joinButton->geometry(), QRect(8, 48, 513, 35));

    // The panel's own handler: the button keeps its margins and its height.
    w.dockedPanel->resize(700, 89);
    runPanelLayout(w);
    QCOMPARE(w.joinButton->geometry(), QRect(8, 48, 684, 35));
  }

  // The window lays itself out before its frames are made: the steps for them are left out.
  void controlsNotMadeYetAreLeftOut() {
    Rig rig;
    if (rig.win.logicalDpiY() != 96)
      QSKIP("the pixel figures below are for 96 dpi");
    LayoutWidgets partial = rig.widgets;
    partial.filesFrame = nullptr;
    partial.jointFrame = nullptr;
    partial.joinButton = nullptr;
    rig.widgets.client->resize(529, 400);
    runLayout(partial);
    runPanelLayout(partial);
    QCOMPARE(rig.widgets.grid->geometry(), QRect(57, 16, 463, 161));
    QCOMPARE(rig.widgets.dockedPanel->geometry(), QRect(0, 311, 529, 89));
    QCOMPARE(rig.widgets.joinButton->geometry(), QRect(8, 48, 49, 33));
    QVERIFY(rig.widgets.filesFrame->geometry() != QRect(3, 2, 523, 181));
  }

  void widgetsSnapToTheMinimumHeight() {
    Rig rig;
    rig.showWithClient(529, 400);
    const double tpp = 1440.0 / rig.win.logicalDpiY();
    rig.win.resize(529, 200);
    QTRY_VERIFY(rig.win.frameGeometry().height() * tpp >= minimumWindowHeight);
    QVERIFY((rig.win.frameGeometry().height() - 1) * tpp < minimumWindowHeight);
    // The layout ran for the corrected height: the panel is docked at the bottom.
    QTRY_COMPARE(rig.widgets.dockedPanel->geometry().bottom(), rig.widgets.client->height() - 1);
    QCOMPARE(rig.widgets.client->width(), 529);
  }

  // The taller window is only asked for: until it comes, the controls fit the client area there is.
  void widgetsFitTheClientAreaBeforeTheSnap() {
    Rig rig;
    rig.win.resize(529, 200);
    rig.widgets.client->setGeometry(0, 20, 529, 180);
    runLayout(rig.widgets);
    QCOMPARE(rig.widgets.dockedPanel->geometry().bottom(), 179);
    QCOMPARE(rig.widgets.dockedPanel->width(), 529);
    QVERIFY(rig.widgets.jointFrame->geometry().bottom() < rig.widgets.dockedPanel->y());
  }

  void widgetsComeBackAfterMaximizing() {
    Rig rig;
    rig.showWithClient(600, 420);
    const QList<QRect> before = rig.places();
    rig.win.showMaximized();
    QTRY_VERIFY(rig.widgets.client->width() > 600);
    QTRY_COMPARE(rig.widgets.dockedPanel->width(), rig.widgets.client->width());
    QVERIFY(rig.places() != before);
    rig.win.showNormal();
    QTRY_COMPARE(rig.widgets.client->size(), QSize(600, 420));
    QTRY_COMPARE(rig.places(), before);
  }

  void widgetsComeBackAfterMinimizing() {
    Rig rig;
    rig.showWithClient(600, 420);
    const QList<QRect> before = rig.places();
    rig.win.setWindowState(Qt::WindowMinimized);
    QTRY_VERIFY(rig.widgets.clearJointButton->y() < 0); // the minimized run moved the joint row
    rig.win.setWindowState(Qt::WindowNoState);
    QTRY_COMPARE(rig.places(), before);
  }

private:
  struct Rig {
    QMainWindow win;
    QStandardItemModel model{2, 2};
    LayoutWidgets widgets;

    Rig() {
      auto *client = new QWidget;
      win.setCentralWidget(client);
      win.menuBar()->addMenu(QStringLiteral("ヘルプ(&H)"));
      widgets.window = &win;
      widgets.client = client;
      widgets.filesFrame = new QGroupBox(QStringLiteral("結合するファイル"), client);
      widgets.jointFrame = new QGroupBox(QStringLiteral("ファイルの繋ぎ目に文字列挿入"), client);
      widgets.browseButton = new QPushButton(QStringLiteral("参照"), client);
      widgets.browseButton->setGeometry(8, 16, 49, 25);
      widgets.grid = new QTableView(client);
      widgets.grid->setModel(&model);
      widgets.grid->setGeometry(57, 16, 289, 123);
      widgets.clearJointButton = new QPushButton(QStringLiteral("クリア"), client);
      widgets.clearJointButton->setGeometry(8, 168, 49, 25);
      widgets.jointBox = new QWidget(client);
      widgets.jointBox->setGeometry(56, 168, 297, 81);
      widgets.dockedPanel = new QWidget(client);
      widgets.dockedPanel->setGeometry(0, 261, 529, 89);
      widgets.joinButton = new QPushButton(QStringLiteral("結合実行"), widgets.dockedPanel);
      widgets.joinButton->setGeometry(8, 48, 49, 33);
      new LayoutRunner(widgets, &win);
    }

    void showWithClient(int width, int height) {
      win.show();
      QVERIFY(QTest::qWaitForWindowExposed(&win));
      const int menu = win.height() - widgets.client->height();
      win.resize(width, height + menu);
      QTRY_COMPARE(widgets.client->size(), QSize(width, height));
    }

    QList<QRect> places() const {
      return {widgets.filesFrame->geometry(),
              widgets.jointFrame->geometry(),
              widgets.dockedPanel->geometry(),
              widgets.clearJointButton->geometry(),
              widgets.jointBox->geometry(),
              widgets.grid->geometry(),
              widgets.joinButton->geometry(),
              QRect(widgets.grid->columnWidth(0), widgets.grid->columnWidth(1), 0, 0)};
    }
  };
};

QTEST_MAIN(TestFrmLayout)
#include "tst_windowLayout.moc"
