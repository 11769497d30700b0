// SPDX-License-Identifier: MIT
#include "app/mainWindow.h"

#include "app/appIcon.h"
#include "app/fileListPart.h"
#include "app/jointPart.h"
#include "app/optionsPart.h"
#include "app/previewDialog.h"
#include "app/qtFileDialogs.h"
#include "app/rowMover.h"
#include "app/twips.h"
#include "app/windowDesign.h"
#include "app/windowParts.h"
#include "filelist/listDocument.h"
#include "support/pathCodec.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>

#include <algorithm>

using namespace wyndle;

namespace {

// A menu item with its role as its object name.
QAction *AddMenuItem(QMenu *menu, const char *caption, const char *name) {
  QAction *item = menu->addAction(windowText(caption));
  item->setObjectName(QLatin1String(name));
  return item;
}

QAction *AddSeparator(QMenu *menu, const char *name) {
  QAction *item = menu->addSeparator();
  item->setObjectName(QLatin1String(name));
  return item;
}

} // namespace

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent) {
  setWindowTitle(QStringLiteral("Wyndle"));
  setWindowIcon(wyndleIcon());
  list = new FileList(this);
  dialogs = std::make_unique<QtFileDialogs>(this);
  CreateControls();
  CreateMenus();
  resize(TwipsToPixelsX(this, design::ClientWidth),
         TwipsToPixelsY(this, design::ClientHeight) + menuBar()->sizeHint().height());
  loadWindow();
  CreateVerdictParts();
  SetTabOrder();
  FitCaptions();
}

MainWindow::~MainWindow() { StopJoinReport(); }

void MainWindow::setFileDialogs(std::unique_ptr<FileDialogs> replacement) {
  if (replacement)
    dialogs = std::move(replacement);
}

void MainWindow::CreateControls() {
  client = new QWidget(this);
  setCentralWidget(client);
  client->installEventFilter(this);

  fileListPart = new FileListPart(*list, client);
  listView = fileListPart->grid();
  jointPart = new JointPart(client);
  optionsPart = new OptionsPart(client);
  optionsPart->stackUnder(fileListPart->browseButton()); // above the frames, below the controls
  optionsPart->installEventFilter(this);

  connect(fileListPart, &FileListPart::addRequested, this, &MainWindow::addFiles);
  connect(fileListPart, &FileListPart::menuRequested, this,
          [this](const QPoint &globalPos) { PopupMenu(listMenu, globalPos); });
  connect(fileListPart, &FileListPart::mouseReleased, this, &MainWindow::listMouseReleased);
  connect(optionsPart, &OptionsPart::joinClicked, this, &MainWindow::join);
  connect(optionsPart, &OptionsPart::modeChanged, this, &MainWindow::EnableAutomaticChoices);
}

void MainWindow::CreateMenus() {
  fileMenu = menuBar()->addMenu(tr("ファイル(&F)"));
  fileMenu->setObjectName(QStringLiteral("fileMenu"));
  QAction *addFilesAction =
      AddMenuItem(fileMenu, QT_TRANSLATE_NOOP("MainWindow", "ファイル参照(&O)"), "addFilesAction");
  addFilesAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  connect(addFilesAction, &QAction::triggered, this, &MainWindow::addFiles);
  joinAction = AddMenuItem(fileMenu, QT_TRANSLATE_NOOP("MainWindow", "結合(&U)"), "joinAction");
  joinAction->setShortcut(QKeySequence(Qt::Key_F5));
  connect(joinAction, &QAction::triggered, this, &MainWindow::join);
  exitSeparator = AddSeparator(fileMenu, "exitSeparator");
  QAction *exitAction = AddMenuItem(fileMenu, QT_TRANSLATE_NOOP("MainWindow", "終了(&X)"), "exitAction");
  connect(exitAction, &QAction::triggered, this,
          &MainWindow::close); // the same close sequence as the close box

  outputMenu = menuBar()->addMenu(tr("出力(&O)"));
  outputMenu->setObjectName(QStringLiteral("outputMenu"));
  CreateOutputMenu();

  languageMenu = menuBar()->addMenu(tr("表示言語 / Language(&G)"));
  languageMenu->setObjectName(QStringLiteral("languageMenu"));
  CreateLanguageMenu();

  helpMenu = menuBar()->addMenu(tr("ヘルプ(&H)"));
  helpMenu->setObjectName(QStringLiteral("helpMenu"));
  CreateHelpMenu();

  CreatePopupMenu();
  CreateListItems();
}

