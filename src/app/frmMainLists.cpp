// SPDX-License-Identifier: MIT
#include "app/frmMain.h"

#include "app/errorText.h"
#include "app/rowMover.h"
#include "app/verdictCache.h"
#include "encoding/charsets.h"
#include "filelist/listDocument.h"
#include "settings/windowSettings.h"
#include "support/atomicFile.h"
#include "support/pathCodec.h"
#include "support/pathHelpers.h"
#include "textbox/usrTextW.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QRadioButton>

// Lists kept as files: the File menu's "リストを開く..." and "リストを保存...",
// the recent lists, and the pop-up menu's moves to the top and the bottom.

using namespace wyndle;

namespace {

// Each file type is a caption, a NUL, its pattern and another NUL. The list type comes first, so
// index 1 in both dialogs selects it, and the types of OpenFilterList() follow.
QString ListFilterList() {
  return frmMain::tr("Wyndle リスト(*.wyndlelist)") + QChar(u'\0') + QStringLiteral("*.wyndlelist") +
         QChar(u'\0') + OpenFilterList();
}

QString CannotOpen() { return frmMain::tr("リストを開けませんでした。"); }

} // namespace

// Needs mnuFileItem[7] and mnuPopItem[6] to exist, as they are the anchors for the new items. Each
// insertion goes directly before the same anchor, so the items appear in the order of the calls:
// open, save, recent lists, separator, then the join.
void frmMain::CreateListItems() {
  QAction *join = mnuFileItem[7];
  const auto add = [&](int index, const QString &caption, const QKeySequence &shortcut, auto handler) {
    auto *item = new QAction(caption, mnuFile);
    item->setObjectName(QStringLiteral("mnuFileItem%1").arg(index));
    item->setShortcut(shortcut);
    connect(item, &QAction::triggered, this, handler);
    mnuFile->insertAction(join, item);
  };
  // Ctrl+O is "ファイル参照(&O)"'s already.
  add(10, frmMain::tr("リストを開く(&L)..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O),
      [this] { OpenListThroughDialog(); });
  add(11, frmMain::tr("リストを保存(&S)..."), QKeySequence(Qt::CTRL | Qt::Key_S),
      [this] { SaveListThroughDialog(); });
  mnuRecent = new QMenu(frmMain::tr("最近使ったリスト(&R)"), mnuFile);
  mnuRecent->setObjectName(QStringLiteral("mnuRecent"));
  // insertMenu returns the action that stands for the submenu in the File menu, so the action and
  // the menu each get their own object name.
  mnuFile->insertMenu(join, mnuRecent)->setObjectName(QStringLiteral("mnuFileItem12"));
  mnuFile->insertSeparator(join)->setObjectName(QStringLiteral("mnuFileItem13"));
  FillRecentMenu();

  QAction *afterSort = mnuPopItem[6];
  const auto addMove = [&](int index, const QString &caption, bool top) {
    auto *item = new QAction(caption, mnuPop);
    item->setObjectName(QStringLiteral("mnuPopItem%1").arg(index));
    connect(item, &QAction::triggered, this, [this, top] {
      // Tested at the click, not here, because rowMover exists only between InstallGridProc and
      // RemoveGridProc. Rows() counts the heading row, so as a target it lies one past the last
      // file's row.
      if (rowMover)
        rowMover->MoveSelectedTo(top ? 1 : list->Rows());
    });
    mnuPop->insertAction(afterSort, item);
  };
  addMove(10, frmMain::tr("選択ファイルを先頭に移動(&T)"), true);
  addMove(11, frmMain::tr("選択ファイルを末尾に移動(&B)"), false);
}

// Rebuilds the submenu from recentLists, newest first. It does nothing until CreateListItems has
// made the menu, so recentLists may be filled earlier.
void frmMain::FillRecentMenu() {
  if (!mnuRecent)
    return;
  mnuRecent->clear();
  for (int i = 0; i < recentLists.size(); ++i) {
    const QString path = recentLists[i];
    QString shown = path;
    // A single & in a menu caption marks the access key and is not shown. The first entry with the
    // path /a/R&D becomes "&1 /a/R&&D", which reads "1 /a/R&D" with 1 as its key.
    shown.replace(u'&', QStringLiteral("&&"));
    QAction *item = mnuRecent->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(shown));
    item->setObjectName(QStringLiteral("mnuRecentItem%1").arg(i));
    connect(item, &QAction::triggered, this, [this, path] { OpenList(path); });
  }
  mnuRecent->menuAction()->setEnabled(!recentLists.isEmpty());
}

// Makes the path the current list and the first recent one. Removing it before prepending keeps it
// from appearing twice: with A, B, C remembered, opening C gives C, A, B. The comparison is by
// exact text, so callers pass the absolute path.
void frmMain::RememberList(const QString &path) {
  listPath = path;
  recentLists.removeAll(path);
  recentLists.prepend(path);
  while (recentLists.size() > WindowSettings::RecentListCount)
    recentLists.removeLast();
  FillRecentMenu();
}

