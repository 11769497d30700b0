// SPDX-License-Identifier: MIT
#include "app/mainWindow.h"

#include "app/jointPart.h"
#include "app/optionsPart.h"
#include "settings/iniFile.h"
#include "settings/placement.h"
#include "settings/windowSettings.h"
#include "support/twips.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

// The settings file: read at load, written at close.

using namespace wyndle;

namespace {

QString &IniFilePathOverride() {
  static QString path;
  return path;
}

// The settings hold the outer frame, but a window is sized by its inside,
// and its frame is known only once the window manager has framed it. Until
// then the inside takes the whole size; then it shrinks by the frame, once.
class OuterSizeKeeper : public QObject {
public:
  OuterSizeKeeper(QWidget *watched, QSize outerSize) : QObject(watched), window(watched), outer(outerSize) {
    watched->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (watched == window) {
      switch (event->type()) {
      case QEvent::Show:
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::WindowStateChange:
        apply();
        break;
      default:
        break;
      }
    }
    return QObject::eventFilter(watched, event);
  }

private:
  QWidget *window;
  QSize outer;

  void apply() {
    if (window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
      return;
    const QSize frame = window->frameGeometry().size() - window->size();
    if (frame.width() <= 0 && frame.height() <= 0)
      return; // not framed yet
    window->removeEventFilter(this);
    window->resize((outer - frame).expandedTo(QSize(1, 1)));
    deleteLater();
  }
};

// A window started maximized or minimized is placed by the window manager,
// which may not take the placement it was given before it was mapped as the
// one to go back to. The first time it goes back to the normal state it is
// put where the settings say, its outer frame as saved. Its frame may change
// then (a maximized window can lose its borders), so it is put again until the
// frame is where it belongs, for a short while; later restores are the window
// manager's, which then knows that placement.
class RestorePlacementKeeper : public QObject {
public:
  RestorePlacementKeeper(QWidget *target, QRect frame) : QObject(target), window(target), outer(frame) {
    target->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (watched != window)
      return QObject::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if (!restoring && type == QEvent::WindowStateChange && window->windowState() == Qt::WindowNoState) {
      restoring = true;
      since.start();
      schedule(); // after the window manager's own move and resize for the restore
    } else if (restoring && (type == QEvent::Move || type == QEvent::Resize)) {
      schedule();
    }
    return QObject::eventFilter(watched, event);
  }

private:
  static constexpr qint64 SettleMs = 3000;
  QWidget *window;
  QRect outer;
  bool restoring = false;
  bool scheduled = false;
  QElapsedTimer since;

  void schedule() {
    if (scheduled)
      return;
    scheduled = true;
    QTimer::singleShot(0, this, [this] { apply(); });
  }