void MainWindow::CreatePopupMenu() {
  // Part of the menu bar but never shown there.
  listMenu = menuBar()->addMenu(QStringLiteral("pop"));
  listMenu->setObjectName(QStringLiteral("listMenu"));
  listMenu->menuAction()->setVisible(false);
  const auto add = [this](const char *caption, const char *name, auto slot) {
    connect(AddMenuItem(listMenu, caption, name), &QAction::triggered, this, slot);
  };
  add(QT_TRANSLATE_NOOP("MainWindow", "参照(&O)"), "addRowsAction", [this] { addFiles(); });
  AddSeparator(listMenu, "afterAddSeparator");
  add(QT_TRANSLATE_NOOP("MainWindow", "選択ファイルを上に移動(&U)"), "moveRowUpAction",
      [this] { fileListPart->moveRowUp(); });
  add(QT_TRANSLATE_NOOP("MainWindow", "選択ファイルを下に移動(&D)"), "moveRowDownAction",
      [this] { fileListPart->moveRowDown(); });
  add(QT_TRANSLATE_NOOP("MainWindow", "名前順に並べ替え(&N)"), "sortRowsAction",
      [this] { fileListPart->sortByName(); });
  beforeDeleteSeparator = AddSeparator(listMenu, "beforeDeleteSeparator");
  add(QT_TRANSLATE_NOOP("MainWindow", "削除(&R)"), "deleteRowAction", [this] { fileListPart->deleteRow(); });
  add(QT_TRANSLATE_NOOP("MainWindow", "クリア(&C)"), "clearRowsAction",
      [this] { fileListPart->clearList(); });
}

void MainWindow::SetTabOrder() {
  // Down the window as it reads: the list and its buttons, the joint, the mode and its options, the join.
  const QList<QWidget *> order{fileListPart->browseButton(),  listView,
                               fileListPart->moveUpButton(),  fileListPart->moveDownButton(),
                               fileListPart->deleteButton(),  fileListPart->clearButton(),
                               jointPart->focusTarget(),      jointPart->clearButton(),
                               optionsPart->plainModeRadio(), optionsPart->unifyModeRadio(),
                               optionsPart->tocCheck(),       optionsPart->headingsCheck(),
                               optionsPart->joinButton()};
  for (qsizetype i = 0; i + 1 < order.size(); ++i)
    setTabOrder(order[i], order[i + 1]);
}

// Runs before the window is first shown, in this order.
void MainWindow::loadWindow() {
  PrepareList();
  LoadIniFilePath();
  LoadSettings();
  InstallGridProc();
}

void MainWindow::PrepareList() {
  ApplyColumnWidths();
  fileListPart->selectRow(list->currentRow());
}

void MainWindow::ApplyColumnWidths() { fileListPart->applyColumnWidths(); }

