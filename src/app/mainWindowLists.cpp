// SPDX-License-Identifier: MIT
#include "app/mainWindow.h"

#include "app/errorText.h"
#include "app/jointPart.h"
#include "app/optionsPart.h"
#include "app/rowMover.h"
#include "app/verdictCache.h"
#include "encoding/charsets.h"
#include "filelist/listDocument.h"
#include "settings/windowSettings.h"
#include "support/atomicFile.h"
#include "support/pathCodec.h"
#include "support/pathHelpers.h"

#include <QAction>
#include <QMenu>

// Lists kept as files: the File menu's "リストを開く..." and "リストを保存...",
// the recent lists, and the pop-up menu's moves to the top and the bottom.

using namespace wyndle;

namespace {

// Each type is a caption, a NUL and a pattern, with a further NUL before the next caption. The
// list's own type comes first, so index 1 in both list dialogs selects it.
QString ListFilterList() {
  return MainWindow::tr("Wyndle リスト(*.wyndlelist)") + QChar(u'\0') + QStringLiteral("*.wyndlelist") +
         QChar(u'\0') + OpenFilterList();
}

QString CannotOpen() { return MainWindow::tr("リストを開けませんでした。"); }

} // namespace

// The new items go in before joinAction and beforeDeleteSeparator, so both must exist by now. Each
// insertion lands directly before its anchor, which makes the order of the calls the order in the
// menu.
void MainWindow::CreateListItems() {
  QAction *join = joinAction;
  const auto add = [&](const char *name, const QString &caption, const QKeySequence &shortcut, auto handler) {
    auto *item = new QAction(caption, fileMenu);
    item->setObjectName(QLatin1String(name));
    item->setShortcut(shortcut);
    connect(item, &QAction::triggered, this, handler);
    fileMenu->insertAction(join, item);
  };
  // Ctrl+O is "ファイル参照(&O)"'s already.
  add("openListAction", MainWindow::tr("リストを開く(&L)..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O),
      [this] { OpenListThroughDialog(); });
  add("saveListAction", MainWindow::tr("リストを保存(&S)..."), QKeySequence(Qt::CTRL | Qt::Key_S),
      [this] { SaveListThroughDialog(); });
  recentListsMenu = new QMenu(MainWindow::tr("最近使ったリスト(&R)"), fileMenu);
  recentListsMenu->setObjectName(QStringLiteral("recentListsMenu"));
  fileMenu->insertMenu(join, recentListsMenu)->setObjectName(QStringLiteral("recentListsAction"));
  fileMenu->insertSeparator(join)->setObjectName(QStringLiteral("beforeJoinSeparator"));
  FillRecentMenu();

  QAction *afterSort = beforeDeleteSeparator;
  // The row mover exists only between InstallGridProc and RemoveGridProc while these items stay in
  // the menu, so the pointer is tested at each trigger. The row count is read then too, since the
  // list may have grown or shrunk since the menu was built.
  const auto addMove = [&](const char *name, const QString &caption, bool top) {
    auto *item = new QAction(caption, listMenu);
    item->setObjectName(QLatin1String(name));
    connect(item, &QAction::triggered, this, [this, top] {
      if (rowMover)
        rowMover->MoveSelectedTo(top ? 0 : list->count());
    });
    listMenu->insertAction(afterSort, item);
  };
  addMove("moveRowsToTopAction", MainWindow::tr("選択ファイルを先頭に移動(&T)"), true);
  addMove("moveRowsToBottomAction", MainWindow::tr("選択ファイルを末尾に移動(&B)"), false);
}

// Rebuilds the whole submenu from recentLists, so it must run after each change to that list.
// Until CreateListItems has made the menu it does nothing.
void MainWindow::FillRecentMenu() {
  if (!recentListsMenu)
    return;
  recentListsMenu->clear();
  for (int i = 0; i < recentLists.size(); ++i) {
    // The handler keeps the path itself and not its index, because RememberList reorders
    // recentLists.
    const QString path = recentLists[i];
    QString shown = path;
    // A single ampersand in a menu text marks the next character as the mnemonic, so "A&B" is
    // shown through "A&&B". The path that gets opened keeps its single one.
    shown.replace(u'&', QStringLiteral("&&"));
    // The path is filled in last, so a "%1" inside it is not taken for a placeholder. The first
    // item gets the digit 1 as its mnemonic.
    QAction *item = recentListsMenu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(shown));
    item->setObjectName(QStringLiteral("recentListAction%1").arg(i));
    connect(item, &QAction::triggered, this, [this, path] { OpenList(path); });
  }
  recentListsMenu->menuAction()->setEnabled(!recentLists.isEmpty());
}

// Moves the path to the front without leaving a duplicate: A, B, C becomes B, A, C when B is
// opened. The argument must not refer to an element of recentLists, since removeAll would take it
// away before prepend reads it.
void MainWindow::RememberList(const QString &path) {
  listPath = path;
  recentLists.removeAll(path);
  recentLists.prepend(path);
  while (recentLists.size() > WindowSettings::RecentListCount)
    recentLists.removeLast();
  FillRecentMenu();
}