// Returns true once the rows are replaced. Both failure exits come before ReplaceRows, so a list
// that can't be read leaves the rows, the options and listPath as they were.
bool frmMain::OpenList(const QString &given) {
  const QString path = absolutePath(given);
  IoError error;
  const std::optional<EncodingList> read = ReadListDocument(path, &error);
  if (!read) {
    // A list that has gone leaves the recent lists too.
    if (recentLists.removeAll(path) > 0)
      FillRecentMenu();
    ShowMessage(QMessageBox::Warning, CannotOpen() + u'\n' + JapaneseMessage(error));
    return false;
  }
  // Here the file was read but a line in it was not understood. Unlike the failure above, this
  // keeps the path among the recent lists.
  if (read->error != EncodingList::Error::None) {
    ShowMessage(QMessageBox::Warning,
                CannotOpen() + frmMain::tr("\n%1\n%2 行目が読めません。").arg(path).arg(read->errorLine));
    return false;
  }
  // The two lists run in parallel: charsets[i] belongs to paths[i], and an empty optional means
  // that the entry names no charset.
  QStringList paths;
  QList<std::optional<Charset>> charsets;
  for (const EncodingListEntry &entry : read->entries) {
    paths << entry.path;
    charsets << entry.charset;
  }
  list->ReplaceRows(paths, charsets);
  // A document without settings replaces the rows only, and the window keeps its present choices.
  if (const std::optional<ListSettings> &s = read->settings) {
    opt[s->unify ? 1 : 0]->setChecked(true);
    ApplyCheckBoxVisibility();
    chk[0]->setChecked(s->tableOfContents);
    chk[1]->setChecked(s->headings);
    txtW[0]->setText(s->joint);
    SetOutputChoices(s->newline, s->finalNewline, s->tocStyle, s->tocPath != 0);
    // The save dialog of the next join starts on the list's output type.
    const int extIndex = charsetInfo(s->charset).extIndex;
    // Without a positive index the charset has no output type to select, so the stored index and
    // the charset held by verdicts both stay. Otherwise they change together.
    if (extIndex > 0) {
      WriteExtIndex(extIndex, IniFilePath);
      verdicts->setOutputCharset(s->charset);
    }
  }
  RememberList(path);
  return true;
}

// Collects the window's choices and rows, turns them into bytes, and writes the file only if every
// name could be written. The list is remembered after a successful write only.
bool frmMain::SaveList(const QString &given) {
  const QString path = absolutePath(given);
  ListSettings s;
  s.unify = opt[1]->isChecked();
  // The output charset has no control in the window. It comes from the index that sJoin stored
  // after its save dialog, with UTF-16LE when that index names no charset.
  s.charset = charsetFromExtIndex(ReadExtIndex(IniFilePath)).value_or(Charset::Utf16Le);
  s.tableOfContents = chk[0]->isChecked();
  s.headings = chk[1]->isChecked();
  s.newline = NewLineChoice();
  s.finalNewline = mnuOutItem[5]->isChecked();
  s.tocStyle = mnuOutItem[10]->isChecked() ? 1 : 0;
  s.tocPath = mnuOutItem[11]->isChecked() ? 1 : 0;
  s.joint = txtW[0]->Text();
  QList<EncodingListEntry> entries;
  if (!list->IsEmptyList())
    for (int row = 1; row < list->Rows(); ++row)
      entries.append({list->GivenCharset(row), list->TextMatrix(row, 1)});
  // Row 0 is the heading, so with Rows() at 3 the entries come from rows 1 and 2. An empty list is
  // still written, with no entries.
  const ListDocumentText text = WriteListDocument(s, entries, path);
  if (!text.unwritable.isEmpty()) {
    ShowMessage(QMessageBox::Warning,
                frmMain::tr("改行を含む名前はリストに書けません。\n%1").arg(text.unwritable));
    return false;
  }
  IoError error;
  if (!writeFileAtomically(path, text.bytes, &error)) {
    ShowMessage(QMessageBox::Warning,
                frmMain::tr("リストを保存できませんでした。\n") + JapaneseMessage(error));
    return false;
  }
  RememberList(path);
  return true;
}

void frmMain::OpenListThroughDialog() {
  const QString folder = listPath.isEmpty() ? QString() : folderOf(listPath);
  const QString path =
      ShowOpenDialog(*dialogs, frmMain::tr("リストを開く"), ListFilterList(), 1, folder, true);
  if (!path.isEmpty())
    OpenList(path);
}

void frmMain::SaveListThroughDialog() {
  // The list's own name again, else one after the first file's folder, in that folder.
  QString initialName = listPath;
  // For a list never saved, a first file /data/logs/a.txt proposes the name "logs" plus the list
  // suffix, in /data/logs.
  if (initialName.isEmpty() && !list->IsEmptyList()) {
    const QString folder = GetFolderPart(list->TextMatrix(1, 1));
    initialName = folder + FolderSeparator + GetFileNamePart(folder) + ListDocumentSuffix.toString();
  } else if (initialName.isEmpty()) {
    initialName = frmMain::tr("リスト") + ListDocumentSuffix.toString();
  }
  int index = 1;
  const QString path = ShowSaveDialog(*dialogs, initialName, frmMain::tr("リストを保存"), ListFilterList(),
                                      index, QString(QChar(u'\0')));
  if (!path.isEmpty())
    SaveList(path);
}