// The designed places fit the original system font's narrow glyphs; a larger
// font, or the access keys' "(R)", would be cut or run under the next
// control. Where a caption does not fit, its place grows and what stands to
// its right moves over by as much; what fits stays as designed.
void MainWindow::FitCaptions() {
  // The list's buttons and the joint's are one column, as wide as its widest caption; the list and the
  // joint box move right.
  const int designed = fileListPart->browseButton()->width();
  const int column = std::max({designed, fileListPart->neededButtonWidth(), jointPart->neededButtonWidth()});
  if (column > designed) {
    fileListPart->widenButtons(column);
    jointPart->widenButton(column);
  }
  jointPart->keepBoxBesideButton();
  // A larger font's caption on the list's frame needs more room above the list: its controls stand
  // lower, and the window grows as much taller when it is laid out.
  listLowered = fileListPart->captionOverlap();
  if (listLowered > 0)
    fileListPart->lowerControls(listLowered);
  if (optionsPart->fitCaptions())
    layOutPanel();
  // Where 結合実行 moved down too far for its caption the panel is docked taller, when it is laid out.
  panelGrown = optionsPart->neededGrowth();
  // Never narrower than where every group shows.
  setMinimumWidth(std::max(optionsPart->groupsRight(),
                           fileListPart->browseButton()->geometry().right() + design::MinimumGridWidth) +
                  TwipsToPixelsX(this, design::BrowseButton.left));
}

void MainWindow::DockPanel() {
  const int height = TwipsToPixelsY(this, design::PanelHeight) + panelGrown;
  optionsPart->setGeometry(0, client->height() - height, client->width(), height);
}

void MainWindow::EnableAutomaticChoices(bool automatic) {
  for (QAction *item : newlineActions)
    if (item)
      item->setEnabled(automatic);
  for (QAction *item : {tagTocAction, grepTocAction, tocFullPathAction})
    if (item)
      item->setEnabled(automatic);
}

void MainWindow::addListRow(const QString &path) { list->addPath(path); }

void MainWindow::AddStartPaths(const QStringList &paths) {
  // The drop's rule: a folder adds its *.txt files, what is not there is skipped.
  QStringList missing;
  for (const QString &given : paths) {
    const QString path = wyndle::absolutePath(given);
    if (IsListDocument(path))
      OpenList(path);
    else if (wyndle::isFolder(path))
      addFolderEntries(path, QStringLiteral("*.txt"));
    else if (wyndle::pathExists(path))
      addListRow(path);
    else
      missing << wyndle::displayPath(given);
  }
  // Said once the window is up and the event loop runs.
  if (!missing.isEmpty())
    QTimer::singleShot(0, this, [this, missing] {
      ShowMessage(QMessageBox::Warning,
                  tr("次のファイルは見つからないためリストに加えませんでした:\n") + missing.join(u'\n'));
    });
}

void MainWindow::setGridRedraw(bool on) { listView->setUpdatesEnabled(on); }

bool MainWindow::gridRedraw() const { return listView->updatesEnabled(); }

void MainWindow::join() { sJoin(); }

void MainWindow::addFiles() { list->addThroughOpenDialog(*dialogs); }

void MainWindow::listMouseReleased(Qt::MouseButton button, const QPoint &globalPos) {
  if (button != Qt::RightButton)
    return;
  const int row = fileListPart->rowAt(globalPos);
  if (row <= 0)
    return;
  list->setCurrentRow(row - 1);
  PopupMenu(listMenu, globalPos);
}

void MainWindow::PopupMenu(QMenu *menu, const QPoint &globalPos) { menu->exec(globalPos); }

void MainWindow::closeEvent(QCloseEvent *event) {
  if (joinRunning) { // the join is asked to stop; the window closes at its end
    closeAfterJoin = true;
    if (joinRunner)
      joinRunner->stop();
    event->ignore();
    return;
  }
  RemoveGridProc();
  SaveSettings();
  event->accept(); // never cancelled
  emit unloaded();
}

void MainWindow::changeEvent(QEvent *event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange && listView)
    layOutWindow();
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event) {
  if (!optionsPart) // still being built
    return QMainWindow::eventFilter(watched, event);
  if (watched == client && event->type() == QEvent::Resize) {
    DockPanel();
    layOutWindow();
  } else if (watched == optionsPart && event->type() == QEvent::Resize) {
    layOutPanel();
  }
  return QMainWindow::eventFilter(watched, event);
}