// Both checks come before the first change to the window, so a list that cannot be read or parsed
// leaves the entries, settings and listPath as they were. True means the list is now shown.
bool MainWindow::OpenList(const QString &given) {
  const QString path = absolutePath(given);
  IoError error;
  // No value means the document could not be read, and any such failure drops the path from the
  // recent lists. One that was read but has a bad line arrives with its error set instead, and
  // keeps its place there.
  const std::optional<EncodingList> read = ReadListDocument(path, &error);
  if (!read) {
    // A list that has gone leaves the recent lists too.
    if (recentLists.removeAll(path) > 0)
      FillRecentMenu();
    ShowMessage(QMessageBox::Warning, CannotOpen() + u'\n' + JapaneseMessage(error));
    return false;
  }
  if (read->error != EncodingList::Error::None) {
    ShowMessage(QMessageBox::Warning,
                CannotOpen() + MainWindow::tr("\n%1\n%2 行目が読めません。").arg(path).arg(read->errorLine));
    return false;
  }
  QList<FileEntry> entries;
  for (const EncodingListEntry &entry : read->entries)
    entries.append({entry.path, entry.charset});
  list->setEntries(entries);
  // A document without settings replaces only the entries; the options and the joint text stay as
  // the user left them.
  if (const std::optional<ListSettings> &s = read->settings) {
    optionsPart->setUnify(s->unify);
    optionsPart->setTableOfContents(s->tableOfContents);
    optionsPart->setHeadings(s->headings);
    jointPart->setText(s->joint);
    SetOutputChoices(s->newline, s->finalNewline, s->tocStyle, s->tocPath != 0);
    // The save dialog of the next join starts on the list's output type.
    const int extIndex = charsetInfo(s->charset).extIndex;
    // A charset whose extIndex is not above 0 leaves both the stored output type and the verdicts'
    // output charset alone.
    if (extIndex > 0) {
      WriteExtIndex(extIndex, IniFilePath);
      verdicts->setOutputCharset(s->charset);
    }
  }
  RememberList(path);
  return true;
}

// The path becomes the current list only after the write has succeeded, so a failed save changes
// neither listPath nor the recent lists.
bool MainWindow::SaveList(const QString &given) {
  const QString path = absolutePath(given);
  ListSettings s;
  s.unify = optionsPart->unify();
  // The output charset comes from the settings file, where OpenList also puts it, and is UTF-16LE
  // when none can be read there.
  s.charset = ReadOutputCharset(IniFilePath).value_or(Charset::Utf16Le);
  s.tableOfContents = optionsPart->tableOfContents();
  s.headings = optionsPart->headings();
  // Stored as a position in newlineActions, for example 2 for LF, which OpenList hands back to
  // SetOutputChoices. Reordering those actions would change what saved lists mean.
  s.newline = NewLineChoice();
  s.finalNewline = finalNewlineAction->isChecked();
  s.tocStyle = grepTocAction->isChecked() ? 1 : 0;
  s.tocPath = tocFullPathAction->isChecked() ? 1 : 0;
  s.joint = jointPart->text();
  QList<EncodingListEntry> entries;
  // The two entry types take their fields in opposite order: the charset comes first here, the
  // path first in OpenList.
  for (const FileEntry &entry : list->entries())
    entries.append({entry.given, entry.path});
  const ListDocumentText text = WriteListDocument(s, entries, path);
  // Tested before the file is touched, so a name that cannot be written leaves an earlier list at
  // this path intact.
  if (!text.unwritable.isEmpty()) {
    ShowMessage(QMessageBox::Warning,
                MainWindow::tr("改行を含む名前はリストに書けません。\n%1").arg(text.unwritable));
    return false;
  }
  IoError error;
  if (!writeFileAtomically(path, text.bytes, &error)) {
    ShowMessage(QMessageBox::Warning,
                MainWindow::tr("リストを保存できませんでした。\n") + JapaneseMessage(error));
    return false;
  }
  RememberList(path);
  return true;
}

void MainWindow::OpenListThroughDialog() {
  const QString folder = listPath.isEmpty() ? QString() : folderOf(listPath);
  const QString path =
      ShowOpenDialog(*dialogs, MainWindow::tr("リストを開く"), ListFilterList(), 1, folder, true);
  if (!path.isEmpty())
    OpenList(path);
}

void MainWindow::SaveListThroughDialog() {
  // The list's own name again, else one after the first file's folder, in that folder.
  QString initialName = listPath;
  // With /a/docs/x.txt in row 1 the folder is /a/docs, and the proposed name is /a/docs/docs plus
  // the suffix. With no list path and no rows, a fixed name without a folder is used.
  if (initialName.isEmpty() && !list->isEmpty()) {
    const QString folder = GetFolderPart(list->path(0));
    initialName = folder + FolderSeparator + GetFileNamePart(folder) + ListDocumentSuffix.toString();
  } else if (initialName.isEmpty()) {
    initialName = MainWindow::tr("リスト") + ListDocumentSuffix.toString();
  }
  // The dialog needs a variable for the filter index, but its value afterwards is not read:
  // SaveList writes a list document whichever filter was chosen.
  int index = 1;
  const QString path = ShowSaveDialog(*dialogs, initialName, MainWindow::tr("リストを保存"), ListFilterList(),
                                      index, QString(QChar(u'\0')));
  if (!path.isEmpty())
    SaveList(path);
}