  void apply() {
    scheduled = false;
    if (window->windowState() != Qt::WindowNoState || window->frameGeometry() == outer ||
        since.elapsed() > SettleMs) {
      window->removeEventFilter(this);
      deleteLater();
      return;
    }
    const QSize frame = window->frameGeometry().size() - window->size();
    window->move(outer.topLeft()); // a window's position is that of its frame
    window->resize((outer.size() - frame).expandedTo(QSize(1, 1)));
  }
};

// Why the settings file is left alone, for the one message that says so.
QString SettingsFileRefusalText(wyndle::ini::SettingsFileUse use, const QString &path) {
  switch (use) {
  case wyndle::ini::SettingsFileUse::NotRegular:
    return MainWindow::tr("設定ファイル %1 は通常のファイルではないため、読み込まず、保存もしません。")
        .arg(path);
  case wyndle::ini::SettingsFileUse::TooLarge:
    return MainWindow::tr("設定ファイル %1 は 16 MiB より大きいため、読み込まず、保存もしません。").arg(path);
  case wyndle::ini::SettingsFileUse::NotOwned:
    return MainWindow::tr("設定ファイル %1 (またはそのリンク先) は別のユーザーのものか通常のファイルではない"
                          "ため、設定を保存しません。")
        .arg(path);
  case wyndle::ini::SettingsFileUse::Usable:
    break;
  }
  return QString();
}

QList<QRect> AvailableScreenGeometries() {
  QList<QRect> screens;
  for (const QScreen *screen : QGuiApplication::screens())
    screens << screen->availableGeometry();
  return screens;
}

} // namespace

void MainWindow::setIniFilePathOverride(const QString &path) { IniFilePathOverride() = path; }

namespace {

QString SettingsFilePath() {
  return IniFilePathOverride().isEmpty() ? wyndle::ini::IniFilePath(QCoreApplication::applicationDirPath())
                                         : IniFilePathOverride();
}

} // namespace

void MainWindow::LoadIniFilePath() { IniFilePath = SettingsFilePath(); }

QString MainWindow::RememberedLanguage() { return ReadLanguage(SettingsFilePath()); }

void MainWindow::LoadSettings() {
  const double dpi = logicalDpiX();
  // Not framed yet: the outer size is the designed size of the inside.
  const QSize designed = PixelsToTwips(frameGeometry(), dpi).size();
  const WindowSettings s = WindowSettings::load(IniFilePath, designed);
  if (const QString refusal =
          SettingsFileRefusalText(wyndle::ini::CheckSettingsFile(IniFilePath), IniFilePath);
      !refusal.isEmpty())
    QTimer::singleShot(0, this, [this, refusal] { ShowMessage(QMessageBox::Warning, refusal); });

  // A placement that does not fit a screen there is (scaled up, or a screen
  // since unplugged) is moved and shrunk onto one; the settings keep the
  // saved values until the window closes.
  const QRect place = FitOnScreens(TwipsToPixels(s.frame, dpi), AvailableScreenGeometries());
  move(place.topLeft()); // a window's position is that of its frame
  resize(place.size());
  // Without a saved size the inside keeps its designed size and the frame comes around it.
  if (s.frame.size() != designed)
    new OuterSizeKeeper(this, place.size());

  // Closed minimized starts normal: with no task bar a minimized window could not be found.
  if (s.winState == 2) {
    setWindowState(Qt::WindowMaximized);
    new RestorePlacementKeeper(this, place);
  }

  optionsPart->setUnify(s.code == 1);
  optionsPart->setTableOfContents(s.tag != 0);
  optionsPart->setHeadings(s.name != 0);
  jointPart->setText(s.text);
  SetOutputChoices(s.newLine, s.finalNewLine != 0, s.tocStyle, s.tocPath != 0);
  readSuggestedAction->setChecked(s.detectBest != 0);
  recentLists = s.recentLists;
  FillRecentMenu();
}

void MainWindow::SaveSettings() {
  WindowSettings s;
  const Qt::WindowStates state = windowState();
  if (state & Qt::WindowMinimized)
    s.winState = 1;
  else if (state & (Qt::WindowMaximized | Qt::WindowFullScreen))
    s.winState = 2;
  // Written only in the normal state: the file keeps the last normal placement.
  s.frame = PixelsToTwips(frameGeometry(), logicalDpiX());
  s.code = optionsPart->unify() ? 1 : 0;
  s.tag = optionsPart->tableOfContents() ? 1 : 0;
  s.name = optionsPart->headings() ? 1 : 0;
  s.text = jointPart->text();
  s.newLine = NewLineChoice();
  s.finalNewLine = finalNewlineAction->isChecked() ? 1 : 0;
  s.tocStyle = grepTocAction->isChecked() ? 1 : 0;
  s.tocPath = tocFullPathAction->isChecked() ? 1 : 0;
  s.detectBest = readSuggestedAction->isChecked() ? 1 : 0;
  s.recentLists = recentLists;
  s.save(IniFilePath); // a write that fails loses this run's settings, silently
}
